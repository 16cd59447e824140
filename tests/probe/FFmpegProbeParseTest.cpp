// The probe parser on canned FFmpeg text: real descriptions captured from Debian's ffmpeg, and
// single lines for the rules that real files rarely show.
#include "probe/FFmpegProbe.h"

#include "support/TestSupport.h"

#include <algorithm>

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each call parses into a fresh default record, so whatever a case leaves unset can be checked as
// cleared.
VideoFileInfo parse(const QStringList &lines) {
    VideoFileInfo info;
    parseFFmpegProbeLines(lines, info);
    return info;
}

QStringList fixtureLines(const QString &name) {
    const QString text =
        QString::fromUtf8(testsupport::readAll(testsupport::fixturePath(QStringLiteral("probe/") + name)));
    // Splitting on CRLF, CR or LF gives the same lines whatever the fixture's line endings. A
    // trailing newline adds one empty line, which the parser has to take.
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

QString s(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Duration line

struct DurationCase {
    const char *line;
    const char *durationStr;
    double durationMs;
    // Playing time in whole seconds: duration minus start, rounded half to even and never below 0.
    uint32_t seconds;
    // The start in whole seconds, rounded the same way; negative or unreadable starts give 0.
    uint32_t start;
    // The bitrate guess stored in video slot 0 from the container bitrate. In these cases 131
    // gives 71, 150 gives 90 and 129 gives 69, while 100, 90 and 64 stay as they are.
    int32_t video0Bitrate;
};

void PrintTo(const DurationCase &c, std::ostream *os) {
    *os << c.line;
}

class DurationLine : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationLine, GivesTimesAndEstimate) {
    const DurationCase &c = GetParam();
    const VideoFileInfo info = parse({s(c.line)});
    EXPECT_EQ(info.durationStr, s(c.durationStr));
    EXPECT_DOUBLE_EQ(info.duration, c.durationMs);
    EXPECT_EQ(info.seconds, c.seconds);
    EXPECT_EQ(info.start, c.start);
    EXPECT_EQ(info.videoStreams[0].bitrate, c.video0Bitrate);
    EXPECT_FALSE(info.videoStreams[0].exists); // an estimate is not a stream
}

// Traced cases: 10.00 s with start 1.5 gives 8.5 seconds, which rounds to 8, and a start of 2.
// 01:00.50 gives 60. Start 0,5 is cut at its comma, so it reads 0. A duration with no comma after
// it is not taken at all. A start of 1e300 clamps to the largest uint32 and, lying past the end,
// leaves 0 seconds. A bitrate too large for int32 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Probe, DurationLine,
    ::testing::Values(
        DurationCase{"  Duration: 00:03:25.67, start: 0.000000, bitrate: 131 kb/s", "00:03:25.67", 205670.0,
                     206, 0, 71},
        // 1.5 and 8.5 both round to even
        DurationCase{"  Duration: 00:00:10.00, start: 1.500000, bitrate: 90 kb/s", "00:00:10.00", 10000.0, 8,
                     2, 90},
        DurationCase{"  Duration: 00:00:10.00, start: 0.000000, bitrate: 150 kb/s", "00:00:10.00", 10000.0,
                     10, 0, 90},
        // a start past the end: no negative playing time, the duration stays whole
        DurationCase{"  Duration: 00:00:05.00, start: 7.000000, bitrate: 64 kb/s", "00:00:05.00", 5000.0, 0,
                     7, 64},
        // negative start (encoder delay) must not wrap the unsigned field
        DurationCase{"  Duration: 00:00:10.00, start: -0.021333, bitrate: 129 kb/s", "00:00:10.00", 10000.0,
                     10, 0, 69},
        DurationCase{"  Duration: N/A, start: 0.000000, bitrate: N/A", "N/A", 0.0, 0, 0, 0},
        DurationCase{"  Duration: 00:00:10.00, start: 0,5, bitrate: 100 kb/s", "00:00:10.00", 10000.0, 10, 0,
                     100},
        DurationCase{"  Duration: 00:01:00.50, bitrate: 128 kb/s", "00:01:00.50", 60500.0, 60, 0, 68},
        // "start:" without a comma after it: the start is not taken
        DurationCase{"  Duration: 00:00:10.60, start: 1.000000", "00:00:10.60", 10600.0, 11, 0, 0},
        DurationCase{"  Duration: 00:00:10.00, start: abc, bitrate: -5 kb/s", "00:00:10.00", 10000.0, 10, 0,
                     0},
        DurationCase{"  Duration: 00:00:10.00", "", 0.0, 0, 0, 0},
        DurationCase{"Duration:", "", 0.0, 0, 0, 0}, DurationCase{"Duration:,", "", 0.0, 0, 0, 0},
        DurationCase{"  Duration: 99999:00:00.00, start: 1e300, bitrate: 99999999999 kb/s", "99999:00:00.00",
                     99999.0 * 3600000.0, 0, 4294967295u, 0}));

