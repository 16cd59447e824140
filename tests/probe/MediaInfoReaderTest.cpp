// The MediaInfo mapping on tables of values, and the library's absence.
#include "probe/MediaInfoReader.h"

#include "support/TestSupport.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// MediaInfoSource backed by in-memory maps, so the mapping runs on chosen values without the
// library. Missing values read as an empty QString, and a kind with no value set counts 0 streams.
class TableSource : public MediaInfoSource {
public:
    // Sets a parameter; the stream's kind then counts at least number + 1 streams.
    TableSource &set(int kind, int number, const char *parameter, const char *value) {
        // Keyed by kind, stream number and parameter name; setting the same key twice keeps the
        // last value.
        m_values[{kind, number, QString::fromLatin1(parameter)}] = QString::fromUtf8(value);
        m_counts[kind] = std::max(m_counts.value(kind), number + 1);
        // The count is also stored as the StreamCount parameter of stream 0, so count() and that
        // parameter always agree.
        m_values[{kind, 0, QStringLiteral("StreamCount")}] = QString::number(m_counts[kind]);
        return *this;
    }
    int count(int kind) override { return m_counts.value(kind); }
    QString get(int kind, int number, const QString &parameter) override {
        return m_values.value({kind, number, parameter});
    }

private:
    QMap<std::tuple<int, int, QString>, QString> m_values;
    QMap<int, int> m_counts;
};

// Builds a QString from a UTF-8 literal for the expectations.
QString s(const char *text) {
    return QString::fromUtf8(text);
}

// What the FFmpeg parse leaves for an m4a with one AAC track and a cover picture in its tags.
VideoFileInfo ffmpegRecord() {
    VideoFileInfo info;
    info.duration = 3000.0;
    info.durationStr = s("00:00:03.00");
    info.seconds = 3;
    info.numberOfAudioStreams = 1;
    info.numberOfVideoStreams = 1;
    info.audioStreams[0].exists = true;
    info.audioStreams[0].codec = s("aac (LC) (mp4a / 0x6134706D)");
    info.audioStreams[0].codecFF = s("aac");
    info.audioStreams[0].bitrate = 126;
    info.audioStreams[0].channels = 2;
    info.videoStreams[0].exists = true;
    info.videoStreams[0].codec = s("png");
    info.videoStreams[0].width = 64;
    return info;
}

} // namespace

