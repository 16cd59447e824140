// The texts of the file-information window and its report.
#include "probe/FileInfoTexts.h"

#include "lang/AppStrings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a QString from a UTF-8 literal; every expected text in these tests goes through it.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// A probe record with two audio streams and three stream lines. The first stream is fully
// described; the second holds only codec, channels and index. The middle stream line is a video
// picture, and the tests below trace these numbers into texts.
VideoFileInfo twoStreams() {
    VideoFileInfo info;
    info.fileName = q("/music/a b.m4a");
    // 2500000 bytes read as 2.38 MB below: 2500000 / 1048576 = 2.384, so sizes use 1024-based
    // megabytes with two decimals.
    info.fileSize = 2500000;
    info.durationStr = q("00:03:20.05");
    info.overallBitrate = 1234;
    info.format = q("MPEG-4");
    info.formatInfo = q("Apple audio with iTunes info");
    info.encodedApplication = q("Lavf59.27.100");
    info.numberOfDataStreams = 3;
    info.numberOfAudioStreams = 2;
    AudioStreamInfo &a = info.audioStreams[0];
    a.codec = q("AAC LC");
    a.profile = q("LC");
    a.bitrate = 128;
    a.bitrateMode = q("Constant");
    a.channels = 2;
    a.samplingRate = 44100;
    a.frames = 1234567;
    a.language = q("English");
    a.streamSizeStr = q("3.05 MB");
    a.streamSizeInPercent = 95;
    a.encodedLibrary = q("Lavc59");
    a.streamIndex = 0;
    // 200050 ms is shown as 00:03:20.050 (3 min, 20 s, 50 ms) with three decimals, while the
    // general duration text is passed through as 00:03:20.05.
    a.durationMs = 200050;
    AudioStreamInfo &b = info.audioStreams[1];
    b.codec = q("AAC LC");
    b.channels = 1;
    // Index 2, not 1: it counts the video line between the two audio streams and is printed as it
    // stands.
    b.streamIndex = 2;
    info.streamsStr[0] = {true, q("Stream #0:0(eng): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s")};
    info.streamsStr[1] = {true, q("Stream #0:1: Video: png, rgb24, 1x1")};
    info.streamsStr[2] = {true, q("Stream #0:2(und): Audio: aac (LC), 44100 Hz, mono")};
    return info;
}

TEST(FileInfoTexts, GeneralValues) {
    const FileInfoGeneralTexts g = generalInfoTexts(twoStreams());
    EXPECT_EQ(g.fileSize, q("2.38 MB"));
    EXPECT_EQ(g.duration, q("00:03:20.05"));
    // 1234 becomes "1 234 kb/s": thousands are grouped with a space.
    EXPECT_EQ(g.overallBitrate, q("1 234 kb/s"));
    // Format info is appended in brackets only when present, as the Wave case below shows.
    EXPECT_EQ(g.format, q("MPEG-4 (Apple audio with iTunes info)"));
    EXPECT_EQ(g.encodedApplication, q("Lavf59.27.100"));
    EXPECT_EQ(g.numberOfDataStreams, q("3"));
    EXPECT_EQ(g.numberOfAudioStreams, q("2"));

    // Nothing known: a bitrate of 0 still reads "0 kb/s", a format without details has no brackets.
    VideoFileInfo empty;
    empty.format = q("Wave");
    const FileInfoGeneralTexts e = generalInfoTexts(empty);
    EXPECT_EQ(e.overallBitrate, q("0 kb/s"));
    EXPECT_EQ(e.format, q("Wave"));
    EXPECT_EQ(e.numberOfAudioStreams, q("0"));
}

TEST(FileInfoTexts, AudioValuesOfTheChosenStream) {
    const VideoFileInfo info = twoStreams();
    // Stream numbers are 1-based: number 1 reads audioStreams[0]. The bitrate text joins rate and
    // mode with two spaces.
    const FileInfoAudioTexts a = audioStreamTexts(info, 1);
    EXPECT_EQ(a.codec, q("AAC LC"));
    EXPECT_EQ(a.bitrate, q("128 kb/s  Constant"));
    EXPECT_EQ(a.channels, q("2"));
    EXPECT_EQ(a.samplingRate, q("44 100 Hz"));
    EXPECT_EQ(a.bitsPerSample, QString());
    // Samples come from frames with a leading tilde, and even 0 frames give "~ 0" rather than an
    // empty text.
    EXPECT_EQ(a.samples, q("~ 1 234 567"));
    EXPECT_EQ(a.language, q("English"));
    // Size text and percentage are joined; with no size text the whole entry is empty, as stream 2
    // shows.
    EXPECT_EQ(a.streamSize, q("3.05 MB (95%)"));
    EXPECT_EQ(a.streamIndex, q("0"));
    EXPECT_EQ(a.duration, q("00:03:20.050"));

    // Neither FFmpeg nor MediaInfo gave rate, samples, size or bitrate.
    const FileInfoAudioTexts b = audioStreamTexts(info, 2);
    EXPECT_EQ(b.bitrate, QString());
    EXPECT_EQ(b.samplingRate, QString());
    EXPECT_EQ(b.samples, q("~ 0"));
    EXPECT_EQ(b.streamSize, QString());
    EXPECT_EQ(b.channels, q("1"));
    EXPECT_EQ(b.streamIndex, q("2"));
    // A durationMs of 0 gives an empty duration rather than a zero time.
    EXPECT_EQ(b.duration, QString());

    // No such stream, or one past the described ones: nothing.
    VideoFileInfo many = info;
    many.numberOfAudioStreams = 200;
    // Number 3 is past numberOfAudioStreams = 2, while -1 and 0 are below the 1-based range. With
    // 200 streams declared, the limit is the slot count MaxAudioStreams. Each of these yields
    // empty texts, including samples, which for a real stream is never empty.
    for (const auto &[record, number] : {std::pair{info, 0}, std::pair{info, 3}, std::pair{info, -1},
                                         std::pair{many, MaxAudioStreams + 1}}) {
        EXPECT_FALSE(hasAudioStreamTexts(record, number)) << number;
        EXPECT_EQ(audioStreamTexts(record, number).codec, QString()) << number;
        EXPECT_EQ(audioStreamTexts(record, number).samples, QString()) << number;
    }
    EXPECT_TRUE(hasAudioStreamTexts(many, MaxAudioStreams));
}

