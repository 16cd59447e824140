/*
 * Tests Id3v2Tag's frame-body encoders and decoders by comparing the m_stream bytes of frames with
 * hand-written bodies. A setter called with a frame ID replaces the body of the matching frame, or
 * appends a frame when there is none. A setter called with an index works only on frames that
 * already exist, and no getter adds a frame. A table checks the remaining setters byte by byte,
 * and a round-trip test reads values back through the matching getters and find-by-description
 * lookups. A decoding table puts raw bodies in each text encoding into a frame and reads them with
 * getUnicodeText.
 */
#include "tags/Id3v2Tag.h"

#include "Id3v2Bytes.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace id3bytes;

namespace {

// Three-letter language code for the comment, lyrics and content setters; the expected bodies show
// it as the three bytes right after the encoding byte.
const LanguageId Eng = LanguageId::fromText(QStringLiteral("eng"));

// Returns the body of the frame at the index frameExists gives, or an empty array when that index
// is negative because no frame has the ID.
QByteArray bodyOf(const Id3v2Tag &tag, const char *id) {
    const int i = tag.frameExists(QString::fromLatin1(id));
    return i < 0 ? QByteArray() : tag.m_frames[i].m_stream;
}

} // namespace

// ---- The three encoders the tag copy uses, byte by byte ----

TEST(Id3v2FrameContent, UnicodeTextOnAnEmptyTagAppendsOneFrame) {
    Id3v2Tag tag;
    // Setting by ID on a tag that has no TIT2 frame appends a frame instead of failing. Even an
    // empty QString gives a full five-byte body.
    ASSERT_TRUE(tag.setUnicodeText("TIT2", QString()));
    ASSERT_EQ(tag.frameCount(), 1);
    EXPECT_EQ(tag.m_frames[0].m_id.toString(), QStringLiteral("TIT2"));
    EXPECT_EQ(tag.m_frames[0].m_stream, bytes("\x01"      // encoding: UTF-16 with byte-order mark
                                              "\xFF\xFE"  // mark: little-endian
                                              "\x00\x00", // terminator
                                              5));
}

TEST(Id3v2FrameContent, UnicodeTextWritesSurrogatePairsAndReplacesTheFirstFrame) {
    Id3v2Tag tag;
    tag.setUnicodeText("TIT2", QStringLiteral("first"));
    // A second TIT2 frame with an empty body; the setter below must overwrite only the first frame
    // and leave this one empty.
    tag.addFrame(QStringLiteral("TIT2"));
    // U+1F3B5 lies outside the 16-bit range, so UTF-16 needs the surrogate pair D83C DFB5. The
    // encoding byte, the mark, 'a', the pair and the terminator give 1 + 2 + 2 + 4 + 2 = 11 bytes.
    ASSERT_TRUE(tag.setUnicodeText("TIT2", QString::fromUtf8("a\xF0\x9F\x8E\xB5"))); // U+1F3B5
    EXPECT_EQ(tag.frameTypeCount(QStringLiteral("TIT2")), 2);
    EXPECT_EQ(tag.m_frames[0].m_stream, bytes("\x01\xFF\xFE"
                                              "a\x00"
                                              "\x3C\xD8\xB5\xDF" // D83C DFB5, each unit little-endian
                                              "\x00\x00",
                                              11));
    EXPECT_TRUE(tag.m_frames[1].m_stream.isEmpty());
    // The getter by ID returns the text of the first frame, not the empty second one.
    EXPECT_EQ(tag.getUnicodeText("TIT2"), QString::fromUtf8("a\xF0\x9F\x8E\xB5"));
}

TEST(Id3v2FrameContent, UnicodeComment) {
    Id3v2Tag tag;
    // An empty description is still written with its own mark and terminator, so the body is 1 + 3
    // + 4 + 2 + 6 + 2 = 18 bytes.
    ASSERT_TRUE(tag.setUnicodeComment("COMM", QStringLiteral("abc"), Eng, QString()));
    EXPECT_EQ(bodyOf(tag, "COMM"), bytes("\x01"             // encoding
                                         "eng"              // language
                                         "\xFF\xFE\x00\x00" // empty description
                                         "\xFF\xFE"         // comment: mark,
                                         "a\x00"
                                         "b\x00"
                                         "c\x00"     // UTF-16LE units,
                                         "\x00\x00", // terminator
                                         18));
    LanguageId language;
    QString description;
    // The comment text is the return value; language and description come back through the out
    // parameters.
    EXPECT_EQ(tag.getUnicodeComment("COMM", language, description), QStringLiteral("abc"));
    EXPECT_EQ(language, Eng);
    EXPECT_TRUE(description.isEmpty());
}

