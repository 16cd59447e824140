// Several files at once through the real windows and the real FFmpeg: the row statuses, the error log,
// the batch view of the progress window, and Abort with three conversions running.

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include "config/AppParams.h"
#include "engine/BatchDriver.h"
#include "engine/ErrorLog.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/ProgressWindow.h"
#include "lang/AppStrings.h"
#include "util/SystemServices.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <unistd.h>

using guitest::MainWindowFixture;

namespace {

QString q(const char *s) {
    return QString::fromUtf8(s);
}

double durationOf(const QString &path) {
    const testsupport::ToolResult r =
        testsupport::runTool(q("ffprobe"), {q("-v"), q("error"), q("-show_entries"), q("format=duration"),
                                            q("-of"), q("csv=p=0"), path});
    return r.exitCode == 0 ? QString::fromUtf8(r.output).trimmed().toDouble() : -1;
}

class ParallelConvertTest : public MainWindowFixture {
protected:
    // The window converts `jobs` files at once into `outDir`.
    void prepare(MainWindow &w, int jobs, const QString &outDir) {
        w.additionalPanel()->m_cbSimultaneousConversions->setCurrentIndex(jobs);
        w.outputPanel()->m_rbOutDir->click();
        w.outputPanel()->m_edOutDir->setText(outDir);
        QDir().mkpath(outDir);
    }
    static QStringList statuses(DesktopProgram &p) {
        QStringList s;
        FileListModel *files = p.mainWindow().fileList();
        for (int i = 0; i < files->count(); ++i)
            s << files->rec(i).status.text();
        return s;
    }
};

TEST_F(ParallelConvertTest, SixFilesThreeAtOnceOneBad) {
    QStringList inputs;
    for (int i = 1; i <= 6; ++i) {
        const QString file = work(q("in/track %1.m4a").arg(i));
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (i == 4)
            ASSERT_TRUE(testsupport::writeAll(file, QByteArray("no audio in here ").repeated(100)));
        else
            ASSERT_TRUE(testsupport::makeTone(file, 2.0, {q("-c:a"), q("aac")}));
        inputs << file;
    }
    DesktopProgram p(inputs, appDir());
    // The first three conversions wait at their start until the window shows all three, however
    // loaded the machine; then the real FFmpeg converts.
    testsupport::FFmpegHold hold(work(q("bin")));
    ASSERT_FALSE(hold.ffmpeg().isEmpty());
    p.appParams().ffmpeg = hold.ffmpeg();
    MainWindow &w = p.mainWindow();
    prepare(w, 3, work(q("out")));
    int mostLines = 0;
    const auto lines = [&] {
        ProgressWindow &window = p.progressWindow();
        const int shown = window.isBatchView() ? window.visibleJobLines() : 0;
        mostLines = std::max(mostLines, shown);
        return shown;
    };
    hold.releaseWhen([&] { return hold.held() == 3 && lines() == 3; });
    // Never more than three at once, looked at now and then while the real conversions run.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, lines);
    watch.start(20);

    w.actConvertExecute();

    ASSERT_TRUE(waitForBatch(p.batch()));
    watch.stop();

    EXPECT_TRUE(hold.releasedWhenReady()) << "three conversions were never held and shown at once";
    EXPECT_EQ(mostLines, 3);
    const QStringList s = statuses(p);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QString mp3 = work(q("out/track %1.mp3").arg(i + 1));
        if (i == 3) {
            EXPECT_TRUE(s[i].startsWith(q("Error ("))) << s[i].toStdString();
            EXPECT_FALSE(QFileInfo::exists(mp3));
        } else {
            EXPECT_EQ(s[i], q("Done"));
            EXPECT_NEAR(durationOf(mp3), 2.0, 0.2);
        }
    }
    // One entry, whole: its header, its file, FFmpeg's words about that file and nothing of the others.
    const ErrorLog &log = p.errorLog();
    EXPECT_EQ(log.m_errorCount, 1);
    const QString text = log.text();
    EXPECT_TRUE(text.contains(q("File: ") + inputs[3])) << text.toStdString();
    EXPECT_TRUE(text.contains(q("ExitCode: "))) << text.toStdString();
    for (int i = 0; i < 6; ++i) {
        if (i != 3) {
            EXPECT_FALSE(text.contains(QFileInfo(inputs[i]).fileName())) << text.toStdString();
        }
    }
    EXPECT_EQ(QDir(work(q("out"))).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(ParallelConvertTest, AbortWithThreeRunningLeavesNoOutputAndNoChild) {
    // Each conversion holds until its stop key comes, so three are converting when the abort comes,
    // however loaded the machine.
    QStringList inputs;
    for (int i = 1; i <= 5; ++i) {
        const QString file = work(q("long/part %1.m4a").arg(i));
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(testsupport::writeAll(file, "described by the scripted probe"));
        inputs << file;
    }
    DesktopProgram p(inputs, appDir());
    QDir().mkpath(work(q("bin")));
    p.appParams().ffmpeg = testsupport::makeFakeFFmpeg(work(q("bin")), QString(), q("FAKE_FFMPEG_WAIT_Q=1"));
    MainWindow &w = p.mainWindow();
    p.progressWindow().resize(700, p.progressWindow().height());
    prepare(w, 3, work(q("out")));
    bool sawThree = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ProgressWindow &window = p.progressWindow();
        if (!window.isBatchView() || window.visibleJobLines() < 3)
            return;
        for (int i = 0; i < 3; ++i) {
            if (window.jobLine(i).bar->value() <= 0)
                return;
        }
        watch.stop();
        sawThree = childProcessIds(::getpid()).size() == 3;
        // SONDRIK_SHOTS=folder keeps a picture of the window as it is now.
        const QString shots = qEnvironmentVariable("SONDRIK_SHOTS");
        if (!shots.isEmpty())
            window.grab().save(shots + q("/parallel-progress.png"));
        window.actAbortExecute();
    });
    watch.start(20);

    w.actConvertExecute();

    ASSERT_TRUE(waitForBatch(p.batch()));

    EXPECT_TRUE(sawThree);
    EXPECT_EQ(statuses(p), (QStringList{q("Aborted"), q("Aborted"), q("Aborted"), q("Ready"), q("Ready")}));
    EXPECT_EQ(w.lastBatchOutcome(), BatchDriver::Outcome::Aborted);
    // Nothing half-written, no claimed name left behind.
    EXPECT_EQ(QDir(work(q("out"))).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    // Every FFmpeg has ended and been reaped.
    EXPECT_TRUE(waitUntil([] { return childProcessIds(::getpid()).isEmpty(); }, 5000));
}

} // namespace