// The second line replaces every field: 20 − 2 gives 18 seconds, and 200 kb/s gives the guess 140.
TEST(ProbeParser, LaterDurationLineOverwrites) {
    const VideoFileInfo info = parse({s("  Duration: 00:00:10.00, start: 0.000000, bitrate: 90 kb/s"),
                                      s("  Duration: 00:00:20.00, start: 2.000000, bitrate: 200 kb/s")});
    EXPECT_EQ(info.durationStr, s("00:00:20.00"));
    EXPECT_EQ(info.seconds, 18u);
    EXPECT_EQ(info.start, 2u);
    EXPECT_EQ(info.videoStreams[0].bitrate, 140);
}

// ---------------------------------------------------------------------------------------------------
// Audio stream lines

struct AudioCase {
    const char *line;
    uint8_t index;
    // The whole first item of the line, parentheses included.
    const char *codec;
    // Only the first word of that item.
    const char *codecFF;
    // In these cases stereo gives 2 and mono gives 1, while 5.1(side) leaves 0.
    uint8_t channels;
    int32_t bitrate;
    // s16 gives 16 and s32 (24 bit) gives 32. fltp and s16p leave 0.
    uint8_t bitsPerSample;
};

void PrintTo(const AudioCase &c, std::ostream *os) {
    *os << c.line;
}

class AudioLine : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioLine, FillsSlotZero) {
    const AudioCase &c = GetParam();
    const VideoFileInfo info = parse({s(c.line)});
    ASSERT_EQ(info.numberOfAudioStreams, 1);
    EXPECT_EQ(info.numberOfVideoStreams, 0);
    const AudioStreamInfo &a = info.audioStreams[0];
    EXPECT_TRUE(a.exists);
    EXPECT_EQ(a.streamIndex, c.index);
    EXPECT_EQ(a.codec, s(c.codec));
    EXPECT_EQ(a.codecFF, s(c.codecFF));
    EXPECT_EQ(a.channels, c.channels);
    EXPECT_EQ(a.bitrate, c.bitrate);
    EXPECT_EQ(a.bitsPerSample, c.bitsPerSample);
    // never from FFmpeg's text
    EXPECT_EQ(a.samplingRate, 0);
    EXPECT_TRUE(a.language.isEmpty());
    // The stored line is the input trimmed of surrounding blanks, in slot 0 for the first stream
    // line.
    EXPECT_TRUE(info.streamsStr[0].streamExists);
    EXPECT_EQ(info.streamsStr[0].str1, s(c.line).trimmed());
}

INSTANTIATE_TEST_SUITE_P(
    Probe, AudioLine,
    ::testing::Values(
        AudioCase{"    Stream #0:0(und): Audio: aac (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 128 kb/s "
                  "(default)",
                  0, "aac (mp4a / 0x6134706D)", "aac", 2, 128, 0},
        AudioCase{
            "  Stream #0:1[0x2](eng): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 96 kb/s", 1,
            "aac (LC) (mp4a / 0x6134706D)", "aac", 1, 96, 0},
        AudioCase{"  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, stereo, s16, 1411 kb/s",
                  0, "pcm_s16le ([1][0][0][0] / 0x0001)", "pcm_s16le", 2, 1411, 16},
        AudioCase{"  Stream #0:0: Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s", 0, "ac3", "ac3", 0, 448,
                  0},
        AudioCase{"  Stream #0:12: Audio: flac, 96000 Hz, stereo, s32 (24 bit)", 12, "flac", "flac", 2, 0,
                  32},
        AudioCase{"  Stream #0:3: Audio: mp3 (mp3float), 44100 Hz, stereo, s16p, 320 kb/s", 3,
                  "mp3 (mp3float)", "mp3", 2, 320, 0},
        AudioCase{"  Stream #0:4(ger): Audio: opus, 48000 Hz, stereo, fltp (default)", 4, "opus", "opus", 2,
                  0, 0}));

