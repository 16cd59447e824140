#include "tags/Id3v2Tag.h"

#include "Id3v2Bytes.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace id3bytes;

namespace {

const TLanguageID Eng = TLanguageID::fromText(QStringLiteral("eng"));

QByteArray bodyOf(const TID3v2Tag &tag, const char *id) {
    const int i = tag.FrameExists(QString::fromLatin1(id));
    return i < 0 ? QByteArray() : tag.Frames[i].Stream;
}

} // namespace

// ---- The three encoders the tag copy uses, byte by byte ----

TEST(Id3v2FrameContent, UnicodeTextOnAnEmptyTagAppendsOneFrame) {
    TID3v2Tag tag;
    ASSERT_TRUE(tag.SetUnicodeText("TIT2", QString()));
    ASSERT_EQ(tag.FrameCount(), 1);
    EXPECT_EQ(tag.Frames[0].ID.toString(), QStringLiteral("TIT2"));
    EXPECT_EQ(tag.Frames[0].Stream, bytes("\x01"      // encoding: UTF-16 with byte-order mark
                                          "\xFF\xFE"  // mark: little-endian
                                          "\x00\x00", // terminator
                                          5));
}

TEST(Id3v2FrameContent, UnicodeTextWritesSurrogatePairsAndReplacesTheFirstFrame) {
    TID3v2Tag tag;
    tag.SetUnicodeText("TIT2", QStringLiteral("first"));
    tag.AddFrame(QStringLiteral("TIT2"));
    ASSERT_TRUE(tag.SetUnicodeText("TIT2", QString::fromUtf8("a\xF0\x9F\x8E\xB5"))); // U+1F3B5
    EXPECT_EQ(tag.FrameTypeCount(QStringLiteral("TIT2")), 2);
    EXPECT_EQ(tag.Frames[0].Stream, bytes("\x01\xFF\xFE"
                                          "a\x00"
                                          "\x3C\xD8\xB5\xDF" // D83C DFB5, each unit little-endian
                                          "\x00\x00",
                                          11));
    EXPECT_TRUE(tag.Frames[1].Stream.isEmpty());
    EXPECT_EQ(tag.GetUnicodeText("TIT2"), QString::fromUtf8("a\xF0\x9F\x8E\xB5"));
}

TEST(Id3v2FrameContent, UnicodeComment) {
    TID3v2Tag tag;
    ASSERT_TRUE(tag.SetUnicodeComment("COMM", QStringLiteral("abc"), Eng, QString()));
    EXPECT_EQ(bodyOf(tag, "COMM"), bytes("\x01"             // encoding
                                         "eng"              // language
                                         "\xFF\xFE\x00\x00" // empty description
                                         "\xFF\xFE"         // comment: mark,
                                         "a\x00"
                                         "b\x00"
                                         "c\x00"     // UTF-16LE units,
                                         "\x00\x00", // terminator
                                         18));
    TLanguageID language;
    QString description;
    EXPECT_EQ(tag.GetUnicodeComment("COMM", language, description), QStringLiteral("abc"));
    EXPECT_EQ(language, Eng);
    EXPECT_TRUE(description.isEmpty());
}

TEST(Id3v2FrameContent, UnicodeCoverPictureFromStream) {
    TID3v2Tag tag;
    QByteArray png("\x89PNG\r\n\x1A\n-rest", 13);
    QBuffer stream(&png);
    stream.open(QIODevice::ReadOnly);
    stream.seek(5); // the whole stream is copied, wherever it stands
    ASSERT_TRUE(
        tag.SetUnicodeCoverPictureFromStream("APIC", QString(), stream, QStringLiteral("image/png"), 3));
    const QByteArray body = bodyOf(tag, "APIC");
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
    ASSERT_TRUE(tag.GetUnicodeCoverPictureStream("APIC", picture, mime, description, type));
    EXPECT_EQ(picture, png);
    EXPECT_EQ(mime, QStringLiteral("image/png"));
    EXPECT_EQ(type, 3);
}

