// The probe on real files made with ffmpeg: FFmpeg's description, then the real MediaInfo library.
#include "probe/DescriptionProbe.h"
#include "probe/MediaInfoReader.h"
#include "probe/VideoFileProbe.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char *text) {
    return QString::fromUtf8(text);
}

// Two AAC tracks (English 96k, French 64k) and a PNG cover, 3 seconds.
bool makeTwoTracksWithCover(const QString &dir, const QString &path) {
    // The cover sits beside the output in the same folder. This first ffmpeg run writes one 32x24
    // frame of the test pattern as PNG, the size FFmpegThenMediaInfo expects.
    const QString cover = dir + QStringLiteral("/cover.png");
    // A failed cover run returns false before the second run, so SetUp's ASSERT stops the test
    // instead of leaving a half-made file.
    if (testsupport::runTool(QStringLiteral("ffmpeg"),
                             {s("-hide_banner"), s("-loglevel"), s("error"), s("-y"), s("-f"), s("lavfi"),
                              s("-i"), s("testsrc=size=32x24"), s("-frames:v"), s("1"), cover})
            .exitCode != 0)
        return false;
    // Inputs are 0 (440 Hz at 44100 Hz), 1 (660 Hz at 48000 Hz) and 2 (the cover), mapped in that
    // order. This puts audio at stream indices 0 and 1 and the cover at 2. Only track 0 is forced
    // to two channels, so the tests expect 2 and 1 channels. The eng/fre tags come back from
    // MediaInfo as English and French.
    const QStringList args{s("-hide_banner"),
                           s("-loglevel"),
                           s("error"),
                           s("-y"),
                           s("-f"),
                           s("lavfi"),
                           s("-i"),
                           s("sine=frequency=440:sample_rate=44100:duration=3"),
                           s("-f"),
                           s("lavfi"),
                           s("-i"),
                           s("sine=frequency=660:sample_rate=48000:duration=3"),
                           s("-i"),
                           cover,
                           s("-map"),
                           s("0"),
                           s("-map"),
                           s("1"),
                           s("-map"),
                           s("2"),
                           s("-c:a"),
                           s("aac"),
                           s("-b:a:0"),
                           s("96k"),
                           s("-b:a:1"),
                           s("64k"),
                           s("-ac:a:0"),
                           s("2"),
                           s("-c:v"),
                           s("png"),
                           s("-disposition:v"),
                           s("attached_pic"),
                           s("-metadata:s:a:0"),
                           s("language=eng"),
                           s("-metadata:s:a:1"),
                           s("language=fre"),
                           path};
    // Success is judged by ffmpeg's exit code alone.
    return testsupport::runTool(QStringLiteral("ffmpeg"), args).exitCode == 0;
}

// QStandardPaths::findExecutable searches PATH and gives an empty string when ffmpeg is not found
// there.
QString ffmpegPath() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// The probe a job makes, by starting the FFmpeg program at `ffmpegExe`: the record before, the
// description, then MediaInfo. Returns FFmpeg's lines (empty when it was not asked).
QStringList probeFile(const QString &fileName, const QString &ffmpegExe, VideoFileInfo &info,
                      const QString &mediaInfoLibrary) {
    // The record is reset before anything else, so values left from an earlier call are cleared
    // even when the probe is refused. MissingFileOrProgramGivesOnlyNameAndSize relies on this: it
    // sets seconds to 99 and reuses one record for two calls.
    info = unprobedFileInfo(fileName);
    // When canProbe refuses, neither the description nor MediaInfo runs. The record stays as
    // unprobedFileInfo made it, and the caller gets an empty list.
    if (!canProbe(fileName, ffmpegExe))
        return {};
    DescriptionProbe probe;
    // The spy is connected before start, so a finished signal sent at once is still caught.
    QSignalSpy described(&probe, &DescriptionProbe::finished);
    probe.start(fileName, ffmpegExe, ProbeMethod::FFmpeg);
    // This runs the event loop for up to 30 s. On timeout the failure is recorded, but the test
    // goes on with the unprobed record and checks it as it is.
    if (!described.wait(30000)) {
        ADD_FAILURE() << "no description of " << fileName.toStdString();
        return {};
    }
    // The first emission's first argument is FFmpeg's lines as a string list. When the program
    // cannot start, it is one line that begins with the program path and ": ".
    const QStringList lines = described.at(0).at(0).toStringList();
    // The record is filled from FFmpeg's lines and then from the MediaInfo library. An empty or
    // missing library path leaves only the FFmpeg values, as WithoutMediaInfoTheFFmpegValuesStay
    // checks.
    completeFileInfo(lines, mediaInfoLibrary, info);
    return lines;
}

