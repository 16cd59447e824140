// The texts of a batch that converts several files at once: title, caption, times, and the terminal
// line that must never be wider than the terminal nor carry a file name's control characters.

#include "engine/BatchProgressText.h"
#include "engine/BatchProgress.h"
#include "lang/AppStrings.h"

#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

BatchProgress batch(int done, int count, int percent, int64_t elapsedMs = 0, int64_t remainingMs = -1,
                    QList<JobProgress> running = {}) {
    BatchProgress p;
    p.jobSlots = 4;
    p.filesDone = done;
    p.fileCount = count;
    p.percent = percent;
    p.elapsedMs = elapsedMs;
    p.remainingMs = remainingMs;
    p.running = std::move(running);
    return p;
}

JobProgress job(const char *input, int percent) {
    JobProgress j;
    j.input = q(input);
    j.percent = percent;
    return j;
}

class BatchProgressTextTest : public ::testing::Test {
protected:
    void SetUp() override { appStrings.setEnglish(); }
};

TEST_F(BatchProgressTextTest, TitleAndCaptionShowFilesDoneAndTheWholePercent) {
    struct Case {
        BatchProgress progress;
        const char *title;
        const char *caption;
    };
    const QString program = q("Sondrik " SONDRIK_VERSION);
    for (const Case &c : {
             Case{batch(3, 8, 42), "3 / 8  ::::  42% ", "Progress: 42% (3 / 8)"},
             Case{batch(0, 8, 0), "0 / 8  ::::  0% ", "Progress: 0% (0 / 8)"},
             Case{batch(8, 8, 100), "8 / 8  ::::  100% ", "Progress: 100% (8 / 8)"},
             // Values out of range are held in it, never shown as "9 / 8" or "120%".
             Case{batch(9, 8, 120), "8 / 8  ::::  100% ", "Progress: 100% (8 / 8)"},
             Case{batch(-1, -3, -5), "0 / 0  ::::  0% ", "Progress: 0% (0 / 0)"},
         }) {
        EXPECT_EQ(batchProgressAppTitle(c.progress), q(c.title) + program);
        EXPECT_EQ(batchProgressCaption(c.progress), q(c.caption));
    }
    appStrings.Progress.lblProgress = q("Fortschritt:");
    EXPECT_EQ(batchProgressCaption(batch(3, 8, 42)), q("Fortschritt: 42% (3 / 8)"));
}

TEST_F(BatchProgressTextTest, FilesDoneTakesTheNumbersInTheTranslationsOrder) {
    EXPECT_EQ(batchFilesDoneText(appStrings.Progress.FilesDone, 3, 8), q("3 of 8 files done"));
    EXPECT_EQ(batchFilesDoneText(q("%2 ファイル中 %1 完了"), 3, 8), q("8 ファイル中 3 完了"));
}

TEST_F(BatchProgressTextTest, ElapsedAndRemainingTimes) {
    struct Case {
        int64_t ms;
        const char *elapsed;
        const char *remaining;
    };
    for (const Case &c : {
             Case{-1, "00:00:00", "unknown"},
             Case{-70000, "00:00:00", "unknown"},
             Case{0, "00:00:00", "~00:00:00"},
             // Elapsed counts whole seconds; what is left is rounded up, so it never shows 0 too early.
             Case{1, "00:00:00", "~00:00:01"},
             Case{999, "00:00:00", "~00:00:01"},
             Case{70000, "00:01:10", "~00:01:10"},
             Case{94001, "00:01:34", "~00:01:35"},
             Case{3723000, "01:02:03", "~01:02:03"},
             Case{int64_t(100) * 3600 * 1000, "100:00:00", "~100:00:00"},
         }) {
        EXPECT_EQ(batchElapsedText(c.ms), q(c.elapsed)) << c.ms;
        EXPECT_EQ(batchRemainingText(c.ms, q("unknown")), q(c.remaining)) << c.ms;
    }
}