// The guessed-layout line holds the text Stream # but is neither stored nor counted. Only the real
// stream line fills slot 0.
TEST(ProbeParser, GuessedChannelLayoutIsNotAStream) {
    const VideoFileInfo info =
        parse({s("Guessed Channel Layout for Input Stream #0.0 : stereo"),
               s("  Stream #0:0: Audio: pcm_s16le, 44100 Hz, stereo, s16, 1411 kb/s")});
    EXPECT_EQ(info.streamsStr[0].str1, s("Stream #0:0: Audio: pcm_s16le, 44100 Hz, stereo, s16, 1411 kb/s"));
    EXPECT_FALSE(info.streamsStr[1].streamExists);
    EXPECT_EQ(info.numberOfAudioStreams, 1);
}

// ---------------------------------------------------------------------------------------------------
// Video stream lines (after a duration line of 10 s whose bitrate gives the estimate 1040)

struct VideoCase {
    const char *line;
    uint8_t index;
    const char *codec;
    const char *pixelFormat;
    uint16_t width, height;
    int32_t bitrate;
    double fps;
    uint32_t frames;
};

void PrintTo(const VideoCase &c, std::ostream *os) {
    *os << c.line;
}

class VideoLine : public ::testing::TestWithParam<VideoCase> {};

// The duration line before each case makes the guess 1040 (1100 − 60) and gives frame counts of
// fps × 10 s.
TEST_P(VideoLine, FillsSlotZero) {
    const VideoCase &c = GetParam();
    const VideoFileInfo info =
        parse({s("  Duration: 00:00:10.00, start: 0.000000, bitrate: 1100 kb/s"), s(c.line)});
    ASSERT_EQ(info.numberOfVideoStreams, 1);
    const VideoStreamInfo &v = info.videoStreams[0];
    EXPECT_TRUE(v.exists);
    EXPECT_EQ(v.streamIndex, c.index);
    EXPECT_EQ(v.codec, s(c.codec));
    EXPECT_EQ(v.pixelFormat, s(c.pixelFormat));
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.bitrate, c.bitrate);
    EXPECT_DOUBLE_EQ(v.fps, c.fps);
    EXPECT_EQ(v.frames, c.frames);
    const double bpp =
        c.fps > 0 && c.width > 0 && c.height > 0 ? c.bitrate * 1000.0 / (c.width * c.height * c.fps) : 0.0;
    EXPECT_DOUBLE_EQ(v.bitsPerPixel, bpp);
}

INSTANTIATE_TEST_SUITE_P(
    Probe, VideoLine,
    ::testing::Values(
        // colour details in parentheses hold commas; the later items keep their places
        VideoCase{"  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709, "
                  "progressive), "
                  "1280x720 [SAR 1:1 DAR 16:9], 2500 kb/s, 25 fps, 25 tbr, 12800 tbn (default)",
                  0, "h264 (High) (avc1 / 0x31637661)", "yuv420p(tv, bt709, progressive)", 1280, 720, 2500,
                  25.0, 250},
        // a cover picture: no rate, the estimate stays
        VideoCase{"  Stream #0:1[0x0]: Video: mjpeg (Baseline), yuvj444p(pc, bt470bg/unknown/unknown), "
                  "120x90 [SAR 1:1 "
                  "DAR 4:3], 90k tbr, 90k tbn (attached pic)",
                  1, "mjpeg (Baseline)", "yuvj444p(pc, bt470bg/unknown/unknown)", 120, 90, 1040, 0.0, 0},
        // FFmpeg prints a ceiling for this codec: keep the estimate
        VideoCase{"  Stream #0:0[0x1e0]: Video: mpeg1video, yuv420p(tv), 352x288 [SAR 1:1 DAR 4:3], 104857 "
                  "kb/s, 25 fps, "
                  "25 tbr, 90k tbn",
                  0, "mpeg1video", "yuv420p(tv)", 352, 288, 1040, 25.0, 250},
        // no bitrate item: the rate sits in item 3
        VideoCase{"  Stream #0:0: Video: mpeg4 (Simple Profile) (mp4v / 0x7634706D), yuv420p, 640x480 [SAR "
                  "1:1 DAR 4:3], "
                  "29.97 fps, 29.97 tbr, 30k tbn",
                  0, "mpeg4 (Simple Profile) (mp4v / 0x7634706D)", "yuv420p", 640, 480, 1040, 29.97, 300},
        // item 5 only while no rate was found
        VideoCase{"  Stream #0:2: Video: h264, yuv420p, 640x480, 500 kb/s, 90k tbn, 23.98 tbr", 2, "h264",
                  "yuv420p", 640, 480, 500, 23.98, 240},
        VideoCase{"  Stream #0:3: Video: h264, yuv420p, 640x480, 0 kb/s, 30 fps, 24 tbr", 3, "h264",
                  "yuv420p", 640, 480, 1040, 30.0, 300},
        VideoCase{"  Stream #0:4: Video: h264", 4, "h264", "", 0, 0, 1040, 0.0, 0}));