// Blanks, quotes, $, backticks, non-ASCII and a leading dash.
const char *const kAwkwardName = "-a 'b' \"c\" $HOME `id` ü.m4a";

// Each test gets a fresh temporary folder holding the two-track file under the awkward name.
// QTemporaryDir removes the folder when the fixture ends.
class ProbeOnRealFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The full path puts the folder before the name, so the leading dash is not at the start
        // of the argument. RelativeNameWithLeadingDash passes the bare name instead.
        m_file = m_dir.filePath(s(kAwkwardName));
        ASSERT_TRUE(makeTwoTracksWithCover(m_dir.path(), m_file));
    }
    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace

// MediaInfo is read here with no FFmpeg pass before it. The library is given by its soname, so the
// dynamic loader's search finds it.
TEST_F(ProbeOnRealFile, MediaInfoCompletesTheRecord) {
    VideoFileInfo info;
    readMediaInfo(m_file, QStringLiteral("libmediainfo.so.0"), info);
    EXPECT_EQ(info.format, s("MPEG-4"));
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    EXPECT_GE(info.numberOfDataStreams, 2);
    EXPECT_EQ(info.audioStreams[0].samplingRate, 44100);
    EXPECT_EQ(info.audioStreams[1].samplingRate, 48000);
    EXPECT_EQ(info.audioStreams[0].channels, 2);
    EXPECT_EQ(info.audioStreams[1].channels, 1);
    EXPECT_EQ(info.audioStreams[0].language, s("English"));
    EXPECT_EQ(info.audioStreams[1].language, s("French"));
    EXPECT_NEAR(info.audioStreams[0].durationMs, 3000, 50);
    EXPECT_NEAR(info.duration, 3000.0, 50.0);
    EXPECT_FALSE(info.audioStreams[0].streamSizeStr.isEmpty());
}

TEST_F(ProbeOnRealFile, FFmpegThenMediaInfo) {
    VideoFileInfo info;
    // Given a path that does not exist, resolveMediaInfoLibrary must still yield a working
    // library, since MediaInfo's values are checked below.
    probeFile(m_file, ffmpegPath(), info,
              resolveMediaInfoLibrary(QStringLiteral("/nonexistent/libmediainfo.so.0")));
    // FFmpeg's side
    EXPECT_EQ(info.fileName, m_file);
    // fileSize is a uint32_t, so QFileInfo's 64-bit size is cast to match.
    EXPECT_EQ(info.fileSize, uint32_t(QFileInfo(m_file).size()));
    EXPECT_GT(info.fileSize, 0u);
    // FFmpeg's duration text starts with "00:00:03." and whole seconds truncate to 3.
    EXPECT_TRUE(info.durationStr.startsWith(s("00:00:03.")));
    EXPECT_EQ(info.seconds, 3u);
    EXPECT_EQ(info.start, 0u);
    // The file has three streams, 0 to 2. Slot 2 is filled and slot 3 is not.
    EXPECT_TRUE(info.streamsStr[2].streamExists);
    EXPECT_FALSE(info.streamsStr[3].streamExists);
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    EXPECT_EQ(info.numberOfVideoStreams, 1); // the cover; MediaInfo lists it as no stream of its own
    const AudioStreamInfo &eng = info.audioStreams[0];
    const AudioStreamInfo &fre = info.audioStreams[1];
    EXPECT_TRUE(eng.exists);
    EXPECT_TRUE(fre.exists);
    EXPECT_FALSE(info.audioStreams[2].exists);
    EXPECT_EQ(eng.streamIndex, 0);
    EXPECT_EQ(fre.streamIndex, 1);
    EXPECT_EQ(eng.codecFF, s("aac"));
    EXPECT_EQ(fre.codecFF, s("aac"));
    const VideoStreamInfo &cover = info.videoStreams[0];
    EXPECT_TRUE(cover.exists);
    EXPECT_EQ(cover.streamIndex, 2);
    EXPECT_EQ(cover.codec, s("png"));
    EXPECT_EQ(cover.width, 32);
    EXPECT_EQ(cover.height, 24);
    // MediaInfo's side
    EXPECT_EQ(info.format, s("MPEG-4"));
    EXPECT_EQ(info.numberOfDataStreams, 2);
    EXPECT_GT(info.overallBitrate, 0);
    EXPECT_TRUE(info.encodedApplication.startsWith(s("Lavf")));
    EXPECT_EQ(eng.samplingRate, 44100);
    EXPECT_EQ(fre.samplingRate, 48000);
    EXPECT_EQ(eng.channels, 2);
    EXPECT_EQ(fre.channels, 1);
    EXPECT_EQ(eng.language, s("English"));
    EXPECT_EQ(fre.language, s("French"));
    EXPECT_TRUE(eng.codec.startsWith(s("AAC")));
    EXPECT_FALSE(eng.bitrateMode.isEmpty());
    // Bitrates are in kbit/s. The AAC encoder lands near, not on, the requested 96k and 64k, hence
    // the margin of 12.
    EXPECT_NEAR(eng.bitrate, 96, 12);
    EXPECT_NEAR(fre.bitrate, 64, 12);
    EXPECT_NEAR(eng.durationMs, 3000, 50);
    EXPECT_TRUE(eng.streamSizeStr.endsWith(s("KB")));
    EXPECT_GT(eng.streamSizeInPercent, 0);
}