TEST(Id3v2FrameContent, UnicodeCoverPictureFromStream) {
    Id3v2Tag tag;
    // A 13-byte buffer: the eight-byte PNG signature followed by "-rest". Only the bytes matter
    // here, not whether they form an image.
    QByteArray png("\x89PNG\r\n\x1A\n-rest", 13);
    QBuffer stream(&png);
    stream.open(QIODevice::ReadOnly);
    stream.seek(5); // the whole stream is copied, wherever it stands
    // The final 3 is the picture-type byte, written right after the terminator of the MIME type.
    ASSERT_TRUE(
        tag.setUnicodeCoverPictureFromStream("APIC", QString(), stream, QStringLiteral("image/png"), 3));
    const QByteArray body = bodyOf(tag, "APIC");
    // Encoding byte, "image/png" (9), its terminator, the type byte, the empty UTF-16 description
    // (4), then all 13 picture bytes: 1 + 9 + 1 + 1 + 4 + 13 = 29.
    EXPECT_EQ(body.size(), 1 + 9 + 1 + 1 + 4 + png.size());
    EXPECT_EQ(body, bytes("\x01"              // encoding of the description
                          "image/png\x00"     // MIME type, single bytes, terminated
                          "\x03"              // picture type: front cover
                          "\xFF\xFE\x00\x00", // empty description
                          16) +
                        png);

    QByteArray picture;
    QString mime, description;
    int type = -1;
    // The getter splits the body back into picture bytes, MIME type, description and picture type.
    ASSERT_TRUE(tag.getUnicodeCoverPictureStream("APIC", picture, mime, description, type));
    EXPECT_EQ(picture, png);
    EXPECT_EQ(mime, QStringLiteral("image/png"));
    EXPECT_EQ(type, 3);
}

TEST(Id3v2FrameContent, SettersReplaceBodyKeepIdentityAndDropTransformMarks) {
    Id3v2Tag tag;
    tag.addFrame(QStringLiteral("TIT2"));
    // The reference stays valid only while m_frames does not grow; the index form used below never
    // appends.
    Id3v2Frame &f = tag.m_frames[0];
    f.m_stream = QByteArray("compressed?");
    // These flags describe how m_stream was transformed. They stop being true once a plain body is
    // written, so the test expects the setter to clear them.
    f.m_compressed = f.m_dataLengthIndicator = f.m_unsynchronised = true;
    // These flags and the group identifier have nothing to do with how the body is encoded, so the
    // setter must keep them.
    f.m_readOnly = f.m_groupingIdentity = true;
    f.m_groupIdentifier = 7;
    // The index form sets frame 0 by its position, not by its ID.
    ASSERT_TRUE(tag.setUnicodeText(0, QStringLiteral("x")));
    EXPECT_FALSE(f.m_compressed || f.m_dataLengthIndicator || f.m_unsynchronised);
    EXPECT_TRUE(f.m_readOnly && f.m_groupingIdentity);
    EXPECT_EQ(f.m_groupIdentifier, 7);
}

TEST(Id3v2FrameContent, IndexFormFailsOutsideTheListAndChangesNothing) {
    Id3v2Tag tag;
    tag.setUnicodeText("TIT2", QStringLiteral("t"));
    // Index 1 is one past the only frame; the index form fails instead of appending.
    EXPECT_FALSE(tag.setUnicodeText(1, QStringLiteral("x")));
    // A negative index fails the same way and adds no frame.
    EXPECT_FALSE(tag.setUnicodeComment(-1, QStringLiteral("x"), Eng, QString()));
    EXPECT_EQ(tag.frameCount(), 1);
    EXPECT_EQ(tag.getUnicodeText(1), QString());
    // A getter asked for a missing ID returns an empty string.
    EXPECT_EQ(tag.getUnicodeText("TPE1"), QString());
    EXPECT_EQ(tag.frameCount(), 1); // a getter never appends
}