TEST(MediaInfoMapping, CountsGeneralAndAudioOfATaggedM4a) {
    TableSource src;
    src.set(mikGeneral, 0, "Format", "MPEG-4")
        .set(mikGeneral, 0, "Format/Info", "")
        .set(mikGeneral, 0, "OverallBitRate", "154620")
        .set(mikGeneral, 0, "Encoded_Library", "Lavf59.27.100")
        .set(mikAudio, 0, "Format", "AAC")
        .set(mikAudio, 0, "Format_Profile", "LC")
        .set(mikAudio, 0, "CodecID/Hint", "")
        .set(mikAudio, 0, "CodecID/Info", "")
        .set(mikAudio, 0, "Duration", "3000")
        .set(mikAudio, 0, "BitRate", "125999")
        .set(mikAudio, 0, "BitRate_Mode", "CBR")
        .set(mikAudio, 0, "Channel(s)", "2")
        .set(mikAudio, 0, "Channel(s)/String", "2 channels")
        .set(mikAudio, 0, "SamplingRate", "44100")
        .set(mikAudio, 0, "SamplingCount", "132300")
        .set(mikAudio, 0, "Language/String", "English")
        .set(mikAudio, 0, "StreamSize", "47250")
        .set(mikAudio, 0, "StreamSize/String", "46.1 KiB (86%)");
    VideoFileInfo info = ffmpegRecord();
    applyMediaInfo(src, info);

    EXPECT_EQ(info.numberOfDataStreams, 1);  // general + audio - 1
    EXPECT_EQ(info.numberOfVideoStreams, 1); // MediaInfo lists no video: FFmpeg's cover count stays
    EXPECT_EQ(info.numberOfAudioStreams, 1);
    EXPECT_EQ(info.videoStreams[0].codec, s("png"));
    EXPECT_EQ(info.format, s("MPEG-4"));
    // OverallBitRate 154620 b/s is divided by 1000 and truncated to 154.
    EXPECT_EQ(info.overallBitrate, 154);
    EXPECT_EQ(info.encodedApplication, s("Lavf59.27.100"));
    EXPECT_EQ(info.duration, 3000.0); // FFmpeg's stays
    EXPECT_EQ(info.durationStr, s("00:00:03.00"));
    const AudioStreamInfo &a = info.audioStreams[0];
    // MediaInfo's Format replaces FFmpeg's codec text, and the empty hint and info add nothing;
    // codecFF keeps FFmpeg's short name.
    EXPECT_EQ(a.codec, s("AAC"));
    EXPECT_EQ(a.codecFF, s("aac"));
    EXPECT_EQ(a.profile, s("LC"));
    EXPECT_EQ(a.durationMs, 3000);
    EXPECT_EQ(a.bitrate, 126); // 125 is odd for a constant rate
    EXPECT_EQ(a.samplingRate, 44100);
    EXPECT_EQ(a.frames, 132300u);
    EXPECT_EQ(a.channelsStr, s("2 channels"));
    EXPECT_EQ(a.language, s("English"));
    EXPECT_EQ(a.streamSize, 47250u);
    // "46.1 KiB (86%)" is split: the text keeps the size with KiB spelled KB, and 86 goes to
    // streamSizeInPercent.
    EXPECT_EQ(a.streamSizeStr, s("46.1 KB"));
    EXPECT_EQ(a.streamSizeInPercent, 86);
    EXPECT_TRUE(a.exists);
}

TEST(MediaInfoMapping, OneVideoOneAudioGiveTwoDataStreams) {
    TableSource src;
    src.set(mikGeneral, 0, "Format", "MPEG-4")
        .set(mikVideo, 0, "Format", "AVC")
        .set(mikAudio, 0, "Format", "AAC");
    VideoFileInfo info;
    info.numberOfVideoStreams = 3;
    info.numberOfAudioStreams = 5;
    applyMediaInfo(src, info);
    // Three kinds listed (general, video, audio) give 3 - 1 = 2 data streams. The listed counts of
    // 1 replace the record's 3 and 5.
    EXPECT_EQ(info.numberOfDataStreams, 2);
    EXPECT_EQ(info.numberOfVideoStreams, 1);
    EXPECT_EQ(info.numberOfAudioStreams, 1);
}

// One BitRate and BitRate_Mode pair, with the kb/s value expected after mapping onto a stream
// whose FFmpeg bitrate is 96.
struct AudioRateCase {
    const char *bitrate;
    const char *mode;
    int32_t expected; // FFmpeg said 96
};

// Names each generated case by its input in gtest output.
void PrintTo(const AudioRateCase &c, std::ostream *os) {
    *os << c.bitrate << " " << c.mode;
}

class AudioRate : public ::testing::TestWithParam<AudioRateCase> {};

TEST_P(AudioRate, FromMediaInfo) {
    TableSource src;
    src.set(mikAudio, 0, "BitRate", GetParam().bitrate).set(mikAudio, 0, "BitRate_Mode", GetParam().mode);
    VideoFileInfo info;
    info.audioStreams[0].bitrate = 96;
    applyMediaInfo(src, info);
    EXPECT_EQ(info.audioStreams[0].bitrate, GetParam().expected);
}

// In CBR mode 127800 rounds to 128, whatever the case of the mode; in VBR mode it truncates to
// 127. "128000 / 96000" averages to (128 + 96) / 2 = 112. An unparsable part, an empty or negative
// value, or a non-integer text keeps 96. 999 in VBR mode truncates to 0 and still replaces 96.
INSTANTIATE_TEST_SUITE_P(
    MediaInfo, AudioRate,
    ::testing::Values(AudioRateCase{"127800", "CBR", 128}, AudioRateCase{"127800", "cbr", 128},
                      AudioRateCase{"127800", "VBR", 127}, AudioRateCase{"128000", "CBR", 128},
                      AudioRateCase{"128000 / 96000", "", 112}, AudioRateCase{"128000 / x", "", 96},
                      AudioRateCase{"", "", 96}, AudioRateCase{"-5000", "", 96},
                      AudioRateCase{"999", "VBR", 0}, AudioRateCase{"12.5 kb/s", "CBR", 96}));

