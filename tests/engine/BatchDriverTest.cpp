// The batch driver against the scripted ffmpeg: exit codes, aborts, invalid settings, policies and
// script-only runs. Real conversions are in the integration tests.

#include "engine/BatchDriver.h"
#include "engine/BatchObserver.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "support/TestSupport.h"
#include "util/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Recorder : public BatchObserver {
public:
    QStringList warnings;
    QStringList finished;
    int progressShown = 0;
    int closeRequests = 0;
    int errorLogShown = 0;
    bool progressWindowShown = false;
    std::function<void()> onInputFile;

    void warning(const QString &m) override { warnings << m; }
    void fileFinished(int, const QString &, const QString &out, const QString &status, uint32_t) override {
        finished << status + QStringLiteral(" -> ") + QFileInfo(out).fileName();
    }
    void showProgress(const ProgressDisplay &) override { ++progressShown; }
    void closeApplication() override { ++closeRequests; }
    void showErrorLog(bool) override { ++errorLogShown; }
    void showProgressWindow() override { progressWindowShown = true; }
    void batchFinished(const QString &text, bool well) override {
        summary = text;
        allWell = well;
    }
    QString summary;
    bool allWell = false;
    void setInputFile(const QString &) override {
        if (onInputFile)
            onInputFile();
    }
};

using testsupport::PowerOffRecorder;

QString makeFFmpeg(const QTemporaryDir &dir, const QString &probeEnv, const QString &convertEnv) {
    return testsupport::makeFakeFFmpeg(dir.path(), probeEnv, convertEnv);
}

class BatchDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppStrings.SetEN();
        InitAppParams(AppParams, dir.path());
        AppParams.MediaInfoDll = QStringLiteral("/nonexistent/libmediainfo.so.0");
        driver.setSettings(DefaultEncoderSettings());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
    }
    QString addInput(const QString &name) {
        const QString path = dir.filePath(QStringLiteral("in/") + name);
        testsupport::writeAll(path, "not really audio");
        list.AddToList(path);
        return path;
    }
    QString status(int row) const { return list.rec(row).Status; }
    BatchDriver::Outcome run() { return driver.run(); }
    template <typename T, typename V> void setOutputOption(T BatchOutputOptions::*field, V value) {
        BatchOutputOptions options = driver.outputOptions();
        options.*field = value;
        driver.setOutputOptions(options);
    }

    QTemporaryDir dir;
    FileListModel list;
    ErrorLog log;
    Recorder observer;
    BatchDriver driver{list, log, observer};
};

} // namespace

TEST_F(BatchDriverTest, FailuresAreLoggedAndLeaveNoOutputBehind) {
    AppParams.ffmpeg =
        makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_EXIT=3 FAKE_FFMPEG_OUTPUT_BYTES=100"));
    driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));

    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Error (3)"));
    EXPECT_EQ(status(1), QStringLiteral("Error (3)"));
    EXPECT_EQ(driver.errorCount(), 2);
    EXPECT_EQ(observer.summary, QStringLiteral("0 converted, 2 failed, 0 skipped"));
    EXPECT_FALSE(observer.allWell);
    // A half-written output of a failed run is removed; the sources stay.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("in/a.mp3"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("in/a.m4a"))));
    const QString logText = log.text();
    EXPECT_TRUE(logText.contains(QStringLiteral("Error # 2")));
    EXPECT_TRUE(logText.contains(QStringLiteral("ExitCode: 3\r\n")));
    // Each entry names its input on the line after the date.
    const QStringList &lines = log.lines();
    for (const char *name : {"in/a.m4a", "in/b.m4a"}) {
        const qsizetype at =
            lines.indexOf(QStringLiteral("File: ") + dir.filePath(QString::fromLatin1(name)));
        ASSERT_GT(at, 0) << name;
        EXPECT_TRUE(lines.at(at - 1).startsWith(QStringLiteral("Date & Time: ")));
        EXPECT_TRUE(lines.at(at + 1).startsWith(QStringLiteral("ExitCode: 3")));
    }
    // Banner and the "Press [q]" line are filtered out of the log.
    EXPECT_FALSE(logText.contains(QStringLiteral("ffmpeg version")));
    EXPECT_FALSE(logText.contains(QStringLiteral("Press [q]")));
    EXPECT_GT(observer.progressShown, 0);
    EXPECT_EQ(observer.errorLogShown, 1);
}

