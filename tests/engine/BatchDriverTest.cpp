// The batch driver against the scripted ffmpeg: exit codes, aborts, invalid settings, policies and
// script-only runs. Real conversions are in the integration tests.

#include "engine/BatchDriver.h"
#include "app/AfterBatchActions.h"
#include "engine/BatchObserver.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "support/BatchRun.h"
#include "support/TestSupport.h"
#include "util/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Recorder : public BatchObserver, public AfterBatchActions {
public:
    QStringList m_warnings;
    QStringList m_finished;
    int m_progressShown = 0;
    int m_closeRequests = 0;
    int m_errorLogShown = 0;
    bool m_progressWindowShown = false;
    std::function<void()> m_onInputFile;

    void warning(const QString &m) override { m_warnings << m; }
    void fileFinished(int, const QString &, const QString &out, const QString &status, uint32_t) override {
        m_finished << status + QStringLiteral(" -> ") + QFileInfo(out).fileName();
    }
    void showProgress(const ProgressDisplay &) override { ++m_progressShown; }
    void closeApplication() override { ++m_closeRequests; }
    void showErrorLog(bool) override { ++m_errorLogShown; }
    void showProgressWindow() override { m_progressWindowShown = true; }
    void batchFinished(const QString &text, bool well) override {
        m_summary = text;
        m_allWell = well;
    }
    QString m_summary;
    bool m_allWell = false;
    void setInputFile(const QString &) override {
        if (m_onInputFile)
            m_onInputFile();
    }
};

using testsupport::PowerOffRecorder;

QString makeFFmpeg(const QTemporaryDir &dir, const QString &probeEnv, const QString &convertEnv) {
    return testsupport::makeFakeFFmpeg(dir.path(), probeEnv, convertEnv);
}

class BatchDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        appStrings.setEnglish();
        initAppParams(m_app, m_dir.path());
        m_app.mediaInfoDll = QStringLiteral("/nonexistent/libmediainfo.so.0");
        m_driver.setSettings(defaultEncoderSettings());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("in"))));
    }
    QString addInput(const QString &name) {
        const QString path = m_dir.filePath(QStringLiteral("in/") + name);
        testsupport::writeAll(path, "not really audio");
        m_list.addToList(path);
        return path;
    }
    QString status(int row) const { return m_list.rec(row).status.text(); }
    // A run as the program makes it: the batch, then what the program does after it.
    BatchDriver::Outcome run() {
        const BatchDriver::Outcome outcome = testsupport::runBatch(m_driver);
        carryOutAfterBatch(m_driver.lastResult(), m_app.runParams, m_driver.outputOptions().afterConversion,
                           m_observer);
        return outcome;
    }
    template <typename T, typename V> void setOutputOption(T BatchOutputOptions::*field, V value) {
        BatchOutputOptions options = m_driver.outputOptions();
        options.*field = value;
        m_driver.setOutputOptions(options);
    }

    QTemporaryDir m_dir;
    AppParams m_app;
    FileListModel m_list;
    ErrorLog m_log;
    Recorder m_observer;
    BatchDriver m_driver{m_app, m_list, m_log, m_observer};
};

} // namespace

TEST_F(BatchDriverTest, FailuresAreLoggedAndLeaveNoOutputBehind) {
    m_app.ffmpeg =
        makeFFmpeg(m_dir, QString(), QStringLiteral("FAKE_FFMPEG_EXIT=3 FAKE_FFMPEG_OUTPUT_BYTES=100"));
    m_driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));

    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Error (3)"));
    EXPECT_EQ(status(1), QStringLiteral("Error (3)"));
    EXPECT_EQ(m_driver.errorCount(), 2);
    EXPECT_EQ(m_observer.m_summary, QStringLiteral("0 converted, 2 failed, 0 skipped"));
    EXPECT_FALSE(m_observer.m_allWell);
    // A half-written output of a failed run is removed; the sources stay.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("in/a.mp3"))));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("in/a.m4a"))));
    const QString logText = m_log.text();
    EXPECT_TRUE(logText.contains(QStringLiteral("Error # 2")));
    EXPECT_TRUE(logText.contains(QStringLiteral("ExitCode: 3\r\n")));
    // Each entry names its input on the line after the date.
    const QStringList &lines = m_log.lines();
    for (const char *name : {"in/a.m4a", "in/b.m4a"}) {
        const qsizetype at =
            lines.indexOf(QStringLiteral("File: ") + m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_GT(at, 0) << name;
        EXPECT_TRUE(lines.at(at - 1).startsWith(QStringLiteral("Date & Time: ")));
        EXPECT_TRUE(lines.at(at + 1).startsWith(QStringLiteral("ExitCode: 3")));
    }
    // Banner and the "Press [q]" line are filtered out of the log.
    EXPECT_FALSE(logText.contains(QStringLiteral("ffmpeg version")));
    EXPECT_FALSE(logText.contains(QStringLiteral("Press [q]")));
    EXPECT_GT(m_observer.m_progressShown, 0);
    EXPECT_EQ(m_observer.m_errorLogShown, 1);
}