// ---------------------------------------------------------------------------------------------------
// Capacities

TEST(ProbeParser, EleventhVideoStreamIsCountedNotDescribedAndSkipsAudioTest) {
    // Ten video lines fill the slots; slot MaxVideoStreams − 1 holds index 9.
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("  Stream #0:%1: Video: h264, yuv420p, 64x64, 10 kb/s, 25 fps").arg(i);
    lines << QStringLiteral(
        "  Stream #0:10: Video: png Audio: aac, 44100 Hz, stereo"); // nonsense, but both words
    // The eleventh line holds both Video: and Audio:. It raises the video count to 11 but neither
    // fills a slot nor counts as audio.
    const VideoFileInfo info = parse(lines);
    EXPECT_EQ(info.numberOfVideoStreams, 11);
    EXPECT_EQ(info.numberOfAudioStreams, 0);
    EXPECT_EQ(info.videoStreams[MaxVideoStreams - 1].streamIndex, 9);
    EXPECT_FALSE(info.audioStreams[0].exists);
}

TEST(ProbeParser, AudioStreamsBeyondCapacityAreCounted) {
    QStringList lines;
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("  Stream #0:%1(eng): Audio: aac (LC), 44100 Hz, stereo, fltp, %2 kb/s")
                     .arg(i)
                     .arg(100 + i);
    // Fifty audio lines are all counted, but the slots stop at the 48th. Its index 47 and bitrate
    // 147 show that later lines do not overwrite the last slot.
    const VideoFileInfo info = parse(lines);
    EXPECT_EQ(info.numberOfAudioStreams, 50);
    EXPECT_EQ(info.audioStreams[MaxAudioStreams - 1].streamIndex, 47);
    EXPECT_EQ(info.audioStreams[MaxAudioStreams - 1].bitrate, 147);
}

TEST(ProbeParser, AtMost64StreamLinesAreStored) {
    QStringList lines;
    for (int i = 0; i < 70; ++i)
        lines << QStringLiteral("  Stream #0:%1: Audio: aac, 44100 Hz, mono").arg(i);
    // Of 70 lines only 64 are stored, and the audio count also stops at 64. Here the store's limit
    // caps counting, unlike the 50 lines above that all fit.
    const VideoFileInfo info = parse(lines);
    EXPECT_TRUE(info.streamsStr[MaxStreamLines - 1].streamExists);
    EXPECT_EQ(info.streamsStr[MaxStreamLines - 1].str1, s("Stream #0:63: Audio: aac, 44100 Hz, mono"));
    EXPECT_EQ(info.numberOfAudioStreams, 64);
}

// ---------------------------------------------------------------------------------------------------
// Whole descriptions from Debian's ffmpeg

