/*
 * Checks how FFmpeg's console output becomes a progress display. progressFromOutput scans a whole
 * list of lines, while an OutputMonitor is fed one ConsoleLine at a time and must reach the same
 * ProgressDisplay at each step. A display carries a percentage and time, size and bitrate labels,
 * plus status, window title and caption texts built from the shared appStrings table. For that
 * reason, tests that read those texts set English first and restore it after changing entries. It
 * also covers removeFFmpegNoiseLines, which deletes banner and known warning lines from a list in
 * place, and the batch title and summary texts.
 */
#include "engine/OutputMonitor.h"
#include "lang/AppStrings.h"

#include "engine/TextLists.h"

#include <gtest/gtest.h>

namespace {

struct MonitorCase {
    const char *name;
    QStringList lines;
    // Whole length of the input in seconds, shown as the right half of the time label: 200 prints
    // as 00:03:20, and 16.32 s of 200 is 8.16 %, shown as 8.
    int64_t total;
    int percent;
    const char *time; // label texts; "" means unchanged
    const char *size;
    const char *bitrate;
};

// Each row of the table further down is checked by the Display test, both through the whole-output
// scan and through the line-by-line monitor.
class MonitorTable : public ::testing::TestWithParam<MonitorCase> {
protected:
    // The expected texts are English, and appStrings is shared state that other tests change.
    void SetUp() override { appStrings.setEnglish(); }
};

// The monitor of a running FFmpeg, fed the same lines one by one, ends where a scan of the whole ends.
ProgressDisplay fedLineByLine(const QStringList &lines, const ProgressCounters &counters) {
    // A fresh monitor for each call, so no earlier case's entries leak into this one.
    OutputMonitor monitor;
    // The opening line has empty text and its last flag set, unlike every line after it. Its
    // display is returned as is only when the list is empty, which is how the NoOutput row gets
    // its result.
    ProgressDisplay d = monitor.add(ConsoleLine{QString(), true, true}, counters);
    for (const QString &line : lines)
        d = monitor.add(ConsoleLine{line, true, false}, counters);
    return d;
}

TEST_P(MonitorTable, Display) {
    const MonitorCase &c = GetParam();
    // Running both paths on every row pins them to one result. A change to only one of them makes
    // the row fail under the trace that names that path.
    for (const bool fed : {false, true}) {
        SCOPED_TRACE(fed ? "fed line by line" : "whole output");
        // The counters are the total, then file 2 of 5, the numbers that the status and caption
        // texts print.
        const ProgressDisplay d =
            fed ? fedLineByLine(c.lines, {c.total, 2, 5}) : progressFromOutput(c.lines, {c.total, 2, 5});
        // No row ends in the multiple-frames warning, which is what sets skipped in the tests
        // further down.
        EXPECT_FALSE(d.skipped);
        EXPECT_EQ(d.percent, c.percent);
        EXPECT_EQ(d.timeText, QString::fromUtf8(c.time));
        EXPECT_EQ(d.sizeText, QString::fromUtf8(c.size));
        EXPECT_EQ(d.bitrateText, QString::fromUtf8(c.bitrate));
        // Bar, status, title and caption change only with a percentage above 0.
        EXPECT_EQ(d.statusText.isEmpty(), c.percent == 0);
        EXPECT_EQ(d.appTitle.isEmpty(), c.percent == 0);
        EXPECT_EQ(d.caption.isEmpty(), c.percent == 0);
    }
}

// The list and the monitor get the same ConsoleLines; with newEntry false, a line takes the place
// of the last entry instead of adding one. Counters {20, 1, 1} make 5 s give 25 % and 10 s give 50
// %. The warning, added as a new entry, makes the display skipped at 0 %. The lyric that then
// replaces the warning removes it, so the 10 s entry counts again and the percentage returns to
// 50.
TEST(OutputMonitor, ReplacedEntriesCountAsTheListHoldsThem) {
    // A progress line rewritten in place ("\r"), then replaced by a warning: the entry before counts.
    const QString older = QStringLiteral("size=     100kB time=00:00:05.00 bitrate= 128.0kbits/s");
    const QString newer = QStringLiteral("size=     200kB time=00:00:10.00 bitrate= 128.0kbits/s");
    // One fed line, with the percentage and skipped flag the monitor must report right after it.
    struct Step {
        QString text;
        bool newEntry;
        int percent;
        bool skipped;
    };
    const Step steps[] = {
        {QStringLiteral("Input #0"), true, 0, false},
        {older, true, 25, false},
        {newer, false, 50, false},
        {QStringLiteral("    : a lyric"), true, 50, false},
        {QStringLiteral("    : another"), false, 50, false},
        {QStringLiteral("Multiple frames in a packet from stream 0"), true, 0, true},
        {QStringLiteral("    : a lyric"), false, 50, false},
    };
    OutputMonitor monitor;
    QStringList lines;
    for (const Step &s : steps) {
        const ConsoleLine line{s.text, s.newEntry, false};
        // Builds the list the way the console holds it, so a full scan of it after each step is
        // the reference the monitor is compared with.
        addConsoleLine(lines, line);
        const ProgressDisplay fed = monitor.add(line, {20, 1, 1});
        const ProgressDisplay scanned = progressFromOutput(lines, {20, 1, 1});
        EXPECT_EQ(fed.percent, s.percent) << s.text.toStdString();
        EXPECT_EQ(fed.skipped, s.skipped) << s.text.toStdString();
        // Agreement with the scan is checked besides the fixed numbers, so both paths must treat
        // replaced entries alike.
        EXPECT_EQ(fed.percent, scanned.percent) << s.text.toStdString();
        EXPECT_EQ(fed.timeText, scanned.timeText) << s.text.toStdString();
    }
}

// Shared progress line of 16.32 s, 256 kB and 128.5 kbits/s; against a total of 200 it gives 8 %.
const char *kEntry = "size=     256kB time=00:00:16.32 bitrate= 128.5kbits/s";

// The lambda names each generated test after its name field, so a failure shows which row broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorTable,
    ::testing::Values(
        MonitorCase{"Typical", L({"Press [q] to stop", kEntry}), 200, 8, "00:00:16.32 / 00:03:20",
                    "256.00 KB", "128.5 kbits/s"},
        MonitorCase{"OvershootIsClamped", L({"size=     256kB time=00:03:20.90 bitrate= 128.5kbits/s"}), 200,
                    100, "00:03:20.90 / 00:03:20", "256.00 KB", "128.5 kbits/s"},
        MonitorCase{"TotalZero", L({kEntry}), 0, 0, "00:00:16.32 / ", "256.00 KB", "128.5 kbits/s"},
        MonitorCase{"SizeWithoutKbShownAsIs", L({"size=N/A time=00:00:16.32 bitrate=N/A"}), 200, 8,
                    "00:00:16.32 / 00:03:20", "N/A", "N/A"},
        MonitorCase{"LargeSizeIn64Bits", L({"size= 3145728kB time=00:00:16.32 bitrate= 128.5kbits/s"}), 200,
                    8, "00:00:16.32 / 00:03:20", "3.00 GB", "128.5 kbits/s"},
        MonitorCase{"TimeWithoutSizeIgnored", L({"frame= 1 time=00:00:16.32 bitrate= 128.5kbits/s"}), 200, 0,
                    "", "", ""},
        MonitorCase{"EarlierProgressEntryFound", L({kEntry, "video:0kB audio:256kB", "[mp3 @ 0x1] note"}),
                    200, 8, "00:00:16.32 / 00:03:20", "256.00 KB", "128.5 kbits/s"},
        MonitorCase{"NewestProgressEntryWins",
                    L({"size=      10kB time=00:00:01.00 bitrate= 1.0kbits/s", kEntry}), 200, 8,
                    "00:00:16.32 / 00:03:20", "256.00 KB", "128.5 kbits/s"},
        MonitorCase{"TimeEndingTheEntryNotRead", L({"size=     256kB time=00:00:16.32"}), 200, 0, "",
                    "256.00 KB", ""},
        MonitorCase{"UnreadableTimeCountsZero", L({"size=     256kB time=N/A bitrate=N/A"}), 200, 0,
                    "N/A / 00:03:20", "256.00 KB", "N/A"},
        // FFmpeg's further fields after the bitrate are not part of it.
        MonitorCase{"RealProgressLine",
                    L({"size=      24kB time=00:00:03.00 bitrate=  65.1kbits/s speed=93.4x    "}), 6, 50,
                    "00:00:03.00 / 00:00:06", "24.00 KB", "65.1 kbits/s"},
        MonitorCase{"UnknownBitrateWithSpeed",
                    L({"size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    "}), 6, 0,
                    "00:00:00.00 / 00:00:06", " 0 bytes", "N/A"},
        // 16.5 s rounds to 16 (ties to even), and 1 s of 8 s is 12.5 %, which rounds to 12.
        MonitorCase{"PositionRoundsTiesToEven", L({"size= 1kB time=00:00:16.50 bitrate= 1k"}), 100, 16,
                    "00:00:16.50 / 00:01:40", "1.00 KB", "1 k"},
        MonitorCase{"PercentRoundsTiesToEven", L({"size= 1kB time=00:00:01.00 bitrate= 1k"}), 8, 12,
                    "00:00:01.00 / 00:00:08", "1.00 KB", "1 k"},
        // Before the first sample FFmpeg counts from below zero: no progress, however large the number.
        MonitorCase{"NegativeTimeCountsZero", L({"size=       0kB time=-00:00:16.32 bitrate=N/A speed=N/A"}),
                    200, 0, "-00:00:16.32 / 00:03:20", " 0 bytes", "N/A"},
        MonitorCase{"NoOutput", L({}), 200, 0, "", "", ""}),
    [](const ::testing::TestParamInfo<MonitorCase> &p) { return std::string(p.param.name); });