TEST_F(BatchDriverTest, EmptyOutputIsDeletedButAnUntouchedExistingOutputIsKept) {
    driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    // b.mp3 exists; FFmpeg fails before it opens its output, so the file must survive.
    testsupport::writeAll(dir.filePath(QStringLiteral("in/b.mp3")), "keep me");
    setOutputOption(&BatchOutputOptions::outputExists, 1); // overwrite
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_EXIT=1"));
    list.setChecked(0, false);
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(testsupport::readAll(dir.filePath(QStringLiteral("in/b.mp3"))), QByteArray("keep me"));

    // A "successful" run that wrote nothing leaves no empty file, and is no success.
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=0"));
    list.setChecked(0, true);
    list.setChecked(1, false);
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("in/a.mp3"))));
}

TEST_F(BatchDriverTest, AbortDuringProbeStartsNoConversion) {
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    // The probe runs until the stop key arrives, so the abort always lands in it.
    AppParams.ffmpeg =
        makeFFmpeg(dir, QStringLiteral("FAKE_FFMPEG_WAIT_Q=1 FAKE_FFMPEG_ARGS_FILE='%1'").arg(argsFile),
                   QStringLiteral("FAKE_FFMPEG_ARGS_FILE='%1'").arg(argsFile));
    driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    QTimer::singleShot(200, &driver, [this] { driver.requestAbort(); });

    EXPECT_EQ(run(), BatchDriver::Outcome::Aborted);
    EXPECT_EQ(status(0), QStringLiteral("Aborted"));
    EXPECT_EQ(status(1), AppStrings.Main.Ready); // never reached
    // The last ffmpeg call was the probe of the first file.
    const QByteArray calls = testsupport::readAll(argsFile);
    EXPECT_TRUE(calls.contains("a.m4a"));
    EXPECT_FALSE(calls.contains("-y"));
    EXPECT_FALSE(driver.AbortRequested());
}

TEST_F(BatchDriverTest, AbortDuringConversionStopsTheBatchAndSkipsAfterAction) {
    PowerOffRecorder power;
    ScopedPowerOffService scoped(&power);
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_WAIT_Q=1"));
    driver.setProbePauseMs(0);
    setOutputOption(&BatchOutputOptions::afterConversion, 2); // power off
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    QTimer::singleShot(300, &driver, [this] { driver.requestAbort(); });

    EXPECT_EQ(run(), BatchDriver::Outcome::Aborted);
    EXPECT_EQ(status(0), QStringLiteral("Aborted"));
    EXPECT_EQ(status(1), AppStrings.Main.Ready);
    EXPECT_EQ(power.calls, 0);
    EXPECT_EQ(observer.closeRequests, 0);
}

TEST_F(BatchDriverTest, AfterConversionActionRunsOnCleanSuccess) {
    PowerOffRecorder power;
    ScopedPowerOffService scoped(&power);
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=10"));
    driver.setProbePauseMs(0);
    setOutputOption(&BatchOutputOptions::afterConversion, 2);
    addInput(QStringLiteral("a.m4a"));
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Done"));
    EXPECT_EQ(power.calls, 1);
    EXPECT_EQ(observer.closeRequests, 1);
}

TEST_F(BatchDriverTest, InvalidSettingsEndTheBatchAtOnce) {
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QString());
    driver.setProbePauseMs(0);
    EncoderSettings settings = DefaultEncoderSettings();
    settings.audioBitrateIndex = -1;
    settings.audioBitrateText = QStringLiteral("fast");
    driver.setSettings(settings);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    EXPECT_EQ(run(), BatchDriver::Outcome::NotStarted);
    EXPECT_EQ(status(0), AppStrings.Main.Converting);
    EXPECT_EQ(status(1), AppStrings.Main.Ready);
    EXPECT_TRUE(observer.warnings.isEmpty());
    EXPECT_FALSE(driver.IsConverting());
}

