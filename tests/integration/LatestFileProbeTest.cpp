// The selection probe with the real ffmpeg and MediaInfo: what it reports for media, silent video,
// text, missing files and a missing FFmpeg, and that a new request replaces a running one.
#include "probe/LatestFileProbe.h"
#include "probe/MediaInfoLibrary.h"
#include "util/SystemServices.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class LatestFileProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        s_tone = s_dir->filePath(q("tone ü 'x'.m4a"));
        s_made = testsupport::makeTone(s_tone, 2.0, {q("-c:a"), q("aac")});
        s_video = s_dir->filePath(q("silent.mp4"));
        s_made = s_made &&
                 testsupport::runTool(q("ffmpeg"),
                                      {q("-v"), q("error"), q("-y"), q("-f"), q("lavfi"), q("-i"),
                                       q("testsrc=size=32x24:duration=1"), q("-c:v"), q("mpeg4"), s_video})
                         .exitCode == 0;
        s_text = s_dir->filePath(q("notes.m4a"));
        s_made = s_made && testsupport::writeAll(s_text, "not media at all\n");
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_made);
        m_ffmpeg = QFileInfo(QStandardPaths::findExecutable(q("ffmpeg"))).canonicalFilePath();
        ASSERT_FALSE(m_ffmpeg.isEmpty());
    }

    // Our ffmpeg children that are alive (a killed one waiting to be reaped has no executable).
    int probesRunning() const {
        int n = 0;
        for (const qint64 pid : childProcessIds(::getpid()))
            n += getProcessExePath(pid) == m_ffmpeg;
        return n;
    }

    FileProbeResult probeOnce(const QString &file, const QString &program) {
        LatestFileProbe probe;
        QSignalSpy spy(&probe, &LatestFileProbe::finished);
        probe.request(file, program, resolveMediaInfoLibrary(QString()));
        EXPECT_TRUE(probe.isBusy());
        EXPECT_TRUE(spy.wait(30000));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_FALSE(probe.isBusy());
        return spy.isEmpty() ? FileProbeResult() : spy.first().first().value<FileProbeResult>();
    }

    QString m_ffmpeg;
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_tone, s_video, s_text;
    static inline bool s_made = false;
};

TEST_F(LatestFileProbeTest, ReportsWhatIsKnownOrWhyNothingIs) {
    const FileProbeResult tone = probeOnce(s_tone, m_ffmpeg);
    EXPECT_TRUE(tone.ok()) << tone.failure.toStdString();
    EXPECT_EQ(tone.fileName, s_tone);
    EXPECT_EQ(tone.info.numberOfAudioStreams, 1);
    EXPECT_EQ(tone.info.seconds, 2u);
    EXPECT_EQ(tone.info.format, q("MPEG-4")); // MediaInfo's word; FFmpeg says "mov,mp4,..."
    EXPECT_TRUE(tone.info.streamsStr[0].str1.startsWith(q("Stream #0:0")));

    const FileProbeResult silent = probeOnce(s_video, m_ffmpeg);
    EXPECT_TRUE(silent.ok());
    EXPECT_EQ(silent.info.numberOfAudioStreams, 0);
    EXPECT_EQ(silent.info.numberOfVideoStreams, 1);

    // Our own refusals use Qt's error texts, whatever the locale; FFmpeg's texts are always English.
    const QString missing = qt_error_string(ENOENT);
    const QString noProgram = s_dir->filePath(q("nowhere/ffmpeg"));
    struct Case {
        const char *name;
        QString file;
        QString program;
        QString reason;
    };
    const Case failures[] = {
        {"text", s_text, m_ffmpeg, s_text + q(": Invalid data found when processing input")},
        {"missing", s_dir->filePath(q("gone.m4a")), m_ffmpeg,
         s_dir->filePath(q("gone.m4a")) + q(": ") + missing},
        {"folder", s_dir->path(), m_ffmpeg, s_dir->path() + q(": Is a directory")},
        {"no ffmpeg", s_tone, noProgram, noProgram + q(": ") + missing},
        {"not a program", s_tone, s_text, s_text + q(": ")},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        const FileProbeResult r = probeOnce(c.file, c.program);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.failure.startsWith(c.reason)) << r.failure.toStdString();
        EXPECT_EQ(r.fileName, c.file);
        EXPECT_EQ(r.info.numberOfAudioStreams, 0);
        EXPECT_FALSE(r.info.streamsStr[0].streamExists);
        EXPECT_TRUE(r.info.format.isEmpty());
    }
}

TEST_F(LatestFileProbeTest, ANewRequestReplacesTheRunningOne) {
    LatestFileProbe probe;
    QSignalSpy spy(&probe, &LatestFileProbe::finished);
    // Fifty selections in quick succession, the window's events flowing between them: each one stops
    // the FFmpeg of the one before, so they never pile up.
    bool neverMore = true;
    for (int i = 0; i < 50; ++i) {
        probe.request(i % 2 ? s_video : s_tone, m_ffmpeg, resolveMediaInfoLibrary(QString()));
        QDeadlineTimer deadline(10000);
        while (probesRunning() > 1 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        neverMore = neverMore && probesRunning() <= 1;
    }
    EXPECT_TRUE(neverMore);
    ASSERT_TRUE(spy.wait(30000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<FileProbeResult>().fileName, s_video);

    // A cancelled request reports nothing; the next one reports itself alone.
    spy.clear();
    probe.request(s_tone, m_ffmpeg, resolveMediaInfoLibrary(QString()));
    probe.cancel();
    EXPECT_FALSE(probe.isBusy());
    probe.request(s_text, m_ffmpeg, resolveMediaInfoLibrary(QString()));
    ASSERT_TRUE(spy.wait(30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<FileProbeResult>().fileName, s_text);
}

} // namespace
