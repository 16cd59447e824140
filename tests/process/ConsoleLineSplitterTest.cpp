/*
 * Tests ConsoleLineSplitter, which cuts process output arriving in byte pieces into ConsoleLine
 * records, together with addConsoleLine, which applies each record to an entry list. runPieces
 * feeds every piece in order and calls finish() once at the end. Each line from either call goes
 * to the list, and its text goes to handedOn. A CR-ended line rewrites the current entry, as a
 * progress counter does, while LF or CRLF closes it. This holds even when the CR and LF, or a
 * UTF-8 character's bytes, arrive in different pieces.
 */
#include "process/ConsoleLineSplitter.h"

#include "engine/TextLists.h"

#include <gtest/gtest.h>

namespace {

struct Split {
    QStringList entries;  // the line list after the run
    QStringList handedOn; // every text the monitor would get, the final leftover included
};

Split runPieces(const QList<QByteArray> &pieces) {
    ConsoleLineSplitter splitter;
    Split out;
    // Every line goes through addConsoleLine, so a line not marked as a new entry overwrites the
    // last entry instead of adding one.
    auto take = [&out](const ConsoleLine &line) {
        addConsoleLine(out.entries, line);
        out.handedOn << line.text;
    };
    for (const QByteArray &piece : pieces) {
        for (const ConsoleLine &line : splitter.feed(piece))
            take(line);
    }
    // The leftover of finish() is taken even when empty, so handedOn ends with "" after output
    // that ended its last line.
    take(splitter.finish());
    return out;
}

struct SplitCase {
    const char *name;
    QList<QByteArray> pieces;
    QStringList entries;
    QStringList handedOn;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, EntriesAndHandedOnLines) {
    const SplitCase &c = GetParam();
    const Split s = runPieces(c.pieces);
    EXPECT_EQ(s.entries, c.entries);
    EXPECT_EQ(s.handedOn, c.handedOn);
}

// In NoOutput, finish() yields one empty text that is handed on but adds no entry. In
// PartialLineAtExitReplacesProgress, the unterminated p2 overwrites p1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTable,
    ::testing::Values(
        SplitCase{"CrLf", {"a\r\nb\r\n"}, L({"a", "b"}), L({"a", "b", ""})},
        SplitCase{"ProgressRewritesOneEntry",
                  {"done\r\np1\rp2\rp3\r\n"},
                  L({"done", "p3"}),
                  L({"done", "p1", "p2", "p3", ""})},
        SplitCase{"BareLfEndsLines", {"x\ny\n"}, L({"x", "y"}), L({"x", "y", ""})},
        SplitCase{"EmptyLinesKept",
                  {"a\n\nb\r\n\r\nc\n"},
                  L({"a", "", "b", "", "c"}),
                  L({"a", "", "b", "", "c", ""})},
        SplitCase{"PartialLineAtExitReplacesProgress", {"x\np1\rp2"}, L({"x", "p2"}), L({"x", "p1", "p2"})},
        SplitCase{"PartialLineAtExitAfterLf", {"x\ntail"}, L({"x", "tail"}), L({"x", "tail"})},
        // Output ending right after a progress CR must not blank the last progress entry.
        SplitCase{"EmptyLeftoverKeepsLastProgress", {"x\np1\r"}, L({"x", "p1"}), L({"x", "p1", ""})},
        SplitCase{"CrLfSplitAcrossPieces", {"a\r", "\nb", "\r", "\n"}, L({"a", "b"}), L({"a", "b", ""})},
        SplitCase{"ProgressSplitAcrossPieces",
                  {"si", "ze=1\r", "size=2", "\rsize=3\n", "next\n"},
                  L({"size=3", "next"}),
                  L({"size=1", "size=2", "size=3", "next", ""})},
        SplitCase{"NoOutput", {}, L({}), L({""})},
        SplitCase{"Utf8CharSplitAcrossPieces",
                  {"Gr\xC3", "\xB6\xC3\x9F"
                             "e\n"},
                  L({"Größe"}),
                  L({"Größe", ""})}),
    [](const ::testing::TestParamInfo<SplitCase> &p) { return std::string(p.param.name); });

TEST(ConsoleLineSplitter, OverlongLineIsCutIntoEntries) {
    const QByteArray line(50000, 'x');
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray()}) {
        // One piece, and the same bytes in odd pieces that do not line up with the cut.
        for (int pieceSize : {50000 + 2, 7777}) {
            QList<QByteArray> pieces;
            const QByteArray all = line + end;
            for (int i = 0; i < all.size(); i += pieceSize)
                pieces << all.mid(i, pieceSize);
            const Split s = runPieces(pieces);
            ASSERT_EQ(s.entries.size(), 3) << "end " << end.size() << " piece " << pieceSize;
            // Lines are cut every 20480 characters: 50000 = 20480 + 20480 + 9040, with or without
            // CRLF and whether the pieces are 50002 or 7777 bytes.
            EXPECT_EQ(s.entries[0].size(), 20480);
            EXPECT_EQ(s.entries[1].size(), 20480);
            EXPECT_EQ(s.entries[2].size(), 9040);
        }
    }
}

TEST(ConsoleLineSplitter, FinishResetsForTheNextRun) {
    ConsoleLineSplitter splitter;
    // After a CR-ended line, finish() hands on an empty leftover and resets, so the next CR-ended
    // line starts a new entry rather than replacing one.
    splitter.feed("p1\r");
    EXPECT_EQ(splitter.finish().text, QString());
    const QList<ConsoleLine> lines = splitter.feed("x\r");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].newEntry);
}

TEST(AddConsoleLine, ReplaceOnEmptyListAppends) {
    QStringList list;
    // A line not marked as a new entry still appends when the list is empty.
    addConsoleLine(list, ConsoleLine{QStringLiteral("p"), false, false});
    EXPECT_EQ(list, QStringList{QStringLiteral("p")});
}

} // namespace