// 74 s of 200 is 37 %. The title's batch figure is (1 × 100 + 37) / 5 = 27.4, printed as 27 and
// followed by the application name.
TEST(OutputMonitor, StatusTitleAndCaptionTexts) {
    appStrings.setEnglish();
    const ProgressDisplay d = progressFromOutput(L({"size=  1kB time=00:01:14.00 bitrate= 1k"}), {200, 2, 5});
    EXPECT_EQ(d.percent, 37);
    EXPECT_EQ(d.statusText, QStringLiteral("Converting file: 2 / 5  ::::  Complete: 37 %"));
    // The title counts the whole batch: one file of five done and 37 % of the second.
    EXPECT_EQ(d.appTitle, QStringLiteral("2 / 5  ::::  27% Sondrik 1.0"));
    EXPECT_EQ(d.caption, QStringLiteral("Progress: 37% (2 / 5)"));

    // The texts follow the string table.
    appStrings.Progress.ConvertingFile = QStringLiteral("Datei:");
    appStrings.Progress.Conversion_Complete = QStringLiteral("Fertig:");
    appStrings.Progress.lblProgress = QStringLiteral("Fortschritt:");
    const ProgressDisplay de =
        progressFromOutput(L({"size=  1kB time=00:01:14.00 bitrate= 1k"}), {200, 2, 5});
    EXPECT_EQ(de.statusText, QStringLiteral("Datei: 2 / 5  ::::  Fertig: 37 %"));
    EXPECT_EQ(de.caption, QStringLiteral("Fortschritt: 37% (2 / 5)"));
    // Restores English so later tests in the same process see the default texts.
    appStrings.setEnglish();
}