TEST(Id3v2FrameContent, SettersReplaceBodyKeepIdentityAndDropTransformMarks) {
    TID3v2Tag tag;
    tag.AddFrame(QStringLiteral("TIT2"));
    TID3v2Frame &f = tag.Frames[0];
    f.Stream = QByteArray("compressed?");
    f.Compressed = f.DataLengthIndicator = f.Unsynchronised = true;
    f.ReadOnly = f.GroupingIdentity = true;
    f.GroupIdentifier = 7;
    ASSERT_TRUE(tag.SetUnicodeText(0, QStringLiteral("x")));
    EXPECT_FALSE(f.Compressed || f.DataLengthIndicator || f.Unsynchronised);
    EXPECT_TRUE(f.ReadOnly && f.GroupingIdentity);
    EXPECT_EQ(f.GroupIdentifier, 7);
}

TEST(Id3v2FrameContent, IndexFormFailsOutsideTheListAndChangesNothing) {
    TID3v2Tag tag;
    tag.SetUnicodeText("TIT2", QStringLiteral("t"));
    EXPECT_FALSE(tag.SetUnicodeText(1, QStringLiteral("x")));
    EXPECT_FALSE(tag.SetUnicodeComment(-1, QStringLiteral("x"), Eng, QString()));
    EXPECT_EQ(tag.FrameCount(), 1);
    EXPECT_EQ(tag.GetUnicodeText(1), QString());
    EXPECT_EQ(tag.GetUnicodeText("TPE1"), QString());
    EXPECT_EQ(tag.FrameCount(), 1); // a getter never appends
}

// ---- Other setters: one row per setter, the body it writes ----

struct SetterCase {
    const char *name;
    std::function<bool(TID3v2Tag &)> set;
    QByteArray body;
};