// Format, Format_Version, CodecID/Hint, CodecID and CodecID/Info of one stream, with the codec
// text they should produce.
struct CodecCase {
    int kind;
    const char *format, *version, *hint, *codecId, *info;
    const char *expected;
};

void PrintTo(const CodecCase &c, std::ostream *os) {
    *os << c.expected;
}

class CodecText : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecText, FromFormatVersionAndIds) {
    const CodecCase &c = GetParam();
    TableSource src;
    src.set(c.kind, 0, "Format", c.format)
        .set(c.kind, 0, "Format_Version", c.version)
        .set(c.kind, 0, "CodecID/Hint", c.hint)
        .set(c.kind, 0, "CodecID", c.codecId)
        .set(c.kind, 0, "CodecID/Info", c.info);
    VideoFileInfo info;
    applyMediaInfo(src, info);
    EXPECT_EQ(c.kind == mikAudio ? info.audioStreams[0].codec : info.videoStreams[0].codec, s(c.expected));
}

// A version is joined with " - " and a name goes in brackets. A hint equal to the format adds
// nothing, and a video codec ID equal to the format gives way to the info text. The audio codec ID
// here, with no info, leaves the bare format.
INSTANTIATE_TEST_SUITE_P(
    MediaInfo, CodecText,
    ::testing::Values(
        // an integer hint is a number, not a name
        CodecCase{mikAudio, "AAC", "", "40", "", "Advanced Audio Coding", "AAC (Advanced Audio Coding)"},
        CodecCase{mikAudio, "MPEG Audio", "Version 1", "MP3", "", "", "MPEG Audio - Version 1 (MP3)"},
        CodecCase{mikAudio, "AAC", "", "", "mp4a-40-2", "", "AAC"},
        CodecCase{mikAudio, "FLAC", "", "FLAC", "", "", "FLAC"},
        CodecCase{mikVideo, "AVC", "", "", "avc1", "Advanced Video Coding", "AVC (avc1)"},
        CodecCase{mikVideo, "AVC", "", "", "AVC", "Advanced Video Coding", "AVC (Advanced Video Coding)"},
        CodecCase{mikVideo, "MPEG Video", "Version 1", "", "", "", "MPEG Video - Version 1"}));

TEST(MediaInfoMapping, AudioDurationFillsAMissingContainerDuration) {
    TableSource src;
    // Stream 0 lasts 205670 ms, shown as 00:03:25.670. That value, not stream 1's 1000, fills the
    // empty container duration, while seconds stays 0.
    src.set(mikAudio, 0, "Duration", "205670").set(mikAudio, 1, "Duration", "1000");
    VideoFileInfo info;
    applyMediaInfo(src, info);
    EXPECT_EQ(info.duration, 205670.0);
    EXPECT_EQ(info.durationStr, s("00:03:25.670"));
    EXPECT_EQ(info.seconds, 0u);
    EXPECT_EQ(info.audioStreams[0].durationMs, 205670);
    EXPECT_EQ(info.audioStreams[1].durationMs, 1000);
}