// Both spellings must match, so the warning is recognised whatever its letter case. A skipped
// display carries 0 % and empty texts.
TEST(OutputMonitor, MultipleFramesWarningLeavesTheDisplayUnchanged) {
    for (const char *warning :
         {"Multiple frames in a packet from stream 0", "MULTIPLE FRAMES IN A PACKET FROM STREAM 1"}) {
        // The warning comes after kEntry, so the progress entry before it does not count.
        const ProgressDisplay d = progressFromOutput(L({kEntry, warning}), {200, 1, 1});
        EXPECT_TRUE(d.skipped);
        EXPECT_EQ(d.percent, 0);
        EXPECT_TRUE(d.timeText.isEmpty() && d.sizeText.isEmpty() && d.bitrateText.isEmpty() &&
                    d.statusText.isEmpty());
    }
    // Only when it comes after the newest progress entry.
    EXPECT_FALSE(
        progressFromOutput(L({"Multiple frames in a packet from stream 0", kEntry}), {200, 1, 1}).skipped);
}

// Every line here is banner, library version or blank text, so the list must end empty; the joined
// message shows whatever survived.
TEST(RemoveFFmpegNoiseLines, BannerAndBlankLinesOnly) {
    QStringList lines =
        L({"FFmpeg version SVN-r25838, Copyright (c) 2000-2010 the FFmpeg developers",
           "  built on Nov 24 2010 12:00:00 with gcc 4.4.2",
           "  configuration: --enable-gpl --enable-libmp3lame", "  libavutil     50.33. 0 / 50.33. 0",
           "  libavcore      0.14. 0 /  0.14. 0", "  libavcodec    52.97. 2 / 52.97. 2",
           "  libavformat   52.87. 1 / 52.87. 1", "  libavdevice   52. 2. 2 / 52. 2. 2",
           "  libavfilter    1.65. 0 /  1.65. 0", "  libswscale     0.12. 0 /  0.12. 0",
           "  libswresample  0. 5.100 /  0. 5.100", "  libpostproc   51. 2. 0 / 51. 2. 0", "", "   \t ",
           "ffmpeg version 5.1 Copyright (c) 2000-2022 the FFmpeg developers"});
    removeFFmpegNoiseLines(&lines);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('|')).toStdString();
    // A null list must be accepted without a crash.
    removeFFmpegNoiseLines(nullptr);
}

