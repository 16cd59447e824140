// The probe on real files made with ffmpeg: FFmpeg's description, then the real MediaInfo library.
#include "probe/MediaInfoReader.h"
#include "probe/VideoFileProbe.h"
#include "process/RunConsoleProcess.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char *text) {
    return QString::fromUtf8(text);
}

// Two AAC tracks (English 96k, French 64k) and a PNG cover, 3 seconds.
bool makeTwoTracksWithCover(const QString &dir, const QString &path) {
    const QString cover = dir + QStringLiteral("/cover.png");
    if (testsupport::runTool(QStringLiteral("ffmpeg"),
                             {s("-hide_banner"), s("-loglevel"), s("error"), s("-y"), s("-f"), s("lavfi"),
                              s("-i"), s("testsrc=size=32x24"), s("-frames:v"), s("1"), cover})
            .exitCode != 0)
        return false;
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
    return testsupport::runTool(QStringLiteral("ffmpeg"), args).exitCode == 0;
}

QString ffmpegPath() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Blanks, quotes, $, backticks, non-ASCII and a leading dash.
const char *const kAwkwardName = "-a 'b' \"c\" $HOME `id` ü.m4a";

class ProbeOnRealFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(s(kAwkwardName));
        ASSERT_TRUE(makeTwoTracksWithCover(dir.path(), file));
    }
    QTemporaryDir dir;
    QString file;
};

} // namespace

TEST_F(ProbeOnRealFile, MediaInfoCompletesTheRecord) {
    TVideoFileInfo info;
    ReadMediaInfo(file, QStringLiteral("libmediainfo.so.0"), info);
    EXPECT_EQ(info.Format, s("MPEG-4"));
    EXPECT_EQ(info.NumberOfAudioStreams, 2);
    EXPECT_GE(info.NumberOfDataStreams, 2);
    EXPECT_EQ(info.AudioStreams[0].SamplingRate, 44100);
    EXPECT_EQ(info.AudioStreams[1].SamplingRate, 48000);
    EXPECT_EQ(info.AudioStreams[0].Channels, 2);
    EXPECT_EQ(info.AudioStreams[1].Channels, 1);
    EXPECT_EQ(info.AudioStreams[0].Language, s("English"));
    EXPECT_EQ(info.AudioStreams[1].Language, s("French"));
    EXPECT_NEAR(info.AudioStreams[0].DurationMs, 3000, 50);
    EXPECT_NEAR(info.Duration, 3000.0, 50.0);
    EXPECT_FALSE(info.AudioStreams[0].StreamSizeStr.isEmpty());
}

TEST_F(ProbeOnRealFile, FFmpegThenMediaInfo) {
    TVideoFileInfo info;
    GetVideoFileInfo(file, ffmpegPath(), info,
                     ResolveMediaInfoLibrary(QStringLiteral("/nonexistent/libmediainfo.so.0")));
    // FFmpeg's side
    EXPECT_EQ(info.FileName, file);
    EXPECT_EQ(info.FileSize, uint32_t(QFileInfo(file).size()));
    EXPECT_GT(info.FileSize, 0u);
    EXPECT_TRUE(info.DurationStr.startsWith(s("00:00:03.")));
    EXPECT_EQ(info.Seconds, 3u);
    EXPECT_EQ(info.Start, 0u);
    EXPECT_TRUE(info.StreamsStr[2].StreamExists);
    EXPECT_FALSE(info.StreamsStr[3].StreamExists);
    EXPECT_EQ(info.NumberOfAudioStreams, 2);
    EXPECT_EQ(info.NumberOfVideoStreams, 1); // the cover; MediaInfo lists it as no stream of its own
    const TAudioStreamInfo &eng = info.AudioStreams[0];
    const TAudioStreamInfo &fre = info.AudioStreams[1];
    EXPECT_TRUE(eng.Exists);
    EXPECT_TRUE(fre.Exists);
    EXPECT_FALSE(info.AudioStreams[2].Exists);
    EXPECT_EQ(eng.StreamIndex, 0);
    EXPECT_EQ(fre.StreamIndex, 1);
    EXPECT_EQ(eng.CodecFF, s("aac"));
    EXPECT_EQ(fre.CodecFF, s("aac"));
    const TVideoStreamInfo &cover = info.VideoStreams[0];
    EXPECT_TRUE(cover.Exists);
    EXPECT_EQ(cover.StreamIndex, 2);
    EXPECT_EQ(cover.Codec, s("png"));
    EXPECT_EQ(cover.Width, 32);
    EXPECT_EQ(cover.Height, 24);
    // MediaInfo's side
    EXPECT_EQ(info.Format, s("MPEG-4"));
    EXPECT_EQ(info.NumberOfDataStreams, 2);
    EXPECT_GT(info.OverallBitrate, 0);
    EXPECT_TRUE(info.EncodedApplication.startsWith(s("Lavf")));
    EXPECT_EQ(eng.SamplingRate, 44100);
    EXPECT_EQ(fre.SamplingRate, 48000);
    EXPECT_EQ(eng.Channels, 2);
    EXPECT_EQ(fre.Channels, 1);
    EXPECT_EQ(eng.Language, s("English"));
    EXPECT_EQ(fre.Language, s("French"));
    EXPECT_TRUE(eng.Codec.startsWith(s("AAC")));
    EXPECT_FALSE(eng.BitrateMode.isEmpty());
    EXPECT_NEAR(eng.Bitrate, 96, 12);
    EXPECT_NEAR(fre.Bitrate, 64, 12);
    EXPECT_NEAR(eng.DurationMs, 3000, 50);
    EXPECT_TRUE(eng.StreamSizeStr.endsWith(s("KB")));
    EXPECT_GT(eng.StreamSizeInPercent, 0);
}