// ---- Other setters: one row per setter, the body it writes ----

struct SetterCase {
    // Printed by SCOPED_TRACE so that a failing row can be identified.
    const char *name;
    // Runs one setter on a fresh tag and returns its success flag.
    std::function<bool(Id3v2Tag &)> set;
    // The exact body expected in the tag's only frame after the setter has run.
    QByteArray body;
};

TEST(Id3v2FrameContent, OtherSettersWriteTheirBodies) {
    // One character whose Latin-1 form (E9) and UTF-8 form (C3 A9) differ, so each row shows which
    // encoding its setter chose.
    const QString ae = QString::fromUtf8("\xC3\xA9"); // é
    // Rows without a comment of their own: POPM leaves out a counter of 0 and writes rating 196 as
    // C4. A counter of 258 becomes four big-endian bytes, 00 00 01 02, and PCNT is big-endian too.
    // TCOL writes each colour little-endian, so 0x00112233 becomes 33 22 11 00. TLEN and SEFC
    // write Latin-1 digits with no terminator, but the TDRC time gets one.
    const SetterCase cases[] = {
        {"SetText", [&](Id3v2Tag &t) { return t.setText("TIT2", ae); }, bytes("\x00\xE9\x00", 3)},
        {"SetRawText", [](Id3v2Tag &t) { return t.setRawText("TIT2", QStringLiteral("ab")); },
         bytes("\x00"
               "ab\x00",
               4)},
        {"SetUTF8Text", [&](Id3v2Tag &t) { return t.setUTF8Text("TIT2", ae); }, bytes("\x03\xC3\xA9\x00", 4)},
        {"SetUnicodeTextMultiple",
         [](Id3v2Tag &t) {
             // The values share one mark at the start, and each value is followed by a two-byte
             // terminator, so "a" and "b" give 3 + 4 + 4 = 11 bytes.
             return t.setUnicodeTextMultiple("TPE1", {QStringLiteral("a"), QStringLiteral("b")});
         },
         bytes("\x01\xFF\xFE"
               "a\x00\x00\x00"
               "b\x00\x00\x00",
               11)},
        {"SetContent",
         [](Id3v2Tag &t) { return t.setContent("COMM", QStringLiteral("c"), Eng, QStringLiteral("d")); },
         bytes("\x00"
               "eng"
               "d\x00"
               "c\x00",
               8)},
        {"SetUTF8Content", [&](Id3v2Tag &t) { return t.setUTF8Content("USLT", ae, Eng, QString()); },
         bytes("\x03"
               "eng"
               "\x00"
               "\xC3\xA9\x00",
               8)},
        {"SetUnicodeLyrics",
         [](Id3v2Tag &t) { return t.setUnicodeLyrics("USLT", QStringLiteral("l"), Eng, QString()); },
         bytes("\x01"
               "eng"
               "\xFF\xFE\x00\x00"
               "\xFF\xFE"
               "l\x00\x00\x00",
               14)},
        {"SetURL", [](Id3v2Tag &t) { return t.setURL("WOAR", QStringLiteral("http://a")); },
         QByteArray("http://a")},
        {"SetUserDefinedURLLink",
         [](Id3v2Tag &t) {
             // Plain WXXX: the Latin-1 description and its terminator, then the URL with no
             // terminator, 4 bytes in all.
             return t.setUserDefinedURLLink("WXXX", QStringLiteral("u"), QStringLiteral("d"));
         },
         bytes("\x00"
               "d\x00"
               "u",
               4)},
        {"SetUTF8UserDefinedURLLink",
         [](Id3v2Tag &t) {
             // The UTF-8 variant differs from the plain one only in encoding byte 3 and a
             // terminator after the URL.
             return t.setUTF8UserDefinedURLLink("WXXX", QStringLiteral("u"), QStringLiteral("d"));
         },
         bytes("\x03"
               "d\x00"
               "u\x00",
               5)},
        {"SetUnicodeUserDefinedURLLink",
         [](Id3v2Tag &t) {
             // Only the description is UTF-16, with mark and terminator; the URL stays single
             // bytes with no terminator: 1 + 2 + 4 + 1 = 8.
             return t.setUnicodeUserDefinedURLLink("WXXX", QStringLiteral("u"), QStringLiteral("d"));
         },
         bytes("\x01"
               "\xFF\xFE"
               "d\x00\x00\x00"
               "u",
               8)},
        {"SetUserDefinedTextInformation",
         [](Id3v2Tag &t) {
             // TXXX writes the description first and the value second, each in Latin-1 with a
             // terminator.
             return t.setUserDefinedTextInformation("TXXX", QStringLiteral("d"), QStringLiteral("v"));
         },
         bytes("\x00"
               "d\x00"
               "v\x00",
               5)},
        {"SetUTF8UserDefinedTextInformation",
         [](Id3v2Tag &t) {
             // Same layout as the row above but with encoding byte 3; for ASCII text, every byte
             // after it is the same.
             return t.setUTF8UserDefinedTextInformation("TXXX", QStringLiteral("d"), QStringLiteral("v"));
         },
         bytes("\x03"
               "d\x00"
               "v\x00",
               5)},
        {"SetUnicodeUserDefinedTextInformationMultiple",
         [](Id3v2Tag &t) {
             // The description and each of the two values carry their own mark and terminator: 1 +
             // 3 × 6 = 19 bytes.
             return t.setUnicodeUserDefinedTextInformationMultiple(
                 "TXXX", QStringLiteral("d"), {QStringLiteral("1"), QStringLiteral("2")});
         },
         bytes("\x01"
               "\xFF\xFE"
               "d\x00\x00\x00"
               "\xFF\xFE"
               "1\x00\x00\x00"
               "\xFF\xFE"
               "2\x00\x00\x00",
               19)},
        {"SetUnicodeListFrame",
         [](Id3v2Tag &t) { return t.setUnicodeListFrame("TIPL", {QStringLiteral("mix=A")}); },
         bytes("\x01\xFF\xFE"
               "m\x00i\x00x\x00\x00\x00"
               "A\x00\x00\x00",
               15)},
        {"SetTime",
         [](Id3v2Tag &t) { return t.setTime("TDRC", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))); },
         QByteArray("\x00"
                    "2024-03-05T07:08:09",
                    20) +
             '\0'},
        {"SetTLEN", [](Id3v2Tag &t) { return t.setTLEN("TLEN", 183500); },
         bytes("\x00"
               "183500",
               7)},
        {"SetPlayCount", [](Id3v2Tag &t) { return t.setPlayCount("PCNT", 0x01020304); },
         bytes("\x01\x02\x03\x04", 4)},
        {"SetPopularimeter, counter 0 left out",
         [](Id3v2Tag &t) { return t.setPopularimeter("POPM", QStringLiteral("a@b"), 196, 0); },
         bytes("a@b\x00\xC4", 5)},
        {"SetPopularimeter with counter",
         [](Id3v2Tag &t) { return t.setPopularimeter("POPM", QStringLiteral("a@b"), 1, 258); },
         bytes("a@b\x00\x01"
               "\x00\x00\x01\x02",
               9)},
        {"SetUFID",
         [](Id3v2Tag &t) { return t.setUFID("UFID", QStringLiteral("o"), QByteArray("\x01\x00", 2)); },
         bytes("o\x00\x01\x00", 4)},
        {"SetAlbumColors", [](Id3v2Tag &t) { return t.setAlbumColors("TCOL", 0x00112233, 0xAABBCCDD); },
         bytes("\x33\x22\x11\x00\xDD\xCC\xBB\xAA", 8)},
        {"SetSEFC", [](Id3v2Tag &t) { return t.setSEFC("SEFC", 44100); },
         bytes("\x00"
               "44100",
               6)},
        {"SetSEBR", [](Id3v2Tag &t) { return t.setSEBR("SEBR", QStringLiteral("~128")); },
         bytes("\x00\x00\x00\x00\x00\x00\x00\x80\x06\x40"
               "~",
               11)}, // 128 = 1.0 x 2^7
        {"SetSampleCache", [](Id3v2Tag &t) { return t.setSampleCache("SECA", QByteArray("\x00\x01", 2)); },
         bytes("\x00\x01", 2)},
    };
    // Each row starts from an empty tag, so its setter must append exactly one frame.
    for (const SetterCase &c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Tag tag;
        ASSERT_TRUE(c.set(tag));
        ASSERT_EQ(tag.frameCount(), 1);
        // Comparing hex strings makes a mismatch print readable bytes instead of raw binary.
        EXPECT_EQ(tag.m_frames[0].m_stream.toHex(' ').toStdString(), c.body.toHex(' ').toStdString());
    }
}

