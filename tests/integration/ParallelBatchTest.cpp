// Several conversions at once with the real FFmpeg: statuses, whole error-log entries, reserved
// output names, abort, and files that go wrong while the others go on.

#include "engine/BatchDriver.h"
#include "engine/BatchObserver.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "support/BatchRun.h"
#include "support/TestSupport.h"
#include "util/SystemServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString q(const char *s) {
    return QString::fromUtf8(s);
}

// What the windows would have been told.
class Recorder : public BatchObserver {
public:
    QList<BatchProgress> m_reports;
    int m_mostRunning = 0;
    std::function<void(const BatchProgress &)> m_onProgress;

    void showBatchProgress(const BatchProgress &p) override {
        m_reports << p;
        m_mostRunning = std::max(m_mostRunning, int(p.running.size()));
        if (m_onProgress)
            m_onProgress(p);
    }
    void fileFinished(int row, const QString &, const QString &output, const QString &status,
                      uint32_t) override {
        m_finished << row;
        m_outputs[row] = output;
        m_statuses[row] = status;
    }
    QList<int> m_finished;
    QMap<int, QString> m_outputs;
    QMap<int, QString> m_statuses;
};

double durationOf(const QString &path) {
    const testsupport::ToolResult r =
        testsupport::runTool(q("ffprobe"), {q("-v"), q("error"), q("-show_entries"), q("format=duration"),
                                            q("-of"), q("csv=p=0"), path});
    return r.exitCode == 0 ? QString::fromUtf8(r.output).trimmed().toDouble() : -1;
}

// This process's children still alive (zombies count: nobody reaped them).
QList<qint64> livingChildren() {
    return childProcessIds(::getpid());
}

class ParallelBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        appStrings.setEnglish();
        initAppParams(m_params, m_dir.path());
        m_params.ffmpeg = q("ffmpeg");
        m_params.mediaInfoDll = q("/nonexistent/libmediainfo.so.0");
        m_driver.setProbePauseMs(0);
        BatchOutputOptions options;
        options.outDirIsInDir = false;
        options.outDir = path("out");
        m_driver.setOutputOptions(options);
        ASSERT_TRUE(QDir().mkpath(path("out")));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString path(const char *name) const { return m_dir.filePath(q(name)); }
    QString tone(const QString &name, double seconds, const QStringList &codec = {q("-c:a"), q("aac")}) {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(testsupport::makeTone(file, seconds, codec)) << name.toStdString();
        return file;
    }
    QStringList outFiles() const {
        return QDir(path("out")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir m_dir;
    FileListModel m_list;
    ErrorLog m_log;
    Recorder m_observer;
    AppParams m_params;
    BatchDriver m_driver{m_params, m_list, m_log, m_observer};
};

TEST_F(ParallelBatchTest, SixFilesThreeJobsWhileTwoGoWrong) {
    struct Row {
        const char *name;
        enum { Good, Garbage, Deleted } kind;
    };
    const Row rows[] = {{"one.m4a", Row::Good},     {"two.m4a", Row::Garbage}, {"three.m4a", Row::Good},
                        {"four.m4a", Row::Deleted}, {"five.m4a", Row::Good},   {"six.m4a", Row::Garbage}};
    for (const Row &r : rows) {
        const QString file = path(q("in/") + q(r.name));
        if (r.kind == Row::Good)
            tone(q("in/") + q(r.name), 3.0);
        else
            ASSERT_TRUE(testsupport::writeAll(file, QByteArray("not audio at all ").repeated(200)));
        m_list.addToList(file);
    }
    // Gone between listing and converting.
    ASSERT_TRUE(QFile::remove(path("in/four.m4a")));
    m_driver.setJobCount(3);

    EXPECT_EQ(testsupport::runBatch(m_driver), BatchDriver::Outcome::Finished);
    // Short files may end before a third job starts: the job count is a ceiling here (the abort test,
    // whose conversions hold, shows it reached).
    EXPECT_GE(m_observer.m_mostRunning, 1);
    EXPECT_LE(m_observer.m_mostRunning, 3);
    EXPECT_EQ(m_driver.convertedCount(), 3);
    EXPECT_EQ(m_driver.errorCount(), 3);

    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(rows[row].name);
        const QString status = m_list.rec(row).status.text();
        const QString mp3 = path(q("out/") + QFileInfo(q(rows[row].name)).completeBaseName() + q(".mp3"));
        switch (rows[row].kind) {
        case Row::Good:
            EXPECT_EQ(status, q("Done"));
            EXPECT_NEAR(durationOf(mp3), 3.0, 0.15);
            EXPECT_EQ(m_list.data(m_list.index(row, FileListModel::ColDuration)).toString(), q("0:03"));
            break;
        case Row::Garbage:
            EXPECT_TRUE(status.startsWith(q("Error ("))) << status.toStdString();
            EXPECT_FALSE(QFile::exists(mp3));
            EXPECT_EQ(m_list.data(m_list.index(row, FileListModel::ColDuration)).toString(), QString());
            break;
        case Row::Deleted:
            EXPECT_EQ(status, q("Error"));
            EXPECT_FALSE(QFile::exists(mp3));
            break;
        }
    }
    // Only the three complete outputs: no claims, no hidden files.
    EXPECT_EQ(outFiles(), (QStringList{q("five.mp3"), q("one.mp3"), q("three.mp3")}));

    // Each entry is whole: between one entry's file line and the next, FFmpeg speaks of that file only.
    const QStringList lines = m_log.lines();
    QString current;
    int entries = 0;
    for (const QString &line : lines) {
        if (line.startsWith(q("File: "))) {
            current = QFileInfo(line.mid(6)).fileName();
            ++entries;
            continue;
        }
        for (const Row &r : rows) {
            const QString other = q(r.name);
            if (other != current && line.contains(q("/") + other))
                ADD_FAILURE() << "entry of " << current.toStdString() << " holds a line of " << r.name << ": "
                              << line.toStdString();
        }
    }
    EXPECT_EQ(entries, 3) << m_log.text().toStdString();

    // The whole-batch view only moves forward and ends complete.
    ASSERT_FALSE(m_observer.m_reports.isEmpty());
    int last = 0;
    for (const BatchProgress &p : std::as_const(m_observer.m_reports)) {
        EXPECT_GE(p.percent, last);
        EXPECT_LE(int(p.running.size()), 3);
        last = p.percent;
    }
    EXPECT_EQ(m_observer.m_reports.last().filesDone, 6);
    EXPECT_EQ(m_observer.m_reports.last().percent, 100);
    EXPECT_TRUE(m_observer.m_reports.last().running.isEmpty());
}

TEST_F(ParallelBatchTest, SameNamesFromTwoFoldersGetTwoOutputs) {
    // Different lengths tell the outputs apart.
    const QString first = tone(q("left/a.m4a"), 2.0);
    const QString second = tone(q("right/a.m4a"), 4.0);
    m_list.addToList(first);
    m_list.addToList(second);
    m_driver.setJobCount(2);
    // Both conversions wait at their start until both are there, so they certainly run side by side;
    // then the real FFmpeg converts.
    testsupport::FFmpegHold hold(path("bin"));
    ASSERT_FALSE(hold.ffmpeg().isEmpty());
    m_params.ffmpeg = hold.ffmpeg();
    hold.releaseWhen([&] {
        return hold.held() == 2 && !m_observer.m_reports.isEmpty() &&
               m_observer.m_reports.last().running.size() == 2;
    });

    EXPECT_EQ(testsupport::runBatch(m_driver), BatchDriver::Outcome::Finished);
    EXPECT_TRUE(hold.releasedWhenReady()) << "the two conversions were never held at once";
    EXPECT_EQ(m_observer.m_mostRunning, 2);
    ASSERT_EQ(m_observer.m_outputs.size(), 2);
    const QString out0 = m_observer.m_outputs[0], out1 = m_observer.m_outputs[1];
    EXPECT_NE(out0, out1);
    for (const QString &out : {out0, out1}) {
        EXPECT_NE(out, first);
        EXPECT_NE(out, second);
        EXPECT_EQ(QFileInfo(out).absolutePath(), path("out"));
    }
    // Names follow the list's order, whichever job ends first.
    EXPECT_EQ(QFileInfo(out0).fileName(), q("a.mp3"));
    EXPECT_NEAR(durationOf(out0), 2.0, 0.15);
    EXPECT_NEAR(durationOf(out1), 4.0, 0.15);
    EXPECT_EQ(m_list.rec(1).status.text(), appStrings.Main.OK_Renamed)
        << m_list.rec(1).status.text().toStdString();
    EXPECT_EQ(outFiles().size(), 2);
}

