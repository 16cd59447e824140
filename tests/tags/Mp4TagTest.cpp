// The typed reads over MP4 items: texts, integers by payload length, number pairs, genre, media kind
// and store country.

#include "tags/Mp4Tag.h"
#include "tags/Mp4BoxBuilder.h"
#include "tags/Mp4Tables.h"

#include <gtest/gtest.h>

#include <optional>

using namespace mp4build;

namespace {

// An item after the one under test, to show that reading went on past it.
QByteArray kFiller() {
    // Placing this item after the one under test lets each test show the walk went on past it, and
    // keeps the list from being empty.
    return item("fill", {text("after")});
}

// Loads a file holding the given items; the test fails when nothing loads.
void loadItems(Mp4Tag &tag, const QList<QByteArray> &items) {
    // An empty list gives lrNoItems and any other gives lrLoaded. An ASSERT in a void helper
    // returns only from the helper, so the calling test goes on.
    ASSERT_EQ(tag.loadFromBytes(m4a(items)), items.isEmpty() ? lrNoItems : lrLoaded);
}

// One item named "valu" with its expected getText and getInteger results. An empty item means
// nothing is written for "valu".
struct ValueCase {
    const char *what;
    QByteArray item; // of name "valu"; empty for no item
    QString text;
    int64_t integer;
};

} // namespace

// Payloads of 1, 2, 4 or 8 bytes are read as big-endian integers. 6 bytes are read from the third
// byte: 00 05 00 0C gives 0x0005000C = 327692. 3 bytes give 0. An integer of -1 is shown as empty
// text. The 8-byte 4294967298 is 2^32 + 2.
TEST(Mp4Tag, TextAndIntegerOfAnItem) {
    const std::vector<ValueCase> cases = {
        {"UTF-8 text",
         item("valu", {text("Gr\xC3\xBC\xC3\x9F"
                            "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5")}),
         QStringLiteral("Grüße 日本 🎵"), 0},
        {"1 byte", item("valu", {data(0, "\x07")}), QStringLiteral("7"), 7},
        {"2 bytes", item("valu", {data(21, QByteArray("\x01\x2C", 2))}), QStringLiteral("300"), 300},
        {"4 bytes", item("valu", {data(21, QByteArray("\x00\x02\x30\x51", 4))}), QStringLiteral("143441"),
         143441},
        {"6 bytes", item("valu", {data(0, QByteArray("\x00\x00\x00\x05\x00\x0C", 6))}),
         QStringLiteral("327692"), 0x0005000C},
        {"8 bytes", item("valu", {data(0, QByteArray("\x00\x00\x00\x01\x00\x00\x00\x02", 8))}),
         QStringLiteral("4294967298"), 0x100000002LL},
        {"8 bytes reading -1", item("valu", {data(0, QByteArray(8, '\xFF'))}), QString(), -1},
        {"3 bytes", item("valu", {data(0, QByteArray("\x01\x02\x03", 3))}), QStringLiteral("0"), 0},
        {"JPEG picture of 4 bytes", item("valu", {data(13, QByteArray("\xFF\xD8\xFF\xE0", 4))}),
         QStringLiteral("0"), 0},
        {"PNG picture of 6 bytes", item("valu", {data(14, QByteArray("\x89PNG\r\n", 6))}), QString(), -1},
        {"empty text", item("valu", {data(1, {})}), QString(), 0},
        {"item without data", item("valu", {}), QString(), 0},
        {"no item", QByteArray(), QString(), 0},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        Mp4Tag tag;
        loadItems(tag,
                  c.item.isEmpty() ? QList<QByteArray>{kFiller()} : QList<QByteArray>{c.item, kFiller()});
        EXPECT_EQ(tag.getText(QStringLiteral("valu")), c.text);
        // getInteger takes an AtomName, whereas getText takes the text of the name.
        EXPECT_EQ(tag.getInteger(AtomName::of("valu")), c.integer);
        EXPECT_EQ(tag.getText(QStringLiteral("fill")), QStringLiteral("after")); // reading went on
    }
}