TEST_F(BatchDriverTest, MissingFFmpegOrDirectoryStopsBeforeAnyFile) {
    AppParams.ffmpeg = dir.filePath(QStringLiteral("no-such-ffmpeg"));
    qputenv("PATH", dir.path().toUtf8()); // and none on PATH either
    addInput(QStringLiteral("a.m4a"));
    EXPECT_EQ(run(), BatchDriver::Outcome::NotStarted);
    qunsetenv("PATH");
    ASSERT_EQ(observer.warnings.size(), 1);
    EXPECT_TRUE(observer.warnings[0].startsWith(QStringLiteral("Could not find FFmpeg")));
    EXPECT_EQ(status(0), AppStrings.Main.Ready);

    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QString());
    driver.setProbePauseMs(0);
    testsupport::writeAll(dir.filePath(QStringLiteral("blocker")), "a file, not a directory");
    setOutputOption(&BatchOutputOptions::outDirIsInDir, false);
    setOutputOption(&BatchOutputOptions::outDir, dir.filePath(QStringLiteral("blocker/out")));
    EXPECT_EQ(run(), BatchDriver::Outcome::NotStarted);
    ASSERT_EQ(observer.warnings.size(), 2);
    EXPECT_EQ(observer.warnings[1],
              QStringLiteral("Couldn't create directory \"%1\" !").arg(driver.outputOptions().outDir));
    EXPECT_EQ(observer.closeRequests, 0); // the main window stays open
}

TEST_F(BatchDriverTest, PoliciesForExistingOutputs) {
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=10"));
    driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("a.mp4")); // maps to the same output as the first row

    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Done"));
    EXPECT_EQ(status(1), QStringLiteral("OK - Renamed"));
    EXPECT_EQ(observer.finished,
              (QStringList{QStringLiteral("Done -> a.mp3"), QStringLiteral("OK - Renamed -> a_001.mp3")}));

    observer.finished.clear();
    setOutputOption(&BatchOutputOptions::outputExists, 2); // skip
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Skipped"));
    EXPECT_EQ(driver.skippedCount(), 2);

    setOutputOption(&BatchOutputOptions::outputExists, 1); // overwrite
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("OK - Overwritten"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("in/a_002.mp3"))));
}

TEST_F(BatchDriverTest, ScriptOnlyRunWritesOneCommandPerFileAndTouchesNothing) {
    AppParams.ffmpeg = makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=10"));
    driver.setProbePauseMs(0);
    for (const char *n : {"a.m4a", "b.m4a", "c.m4a"})
        addInput(QString::fromLatin1(n));
    driver.setScriptMode(dir.filePath(QStringLiteral("job.bat")));
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    const QList<QByteArray> lines = testsupport::readAll(driver.SaveBatFileName()).split('\n');
    EXPECT_EQ(lines.size() - 1, 2 + 2 * 3 + 2);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(status(row), AppStrings.Main.Ready);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("in/a.mp3"))));
    // Probing many files takes a while: the progress window shows it and offers Abort.
    EXPECT_TRUE(observer.progressWindowShown);

    // The sh form of the same job, run for real, writes what a conversion would.
    driver.setScriptMode(dir.filePath(QStringLiteral("job.sh")));
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(testsupport::runTool(QStringLiteral("/bin/sh"), {driver.SaveBatFileName()}).exitCode, 0);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("in/c.mp3"))).size(), 10);

    // Abort while the second file is probed: no script at all, not the first file's half of it.
    const QString aborted = dir.filePath(QStringLiteral("aborted.sh"));
    driver.setScriptMode(aborted);
    int inputs = 0;
    observer.onInputFile = [&] {
        if (++inputs == 2)
            driver.requestAbort();
    };
    EXPECT_EQ(run(), BatchDriver::Outcome::Aborted);
    EXPECT_FALSE(QFile::exists(aborted));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(status(row), AppStrings.Main.Ready);
}

