// The probe on real files made with ffmpeg: FFmpeg's description, then the real MediaInfo library.
#include "probe/MediaInfoReader.h"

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
                             {s("-hide_banner"), s("-loglevel"), s("error"), s("-y"), s("-f"), s("lavfi"), s("-i"),
                              s("testsrc=size=32x24"), s("-frames:v"), s("1"), cover})
            .exitCode != 0)
        return false;
    const QStringList args{s("-hide_banner"), s("-loglevel"), s("error"), s("-y"),
                           s("-f"), s("lavfi"), s("-i"), s("sine=frequency=440:sample_rate=44100:duration=3"),
                           s("-f"), s("lavfi"), s("-i"), s("sine=frequency=660:sample_rate=48000:duration=3"),
                           s("-i"), cover,
                           s("-map"), s("0"), s("-map"), s("1"), s("-map"), s("2"),
                           s("-c:a"), s("aac"), s("-b:a:0"), s("96k"), s("-b:a:1"), s("64k"),
                           s("-ac:a:0"), s("2"),
                           s("-c:v"), s("png"), s("-disposition:v"), s("attached_pic"),
                           s("-metadata:s:a:0"), s("language=eng"), s("-metadata:s:a:1"), s("language=fre"),
                           path};
    return testsupport::runTool(QStringLiteral("ffmpeg"), args).exitCode == 0;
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

}  // namespace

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