TEST(MediaInfoMapping, VideoValuesAndOrderOfBitsPerPixel) {
    TableSource src;
    src.set(mikVideo, 0, "BitRate", "2500000")
        .set(mikVideo, 0, "Width", "1920")
        .set(mikVideo, 0, "Height", "1080")
        .set(mikVideo, 0, "DisplayAspectRatio", "1,778")
        .set(mikVideo, 0, "DisplayAspectRatio/String", "16:9")
        .set(mikVideo, 0, "FrameRate", "29.970")
        .set(mikVideo, 0, "FrameCount", "300")
        .set(mikVideo, 0, "ScanType/String", "Progressive")
        .set(mikVideo, 0, "StreamSize/String", "3.52 MiB (95%)")
        .set(mikVideo, 0, "Encoded_Library/String", "x264 core 164");
    VideoFileInfo info;
    VideoStreamInfo &v = info.videoStreams[0];
    v.width = 1280;
    v.height = 720;
    v.fps = 25.0;
    v.frames = 10;
    v.streamSizeInPercent = 40;
    applyMediaInfo(src, info);
    // 2500000 b/s becomes 2500 kb/s and feeds bits per pixel: 2500000 / (1280 * 720 * 25) is about
    // 0.1085.
    EXPECT_EQ(v.bitrate, 2500);
    // computed from the sizes before MediaInfo's replaced them
    EXPECT_DOUBLE_EQ(v.bitsPerPixel, 2500000.0 / (1280.0 * 720.0 * 25.0));
    EXPECT_EQ(v.width, 1920);
    EXPECT_EQ(v.height, 1080);
    // The aspect ratio "1,778" has a decimal comma and still parses as 1.778.
    EXPECT_DOUBLE_EQ(v.dar, 1.778);
    EXPECT_EQ(v.darStr, s("16:9"));
    EXPECT_DOUBLE_EQ(v.fps, 29.97);
    EXPECT_EQ(v.frames, 300u);
    EXPECT_EQ(v.scanType, s("Progressive"));
    EXPECT_EQ(v.streamSizeStr, s("3.52 MB"));
    EXPECT_EQ(v.streamSizeInPercent, 95);
    EXPECT_EQ(v.encodedLibrary, s("x264 core 164"));

    TableSource more;
    more.set(mikVideo, 0, "Bits-(Pixel*Frame)", "0.042").set(mikVideo, 0, "StreamSize/String", "512 kib");
    applyMediaInfo(more, info);
    // A given Bits-(Pixel*Frame) value replaces the computed one, and the lower-case "kib" unit
    // still becomes KB.
    EXPECT_DOUBLE_EQ(v.bitsPerPixel, 0.042);
    EXPECT_EQ(v.streamSizeStr, s("512 KB"));
    EXPECT_EQ(v.streamSizeInPercent, 95); // no percentage: kept
    EXPECT_EQ(v.width, 1920);             // not given: kept
    EXPECT_TRUE(v.scanType.isEmpty());    // text: always assigned
}

TEST(MediaInfoMapping, SizeTextsAndChannels) {
    TableSource src;
    src.set(mikAudio, 0, "StreamSize/String", "1.2 gib (7%)")
        .set(mikAudio, 0, "Channel(s)_Original", "6")
        .set(mikAudio, 0, "Channel(s)", "2")
        .set(mikAudio, 1, "StreamSize/String", "10 KiB (x%)")
        .set(mikAudio, 1, "Channel(s)", "6")
        .set(mikAudio, 1, "BitDepth", "24")
        .set(mikAudio, 1, "Video_Delay", "-40");
    VideoFileInfo info;
    applyMediaInfo(src, info);
    // Units are matched without regard to case: "gib" becomes GB, with 7 taken from the brackets.
    EXPECT_EQ(info.audioStreams[0].streamSizeStr, s("1.2 GB"));
    EXPECT_EQ(info.audioStreams[0].streamSizeInPercent, 7);
    // Channel(s)_Original, when set, wins over Channel(s): 6 rather than 2.
    EXPECT_EQ(info.audioStreams[0].channels, 6);
    EXPECT_EQ(info.audioStreams[1].streamSizeStr, s("10 KB"));
    // "(x%)" gives no number, so the percentage stays at its initial 0.
    EXPECT_EQ(info.audioStreams[1].streamSizeInPercent, 0);
    EXPECT_EQ(info.audioStreams[1].channels, 6);
    EXPECT_EQ(info.audioStreams[1].bitsPerSample, 24);
    // A negative Video_Delay is kept as it is.
    EXPECT_EQ(info.audioStreams[1].videoDelay, -40);
}

