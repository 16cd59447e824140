// Abort through the progress window with the real batch driver and a scripted ffmpeg: the stop key
// at once (button or close box), the forced stage a second later for a child that ignores the key,
// and Close once the batch has ended.
#include "config/AppParams.h"
#include "engine/BatchDriver.h"
#include "engine/ErrorLog.h"
#include "filelist/FileListModel.h"
#include "gui/ElidedLabel.h"
#include "gui/ErrorLogWindow.h"
#include "gui/GuiBatchObserver.h"
#include "gui/ProgressWindow.h"
#include "lang/AppStrings.h"
#include "process/ConsoleProcess.h"
#include "process/RunConsoleProcess.h"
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
        AppStrings.SetEN();
        ASSERT_TRUE(dir.isValid());
        InitAppParams(AppParams, dir.path());
        AppParams.MediaInfoDll = q("/nonexistent/libmediainfo.so.0");
        ASSERT_TRUE(QDir().mkpath(dir.filePath(q("in"))));
        for (const char *name : {"a.m4a", "b.m4a"}) {
            const QString path = dir.filePath(q("in/") + q(name));
            ASSERT_TRUE(testsupport::writeAll(path, "not really audio"));
            list.AddToList(path);
        }
        driver.setProbePauseMs(0);
        progress.setAbortHandler([this] { return driver.requestAbort(); });
        // The window stays up after the batch, so its Close can be pressed.
        progress.chCloseAfterConversion->setChecked(false);
        main.show();
    }

    // Runs the batch; `whileConverting` runs once the first file's conversion shows progress. The
    // check polls instead of waiting, so the batch's own steps go on meanwhile.
    BatchDriver::Outcome runBatch(const std::function<void()> &whileConverting) {
        bool reached = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!progress.lblStatus->text().startsWith(q("Converting file: 1 / 2")))
                return;
            poll.stop();
            reached = true;
            EXPECT_TRUE(progress.isVisible());
            EXPECT_EQ(progress.btnAbort->text(), q("Abort"));
            whileConverting();
        });
        poll.start(10);
        // A child the abort did not stop ends here instead of hanging the run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the conversion was not stopped";
            for (const qint64 pid : ChildProcessIds(::getpid()))
                ::kill(pid_t(pid), SIGKILL);
        });
        guard.start(30000);
        const BatchDriver::Outcome outcome = driver.run();
        EXPECT_TRUE(reached);
        return outcome;
    }

    QString status(int row) const { return list.rec(row).Status; }

    QTemporaryDir dir;
    QWidget main;
    ErrorLog log;
    FileListModel list;
    TFormProgress progress{&main};
    TFormErrors errors{&log, &main};
    GuiBatchObserver observer{&main, &progress, &errors};
    BatchDriver driver{list, log, observer};
};

TEST_F(AbortTest, KeyStopsTheConversionAndNoFurtherFileStarts) {
    // The child stops only when it reads q.
    AppParams.ffmpeg = testsupport::makeFakeFFmpeg(dir.path(), QString(), q("FAKE_FFMPEG_WAIT_Q=1"));
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "button");
        bool stillShownAfterSecondPress = false;
        const BatchDriver::Outcome outcome = runBatch([&] {
            if (byCloseBox) {
                progress.close();
                EXPECT_FALSE(progress.isVisible());
            } else {
                QTest::mouseClick(progress.btnAbort, Qt::LeftButton);
                // Pressed again: nothing more happens, the window stays.
                QTest::mouseClick(progress.btnAbort, Qt::LeftButton);
                stillShownAfterSecondPress = progress.isVisible();
            }
            EXPECT_TRUE(driver.AbortRequested());
            EXPECT_FALSE(driver.AbortForced());
        });
        EXPECT_EQ(outcome, BatchDriver::Outcome::Aborted);
        EXPECT_EQ(status(0), q("Aborted"));
        EXPECT_EQ(status(1), AppStrings.Main.Ready);
        // The end of the batch says what happened to the batch as a whole.
        EXPECT_EQ(progress.lblStatus->text(), q("Aborted: 0 converted, 0 failed, 0 skipped"));
        EXPECT_EQ(progress.lblStatus->textColor(), ToQColor(AppParams.ColorError));
        EXPECT_EQ(progress.btnAbort->text(), q("Close"));
        EXPECT_EQ(progress.windowTitle(), q("Conversion"));
        if (!byCloseBox) {
            EXPECT_TRUE(stillShownAfterSecondPress);
            // After the batch the button closes the window.
            QSignalSpy closed(&progress, &TFormProgress::closeCommandExecuted);
            ASSERT_TRUE(progress.isVisible());
            QTest::mouseClick(progress.btnAbort, Qt::LeftButton);
            EXPECT_FALSE(progress.isVisible());
            EXPECT_EQ(closed.count(), 1);
        }
        // The forced stage still comes a second after the press, with nothing left to stop; the
        // next batch starts from clean flags.
        waitUntil([&] { return driver.AbortForced(); }, 5000);
        EXPECT_TRUE(driver.AbortForced());
        list.setStatus(0, AppStrings.Main.Ready);
    }
}

TEST_F(AbortTest, ChildIgnoringTheKeyMeetsTheForcedStageASecondLater) {
    // Prints progress for three seconds without reading its input.
    AppParams.ffmpeg = testsupport::makeFakeFFmpeg(dir.path(), QString(),
                                                   q("FAKE_FFMPEG_STEPS=15 FAKE_FFMPEG_STEP_DELAY=0.2"));
    bool forcedWhileChildRan = false;
    const BatchDriver::Outcome outcome = runBatch([&] {
        QTest::mouseClick(progress.btnAbort, Qt::LeftButton);
        EXPECT_TRUE(driver.AbortRequested());
        EXPECT_FALSE(driver.AbortForced());
        EXPECT_TRUE(waitUntil([&] { return driver.AbortForced(); }, 5000));
        forcedWhileChildRan = !ChildProcessIds(::getpid()).isEmpty();
    });
    EXPECT_TRUE(forcedWhileChildRan);
    EXPECT_EQ(outcome, BatchDriver::Outcome::Aborted);
    EXPECT_EQ(status(0), q("Aborted"));
    EXPECT_EQ(status(1), AppStrings.Main.Ready);
    EXPECT_EQ(progress.btnAbort->text(), q("Close"));
    EXPECT_FALSE(errors.isVisible());
}

} // namespace