TEST_F(BatchProgressTextTest, JobNameIsTheInputsFileNameOnOneLine) {
    struct Case {
        const char *input;
        const char *name;
    };
    for (const Case &c : {
             Case{"/music/Artist/01 - Intro.m4a", "01 - Intro.m4a"},
             Case{"/m/a\nb\tc\x1b[2J.m4a", "a?b?c?[2J.m4a"},
             Case{"/m/", "/m/"},
             Case{"", ""},
         }) {
        EXPECT_EQ(jobDisplayName(job(c.input, 0)), q(c.name)) << c.input;
    }
}

TEST_F(BatchProgressTextTest, ColumnsOfTerminalText) {
    struct Case {
        const char *text;
        int columns;
        int cutTo;
        const char *cut;
        const char *elided;
    };
    for (const Case &c : {
             Case{"abcdefghij.m4a", 14, 9, "abcdefghi", "abc...m4a"},
             Case{"short.m4a", 9, 9, "short.m4a", "short.m4a"},
             // Wide characters take two columns and are never cut in half.
             Case{"日本語の本.m4b", 14, 5, "日本", "日...m4b"},
             // A character outside the basic plane is one character, not two halves.
             Case{"a\U0001F600b", 4, 2, "a", "a\U0001F600b"},
             // A combining accent takes no column of its own.
             Case{"e\u0301e\u0301", 2, 1, "e\u0301", "e\u0301e\u0301"},
         }) {
        EXPECT_EQ(textColumns(q(c.text)), c.columns) << c.text;
        EXPECT_EQ(cutToColumns(q(c.text), c.cutTo), q(c.cut)) << c.text;
        EXPECT_EQ(elideMiddleToColumns(q(c.text), 9), q(c.elided)) << c.text;
        EXPECT_LE(textColumns(elideMiddleToColumns(q(c.text), 9)), 9) << c.text;
    }
}

TEST_F(BatchProgressTextTest, ConsoleLine) {
    const QList<JobProgress> two{job("/music/a.m4a", 40), job("/music/b.m4a", 12)};
    const QList<JobProgress> longName{job("/books/Very long audiobook chapter 01.m4b", 40),
                                      job("/books/b.m4a", 12)};
    struct Case {
        const char *name;
        BatchProgress progress;
        int columns;
        const char *line;
    };
    const Case cases[] = {
        {"Typical", batch(3, 8, 42, 70000, 95000, two), 200,
         "3 / 8 files  42%  elapsed 00:01:10  left ~00:01:35  |  a.m4a 40%  b.m4a 12%"},
        {"NothingRunningUnknownRemaining", batch(0, 8, 0), 200,
         "0 / 8 files  0%  elapsed 00:00:00  left unknown"},
        {"ExactlyFits", batch(3, 8, 42, 70000, 95000, two), 75,
         "3 / 8 files  42%  elapsed 00:01:10  left ~00:01:35  |  a.m4a 40%  b.m4a 12%"},
        // Short names stay whole; the long one gives up its middle.
        {"LongNameShortened", batch(3, 8, 42, 70000, 95000, longName), 80,
         "3 / 8 files  42%  elapsed 00:01:10  left ~00:01:35  |  Ver....m4b 40%  b.m4a 12%"},
        // Too narrow for names worth reading: the line is cut.
        {"Narrow", batch(3, 8, 42, 70000, 95000, two), 20, "3 / 8 files  42%  el"},
        {"NoColumns", batch(3, 8, 42, 70000, 95000, two), 0, ""},
        // A name cannot move the cursor or colour the terminal.
        {"ControlCharactersInName", batch(0, 2, 5, 1000, -1, {job("/x/a\nb\r\x1b[31m.m4a", 5)}), 200,
         "0 / 2 files  5%  elapsed 00:00:01  left unknown  |  a?b??[31m.m4a 5%"},
        {"WideNamesCountDouble",
         batch(1, 3, 50, 0, 0, {job("/x/日本語のオーディオブック第一章.m4b", 50), job("/x/b.m4a", 7)}), 78,
         "1 / 3 files  50%  elapsed 00:00:00  left ~00:00:00  |  日...m4b 50%  b.m4a 7%"},
    };
    for (const Case &c : cases) {
        const QString line = batchConsoleLine(c.progress, c.columns);
        EXPECT_EQ(line, q(c.line)) << c.name;
        EXPECT_LE(textColumns(line), std::max(c.columns, 0)) << c.name;
    }
}

} // namespace