TEST(Id3v2FrameContent, OtherSettersWriteTheirBodies) {
    const QString ae = QString::fromUtf8("\xC3\xA9"); // é
    const SetterCase cases[] = {
        {"SetText", [&](TID3v2Tag &t) { return t.SetText("TIT2", ae); }, bytes("\x00\xE9\x00", 3)},
        {"SetRawText", [](TID3v2Tag &t) { return t.SetRawText("TIT2", QStringLiteral("ab")); },
         bytes("\x00"
               "ab\x00",
               4)},
        {"SetUTF8Text", [&](TID3v2Tag &t) { return t.SetUTF8Text("TIT2", ae); },
         bytes("\x03\xC3\xA9\x00", 4)},
        {"SetUnicodeTextMultiple",
         [](TID3v2Tag &t) {
             return t.SetUnicodeTextMultiple("TPE1", {QStringLiteral("a"), QStringLiteral("b")});
         },
         bytes("\x01\xFF\xFE"
               "a\x00\x00\x00"
               "b\x00\x00\x00",
               11)},
        {"SetContent",
         [](TID3v2Tag &t) { return t.SetContent("COMM", QStringLiteral("c"), Eng, QStringLiteral("d")); },
         bytes("\x00"
               "eng"
               "d\x00"
               "c\x00",
               8)},
        {"SetUTF8Content", [&](TID3v2Tag &t) { return t.SetUTF8Content("USLT", ae, Eng, QString()); },
         bytes("\x03"
               "eng"
               "\x00"
               "\xC3\xA9\x00",
               8)},
        {"SetUnicodeLyrics",
         [](TID3v2Tag &t) { return t.SetUnicodeLyrics("USLT", QStringLiteral("l"), Eng, QString()); },
         bytes("\x01"
               "eng"
               "\xFF\xFE\x00\x00"
               "\xFF\xFE"
               "l\x00\x00\x00",
               14)},
        {"SetURL", [](TID3v2Tag &t) { return t.SetURL("WOAR", QStringLiteral("http://a")); },
         QByteArray("http://a")},
        {"SetUserDefinedURLLink",
         [](TID3v2Tag &t) {
             return t.SetUserDefinedURLLink("WXXX", QStringLiteral("u"), QStringLiteral("d"));
         },
         bytes("\x00"
               "d\x00"
               "u",
               4)},
        {"SetUTF8UserDefinedURLLink",
         [](TID3v2Tag &t) {
             return t.SetUTF8UserDefinedURLLink("WXXX", QStringLiteral("u"), QStringLiteral("d"));
         },
         bytes("\x03"
               "d\x00"
               "u\x00",
               5)},
        {"SetUnicodeUserDefinedURLLink",
         [](TID3v2Tag &t) {
             return t.SetUnicodeUserDefinedURLLink("WXXX", QStringLiteral("u"), QStringLiteral("d"));
         },
         bytes("\x01"
               "\xFF\xFE"
               "d\x00\x00\x00"
               "u",
               8)},
        {"SetUserDefinedTextInformation",
         [](TID3v2Tag &t) {
             return t.SetUserDefinedTextInformation("TXXX", QStringLiteral("d"), QStringLiteral("v"));
         },
         bytes("\x00"
               "d\x00"
               "v\x00",
               5)},
        {"SetUTF8UserDefinedTextInformation",
         [](TID3v2Tag &t) {
             return t.SetUTF8UserDefinedTextInformation("TXXX", QStringLiteral("d"), QStringLiteral("v"));
         },
         bytes("\x03"
               "d\x00"
               "v\x00",
               5)},
        {"SetUnicodeUserDefinedTextInformationMultiple",
         [](TID3v2Tag &t) {
             return t.SetUnicodeUserDefinedTextInformationMultiple(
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
         [](TID3v2Tag &t) { return t.SetUnicodeListFrame("TIPL", {QStringLiteral("mix=A")}); },
         bytes("\x01\xFF\xFE"
               "m\x00i\x00x\x00\x00\x00"
               "A\x00\x00\x00",
               15)},
        {"SetTime",
         [](TID3v2Tag &t) { return t.SetTime("TDRC", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))); },
         QByteArray("\x00"
                    "2024-03-05T07:08:09",
                    20) +
             '\0'},
        {"SetTLEN", [](TID3v2Tag &t) { return t.SetTLEN("TLEN", 183500); },
         bytes("\x00"
               "183500",
               7)},
        {"SetPlayCount", [](TID3v2Tag &t) { return t.SetPlayCount("PCNT", 0x01020304); },
         bytes("\x01\x02\x03\x04", 4)},
        {"SetPopularimeter, counter 0 left out",
         [](TID3v2Tag &t) { return t.SetPopularimeter("POPM", QStringLiteral("a@b"), 196, 0); },
         bytes("a@b\x00\xC4", 5)},
        {"SetPopularimeter with counter",
         [](TID3v2Tag &t) { return t.SetPopularimeter("POPM", QStringLiteral("a@b"), 1, 258); },
         bytes("a@b\x00\x01"
               "\x00\x00\x01\x02",
               9)},
        {"SetUFID",
         [](TID3v2Tag &t) { return t.SetUFID("UFID", QStringLiteral("o"), QByteArray("\x01\x00", 2)); },
         bytes("o\x00\x01\x00", 4)},
        {"SetAlbumColors", [](TID3v2Tag &t) { return t.SetAlbumColors("TCOL", 0x00112233, 0xAABBCCDD); },
         bytes("\x33\x22\x11\x00\xDD\xCC\xBB\xAA", 8)},
        {"SetSEFC", [](TID3v2Tag &t) { return t.SetSEFC("SEFC", 44100); },
         bytes("\x00"
               "44100",
               6)},
        {"SetSEBR", [](TID3v2Tag &t) { return t.SetSEBR("SEBR", QStringLiteral("~128")); },
         bytes("\x00\x00\x00\x00\x00\x00\x00\x80\x06\x40"
               "~",
               11)}, // 128 = 1.0 x 2^7
        {"SetSampleCache", [](TID3v2Tag &t) { return t.SetSampleCache("SECA", QByteArray("\x00\x01", 2)); },
         bytes("\x00\x01", 2)},
    };
    for (const SetterCase &c : cases) {
        SCOPED_TRACE(c.name);
        TID3v2Tag tag;
        ASSERT_TRUE(c.set(tag));
        ASSERT_EQ(tag.FrameCount(), 1);
        EXPECT_EQ(tag.Frames[0].Stream.toHex(' ').toStdString(), c.body.toHex(' ').toStdString());
    }
}

// ---- Getters read back what the setters wrote ----