TEST(ProbeParser, RealVideoWithTwoLanguageTracks) {
    const VideoFileInfo info = parse(fixtureLines(QStringLiteral("video_two_audio.txt")));
    EXPECT_EQ(info.durationStr, s("00:00:02.00"));
    EXPECT_EQ(info.seconds, 2u);
    EXPECT_EQ(info.numberOfVideoStreams, 1);
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    const VideoStreamInfo &v = info.videoStreams[0];
    EXPECT_EQ(v.codec, s("h264 (High) (avc1 / 0x31637661)"));
    EXPECT_EQ(v.pixelFormat, s("yuv420p(progressive)"));
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.height, 240);
    // 45 kb/s and 50 frames (25 fps × 2 s) come from the fixture's own text.
    EXPECT_EQ(v.bitrate, 45);
    EXPECT_DOUBLE_EQ(v.fps, 25.0);
    EXPECT_EQ(v.frames, 50u);
    EXPECT_EQ(info.audioStreams[0].streamIndex, 1);
    EXPECT_EQ(info.audioStreams[1].streamIndex, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(info.audioStreams[i].codecFF, s("aac"));
        EXPECT_EQ(info.audioStreams[i].channels, 1);
        EXPECT_EQ(info.audioStreams[i].bitrate, 96);
    }
    // Three stream lines in the fixture fill slots 0 to 2; slot 3 stays empty.
    EXPECT_TRUE(info.streamsStr[2].streamExists);
    EXPECT_FALSE(info.streamsStr[3].streamExists);
}

TEST(ProbeParser, RealAudioWithCoverPictureAfterTheTracks) {
    const VideoFileInfo info = parse(fixtureLines(QStringLiteral("two_audio_png_cover.txt")));
    EXPECT_EQ(info.numberOfAudioStreams, 2);
    EXPECT_EQ(info.numberOfVideoStreams, 1);
    EXPECT_EQ(info.audioStreams[0].streamIndex, 0);
    EXPECT_EQ(info.audioStreams[1].streamIndex, 1);
    EXPECT_EQ(info.audioStreams[1].bitrate, 69);
    const VideoStreamInfo &cover = info.videoStreams[0];
    // The cover comes after the two tracks, so its index is 2. Having no rate of its own, it keeps
    // the container guess.
    EXPECT_EQ(cover.streamIndex, 2);
    EXPECT_EQ(cover.codec, s("png"));
    EXPECT_EQ(cover.width, 64);
    EXPECT_EQ(cover.bitrate, 94); // the container estimate 154 - 60
    EXPECT_EQ(cover.fps, 0.0);
}

TEST(ProbeParser, RealStereoWithJpegCover) {
    const VideoFileInfo info = parse(fixtureLines(QStringLiteral("stereo_jpeg_cover.txt")));
    EXPECT_EQ(info.durationStr, s("00:00:03.00"));
    EXPECT_EQ(info.seconds, 3u);
    EXPECT_EQ(info.audioStreams[0].channels, 2);
    EXPECT_EQ(info.audioStreams[0].bitrate, 126);
    EXPECT_EQ(info.videoStreams[0].pixelFormat, s("yuvj444p(pc, bt470bg/unknown/unknown)"));
    EXPECT_EQ(info.videoStreams[0].width, 120);
    EXPECT_EQ(info.videoStreams[0].height, 90);
}

// ---------------------------------------------------------------------------------------------------
// Garbage

TEST(ProbeParser, TruncatedLinesNeverBreakIt) {
    // Every prefix of every line of a real description, each alone and all together.
    const QStringList lines = fixtureLines(QStringLiteral("video_two_audio.txt")) +
                              fixtureLines(QStringLiteral("stereo_jpeg_cover.txt"));
    // Each prefix alone yields at most one counted stream. All prefixes together hold enough
    // stream lines to fill every one of the 64 stored slots.
    QStringList all;
    for (const QString &line : lines) {
        for (qsizetype n = 0; n <= line.size(); ++n) {
            all << line.left(n);
            const VideoFileInfo info = parse({line.left(n)});
            EXPECT_LE(info.numberOfVideoStreams + info.numberOfAudioStreams, 1);
        }
    }
    const VideoFileInfo info = parse(all);
    EXPECT_TRUE(info.streamsStr[MaxStreamLines - 1].streamExists);
}