// ---- Getters read back what the setters wrote ----

TEST(Id3v2FrameContent, GettersReadBackTheSetters) {
    Id3v2Tag tag;
    // The euro sign is outside Latin-1, so only a Unicode encoding can hold this text.
    const QString text = QString::fromUtf8("Ünïcode \xE2\x82\xAC");
    tag.setUnicodeTextMultiple("TPE1", {QStringLiteral("A"), text});
    QStringList list;
    ASSERT_TRUE(tag.getUnicodeTextMultiple("TPE1", list));
    EXPECT_EQ(list, QStringList({QStringLiteral("A"), text}));
    // The single-text getter joins the values of a multi-value frame with CR LF.
    EXPECT_EQ(tag.getUnicodeText("TPE1"), QStringLiteral("A\r\n") + text);

    tag.setUnicodeCommentByDescription(QStringLiteral("Notes"), Eng, QStringLiteral("one"));
    tag.setUnicodeCommentByDescription(QStringLiteral("other"), Eng, QStringLiteral("two"));
    tag.setUnicodeCommentByDescription(QStringLiteral("NOTES"), Eng, QStringLiteral("three"));
    // Descriptions are matched without regard to case: "NOTES" replaced the "Notes" comment, so
    // only two COMM frames exist.
    EXPECT_EQ(tag.frameTypeCount(QStringLiteral("COMM")), 2);
    LanguageId language;
    QString comment;
    // Index 1 counts the TPE1 frame at index 0; the replaced comment kept its position, and its
    // text is now the latest one.
    EXPECT_EQ(tag.findUnicodeCommentByDescription(QStringLiteral("notes"), language, comment), 1);
    EXPECT_EQ(comment, QStringLiteral("three"));

    tag.setUnicodeUserDefinedURLLinkByDescription(QStringLiteral("home"), QStringLiteral("http://x"));
    QString url;
    // The URL lookup by description also ignores case.
    EXPECT_GE(tag.findUnicodeUserDefinedURLLinkByDescription(QStringLiteral("Home"), url), 0);
    EXPECT_EQ(url, QStringLiteral("http://x"));

    tag.setUnicodeTXXXByDescriptionMultiple(QStringLiteral("k"),
                                            {QStringLiteral("v1"), QStringLiteral("v2")});
    // Multiple TXXX values come back joined with CR LF, the same way as from getUnicodeText.
    EXPECT_EQ(tag.findTXXXByDescription(QStringLiteral("K")), QStringLiteral("v1\r\nv2"));
    // Only one TXXX frame exists, so the lookup by description and frameExists must return the
    // same index.
    EXPECT_EQ(tag.findCustomFrame(QStringLiteral("TXXX"), QStringLiteral("k")),
              tag.frameExists(QStringLiteral("TXXX")));

    tag.setUnicodeListFrame("TIPL", {QStringLiteral("mix=A"), QStringLiteral("prod=B")});
    ASSERT_TRUE(tag.getUnicodeListFrame("TIPL", list));
    EXPECT_EQ(list, QStringList({QStringLiteral("mix=A"), QStringLiteral("prod=B")}));

    const QDateTime when(QDate(1999, 12, 31), QTime(23, 59, 58));
    tag.setTime("TDRC", when);
    QDateTime back;
    ASSERT_TRUE(tag.getTime("TDRC", back));
    // The round trip keeps the time to the second, using the yyyy-MM-ddTHH:mm:ss text seen in the
    // table.
    EXPECT_EQ(back, when);

    // 70000 is larger than 16 bits can hold, so the counter must keep more than two bytes.
    tag.setPopularimeterByEmail(QStringLiteral("me@x"), 255, 70000);
    uint8_t rating = 0;
    uint32_t counter = 0;
    EXPECT_GE(tag.findPopularimeter(QStringLiteral("me@x"), rating, counter), 0);
    EXPECT_EQ(rating, 255);
    EXPECT_EQ(counter, 70000u);

    tag.setUFIDByOwnerIdentifier(QStringLiteral("owner"), QByteArray("id-1"));
    QByteArray identifier;
    EXPECT_GE(tag.findUFIDByOwnerIdentifier(QStringLiteral("owner"), identifier), 0);
    EXPECT_EQ(identifier, QByteArray("id-1"));

    tag.setPlayCount("PCNT", 12345);
    EXPECT_EQ(tag.getPlayCount("PCNT"), 12345u);
    uint32_t title = 0, textColor = 0;
    tag.setAlbumColors("TCOL", 1, 2);
    ASSERT_TRUE(tag.getAlbumColors("TCOL", title, textColor));
    // Checks both out values at once: 1 + 2 × 10 = 21 holds for title 1 and text colour 2.
    EXPECT_EQ(title + textColor * 10, 21u);
    tag.setSEBR("SEBR", QStringLiteral("~192.5"));
    // The numeric getter drops the tilde and keeps the fraction; the string getter returns the
    // text exactly as it was set.
    EXPECT_DOUBLE_EQ(tag.getSEBR("SEBR"), 192.5);
    EXPECT_EQ(tag.getSEBRString("SEBR"), QStringLiteral("~192.5"));
    tag.setSEFC("SEFC", 1234567);
    EXPECT_EQ(tag.getSEFC("SEFC"), 1234567);
}