// Removal works line by line, and the surviving lines keep their order, since the whole list is
// compared with kept.
TEST(RemoveFFmpegNoiseLines, RulesByPrefixSubstringAndPair) {
    const QStringList removed = L({
        "press [q] to stop, [?] for help",
        "Unable to parse option value \"-1\" as pixel format",
        "-async is forwarded to lavfi similarly to -af aresample",
        "[mpeg4 @ 01478BD0] something",
        "[mp3 @ 0x55] Header missing",
        "[aac @ 0x1] Queue input is backward in time",
        "    Last message repeated 3 times",
        "input.m4a: Invalid data found when processing input",
        "[h263 @ 0x2] warning, clipping 1 dct coefficients to -127..127",
        "[mpeg4 @ 0x3] Error at MB: 42",
        "[mpegts @ 0x4] Stream hdmv_pgs_subtitle unsupported",
    });
    // Near misses of the removal rules, each of which must survive.
    const QStringList kept = L({
        "input.m4a: No such file or directory",
        "  Stream #0:0: Audio: aac (LC), 44100 Hz, stereo",
        "[mp3 @ 0x55] header missing", // substrings keep their letter case
        "Error at MB: 42",             // only one of a pair
        "  press [q] to stop",         // prefixes start the entry
        "Conversion failed!",
    });
    QStringList lines = removed + kept;
    removeFFmpegNoiseLines(&lines);
    EXPECT_EQ(lines, kept);
}

} // namespace

// The batch title counts each finished file as 100. File 2 of 4 at 0 % gives (100 + 0) / 4 = 25,
// and file 3 of 3 at 99 % gives 299 / 3 = 99.67, cut to 99. With a count of 0, the file's own
// percentage is shown.
TEST(OutputMonitor, BatchTitleAndSummary) {
    struct Case {
        int fileNo;
        int fileCount;
        int filePercent;
        const char *title;
    };
    const Case cases[] = {
        {1, 1, 50, "1 / 1  ::::  50% Sondrik 1.0"},
        {2, 4, 0, "2 / 4  ::::  25% Sondrik 1.0"}, // the next file starts where the last one ended
        {4, 4, 100, "4 / 4  ::::  100% Sondrik 1.0"},
        {3, 3, 99, "3 / 3  ::::  99% Sondrik 1.0"}, // never rounds up to a finished batch
        {1, 0, 10, "1 / 0  ::::  10% Sondrik 1.0"}, // no division by zero
    };
    // The title is streamed with each check so a failing row names itself.
    for (const Case &c : cases)
        EXPECT_EQ(batchAppTitle(c.fileNo, c.fileCount, c.filePercent), QString::fromLatin1(c.title))
            << c.title;
    // The three counts are passed in the order converted, failed, skipped.
    EXPECT_EQ(batchSummaryText(8, 3, 1), QStringLiteral("8 converted, 3 failed, 1 skipped"));
    // The desktop's line in English is the unattended run's, word for word.
    EXPECT_EQ(batchSummaryText(AppStrings().Main.BatchSummary, 8, 3, 1), batchSummaryText(8, 3, 1));
    // A translation may order the numbers its own way; 12 must not turn into "%1" + "2".
    EXPECT_EQ(batchSummaryText(QStringLiteral("%3 skip, %1 ok, %2 bad"), 12, 0, 1),
              QStringLiteral("1 skip, 12 ok, 0 bad"));
}
