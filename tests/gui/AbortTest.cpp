// Abort through the progress window with the real batch driver and a scripted ffmpeg: the stop key
// at once (button or close box), the forced stage a second later for a child that ignores the key,
// and Close once the batch has ended.
#include "config/AppParams.h"
#include "engine/BatchDriver.h"
#include "engine/ErrorLog.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/GuiBatchObserver.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/ErrorLogWindow.h"
#include "gui/windows/ProgressWindow.h"
#include "lang/AppStrings.h"
#include "process/ConsoleProcess.h"
#include "support/BatchRun.h"
#include "support/TestSupport.h"
#include "util/SystemServices.h"

#include "GuiTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class AbortTest : public ::testing::Test {
protected:
    void SetUp() override {
        appStrings.setEnglish();
        ASSERT_TRUE(m_dir.isValid());
        initAppParams(m_params, m_dir.path());
        m_params.mediaInfoDll = q("/nonexistent/libmediainfo.so.0");
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(q("in"))));
        for (const char *name : {"a.m4a", "b.m4a"}) {
            const QString path = m_dir.filePath(q("in/") + q(name));
            ASSERT_TRUE(testsupport::writeAll(path, "not really audio"));
            m_list.addToList(path);
        }
        m_driver.setProbePauseMs(0);
        m_progress.setAbortHandler([this] { return m_driver.requestAbort(); });
        // The window stays up after the batch, so its Close can be pressed.
        m_progress.m_chCloseAfterConversion->setChecked(false);
        m_main.show();
    }

    // Runs the batch; `whileConverting` runs once the first file's conversion shows progress. The
    // check polls instead of waiting, so the batch's own steps go on meanwhile.
    BatchDriver::Outcome runBatch(const std::function<void()> &whileConverting) {
        bool reached = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!m_progress.m_lblStatus->text().startsWith(q("Converting file: 1 / 2")))
                return;
            poll.stop();
            reached = true;
            EXPECT_TRUE(m_progress.isVisible());
            EXPECT_EQ(m_progress.m_btnAbort->text(), q("Abort"));
            whileConverting();
        });
        poll.start(10);
        // A child the abort did not stop ends here instead of hanging the run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the conversion was not stopped";
            for (const qint64 pid : childProcessIds(::getpid()))
                ::kill(pid_t(pid), SIGKILL);
        });
        guard.start(30000);
        const BatchDriver::Outcome outcome = testsupport::runBatch(m_driver);
        EXPECT_TRUE(reached);
        return outcome;
    }

    QString status(int row) const { return m_list.rec(row).status.text(); }

    QTemporaryDir m_dir;
    AppParams m_params;
    QWidget m_main;
    ErrorLog m_log;
    FileListModel m_list;
    ProgressWindow m_progress{&m_main};
    ErrorLogWindow m_errors{&m_log, &m_main};
    GuiBatchObserver m_observer{m_params, &m_main, &m_progress, &m_errors};
    BatchDriver m_driver{m_params, m_list, m_log, m_observer};
};

TEST_F(AbortTest, KeyStopsTheConversionAndNoFurtherFileStarts) {
    // The child stops only when it reads q.
    m_params.ffmpeg = testsupport::makeFakeFFmpeg(m_dir.path(), QString(), q("FAKE_FFMPEG_WAIT_Q=1"));
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "button");
        bool stillShownAfterSecondPress = false;
        const BatchDriver::Outcome outcome = runBatch([&] {
            if (byCloseBox) {
                m_progress.close();
                EXPECT_FALSE(m_progress.isVisible());
            } else {
                QTest::mouseClick(m_progress.m_btnAbort, Qt::LeftButton);
                // Pressed again: nothing more happens, the window stays.
                QTest::mouseClick(m_progress.m_btnAbort, Qt::LeftButton);
                stillShownAfterSecondPress = m_progress.isVisible();
            }
            EXPECT_TRUE(m_driver.abortRequested());
            EXPECT_FALSE(m_driver.abortForced());
        });
        EXPECT_EQ(outcome, BatchDriver::Outcome::Aborted);
        EXPECT_EQ(status(0), q("Aborted"));
        EXPECT_EQ(status(1), appStrings.Main.Ready);
        // The end of the batch says what happened to the batch as a whole.
        EXPECT_EQ(m_progress.m_lblStatus->text(), q("Aborted: 0 converted, 0 failed, 0 skipped"));
        EXPECT_EQ(m_progress.m_lblStatus->textColor(), toQColor(m_params.colorError));
        EXPECT_EQ(m_progress.m_btnAbort->text(), q("Close"));
        EXPECT_EQ(m_progress.windowTitle(), q("Conversion"));
        if (!byCloseBox) {
            EXPECT_TRUE(stillShownAfterSecondPress);
            // After the batch the button closes the window.
            QSignalSpy closed(&m_progress, &ProgressWindow::closeCommandExecuted);
            ASSERT_TRUE(m_progress.isVisible());
            QTest::mouseClick(m_progress.m_btnAbort, Qt::LeftButton);
            EXPECT_FALSE(m_progress.isVisible());
            EXPECT_EQ(closed.count(), 1);
        }
        // The forced stage still comes a second after the press, with nothing left to stop; the
        // next batch starts from clean flags.
        waitUntil([&] { return m_driver.abortForced(); }, 5000);
        EXPECT_TRUE(m_driver.abortForced());
        m_list.setStatus(0, {RowStatus::Kind::Ready});
    }
}

TEST_F(AbortTest, ChildIgnoringTheKeyMeetsTheForcedStageASecondLater) {
    // Prints progress for an hour without reading its input: only the forced stage can end it.
    const QString forAnHour =
        q("FAKE_FFMPEG_DURATION=3600 FAKE_FFMPEG_STEPS=18000 FAKE_FFMPEG_STEP_DELAY=0.2");
    m_params.ffmpeg = testsupport::makeFakeFFmpeg(m_dir.path(), QString(), forAnHour);
    bool forcedWhileChildRan = false;
    const BatchDriver::Outcome outcome = runBatch([&] {
        QTest::mouseClick(m_progress.m_btnAbort, Qt::LeftButton);
        EXPECT_TRUE(m_driver.abortRequested());
        EXPECT_FALSE(m_driver.abortForced());
        // Looked at from the first poll after the forced stage: that poll is due before the hard stop
        // the stage schedules, so the child is seen as the stage found it.
        EXPECT_TRUE(waitUntil([&] {
            if (!m_driver.abortForced())
                return false;
            forcedWhileChildRan = !childProcessIds(::getpid()).isEmpty();
            return true;
        }));
    });
    EXPECT_TRUE(forcedWhileChildRan);
    EXPECT_EQ(outcome, BatchDriver::Outcome::Aborted);
    EXPECT_EQ(status(0), q("Aborted"));
    EXPECT_EQ(status(1), appStrings.Main.Ready);
    EXPECT_EQ(m_progress.m_btnAbort->text(), q("Close"));
    EXPECT_FALSE(m_errors.isVisible());
    // The stage ended the child and everything it started, and they were reaped.
    EXPECT_TRUE(waitUntil([] { return childProcessIds(::getpid()).isEmpty(); }));
}

} // namespace