TEST(Id3v2FrameContent, CoverPictureFromFileFailsWhenTheFileCannotBeOpened) {
    Id3v2Tag tag;
    // A file that cannot be opened makes the setter fail before any frame is appended.
    EXPECT_FALSE(tag.setUnicodeCoverPictureFromFile("APIC", QString(), QStringLiteral("/nonexistent/x.png"),
                                                    QStringLiteral("image/png"), 3));
    EXPECT_EQ(tag.frameCount(), 0);
}

// ---- Reading text in every encoding ----

TEST(Id3v2FrameContent, TextDecoding) {
    const struct {
        const char *name;
        // The raw frame body, starting with an encoding byte when it has one.
        QByteArray body;
        // The text getUnicodeText must return; empty for a body it has to reject.
        QString text;
    } cases[] = {
        {"Latin-1",
         bytes("\x00"
               "caf\xE9",
               5),
         QString::fromUtf8("caf\xC3\xA9")},
        {"UTF-16 little-endian mark",
         bytes("\x01\xFF\xFE"
               "h\x00i\x00",
               7),
         QStringLiteral("hi")},
        {"UTF-16 big-endian mark",
         bytes("\x01\xFE\xFF"
               "\x00h\x00i",
               7),
         QStringLiteral("hi")},
        {"UTF-16 without mark is no text",
         bytes("\x01"
               "h\x00i\x00",
               5),
         QString()},
        {"UTF-16BE without mark",
         bytes("\x02"
               "\x00h\x00i\x00\x00",
               7),
         QStringLiteral("hi")},
        {"UTF-8",
         bytes("\x03"
               "\xE2\x82\xAC\x00",
               5),
         QString::fromUtf8("\xE2\x82\xAC")},
        {"terminator between values becomes CR LF",
         bytes("\x03"
               "a\x00"
               "b\x00",
               5),
         QStringLiteral("a\r\nb")},
        {"no encoding byte: the whole body is Latin-1", QByteArray("Text"), QStringLiteral("Text")},
        {"second value keeps the first value's order",
         bytes("\x01\xFE\xFF\x00"
               "a\x00\x00\x00"
               "b",
               9),
         QStringLiteral("a\r\nb")},
    };
    // Each body is put straight into m_frames without a setter, so every case tests decoding
    // alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Tag tag;
        tag.addFrame(QStringLiteral("TIT2"));
        tag.m_frames[0].m_stream = c.body;
        // Encoding 1 needs a mark and gives empty text without one. Encoding 2 is big-endian
        // UTF-16 with no mark, and 3 is UTF-8. A body that starts with something other than an
        // encoding byte is read whole as Latin-1. A later value with no mark of its own uses the
        // byte order of the first value.
        EXPECT_EQ(tag.getUnicodeText(0), c.text);
    }
}