TEST_F(BatchDriverTest, EmptyOutputIsDeletedButAnUntouchedExistingOutputIsKept) {
    m_driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    // b.mp3 exists; FFmpeg fails before it opens its output, so the file must survive.
    testsupport::writeAll(m_dir.filePath(QStringLiteral("in/b.mp3")), "keep me");
    setOutputOption(&BatchOutputOptions::outputExists, 1); // overwrite
    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QStringLiteral("FAKE_FFMPEG_EXIT=1"));
    m_list.setChecked(0, false);
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(testsupport::readAll(m_dir.filePath(QStringLiteral("in/b.mp3"))), QByteArray("keep me"));

    // A "successful" run that wrote nothing leaves no empty file, and is no success.
    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=0"));
    m_list.setChecked(0, true);
    m_list.setChecked(1, false);
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("in/a.mp3"))));
}

// The abort is sent only once the scripted ffmpeg has started the stage the case is about, and that
// stage never ends by itself: wherever the machine's load puts the timing, the abort lands there. An
// output that existed before keeps its bytes unless a complete conversion replaced it, and nothing
// half-written or claimed is left beside it.
TEST_F(BatchDriverTest, AbortStopsTheBatchWhereItLands) {
    PowerOffRecorder power;
    ScopedPowerOffService scoped(&power);
    m_driver.setProbePauseMs(0);
    setOutputOption(&BatchOutputOptions::afterConversion, 2); // power off
    setOutputOption(&BatchOutputOptions::outputExists, 1);    // overwrite
    enum Stage { Probe, Conversion, TagCopy };
    struct Case {
        const char *name;
        const char *probeEnv;
        const char *convertEnv;
        Stage stage;   // where the abort is sent
        bool existing; // an older output of that name
        QString status;
    };
    const QString aborted = QStringLiteral("Aborted");
    const Case cases[] = {
        {"probe", "FAKE_FFMPEG_WAIT_Q=1", "", Probe, false, aborted},
        {"conversion", "", "FAKE_FFMPEG_WAIT_Q=1", Conversion, false, aborted},
        {"silent conversion", "", "FAKE_FFMPEG_OUTPUT='' FAKE_FFMPEG_SLEEP=600", Conversion, false, aborted},
        // FFmpeg writes its whole output as it leaves on the stop key: a stopped run still goes.
        {"overwriting", "", "FAKE_FFMPEG_WAIT_Q=1 FAKE_FFMPEG_OUTPUT_BYTES=100", Conversion, true, aborted},
        // The conversion is complete when the abort comes: the file is finished, the batch stops.
        {"tag copy", "", "FAKE_FFMPEG_OUTPUT_BYTES=100", TagCopy, true, appStrings.Main.OK_Overwritten},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Probes and conversions record their calls apart: the next file's probe may run while this
        // file converts.
        const QString argsFile = m_dir.filePath(QStringLiteral("%1.args").arg(row));
        const QString probeArgsFile = m_dir.filePath(QStringLiteral("%1.probe.args").arg(row));
        const QString record = QStringLiteral("FAKE_FFMPEG_ARGS_FILE='%1' ");
        m_app.ffmpeg = makeFFmpeg(m_dir, record.arg(probeArgsFile) + QString::fromLatin1(c.probeEnv),
                                  record.arg(argsFile) + QString::fromLatin1(c.convertEnv));
        for (int done = 0; done < row; ++done)
            m_list.setChecked(done, false);
        const QString first = addInput(QStringLiteral("%1.m4a").arg(row));
        addInput(QStringLiteral("%1-next.m4a").arg(row));
        const QString output = m_dir.filePath(QStringLiteral("in/%1.mp3").arg(row));
        if (c.existing)
            ASSERT_TRUE(testsupport::writeAll(output, "older output"));
        const QStringList before = QDir(m_dir.filePath(QStringLiteral("in"))).entryList(QDir::Files);

        // The last call of the stage's kind names the first file once that stage has begun.
        bool sent = false;
        const auto abortOnce = [&] {
            sent = true;
            m_driver.requestAbort();
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QByteArray calls = testsupport::readAll(c.stage == Probe ? probeArgsFile : argsFile);
            if (!sent && c.stage != TagCopy && calls.contains(QFile::encodeName(first)))
                abortOnce();
        });
        watch.start(10);
        m_driver.setTagCopier([&](const QString &, const QString &, const QString &) {
            if (c.stage == TagCopy && !sent)
                abortOnce();
            return 0;
        });

        EXPECT_EQ(run(), BatchDriver::Outcome::Aborted);
        EXPECT_TRUE(sent);
        EXPECT_EQ(status(row), c.status);
        EXPECT_EQ(status(row + 1), appStrings.Main.Ready); // never reached
        EXPECT_EQ(testsupport::readAll(argsFile).contains("\n-y\n"), c.stage != Probe);
        const bool converted = c.stage == TagCopy;
        EXPECT_EQ(QFile::exists(output), c.existing || converted);
        if (c.existing)
            EXPECT_EQ(testsupport::readAll(output), converted ? QByteArray(100, '\0') : "older output");
        QStringList after = before;
        if (converted && !c.existing)
            after << QFileInfo(output).fileName();
        EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("in"))).entryList(QDir::Files), after);
        EXPECT_FALSE(m_driver.abortRequested());
        EXPECT_EQ(power.m_calls, 0);
        EXPECT_EQ(m_observer.m_closeRequests, 0);
        row += 2;
    }
}