// The same payload gives a different value by read width. 80 01 is 0x80 as 8 bits, 0x8001 as 16
// bits, and true as bool because it is not zero.
TEST(Mp4Tag, FixedWidthReads) {
    Mp4Tag tag;
    loadItems(tag, {item("int8", {data(21, QByteArray("\x80\x01", 2))}),
                    item("i32s", {data(0, QByteArray("\x00\x05", 2))}),
                    item("i48x", {data(0, QByteArray("\x12\x34\x89\xAB\xCD\xEF\x55", 7))}),
                    item("i64x", {data(21, QByteArray("\x80\x00\x00\x01\x00\x00\x00\x02", 8))}),
                    item("text", {text("12345678")})});
    EXPECT_EQ(tag.getInteger8(QStringLiteral("int8")), 0x80);
    EXPECT_EQ(tag.getInteger16(QStringLiteral("int8")), 0x8001);
    EXPECT_TRUE(tag.getBool(QStringLiteral("int8")));
    // Only an exact 4-byte payload is swapped from big-endian.
    EXPECT_EQ(tag.getInteger32(QStringLiteral("i32s")), 0x0500u);

    uint32_t low = 7;
    uint16_t hiWord = 7;
    // The first six of the seven bytes are read: 12 34 becomes the high word and 89 AB CD EF the
    // low part. The seventh byte is ignored.
    EXPECT_EQ(tag.getInteger48(QStringLiteral("i48x"), low, hiWord), 0x123489ABCDEFLL);
    EXPECT_EQ(low, 0x89ABCDEFu);
    EXPECT_EQ(hiWord, 0x1234);
    uint32_t hiDWord = 7;
    // The high part 0x80000001 sets the top bit, so the signed result is negative.
    EXPECT_EQ(tag.getInteger64(QStringLiteral("i64x"), low, hiDWord), int64_t(0x8000000100000002ULL));
    EXPECT_EQ(low, 2u);
    EXPECT_EQ(hiDWord, 0x80000001u);

    // Integer reads refuse items that are not integers, and absent ones.
    for (const QString &name : {QStringLiteral("text"), QStringLiteral("none")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(tag.getInteger8(name), 0);
        EXPECT_EQ(tag.getInteger16(name), 0);
        EXPECT_EQ(tag.getInteger32(name), 0u);
        EXPECT_FALSE(tag.getBool(name));
        EXPECT_EQ(tag.getInteger48(name, low, hiWord), -1);
        EXPECT_EQ(low, 0u);
        EXPECT_EQ(tag.getInteger64(name, low, hiDWord), -1);
    }
}

namespace {

// trkn and disk get the same payload and type, so each case checks both getters against the same
// numbers.
struct PairCase {
    const char *what;
    QByteArray payload; // null for no item
    uint32_t type;
    uint16_t number;
    uint16_t total;
};

} // namespace

// The pair layout is two skipped bytes, then the number, then the total, each 16-bit big-endian:
// 00 00 01 2C 03 E8 gives 300 and 1000. A payload too short for a field leaves it 0. A text item
// gives 0 for both.
TEST(Mp4Tag, TrackAndDiscNumbers) {
    const std::vector<PairCase> cases = {
        {"number and total", QByteArray("\x00\x00\x00\x05\x00\x0C\x00\x00", 8), 0, 5, 12},
        {"large numbers", QByteArray("\x00\x00\x01\x2C\x03\xE8", 6), 21, 300, 1000},
        {"4 bytes: total missing", QByteArray("\x00\x00\x00\x05", 4), 0, 5, 0},
        {"2 bytes: both missing", QByteArray("\x00\x00", 2), 0, 0, 0},
        {"text item", QByteArray("5/12"), 1, 0, 0},
        {"no item", QByteArray(), 0, 0, 0},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> items{kFiller()};
        // isNull rather than isEmpty, because only QByteArray() means no item. "5/12" and the two
        // zero bytes are real payloads.
        if (!c.payload.isNull())
            items << item("trkn", {data(c.type, c.payload)}) << item("disk", {data(c.type, c.payload)});
        Mp4Tag tag;
        loadItems(tag, items);
        EXPECT_EQ(tag.getTrack(), c.number);
        EXPECT_EQ(tag.getTotalTracks(), c.total);
        EXPECT_EQ(tag.getDisc(), c.number);
        EXPECT_EQ(tag.getTotalDiscs(), c.total);
    }
}

namespace {

struct NamedValueCase {
    const char *what;
    std::optional<QByteArray> payload; // of the numeric item; none for no item
    std::optional<QByteArray> text;    // of the text item ("©gen"), when the case has one
    QString expected;
};

// The text item is placed before the numeric one. Any preference the getter shows therefore comes
// from the kind of item, not from the order.
QList<QByteArray> namedValueItems(const char (&id)[5], uint32_t type, const NamedValueCase &c) {
    QList<QByteArray> items{kFiller()};
    if (c.text)
        items << item("\xA9gen", {text(*c.text)});
    if (c.payload)
        items << item(QByteArray(id, 4), {data(type, *c.payload)});
    return items;
}

} // namespace

// The gnre value indexes GenreNames directly, so 18 is Rock. A value of 0 or above 148 falls back
// to the ©gen text. 65535 with no text gives empty. A usable number wins even when text is
// present.
TEST(Mp4Tag, GenreFromNumberOrText) {
    const std::vector<NamedValueCase> cases = {
        {"gnre 18", QByteArray("\x00\x12", 2), std::nullopt, QStringLiteral("Rock")},
        {"gnre 1", QByteArray("\x00\x01", 2), std::nullopt, QStringLiteral("Blues")},
        {"gnre 41", QByteArray("\x00\x29", 2), std::nullopt, QStringLiteral("AlternRock")},
        {"gnre 86", QByteArray("\x00\x56", 2), std::nullopt, QStringLiteral("Bebob")},
        {"gnre 124", QByteArray("\x00\x7C", 2), std::nullopt, QStringLiteral("A capella")},
        {"gnre 145", QByteArray("\x00\x91", 2), std::nullopt, QStringLiteral("Trash Metal")},
        {"gnre 148, the last", QByteArray("\x00\x94", 2), std::nullopt, QStringLiteral("SynthPop")},
        {"gnre wins over text", QByteArray("\x00\x12", 2), QByteArray("Other"), QStringLiteral("Rock")},
        {"gnre 0 falls back to text", QByteArray("\x00\x00", 2), QByteArray("Chiptune"),
         QStringLiteral("Chiptune")},
        {"gnre 149 falls back to text", QByteArray("\x00\x95", 2), QByteArray("Chiptune"),
         QStringLiteral("Chiptune")},
        {"gnre 65535 without text", QByteArray("\xFF\xFF", 2), std::nullopt, QString()},
        {"text only", std::nullopt, QByteArray("M\xC3\xBAsica"), QStringLiteral("Música")},
        {"neither", std::nullopt, std::nullopt, QString()},
    };
    for (const NamedValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        Mp4Tag tag;
        loadItems(tag, namedValueItems("gnre", 0, c));
        EXPECT_EQ(tag.getGenre(), c.expected);
    }
}

// stik is read from one or two bytes. Both 0 and 9 name Movie. A value with no name, such as 3,
// gives empty text.
TEST(Mp4Tag, MediaType) {
    const std::vector<NamedValueCase> cases = {
        {"1 byte, as writers store it", QByteArray("\x01", 1), std::nullopt, QStringLiteral("Music")},
        {"2 bytes", QByteArray("\x00\x02", 2), std::nullopt, QStringLiteral("Audiobook")},
        {"0", QByteArray("\x00", 1), std::nullopt, QStringLiteral("Movie")},
        {"9", QByteArray("\x09", 1), std::nullopt, QStringLiteral("Movie")},
        {"6", QByteArray("\x06", 1), std::nullopt, QStringLiteral("Music Video")},
        {"10", QByteArray("\x0A", 1), std::nullopt, QStringLiteral("TV Show")},
        {"11", QByteArray("\x0B", 1), std::nullopt, QStringLiteral("Booklet")},
        {"14", QByteArray("\x0E", 1), std::nullopt, QStringLiteral("Ringtone")},
        {"unnamed value", QByteArray("\x03", 1), std::nullopt, QString()},
        {"no item", std::nullopt, std::nullopt, QString()},
    };
    for (const NamedValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        Mp4Tag tag;
        loadItems(tag, namedValueItems("stik", 21, c));
        EXPECT_EQ(tag.getMediaType(), c.expected);
    }
}

// The 4-byte value names a country for every number from 143441 to 143462. A number outside the
// table is shown as decimal text, and 0 gives empty.
TEST(Mp4Tag, PurchaseCountry) {
    const std::vector<NamedValueCase> cases = {
        {"first", be32(143441), std::nullopt, QStringLiteral("United States")},
        {"middle", be32(143459), std::nullopt, QStringLiteral("Switzerland")},
        {"last", be32(143462), std::nullopt, QStringLiteral("Japan")},
        {"unknown", be32(143463), std::nullopt, QStringLiteral("143463")},
        {"zero", be32(0), std::nullopt, QString()},
        {"no item", std::nullopt, std::nullopt, QString()},
    };
    for (const NamedValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        Mp4Tag tag;
        loadItems(tag, namedValueItems("sfID", 21, c));
        EXPECT_EQ(tag.getPurchaseCountry(), c.expected);
    }
}

// Index 0 is empty so gnre numbers can index the table without subtracting one. Every index from 1
// to GenreNamesCount - 1 must hold a name.
TEST(Mp4Tag, GenreTableLayout) {
    EXPECT_STREQ(GenreNames[0], "");
    EXPECT_STREQ(GenreNames[18], "Rock");      // genre 17
    EXPECT_STREQ(GenreNames[80], "Hard Rock"); // last of the original 80
    EXPECT_STREQ(GenreNames[81], "Folk");      // first extension
    EXPECT_STREQ(GenreNames[148], "SynthPop");
    for (int i = 1; i < GenreNamesCount; ++i)
        EXPECT_STRNE(GenreNames[i], "") << i;
}

// fromText keeps the low byte of each of the first four UTF-16 units and pads short text with
// NULs, so Ł (U+0141) becomes 'A'.
TEST(Mp4Tag, AtomNames) {
    EXPECT_EQ(AtomName::fromText(QStringLiteral("©nam")), AtomName::of("\xA9nam"));
    EXPECT_EQ(AtomName::fromText(QStringLiteral("ab")), AtomName::of("ab\0\0"));
    EXPECT_EQ(AtomName::fromText(QStringLiteral("Łabcde")), AtomName::of("Aabc")); // U+0141 cut to 0x41
    EXPECT_EQ(AtomName::of("\xA9"
                           "ART")
                  .toText(),
              QStringLiteral("©ART"));
    EXPECT_EQ(AtomName::of("covr").toBytes(), QByteArray("covr"));

    EXPECT_TRUE(AtomName::of("\xA9nam") == QStringLiteral("©nam"));
    // == compares only as many units as the text has, so a three-unit prefix matches.
    EXPECT_TRUE(AtomName::of("\xA9nam") == QStringLiteral("©na")); // compares the text's units only
    EXPECT_FALSE(AtomName::of("\xA9nam") == QStringLiteral("©nab"));
    // U+01A9 has the low byte 0xA9 yet does not match, so == compares the whole unit, not only its
    // low byte.
    EXPECT_FALSE(AtomName::of("\xA9nam") == QString(QChar(0x01A9)) + QStringLiteral("nam"));
    EXPECT_NE(AtomName::of("\xA9nam"), AtomName::of("\xA9nan"));

    Mp4Tag tag;
    // The searched item is second, so findAtom must look past index 0. "nam" fails because its
    // first unit is compared with 0xA9.
    loadItems(tag, {kFiller(), item("\xA9nam", {text("x")})});
    EXPECT_EQ(tag.findAtom(QStringLiteral("©nam")), tag.findAtom(AtomName::of("\xA9nam")));
    EXPECT_EQ(tag.findAtom(QStringLiteral("©nam")), tag.m_atoms[1].get());
    EXPECT_EQ(tag.findAtom(QStringLiteral("nam")), nullptr);
}