TEST(FileInfoTexts, StreamLinesSplitAtTheSecondColon) {
    struct Case {
        const char *line;
        const char *key;
        const char *value;
    };
    // A line with fewer than two colons keeps all of it as the value with an empty key; both parts
    // are trimmed, as the padding in the second case shows.
    const Case cases[] = {
        {"Stream #0:1(und): Audio: aac (LC)", "Stream #0:1(und)", "Audio: aac (LC)"},
        {"Stream #0:0:  Video: h264 ", "Stream #0:0", "Video: h264"},
        {"no colon here", "", "no colon here"},
        {"one: colon", "", "one: colon"},
        {"", "", ""},
        {"a:b:", "a:b", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitStreamLine(q(c.line)), (DataStreamRow{q(c.key), q(c.value)})) << c.line;

    // One row per stream line set in the record; the middle line splits after "#0:1".
    EXPECT_EQ(dataStreamRows(twoStreams()).size(), 3);
    EXPECT_EQ(dataStreamRows(twoStreams())[1],
              (DataStreamRow{q("Stream #0:1"), q("Video: png, rgb24, 1x1")}));
}

TEST(FileInfoTexts, ReportRepeatsTheWindowAndListsEveryStreamOfTheFreshProbe) {
    // What the window shows may differ from the fresh probe (another stream chosen, file changed).
    FileInfoGeneralTexts shown = generalInfoTexts(twoStreams());
    shown.duration = q("as shown");
    // The second grid row has no key, which prints as "   2:  - odd line": the number
    // right-aligned in four columns, then key and value joined by " - ".
    const QList<DataStreamRow> grid{{q("Stream #0:0"), q("Audio: aac")}, {QString(), q("odd line")}};
    // The general part comes from the shown texts, hence "as shown". The audio sections come from
    // the fresh record, and the data-stream list from the grid rows.
    const QStringList lines = fileInfoReport(q("/music/a b.m4a"), shown, twoStreams(), grid);

    // Each section after the title block opens with a 71-dash separator, and each section but the
    // data-stream list ends with a blank line.
    const QString sep(71, QLatin1Char('-'));
    const QStringList expected{
        q("Sondrik 1.0 - Video file information report"),
        q(""),
        q("File: /music/a b.m4a"),
        q(""),
        sep,
        q("GENERAL INFO"),
        q(""),
        q("File size: 2.38 MB"),
        q("Duration: as shown"),
        q("Overall bitrate: 1 234 kb/s"),
        q("Format: MPEG-4 (Apple audio with iTunes info)"),
        q("Encoded application: Lavf59.27.100"),
        q("Number of all data streams: 3"),
        q("Number of audio streams: 2"),
        q(""),
        sep,
        q("AUDIO STREAM 1"),
        q("Audio codec: AAC LC"),
        q("Profile: LC"),
        q("Bitrate: 128 kb/s  Constant"),
        q("Channels: 2"),
        q("Sampling rate: 44 100 Hz"),
        q("Bits per sample: "),
        q("Samples: ~ 1 234 567"),
        q("Language: English"),
        q("Stream size: 3.05 MB (95%)"),
        q("Encoded library: Lavc59"),
        q("Stream index: 0"),
        q(""),
        sep,
        q("AUDIO STREAM 2"),
        q("Audio codec: AAC LC"),
        q("Profile: "),
        q("Bitrate: "),
        q("Channels: 1"),
        q("Sampling rate: "),
        q("Bits per sample: "),
        q("Samples: ~ 0"),
        q("Language: "),
        q("Stream size: "),
        q("Encoded library: "),
        q("Stream index: 2"),
        q(""),
        sep,
        q("DATA STREAMS:"),
        q("   1: Stream #0:0 - Audio: aac"),
        q("   2:  - odd line"),
    };
    EXPECT_EQ(lines, expected);

    // No grid rows and no audio streams: the general part alone.
    VideoFileInfo silent;
    // 14 lines: title, blank, file, blank, separator, heading, blank and the seven general values;
    // no audio or data-stream section follows.
    const QStringList bare = fileInfoReport(q("/x"), generalInfoTexts(silent), silent, {});
    EXPECT_EQ(bare.size(), 14);
    EXPECT_EQ(bare.last(), q("Number of audio streams: 0"));
}

} // namespace