TEST_F(BatchDriverTest, AfterConversionActionRunsOnCleanSuccess) {
    PowerOffRecorder power;
    ScopedPowerOffService scoped(&power);
    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=10"));
    m_driver.setProbePauseMs(0);
    setOutputOption(&BatchOutputOptions::afterConversion, 2);
    addInput(QStringLiteral("a.m4a"));
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Done"));
    EXPECT_EQ(power.m_calls, 1);
    EXPECT_EQ(m_observer.m_closeRequests, 1);
}

TEST_F(BatchDriverTest, InvalidSettingsEndTheBatchAtOnce) {
    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QString());
    m_driver.setProbePauseMs(0);
    EncoderSettings settings = defaultEncoderSettings();
    settings.audioBitrateIndex = -1;
    settings.audioBitrateText = QStringLiteral("fast");
    m_driver.setSettings(settings);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("b.m4a"));
    EXPECT_EQ(run(), BatchDriver::Outcome::NotStarted);
    EXPECT_EQ(status(0), appStrings.Main.Converting);
    EXPECT_EQ(status(1), appStrings.Main.Ready);
    EXPECT_TRUE(m_observer.m_warnings.isEmpty());
    EXPECT_FALSE(m_driver.isConverting());
}

TEST_F(BatchDriverTest, MissingFFmpegOrDirectoryStopsBeforeAnyFile) {
    m_app.ffmpeg = m_dir.filePath(QStringLiteral("no-such-ffmpeg"));
    addInput(QStringLiteral("a.m4a"));
    {
        testsupport::ScopedEnv path("PATH", m_dir.path().toUtf8()); // and none on PATH either
        EXPECT_EQ(run(), BatchDriver::Outcome::NotStarted);
    }
    ASSERT_EQ(m_observer.m_warnings.size(), 1);
    EXPECT_TRUE(m_observer.m_warnings[0].startsWith(QStringLiteral("Could not find FFmpeg")));
    EXPECT_EQ(status(0), appStrings.Main.Ready);

    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QString());
    m_driver.setProbePauseMs(0);
    testsupport::writeAll(m_dir.filePath(QStringLiteral("blocker")), "a file, not a directory");
    setOutputOption(&BatchOutputOptions::outDirIsInDir, false);
    setOutputOption(&BatchOutputOptions::outDir, m_dir.filePath(QStringLiteral("blocker/out")));
    EXPECT_EQ(run(), BatchDriver::Outcome::NotStarted);
    ASSERT_EQ(m_observer.m_warnings.size(), 2);
    EXPECT_EQ(m_observer.m_warnings[1],
              QStringLiteral("Couldn't create directory \"%1\" !").arg(m_driver.outputOptions().outDir));
    EXPECT_EQ(m_observer.m_closeRequests, 0); // the main window stays open
}