TEST(Id3v2FrameContent, GettersReadBackTheSetters) {
    TID3v2Tag tag;
    const QString text = QString::fromUtf8("Ünïcode \xE2\x82\xAC");
    tag.SetUnicodeTextMultiple("TPE1", {QStringLiteral("A"), text});
    QStringList list;
    ASSERT_TRUE(tag.GetUnicodeTextMultiple("TPE1", list));
    EXPECT_EQ(list, QStringList({QStringLiteral("A"), text}));
    EXPECT_EQ(tag.GetUnicodeText("TPE1"), QStringLiteral("A\r\n") + text);

    tag.SetUnicodeCommentByDescription(QStringLiteral("Notes"), Eng, QStringLiteral("one"));
    tag.SetUnicodeCommentByDescription(QStringLiteral("other"), Eng, QStringLiteral("two"));
    tag.SetUnicodeCommentByDescription(QStringLiteral("NOTES"), Eng, QStringLiteral("three"));
    EXPECT_EQ(tag.FrameTypeCount(QStringLiteral("COMM")), 2);
    TLanguageID language;
    QString comment;
    EXPECT_EQ(tag.FindUnicodeCommentByDescription(QStringLiteral("notes"), language, comment), 1);
    EXPECT_EQ(comment, QStringLiteral("three"));

    tag.SetUnicodeUserDefinedURLLinkByDescription(QStringLiteral("home"), QStringLiteral("http://x"));
    QString url;
    EXPECT_GE(tag.FindUnicodeUserDefinedURLLinkByDescription(QStringLiteral("Home"), url), 0);
    EXPECT_EQ(url, QStringLiteral("http://x"));

    tag.SetUnicodeTXXXByDescriptionMultiple(QStringLiteral("k"),
                                            {QStringLiteral("v1"), QStringLiteral("v2")});
    EXPECT_EQ(tag.FindTXXXByDescription(QStringLiteral("K")), QStringLiteral("v1\r\nv2"));
    EXPECT_EQ(tag.FindCustomFrame(QStringLiteral("TXXX"), QStringLiteral("k")),
              tag.FrameExists(QStringLiteral("TXXX")));

    tag.SetUnicodeListFrame("TIPL", {QStringLiteral("mix=A"), QStringLiteral("prod=B")});
    ASSERT_TRUE(tag.GetUnicodeListFrame("TIPL", list));
    EXPECT_EQ(list, QStringList({QStringLiteral("mix=A"), QStringLiteral("prod=B")}));

    const QDateTime when(QDate(1999, 12, 31), QTime(23, 59, 58));
    tag.SetTime("TDRC", when);
    QDateTime back;
    ASSERT_TRUE(tag.GetTime("TDRC", back));
    EXPECT_EQ(back, when);

    tag.SetPopularimeterByEmail(QStringLiteral("me@x"), 255, 70000);
    uint8_t rating = 0;
    uint32_t counter = 0;
    EXPECT_GE(tag.FindPopularimeter(QStringLiteral("me@x"), rating, counter), 0);
    EXPECT_EQ(rating, 255);
    EXPECT_EQ(counter, 70000u);

    tag.SetUFIDByOwnerIdentifier(QStringLiteral("owner"), QByteArray("id-1"));
    QByteArray identifier;
    EXPECT_GE(tag.FindUFIDByOwnerIdentifier(QStringLiteral("owner"), identifier), 0);
    EXPECT_EQ(identifier, QByteArray("id-1"));

    tag.SetPlayCount("PCNT", 12345);
    EXPECT_EQ(tag.GetPlayCount("PCNT"), 12345u);
    uint32_t title = 0, textColor = 0;
    tag.SetAlbumColors("TCOL", 1, 2);
    ASSERT_TRUE(tag.GetAlbumColors("TCOL", title, textColor));
    EXPECT_EQ(title + textColor * 10, 21u);
    tag.SetSEBR("SEBR", QStringLiteral("~192.5"));
    EXPECT_DOUBLE_EQ(tag.GetSEBR("SEBR"), 192.5);
    EXPECT_EQ(tag.GetSEBRString("SEBR"), QStringLiteral("~192.5"));
    tag.SetSEFC("SEFC", 1234567);
    EXPECT_EQ(tag.GetSEFC("SEFC"), 1234567);
}

TEST(Id3v2FrameContent, CoverPictureFromFileFailsWhenTheFileCannotBeOpened) {
    TID3v2Tag tag;
    EXPECT_FALSE(tag.SetUnicodeCoverPictureFromFile("APIC", QString(), QStringLiteral("/nonexistent/x.png"),
                                                    QStringLiteral("image/png"), 3));
    EXPECT_EQ(tag.FrameCount(), 0);
}

// ---- Reading text in every encoding ----

TEST(Id3v2FrameContent, TextDecoding) {
    const struct {
        const char *name;
        QByteArray body;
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TID3v2Tag tag;
        tag.AddFrame(QStringLiteral("TIT2"));
        tag.Frames[0].Stream = c.body;
        EXPECT_EQ(tag.GetUnicodeText(0), c.text);
    }
}