TEST_F(ProbeOnRealFile, WithoutMediaInfoTheFFmpegValuesStay) {
    VideoFileInfo info;
    // The library path lies in a folder that does not exist inside the temporary folder, so
    // MediaInfo cannot load.
    probeFile(m_file, ffmpegPath(), info, m_dir.filePath(QStringLiteral("missing/libmediainfo.so.0")));
    EXPECT_EQ(info.seconds, 3u);
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    EXPECT_EQ(info.numberOfVideoStreams, 1);
    // The codec is FFmpeg's lowercase "aac". Sampling rate, language, bitrate mode, format and
    // data-stream count stay zero or empty, so they come only from MediaInfo.
    EXPECT_EQ(info.audioStreams[0].codec.left(3), s("aac"));
    EXPECT_EQ(info.audioStreams[0].channels, 2);
    EXPECT_EQ(info.audioStreams[1].channels, 1);
    EXPECT_GT(info.audioStreams[0].bitrate, 0);
    EXPECT_EQ(info.audioStreams[0].samplingRate, 0);
    EXPECT_TRUE(info.audioStreams[0].language.isEmpty());
    EXPECT_TRUE(info.audioStreams[0].bitrateMode.isEmpty());
    EXPECT_TRUE(info.format.isEmpty());
    EXPECT_EQ(info.numberOfDataStreams, 0);
}

TEST_F(ProbeOnRealFile, RelativeNameWithLeadingDash) {
    VideoFileInfo info;
    {
        // The guard switches the current folder for this block and restores it afterwards. The
        // probe runs inside, so the relative name resolves.
        testsupport::CurrentDirGuard cwd(m_dir.path());
        ASSERT_EQ(QDir::current(), QDir(m_dir.path()));
        // An empty MediaInfo path means only FFmpeg's values are checked.
        probeFile(s(kAwkwardName), ffmpegPath(), info, QString());
    }
    // The name is kept exactly as given, relative, leading dash included.
    EXPECT_EQ(info.fileName, s(kAwkwardName));
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    EXPECT_EQ(info.seconds, 3u);
}