TEST_F(BatchDriverTest, PoliciesForExistingOutputs) {
    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=10"));
    m_driver.setProbePauseMs(0);
    addInput(QStringLiteral("a.m4a"));
    addInput(QStringLiteral("a.mp4")); // maps to the same output as the first row

    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Done"));
    EXPECT_EQ(status(1), QStringLiteral("OK - Renamed"));
    EXPECT_EQ(m_observer.m_finished,
              (QStringList{QStringLiteral("Done -> a.mp3"), QStringLiteral("OK - Renamed -> a_001.mp3")}));

    m_observer.m_finished.clear();
    setOutputOption(&BatchOutputOptions::outputExists, 2); // skip
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("Skipped"));
    EXPECT_EQ(m_driver.skippedCount(), 2);

    setOutputOption(&BatchOutputOptions::outputExists, 1); // overwrite
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(status(0), QStringLiteral("OK - Overwritten"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("in/a_002.mp3"))));
}

TEST_F(BatchDriverTest, ScriptOnlyRunWritesOneCommandPerFileAndTouchesNothing) {
    m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QStringLiteral("FAKE_FFMPEG_OUTPUT_BYTES=10"));
    m_driver.setProbePauseMs(0);
    for (const char *n : {"a.m4a", "b.m4a", "c.m4a"})
        addInput(QString::fromLatin1(n));
    m_driver.setScriptMode(m_dir.filePath(QStringLiteral("job.bat")));
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    const QList<QByteArray> lines = testsupport::readAll(m_driver.saveBatFileName()).split('\n');
    EXPECT_EQ(lines.size() - 1, 2 + 2 * 3 + 2);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(status(row), appStrings.Main.Ready);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("in/a.mp3"))));
    // Probing many files takes a while: the progress window shows it and offers Abort.
    EXPECT_TRUE(m_observer.m_progressWindowShown);

    // The sh form of the same job, run for real, writes what a conversion would.
    m_driver.setScriptMode(m_dir.filePath(QStringLiteral("job.sh")));
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_EQ(testsupport::runTool(QStringLiteral("/bin/sh"), {m_driver.saveBatFileName()}).exitCode, 0);
    EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("in/c.mp3"))).size(), 10);

    // Abort while the second file is probed: no script at all, not the first file's half of it.
    const QString aborted = m_dir.filePath(QStringLiteral("aborted.sh"));
    m_driver.setScriptMode(aborted);
    int inputs = 0;
    m_observer.m_onInputFile = [&] {
        if (++inputs == 2)
            m_driver.requestAbort();
    };
    EXPECT_EQ(run(), BatchDriver::Outcome::Aborted);
    EXPECT_FALSE(QFile::exists(aborted));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(status(row), appStrings.Main.Ready);
}

TEST_F(BatchDriverTest, TagsGoOnlyIntoASuccessfulOutputAndTheirFailureFailsTheFile) {
    m_driver.setProbePauseMs(0);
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
    const QString output = m_dir.filePath(QStringLiteral("in/a.mp3"));
    for (const Case &c : cases) {
        QFile::remove(output);
        m_app.ffmpeg = makeFFmpeg(m_dir, QString(), QString::fromLatin1(c.convertEnv));
        int calls = 0;
        m_driver.setTagCopier([&](const QString &in, const QString &out, const QString &) {
            ++calls;
            EXPECT_EQ(in, input);
            // Tags go into the converted file before it takes the output's name.
            EXPECT_EQ(QFileInfo(out).path(), QFileInfo(output).path());
            EXPECT_TRUE(QFileInfo(out).fileName().startsWith(QLatin1String(".sondrik-")))
                << out.toStdString();
            return c.tagResult;
        });
        EXPECT_EQ(run(), BatchDriver::Outcome::Finished) << c.name;
        EXPECT_EQ(status(0), QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(calls, c.tagCalls) << c.name;
        EXPECT_EQ(QFile::exists(output), c.outputKept) << c.name;
        EXPECT_EQ(m_driver.errorCount(), c.tagCalls == 1 && c.tagResult == 0 ? 0 : 1) << c.name;
        if (c.tagResult != 0) {
            EXPECT_TRUE(m_log.text().contains(QStringLiteral("could not be written into ") + output))
                << c.name;
            EXPECT_TRUE(m_log.text().contains(QStringLiteral("the audio is kept"))) << c.name;
        }
    }
}

TEST_F(BatchDriverTest, MissingInputsAreReportedWithoutStartingFFmpeg) {
    m_driver.setProbePauseMs(0);
    const QString calls = m_dir.filePath(QStringLiteral("calls.txt"));
    m_app.ffmpeg = makeFFmpeg(m_dir, QStringLiteral("FAKE_FFMPEG_ARGS_FILE='%1'").arg(calls),
                              QStringLiteral("FAKE_FFMPEG_ARGS_FILE='%1'").arg(calls));
    const QString missing = m_dir.filePath(QStringLiteral("in/gone.m4a"));
    m_list.addToList(missing);
    EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
    EXPECT_FALSE(QFile::exists(calls));
    EXPECT_EQ(status(0), QStringLiteral("Error"));
    EXPECT_EQ(m_driver.errorCount(), 1);
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("File not found: ") + missing));
    EXPECT_EQ(m_observer.m_finished, QStringList{QStringLiteral("Error -> ")});
}