TEST(ProbeParser, OddTextLeavesFieldsCleared) {
    const VideoFileInfo info =
        parse({s("Stream #"), s("Stream #0:"), s("Stream #0:x: Audio:"),
               s("Stream #0:99999999999: Video: x, y, 99999999999xabc [, 1e400 kb/s, nan fps, inf"),
               s("Stream #0:1: Audio: ,,,,,,,,,,"), s("Stream #0:2: Audio: a, b, c, s, d"),
               s("\x01\x02Stream #\x7f Video:\x03")});
    // Audio: marks three lines and Video: two, even with control bytes around the words. An index
    // too large to read leaves 0, as do the broken size, rate and fps items.
    EXPECT_EQ(info.numberOfVideoStreams, 2);
    EXPECT_EQ(info.numberOfAudioStreams, 3);
    EXPECT_EQ(info.videoStreams[0].streamIndex, 0);
    EXPECT_EQ(info.videoStreams[0].width, 0);
    EXPECT_EQ(info.videoStreams[0].height, 0);
    EXPECT_EQ(info.videoStreams[0].bitrate, 0);
    EXPECT_EQ(info.videoStreams[0].fps, 0.0);
    // The empty Audio: line, in slot 0, leaves its codec empty.
    EXPECT_EQ(info.audioStreams[0].codec, QString());
    // Slot 2 holds the line with items a, b, c, s, d; its s item gives no bit depth.
    EXPECT_EQ(info.audioStreams[2].bitsPerSample, 0);
}

TEST(ProbeParser, RandomTextNeverBreaksIt) {
    // Rounds of 40 to 159 lines, half of them stream lines, so the 64-line store overflows in many
    // rounds; the counts are checked against what the stored lines say.
    QRandomGenerator rng(20240611);
    const QString alphabet =
        s("Stream #0:1(eng) Video: Audio: Duration: start: bitrate: kb/s fps tbr x[],()., 0123456789");
    int overflowingRounds = 0;
    for (int round = 0; round < 200; ++round) {
        QStringList lines;
        // Up to 159 lines, about half with the stream prefix, so some rounds pass 64 stream lines.
        const int lineCount = 40 + int(rng.bounded(120));
        for (int l = 0; l < lineCount; ++l) {
            QString line = rng.bounded(2) == 0 ? s("  Stream #0:") : QString();
            const int len = int(rng.bounded(120));
            for (int i = 0; i < len; ++i)
                line += rng.bounded(8) == 0 ? QChar(char16_t(rng.bounded(0x3000)))
                                            : alphabet.at(rng.bounded(alphabet.size()));
            lines << line;
        }
        // The expected store: lines holding Stream # that do not start with Guess, cut to the
        // first MaxStreamLines.
        QStringList streamLines;
        for (const QString &line : lines)
            if (line.contains(s("Stream #")) && !line.startsWith(s("Guess")))
                streamLines << line;
        if (streamLines.size() > MaxStreamLines)
            ++overflowingRounds;
        streamLines = streamLines.mid(0, MaxStreamLines);
        // Counts Video: and Audio: separately over the stored lines, so a line holding both adds
        // to both.
        const auto count = [&](const char *word) {
            return int(std::count_if(streamLines.cbegin(), streamLines.cend(),
                                     [&](const QString &line) { return line.contains(s(word)); }));
        };

        const VideoFileInfo info = parse(lines);
        int stored = 0;
        for (const StreamInfoTexts &text : info.streamsStr)
            stored += text.streamExists ? 1 : 0;
        EXPECT_EQ(stored, streamLines.size()) << "round " << round;
        EXPECT_EQ(info.numberOfVideoStreams, count("Video:")) << "round " << round;
        EXPECT_EQ(info.numberOfAudioStreams, count("Audio:")) << "round " << round;
    }
    // Without an overflowing round, the limit checks above would prove nothing.
    EXPECT_GT(overflowingRounds, 0) << "no round filled the store; the limit went untested";
}

TEST(ProbeArguments, OptionAndAbsoluteFileOnly) {
    const QString absolute = s("/music/-a 'b' \"c\" $x `y` ü.m4a");
    // The path, quotes, dollar sign and backquote included, is passed unchanged as one argument
    // after -i.
    EXPECT_EQ(ffmpegProbeArguments(absolute), (QStringList{s("-i"), absolute}));
    // a relative name would start with a dash, and would mean another file in the child's directory
    const QStringList relative = ffmpegProbeArguments(s("-i.m4a"));
    ASSERT_EQ(relative.size(), 2);
    EXPECT_EQ(relative[1], QDir::current().absoluteFilePath(s("-i.m4a")));
}