TEST_F(ProbeOnRealFile, WithoutMediaInfoTheFFmpegValuesStay) {
    TVideoFileInfo info;
    GetVideoFileInfo(file, ffmpegPath(), info, dir.filePath(QStringLiteral("missing/libmediainfo.so.0")));
    EXPECT_EQ(info.Seconds, 3u);
    EXPECT_EQ(info.NumberOfAudioStreams, 2);
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.AudioStreams[0].Codec.left(3), s("aac"));
    EXPECT_EQ(info.AudioStreams[0].Channels, 2);
    EXPECT_EQ(info.AudioStreams[1].Channels, 1);
    EXPECT_GT(info.AudioStreams[0].Bitrate, 0);
    EXPECT_EQ(info.AudioStreams[0].SamplingRate, 0);
    EXPECT_TRUE(info.AudioStreams[0].Language.isEmpty());
    EXPECT_TRUE(info.AudioStreams[0].BitrateMode.isEmpty());
    EXPECT_TRUE(info.Format.isEmpty());
    EXPECT_EQ(info.NumberOfDataStreams, 0);
}

TEST_F(ProbeOnRealFile, RelativeNameWithLeadingDash) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TVideoFileInfo info;
    GetVideoFileInfo(s(kAwkwardName), ffmpegPath(), info, QString());
    QDir::setCurrent(previous);
    EXPECT_EQ(info.FileName, s(kAwkwardName));
    EXPECT_EQ(info.NumberOfAudioStreams, 2);
    EXPECT_EQ(info.Seconds, 3u);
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
    TVideoFileInfo info;
    GetVideoFileInfo(file, ffmpegPath(), info, s("libmediainfo.so.0"));
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.NumberOfAudioStreams, 2);
    EXPECT_EQ(info.NumberOfDataStreams, 3);
    const TVideoStreamInfo &v = info.VideoStreams[0];
    EXPECT_EQ(v.StreamIndex, 0);
    EXPECT_EQ(v.PixelFormat.left(7), s("yuv420p"));
    EXPECT_EQ(v.Width, 160);
    EXPECT_EQ(v.Height, 120);
    EXPECT_DOUBLE_EQ(v.FPS, 25.0);
    EXPECT_EQ(v.Frames, 50u);
    EXPECT_TRUE(v.Codec.startsWith(s("AVC")));
    EXPECT_EQ(info.AudioStreams[0].StreamIndex, 1);
    EXPECT_EQ(info.AudioStreams[1].StreamIndex, 2);
    EXPECT_EQ(info.AudioStreams[1].Language, s("German"));
}

TEST(ProbeRealPrograms, MissingFileOrProgramGivesOnlyNameAndSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(file, 1.0));

    TVideoFileInfo info;
    info.Seconds = 99;
    GetVideoFileInfo(dir.filePath(QStringLiteral("none.m4a")), ffmpegPath(), info, s("libmediainfo.so.0"));
    EXPECT_EQ(info.FileName, dir.filePath(QStringLiteral("none.m4a")));
    EXPECT_EQ(info.FileSize, 0u);
    EXPECT_EQ(info.Seconds, 0u);

    GetVideoFileInfo(file, dir.filePath(QStringLiteral("ffmpeg")), info, s("libmediainfo.so.0"));
    EXPECT_EQ(info.FileName, file);
    EXPECT_EQ(info.FileSize, uint32_t(QFileInfo(file).size()));
    EXPECT_EQ(info.Seconds, 0u);
    EXPECT_EQ(info.NumberOfAudioStreams, 0);
    EXPECT_TRUE(info.Format.isEmpty()); // MediaInfo is not asked either
}

TEST(ProbeRealPrograms, ProgramThatCannotStartRaisesAndKeepsNameAndSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(file, 1.0));
    const QString notAProgram = dir.filePath(QStringLiteral("ffmpeg"));
    ASSERT_TRUE(testsupport::writeAll(notAProgram, "plain text, no execute bit"));
    TVideoFileInfo info;
    EXPECT_THROW(GetVideoFileInfo(file, notAProgram, info, s("libmediainfo.so.0")), ConsoleProcessError);
    EXPECT_EQ(info.FileName, file);
    EXPECT_EQ(info.FileSize, uint32_t(QFileInfo(file).size()));
    EXPECT_EQ(info.NumberOfAudioStreams, 0);
}