TEST(MediaInfoMapping, MoreAudioStreamsThanSlots) {
    TableSource src;
    for (int k = 0; k < 50; ++k)
        src.set(mikAudio, k, "SamplingRate", "48000");
    VideoFileInfo info;
    applyMediaInfo(src, info);
    // The count reports all 50 streams while values go only into the MaxAudioStreams slots, the
    // last of which is filled.
    EXPECT_EQ(info.numberOfAudioStreams, 50);
    EXPECT_EQ(info.audioStreams[MaxAudioStreams - 1].samplingRate, 48000);
}

TEST(MediaInfoMapping, NothingKnownChangesNothing) {
    TableSource src;
    VideoFileInfo info = ffmpegRecord();
    applyMediaInfo(src, info);
    // With no kinds listed the data-stream count is 0, not -1, and FFmpeg's audio count and codec
    // text are left in place.
    EXPECT_EQ(info.numberOfDataStreams, 0);
    EXPECT_EQ(info.numberOfAudioStreams, 1);
    EXPECT_EQ(info.audioStreams[0].codec, s("aac (LC) (mp4a / 0x6134706D)"));
    EXPECT_TRUE(info.format.isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Without a usable library the record stays as FFmpeg left it.

TEST(MediaInfoLibraryMissing, PathWithoutFileLeavesRecord) {
    // The library path names no file, so the record keeps FFmpeg's values: no data-stream count
    // and no sampling rate.
    VideoFileInfo info = ffmpegRecord();
    readMediaInfo(testsupport::fixturePath(QStringLiteral("probe/video_two_audio.txt")),
                  QStringLiteral("/nonexistent/dir/libmediainfo.so.0"), info);
    EXPECT_EQ(info.numberOfDataStreams, 0);
    EXPECT_EQ(info.audioStreams[0].samplingRate, 0);
    EXPECT_EQ(info.audioStreams[0].codec, s("aac (LC) (mp4a / 0x6134706D)"));
}

TEST(MediaInfoLibraryMissing, FileThatIsNoLibraryDoesNotLoad) {
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("libmediainfo.so.0"));
    ASSERT_TRUE(testsupport::writeAll(fake, "not a library"));
    MediaInfoLibrary library;
    // Plain text under the library's file name fails to load and leaves the library incomplete;
    // reading through it changes nothing.
    EXPECT_FALSE(library.load(fake));
    EXPECT_FALSE(library.isComplete());
    VideoFileInfo info = ffmpegRecord();
    readMediaInfoWith(library, fake, info);
    EXPECT_EQ(info.numberOfDataStreams, 0);
}

TEST(MediaInfoLibraryMissing, LibraryWithoutTheEntryPointsIsNotUsed) {
    MediaInfoLibrary library;
    // libz loads as a shared library but lacks MediaInfo's entry points. isComplete() is therefore
    // false, and the FFmpeg bitrate 126 survives.
    ASSERT_TRUE(library.load(QStringLiteral("libz.so.1")));
    EXPECT_FALSE(library.isComplete());
    VideoFileInfo info = ffmpegRecord();
    readMediaInfoWith(library, QStringLiteral("/dev/null"), info);
    EXPECT_EQ(info.numberOfDataStreams, 0);
    EXPECT_EQ(info.audioStreams[0].bitrate, 126);
}

TEST(MediaInfoLibraryMissing, ResolvePrefersAConfiguredCopy) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("libmediainfo.so.0"));
    ASSERT_TRUE(testsupport::writeAll(copy, "x"));
    // An existing configured file is returned as given; a missing or empty path falls back to the
    // bare name libmediainfo.so.0.
    EXPECT_EQ(resolveMediaInfoLibrary(copy), copy);
    EXPECT_EQ(resolveMediaInfoLibrary(dir.filePath(QStringLiteral("none.so"))), s("libmediainfo.so.0"));
    EXPECT_EQ(resolveMediaInfoLibrary(QString()), s("libmediainfo.so.0"));
}