TEST_F(ParallelBatchTest, AbortStopsEveryJobAndLeavesNothingBehind) {
    // Each conversion holds until its stop key comes, so all three jobs are converting when the abort
    // comes, however loaded the machine.
    m_params.ffmpeg = testsupport::makeFakeFFmpeg(m_dir.path(), QString(), q("FAKE_FFMPEG_WAIT_Q=1"));
    ASSERT_TRUE(QDir().mkpath(path("in")));
    for (int i = 1; i <= 5; ++i) {
        const QString file = path(q("in/long%1.m4a").arg(i));
        ASSERT_TRUE(testsupport::writeAll(file, "described by the scripted probe"));
        m_list.addToList(file);
    }
    m_driver.setJobCount(3);
    bool asked = false;
    m_observer.m_onProgress = [&](const BatchProgress &p) {
        if (asked || p.running.size() < 3)
            return;
        for (const JobProgress &job : p.running) {
            if (job.percent <= 0)
                return;
        }
        asked = true;
        m_driver.requestAbort();
    };

    EXPECT_EQ(testsupport::runBatch(m_driver), BatchDriver::Outcome::Aborted);
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_observer.m_mostRunning, 3); // the job count is reached, and never passed
    EXPECT_EQ(m_list.rec(0).status.text(), q("Aborted"));
    EXPECT_EQ(m_list.rec(1).status.text(), q("Aborted"));
    EXPECT_EQ(m_list.rec(2).status.text(), q("Aborted"));
    EXPECT_EQ(m_list.rec(3).status.text(), appStrings.Main.Ready); // never started
    EXPECT_EQ(outFiles(), QStringList());
    // Every FFmpeg has ended and been reaped.
    QElapsedTimer t;
    t.start();
    while (!livingChildren().isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(livingChildren(), QList<qint64>());
}

TEST_F(ParallelBatchTest, AFullOutputFolderFailsOnlyTheFilesThatDoNotFit) {
    const QString disk = path("small");
    testsupport::SmallDisk mount(disk, "600k");
    if (!mount.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    BatchOutputOptions options = m_driver.outputOptions();
    options.outDir = disk;
    m_driver.setOutputOptions(options);
    EncoderSettings settings = defaultEncoderSettings();
    settings.audioBitrateText = q("320");
    settings.audioBitrateIndex = int(EncoderItems::cbAudioBitrate().indexOf(settings.audioBitrateText));
    m_driver.setSettings(settings);
    // Each output is about 400 kB: one fits, three at once do not.
    for (int i = 1; i <= 6; ++i)
        m_list.addToList(tone(q("in/t%1.m4a").arg(i), 10.0));
    m_driver.setJobCount(3);

    EXPECT_EQ(testsupport::runBatch(m_driver), BatchDriver::Outcome::Finished);
    EXPECT_GE(m_driver.errorCount(), 1);
    EXPECT_EQ(m_driver.convertedCount() + m_driver.errorCount(), 6);
    // What is left on the disk is whole; the rest was removed.
    const QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(int(left.size()), m_driver.convertedCount()) << left.join(q(", ")).toStdString();
    for (const QString &name : left)
        EXPECT_NEAR(durationOf(disk + q("/") + name), 10.0, 0.2) << name.toStdString();
    for (int row = 0; row < 6; ++row) {
        const QString status = m_list.rec(row).status.text();
        EXPECT_TRUE(status == q("Done") || status.startsWith(q("Error"))) << status.toStdString();
    }
}

} // namespace