TEST(ProbeRealPrograms, VideoWithTwoAudioTracks) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mp4"));
    const QStringList args{s("-hide_banner"),
                           s("-loglevel"),
                           s("error"),
                           s("-y"),
                           s("-f"),
                           s("lavfi"),
                           s("-i"),
                           s("testsrc=size=160x120:rate=25:duration=2"),
                           s("-f"),
                           s("lavfi"),
                           s("-i"),
                           s("sine=frequency=440:duration=2"),
                           s("-f"),
                           s("lavfi"),
                           s("-i"),
                           s("sine=frequency=880:duration=2"),
                           s("-map"),
                           s("0"),
                           s("-map"),
                           s("1"),
                           s("-map"),
                           s("2"),
                           s("-c:v"),
                           s("libx264"),
                           s("-preset"),
                           s("ultrafast"),
                           s("-pix_fmt"),
                           s("yuv420p"),
                           s("-c:a"),
                           s("aac"),
                           s("-metadata:s:a:1"),
                           s("language=ger"),
                           file};
    ASSERT_EQ(testsupport::runTool(s("ffmpeg"), args).exitCode, 0);
    VideoFileInfo info;
    probeFile(file, ffmpegPath(), info, s("libmediainfo.so.0"));
    EXPECT_EQ(info.numberOfVideoStreams, 1);
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    // Video and both audio tracks make three here. In the fixture file only the two audio tracks
    // counted, because the cover is not a stream of its own to MediaInfo.
    EXPECT_EQ(info.numberOfDataStreams, 3);
    const VideoStreamInfo &v = info.videoStreams[0];
    EXPECT_EQ(v.streamIndex, 0);
    EXPECT_EQ(v.pixelFormat.left(7), s("yuv420p"));
    EXPECT_EQ(v.width, 160);
    EXPECT_EQ(v.height, 120);
    EXPECT_DOUBLE_EQ(v.fps, 25.0);
    // 25 frames per second for 2 seconds gives 50 frames.
    EXPECT_EQ(v.frames, 50u);
    EXPECT_TRUE(v.codec.startsWith(s("AVC")));
    // The map order puts video first, so the audio tracks take indices 1 and 2.
    EXPECT_EQ(info.audioStreams[0].streamIndex, 1);
    EXPECT_EQ(info.audioStreams[1].streamIndex, 2);
    EXPECT_EQ(info.audioStreams[1].language, s("German"));
}

TEST(ProbeRealPrograms, MissingFileOrProgramGivesOnlyNameAndSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(file, 1.0));

    VideoFileInfo info;
    info.seconds = 99;
    // For a missing input, the name is kept, the size is 0 and the preset 99 seconds is cleared.
    probeFile(dir.filePath(QStringLiteral("none.m4a")), ffmpegPath(), info, s("libmediainfo.so.0"));
    EXPECT_EQ(info.fileName, dir.filePath(QStringLiteral("none.m4a")));
    EXPECT_EQ(info.fileSize, 0u);
    EXPECT_EQ(info.seconds, 0u);

    // No file named ffmpeg exists in the temporary folder. The record from the call above is reset
    // again before the refusal.
    probeFile(file, dir.filePath(QStringLiteral("ffmpeg")), info, s("libmediainfo.so.0"));
    EXPECT_EQ(info.fileName, file);
    EXPECT_EQ(info.fileSize, uint32_t(QFileInfo(file).size()));
    EXPECT_EQ(info.seconds, 0u);
    EXPECT_EQ(info.numberOfAudioStreams, 0);
    EXPECT_TRUE(info.format.isEmpty()); // MediaInfo is not asked either
}

TEST(ProbeRealPrograms, ProgramThatCannotStartSaysWhyAndKeepsNameAndSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(file, 1.0));
    const QString notAProgram = dir.filePath(QStringLiteral("ffmpeg"));
    // The file exists but has no execute bit. The probe gets past canProbe here, and the start
    // itself fails.
    ASSERT_TRUE(testsupport::writeAll(notAProgram, "plain text, no execute bit"));
    VideoFileInfo info;
    const QStringList lines = probeFile(file, notAProgram, info, s("libmediainfo.so.0"));
    // Exactly one line comes back: the start error, prefixed with the program path.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.constFirst().startsWith(notAProgram + s(": "))) << lines.constFirst().toStdString();
    EXPECT_EQ(info.fileName, file);
    EXPECT_EQ(info.fileSize, uint32_t(QFileInfo(file).size()));
    // Nothing of FFmpeg's: no stream line, no playing time.
    EXPECT_FALSE(info.streamsStr[0].streamExists);
    EXPECT_EQ(info.seconds, 0u);
}