TEST_F(BatchDriverTest, TagsGoOnlyIntoASuccessfulOutputAndTheirFailureFailsTheFile) {
    driver.setProbePauseMs(0);
    struct Case {
        const char *name;
        const char *convertEnv;
        int tagResult;
        const char *status;
        int tagCalls;
        bool outputKept;
    };
    const Case cases[] = {
        {"conversion fails", "FAKE_FFMPEG_EXIT=3 FAKE_FFMPEG_OUTPUT_BYTES=100", 0, "Error (3)", 0, false},
        {"tags written", "FAKE_FFMPEG_OUTPUT_BYTES=100", 0, "Done", 1, true},
        {"tag copy fails", "FAKE_FFMPEG_OUTPUT_BYTES=100", 7, "Error", 1, true},
    };
    const QString input = addInput(QStringLiteral("a.m4a"));
    const QString output = dir.filePath(QStringLiteral("in/a.mp3"));
    for (const Case &c : cases) {
        QFile::remove(output);
        AppParams.ffmpeg = makeFFmpeg(dir, QString(), QString::fromLatin1(c.convertEnv));
        int calls = 0;
        driver.setTagCopier([&](const QString &in, const QString &out, const QString &) {
            ++calls;
            EXPECT_EQ(in, input);
            EXPECT_EQ(out, output);
            return c.tagResult;
        });
        EXPECT_EQ(run(), BatchDriver::Outcome::Finished) << c.name;
        EXPECT_EQ(status(0), QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(calls, c.tagCalls) << c.name;
        EXPECT_EQ(QFile::exists(output), c.outputKept) << c.name;
        EXPECT_EQ(driver.errorCount(), c.tagCalls == 1 && c.tagResult == 0 ? 0 : 1) << c.name;
        if (c.tagResult != 0) {
            EXPECT_TRUE(log.text().contains(QStringLiteral("could not be written into ") + output)) << c.name;
            EXPECT_TRUE(log.text().contains(QStringLiteral("the audio is kept"))) << c.name;
        }
    }
}

TEST_F(BatchDriverTest, AbortEndsAChildThatNeverSpeaks) {
    driver.setProbePauseMs(0);
    // The conversion prints nothing and would sleep for ten minutes.
    AppParams.ffmpeg =
        makeFFmpeg(dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT='' FAKE_FFMPEG_SLEEP=600"));
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    QTimer::singleShot(300, &driver, [this] { driver.requestAbort(); });
    EXPECT_EQ(run(), BatchDriver::Outcome::Aborted);
    EXPECT_EQ(status(0), QStringLiteral("Aborted"));
    EXPECT_EQ(status(1), AppStrings.Main.Ready);
    // The name claimed for the stopped file is given back.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("in/a.mp3"))));
}

TEST_F(BatchDriverTest, MissingInputsAreReportedWithoutStartingFFmpeg) {
    driver.setProbePauseMs(0);
    const QString calls = dir.filePath(QStringLiteral("calls.txt"));
    AppParams.ffmpeg = makeFFmpeg(dir, QStringLiteral("FAKE_FFMPEG_ARGS_FILE='%1'").arg(calls),
                                  QStringLiteral("FAKE_FFMPEG_ARGS_FILE='%1'").arg(calls));
    const QString missing = dir.filePath(QStringLiteral("in/gone.m4a"));
    list.AddToList(missing);
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_FALSE(QFile::exists(calls));
    EXPECT_EQ(status(0), QStringLiteral("Error"));
    EXPECT_EQ(driver.errorCount(), 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("File not found: ") + missing));
    EXPECT_EQ(observer.finished, QStringList{QStringLiteral("Error -> ")});
}

TEST_F(BatchDriverTest, AConversionThatCannotStartGivesItsNameBack) {
    driver.setProbePauseMs(0);
    // The probe runs, then takes the program's execute permission away, so the conversion cannot start.
    const QString ffmpeg = dir.filePath(QStringLiteral("ffmpeg"));
    AppParams.ffmpeg = makeFFmpeg(dir, QStringLiteral("chmod a-x '%1';").arg(ffmpeg), QString());
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    addInput(QStringLiteral("c.m4a"));
    struct Case {
        int jobs;
        BatchDriver::Outcome outcome;
        int warnings;
        int errors;
    };
    // One at a time the batch ends with a message; side by side each file fails with the reason and the
    // batch goes on to its end.
    for (const Case &c :
         {Case{1, BatchDriver::Outcome::NotStarted, 1, 0}, Case{2, BatchDriver::Outcome::Finished, 0, 3}}) {
        SCOPED_TRACE(c.jobs);
        QFile::setPermissions(ffmpeg, QFile::permissions(ffmpeg) | QFileDevice::ExeOwner);
        observer.warnings.clear();
        driver.setJobCount(c.jobs);
        EXPECT_EQ(run(), c.outcome);
        EXPECT_EQ(observer.warnings.size(), c.warnings);
        EXPECT_EQ(driver.errorCount(), c.errors);
        if (c.errors > 0) {
            EXPECT_EQ(log.text().count(QStringLiteral("Permission denied")), c.errors)
                << log.text().toStdString();
            EXPECT_EQ(status(2), QStringLiteral("Error"));
        }
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("in")))
                      .entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}