TEST_F(BatchDriverTest, AConversionThatCannotStartGivesItsNameBack) {
    m_driver.setProbePauseMs(0);
    // The probe runs, then takes the program's execute permission away, so the conversion cannot start.
    const QString ffmpeg = m_dir.filePath(QStringLiteral("ffmpeg"));
    m_app.ffmpeg = makeFFmpeg(m_dir, QStringLiteral("chmod a-x '%1';").arg(ffmpeg), QString());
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
        m_observer.m_warnings.clear();
        m_driver.setJobCount(c.jobs);
        EXPECT_EQ(run(), c.outcome);
        EXPECT_EQ(m_observer.m_warnings.size(), c.warnings);
        EXPECT_EQ(m_driver.errorCount(), c.errors);
        if (c.errors > 0) {
            EXPECT_EQ(m_log.text().count(qt_error_string(EACCES)), c.errors) << m_log.text().toStdString();
            EXPECT_EQ(status(2), QStringLiteral("Error"));
        }
        EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("in")))
                      .entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// One at a time, the next file is described while the current one converts: each conversion here
// waits (up to 10 s) until the next file's probe has begun, and notes when it did not come. A file that
// vanishes after it was read ahead fails alone with the system's words. Rows end in list order.
TEST_F(BatchDriverTest, OneAtATimeTheNextFileIsDescribedDuringTheConversion) {
    m_driver.setProbePauseMs(0);
    m_driver.setJobCount(1);
    const QString probes = m_dir.filePath(QStringLiteral("probes.txt"));
    const QString late = m_dir.filePath(QStringLiteral("late.txt"));
    const QString a = addInput(QStringLiteral("a.m4a"));
    const QString b = addInput(QStringLiteral("b.m4a"));
    const QString c = addInput(QStringLiteral("c.m4a"));
    const QString waitForNext =
        QStringLiteral("case \"$*\" in *a.m4a*) want=b.m4a ;; *b.m4a*) want=c.m4a ;; *) want= ;; esac; n=0; "
                       "while [ -n \"$want\" ] && ! grep -q \"$want\" '%1' 2>/dev/null && [ $n -lt 200 ]; do "
                       "sleep 0.05; n=$((n+1)); done; [ $n -lt 200 ] || echo \"$want\" >> '%2'; %3")
            .arg(probes, late);
    const struct {
        const char *name;
        QString onConversion; // shell words run before each conversion
        QStringList finished;
        int probed; // probes started
    } cases[] = {
        {"all there",
         waitForNext.arg(QString()),
         {QStringLiteral("Error -> a.mp3"), QStringLiteral("Error -> b.mp3"),
          QStringLiteral("Error -> c.mp3")},
         3},
        {"the second vanishes",
         waitForNext.arg(QStringLiteral("case \"$*\" in *a.m4a*) rm -f '%1' ;; esac;").arg(b)),
         {QStringLiteral("Error -> a.mp3"), QStringLiteral("Error -> "), QStringLiteral("Error -> c.mp3")},
         3},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(probes);
        QFile::remove(late);
        m_observer.m_finished.clear();
        testsupport::writeAll(b, "not really audio");
        m_app.ffmpeg =
            makeFFmpeg(m_dir, QStringLiteral("printf '%s\\n' \"$2\" >> '%1';").arg(probes), k.onConversion);
        EXPECT_EQ(run(), BatchDriver::Outcome::Finished);
        EXPECT_FALSE(QFile::exists(late)) << testsupport::readAll(late).toStdString();
        EXPECT_EQ(m_observer.m_finished, k.finished);
        EXPECT_EQ(
            QString::fromUtf8(testsupport::readAll(probes)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{a, b, c}.mid(0, k.probed)));
    }
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("File not found: ") + b)) << m_log.text().toStdString();
}
