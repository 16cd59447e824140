// The tag copy on MP4 item lists built byte by byte and on small MP3-like files; the tag it writes
// is read back with our own ID3v2 reader (the integration tests read it with mutagen).

#include "tags/TagCopy.h"
#include "config/WebAddresses.h"

#include "tags/Id3v2Tag.h"
#include "tags/Mp4Tag.h"

#include "Mp4BoxBuilder.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp4build;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Passed to addTag and expected back in TSSE.
const QString kSettings = QStringLiteral("-c:a libmp3lame -b:a 128k");

// Two MPEG-1 layer III frame headers and silence: enough to tell the audio from the tag.
QByteArray audioBytes() {
    // Two frames of 4 + 413 = 417 bytes each. The bytes after the tag must equal these exactly.
    QByteArray audio("\xFF\xFB\x90\x64", 4);
    audio += QByteArray(413, '\x55');
    audio += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x00');
    return audio;
}

// The picture is encoded to PNG in memory. Tests compare its decoded pixels, because the stored
// bytes may differ.
QByteArray pngBytes(Qt::GlobalColor color) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Not decoded by the tag copy: only the first two bytes mark a JPEG.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00 not really a picture", 29);
// A GIF signature, which the cover search passes over.
const QByteArray kGif("GIF89a\x01\x00\x01\x00", 10);

QByteArray trkn(uint16_t track, uint16_t total) {
    // Two zero bytes, the track, the total, then two zero bytes, each big-endian: (5, 12) gives 00
    // 00 00 05 00 0C 00 00.
    const char b[8] = {0, 0, char(track >> 8), char(track), char(total >> 8), char(total), 0, 0};
    return item("trkn", {data(0, QByteArray(b, 8))});
}

// One data child per payload, all of the same type, which defaults to 13.
QByteArray covr(const QList<QByteArray> &payloads, uint32_t type = 13) {
    QList<QByteArray> datas;
    for (const QByteArray &p : payloads)
        datas << data(type, p);
    return item("covr", datas);
}

// "TIT2 TENC" as a list.
QStringList ids(const char *spaceSeparated) {
    // Qt::SkipEmptyParts makes "" yield an empty list, which matches a tag with no frames.
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList frameIds(const Id3v2Tag &tag) {
    QStringList ids;
    for (const Id3v2Frame &f : tag.m_frames)
        ids << f.m_id.toString();
    return ids;
}

// The MP4 items copied into a fresh tag.
Id3v2Tag copied(const QList<QByteArray> &items) {
    Mp4Tag source;
    source.loadFromBytes(m4a(items));
    Id3v2Tag tag;
    copyMp4Items(source, tag);
    return tag;
}

// type stays -1 unless the APIC reader sets it.
struct CoverOut {
    QByteArray bytes;
    QString mime;
    int type = -1;
};

CoverOut coverOf(const Id3v2Tag &tag) {
    CoverOut c;
    QString description;
    tag.getUnicodeCoverPictureStream("APIC", c.bytes, c.mime, description, c.type);
    return c;
}

class TagCopyFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The tag FFmpeg puts in front of an MP3: version 2.4, UTF-8 texts.
    static QByteArray ffmpegTag() {
        Id3v2Tag ff;
        ff.m_majorVersion = 4;
        ff.setUTF8Text("TIT2", QStringLiteral("Titel ü"));
        ff.setUTF8Text("TENC", QStringLiteral("old encoder"));
        ff.setUTF8Text("TSSE", QStringLiteral("Lavf59.27.100"));
        ff.setUTF8Text("TPE1", QStringLiteral("Somebody"));
        return ff.render(64);
    }

    // EXPECT rather than ASSERT, so the helper can still return the tag after a failed load.
    Id3v2Tag loaded(const QString &p) {
        Id3v2Tag tag;
        EXPECT_EQ(tag.loadFromFile(p), Id3v2Result::Success);
        return tag;
    }

    // The file's bytes behind its tag.
    QByteArray audioOf(const QString &p) {
        Id3v2Tag tag;
        tag.loadFromFile(p);
        return readAll(p).mid(tag.m_size);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(TagCopy, EncoderTextNamesTheProgramAndItsHomePage) {
    // g_webLinks is global, so it is restored at the end for the tests that follow.
    const WebLinks saved = g_webLinks;
    g_webLinks.homePage = QStringLiteral("https://sondrik.example.org/");
    EXPECT_EQ(tagCopyEncoderText(), QStringLiteral("Sondrik 1.0 - https://sondrik.example.org/"));
    // Without a configured home page no address is written.
    g_webLinks.homePage.clear();
    EXPECT_EQ(tagCopyEncoderText(), QStringLiteral("Sondrik 1.0"));
    g_webLinks = saved;
}

// Only the last suffix of the file name counts, in any case. A directory named .aac, a name "aac"
// without a dot, and .aac before .m4a do not.
TEST(TagCopy, AacIsTheExtensionInAnyCase) {
    EXPECT_TRUE(isAacSource(QStringLiteral("/m/a.aac")));
    EXPECT_TRUE(isAacSource(QStringLiteral("/m/a.AAC")));
    EXPECT_TRUE(isAacSource(QStringLiteral("/m/x.y/a.Aac")));
    EXPECT_FALSE(isAacSource(QStringLiteral("/m/a.m4a")));
    EXPECT_FALSE(isAacSource(QStringLiteral("/m/a.aac.m4a")));
    EXPECT_FALSE(isAacSource(QStringLiteral("/m/aac")));
    EXPECT_FALSE(isAacSource(QStringLiteral("/m.aac/a")));
}

TEST(TagCopy, EveryItemInItsFrameInTheFixedOrder) {
    // Items stored in another order than the frames are written in.
    const Id3v2Tag tag = copied({
        covr({kJpeg}),
        item("\xA9"
             "cmt",
             {text("Kommentar ✓")}),
        trkn(5, 12),
        item("gnre", {data(0, QByteArray("\x00\x12", 2))}), // 18: Rock
        item("\xA9"
             "day",
             {text("2019-03-01T12:00:00Z")}),
        item("\xA9"
             "nam",
             {text("Grüße 🎵")}),
        item("\xA9"
             "alb",
             {text("Album")}),
        item("\xA9"
             "ART",
             {text("Ärtist")}),
        item("tmpo", {data(21, QByteArray("\x00\x78", 2))}), // 120
        item("\xA9"
             "lyr",
             {text("La la\nla")}),
        item("\xA9"
             "grp",
             {text("Gruppe")}),
        item("disk", {data(0, QByteArray("\x00\x00\x00\x01\x00\x02", 6))}),
        item("\xA9"
             "wrt",
             {text("Komponistin")}),
        item("aART", {text("Albumkünstler")}),
    });
    // The frames FFmpeg's own tag would hold too follow the first eight, in a fixed order.
    EXPECT_EQ(frameIds(tag),
              ids("TPE1 TALB TIT2 TCON TYER TRCK COMM APIC TDAT TIME TPE2 TCOM TPOS TIT1 USLT TBPM"));
    // TDAT is day then month and TIME is hour then minute: 2019-03-01T12:00 gives 0103 and 1200.
    // The disk payload gives 1/2, and tmpo 0x78 gives 120.
    EXPECT_EQ(tag.getUnicodeText("TPE1"), QStringLiteral("Ärtist"));
    EXPECT_EQ(tag.getUnicodeText("TIT2"), QStringLiteral("Grüße 🎵"));
    EXPECT_EQ(tag.getUnicodeText("TCON"), QStringLiteral("Rock"));
    EXPECT_EQ(tag.getUnicodeText("TYER"), QStringLiteral("2019"));
    EXPECT_EQ(tag.getUnicodeText("TDAT"), QStringLiteral("0103"));
    EXPECT_EQ(tag.getUnicodeText("TIME"), QStringLiteral("1200"));
    EXPECT_EQ(tag.getUnicodeText("TPE2"), QStringLiteral("Albumkünstler"));
    EXPECT_EQ(tag.getUnicodeText("TCOM"), QStringLiteral("Komponistin"));
    EXPECT_EQ(tag.getUnicodeText("TPOS"), QStringLiteral("1/2"));
    EXPECT_EQ(tag.getUnicodeText("TIT1"), QStringLiteral("Gruppe"));
    EXPECT_EQ(tag.getUnicodeText("TBPM"), QStringLiteral("120"));
    EXPECT_EQ(tag.getUnicodeText("TRCK"), QStringLiteral("5/12"));
    LanguageId language;
    QString description;
    EXPECT_EQ(tag.getUnicodeComment("COMM", language, description), QStringLiteral("Kommentar ✓"));
    // The comment gets the language eng and an empty description.
    EXPECT_EQ(language.toString(), QStringLiteral("eng"));
    EXPECT_TRUE(description.isEmpty());
    const CoverOut cover = coverOf(tag);
    EXPECT_EQ(cover.bytes, kJpeg);
    EXPECT_EQ(cover.mime, QStringLiteral("image/jpeg"));
    // Picture type 3 is written for every copied cover.
    EXPECT_EQ(cover.type, 3);
    for (const Id3v2Frame &f : tag.m_frames) // every text in UTF-16 with byte-order mark
        EXPECT_EQ(f.m_stream.left(1), QByteArray("\x01", 1)) << f.m_id.toString().toStdString();
}

// A date adds TDAT as DDMM, and a time adds TIME as HHMM. Seconds, fractions and zone are dropped
// without shifting the hour, so 23:59 at -0800 stays 2359. An impossible month or day keeps only
// the year, and an impossible hour drops TIME. Text that is not an ISO date goes whole into TYER.
TEST(TagCopy, YearTextSplitsIntoYearDateAndTime) {
    struct Case {
        const char *stored;
        const char *year, *date, *time; // TYER, TDAT, TIME; "" for no frame
    };
    const Case cases[] = {
        {"2024", "2024", "", ""},
        {"2024-05", "2024", "", ""},
        {"2024-05-17", "2024", "1705", ""},
        {"2024-05-17T13:45:00Z", "2024", "1705", "1345"},
        {"2024-05-17T13:45", "2024", "1705", "1345"},
        {"2024-05-17 13:45:09.25+02:00", "2024", "1705", "1345"},
        {"2024-05-17T23:59:59-0800", "2024", "1705", "2359"},
        {"2024-13-40", "2024", "", ""},           // no such day: only the year is sure
        {"2024-05-17T25:00", "2024", "1705", ""}, // no such hour
        {"1990s", "1990s", "", ""},               // not a date: kept as stored
        {"May 2024", "May 2024", "", ""},
        {"２０２４", "２０２４", "", ""}, // digits of another script are no ISO date
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const Id3v2Tag tag = copied({item("\xA9"
                                          "day",
                                          {text(c.stored)})});
        const struct {
            const char *id;
            const char *want;
        } frames[] = {{"TYER", c.year}, {"TDAT", c.date}, {"TIME", c.time}};
        for (const auto &f : frames) {
            // frameExists returns a negative value when the frame is absent. *f.want != 0 tests
            // for the empty expectation.
            EXPECT_EQ(tag.frameExists(QString::fromLatin1(f.id)) >= 0, *f.want != 0) << f.id;
            EXPECT_EQ(tag.getUnicodeText(QString::fromLatin1(f.id)), QString::fromUtf8(f.want)) << f.id;
        }
    }
}

// Texts stored as UTF-16 (data type 2) are text, not a number; a NUL ends a text (a C string's end or
// a fixed field's padding), so one value never becomes several.
TEST(TagCopy, TextsInUtf16AndTextsWithNuls) {
    struct Case {
        const char *what;
        QByteArray item;
        const char *frame;
        QString expected; // empty: no frame
    };
    const Case cases[] = {
        {"UTF-16 big-endian",
         item("\xA9"
              "nam",
              {data(2, QByteArray("\x00T\x00\xFC\xD8\x3C\xDF\xB5", 8))}),
         "TIT2", QStringLiteral("Tü🎵")},
        {"UTF-16 with a little-endian mark",
         item("\xA9"
              "ART",
              {data(2, QByteArray("\xFF\xFE"
                                  "A\0b\0",
                                  6))}),
         "TPE1", QStringLiteral("Ab")},
        {"UTF-16 with a big-endian mark",
         item("\xA9"
              "alb",
              {data(2, QByteArray("\xFE\xFF\0A\0b", 6))}),
         "TALB", QStringLiteral("Ab")},
        {"UTF-16 with an odd byte left over", item("aART", {data(2, QByteArray("\0A\0", 3))}), "TPE2",
         QStringLiteral("A\uFFFD")},
        {"terminating NUL",
         item("\xA9"
              "nam",
              {text(QByteArray("Title\0", 6))}),
         "TIT2", QStringLiteral("Title")},
        {"padding after a NUL",
         item("\xA9"
              "wrt",
              {text(QByteArray("Ann\0\0junk", 10))}),
         "TCOM", QStringLiteral("Ann")},
        {"NUL first",
         item("\xA9"
              "grp",
              {text(QByteArray("\0hidden", 7))}),
         "TIT1", QString()},
        {"NUL in UTF-16",
         item("\xA9"
              "ART",
              {data(2, QByteArray("\0A\0\0\0B", 6))}),
         "TPE1", QStringLiteral("A")},
        {"NUL in a comment",
         item("\xA9"
              "cmt",
              {text(QByteArray("one\0two", 7))}),
         "COMM", QStringLiteral("one")},
        {"NUL in lyrics",
         item("\xA9"
              "lyr",
              {text(QByteArray("verse\0", 6))}),
         "USLT", QStringLiteral("verse")},
        {"NUL in the year",
         item("\xA9"
              "day",
              {text(QByteArray("2020-01-02\0", 11))}),
         "TDAT", QStringLiteral("0201")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Id3v2Tag tag = copied({c.item});
        const QString id = QString::fromLatin1(c.frame);
        // ASSERT stops the whole test at the first case whose frame is present or absent wrongly.
        ASSERT_EQ(tag.frameExists(id) >= 0, !c.expected.isEmpty());
        if (c.expected.isEmpty())
            continue;
        LanguageId language;
        QString description;
        // COMM and USLT carry a language and a description, so they are read with their own
        // getters.
        const QString got = id == QLatin1String("COMM")   ? tag.getUnicodeComment(id, language, description)
                            : id == QLatin1String("USLT") ? tag.getUnicodeLyrics(id, language, description)
                                                          : tag.getUnicodeText(id);
        EXPECT_EQ(got, c.expected);
    }
}

// A total of 0 is left out rather than written as "/0". A number of 0 with a total is kept, as in
// 0/4. Zero for both, a tempo of 0, or a tempo stored as text writes no frame.
TEST(TagCopy, DiscAndTempoNumbers) {
    struct Case {
        QByteArray item;
        const char *frame;
        const char *expected; // nullptr: no frame
    };
    const Case cases[] = {
        {item("disk", {data(0, QByteArray("\0\0\0\x02\0\x03", 6))}), "TPOS", "2/3"},
        {item("disk", {data(0, QByteArray("\0\0\0\x02\0\0", 6))}), "TPOS", "2"},
        {item("disk", {data(0, QByteArray("\0\0\0\0\0\0", 6))}), "TPOS", nullptr},
        {item("disk", {data(0, QByteArray("\0\0\0\0\0\x04", 6))}), "TPOS", "0/4"},
        {item("tmpo", {data(21, QByteArray("\x01\x2C", 2))}), "TBPM", "300"},
        {item("tmpo", {data(21, QByteArray("\0\0", 2))}), "TBPM", nullptr},
        {item("tmpo", {text("120")}), "TBPM", nullptr}, // not stored as a number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "none");
        const Id3v2Tag tag = copied({c.item});
        const QString id = QString::fromLatin1(c.frame);
        EXPECT_EQ(tag.frameExists(id) >= 0, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(tag.getUnicodeText(id), QString::fromLatin1(c.expected));
        }
    }
}

TEST(TagCopy, TrackNumberAndTotal) {
    struct Case {
        uint16_t track, total;
        const char *expected; // nullptr: no frame
    };
    // The same rule as the disc: 3 of 0 gives "3", 0 of 9 gives "0/9", and 0 of 0 gives nothing.
    // 65535 is the largest 16-bit number.
    const Case cases[] = {
        {5, 12, "5/12"}, {3, 0, "3"}, {0, 0, nullptr}, {0, 9, "0/9"}, {65535, 1, "65535/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.track << " of " << c.total);
        const Id3v2Tag tag = copied({trkn(c.track, c.total)});
        if (c.expected) {
            EXPECT_EQ(frameIds(tag), ids("TRCK"));
            EXPECT_EQ(tag.getUnicodeText("TRCK"), QString::fromLatin1(c.expected));
        } else {
            // A frame count of 0 shows that copyMp4Items writes nothing else, since TENC and TSSE
            // come from addTag.
            EXPECT_EQ(tag.frameCount(), 0);
        }
    }
}

TEST(TagCopy, GenreByNumberOrByText) {
    struct Case {
        const char *what;
        QList<QByteArray> items;
        QString expected; // empty: no frame
    };
    const QByteArray gen = item("\xA9"
                                "gen",
                                {text("Nordic Chiptune")});
    // A gnre number wins over ©gen in either item order, and 0 falls back to the text. Empty text
    // writes no TCON.
    const Case cases[] = {
        {"number 145 (genre 144)",
         {item("gnre", {data(0, QByteArray("\x00\x91", 2))})},
         QStringLiteral("Trash Metal")},
        {"text", {gen}, QStringLiteral("Nordic Chiptune")},
        {"number 0 falls back to the text",
         {item("gnre", {data(0, QByteArray("\x00\x00", 2))}), gen},
         QStringLiteral("Nordic Chiptune")},
        {"number first, text ignored",
         {gen, item("gnre", {data(0, QByteArray("\x00\x01", 2))})},
         QStringLiteral("Blues")},
        {"empty text",
         {item("\xA9"
               "gen",
               {text("")})},
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Id3v2Tag tag = copied(c.items);
        EXPECT_EQ(tag.frameExists(QStringLiteral("TCON")) >= 0, !c.expected.isEmpty());
        EXPECT_EQ(tag.getUnicodeText("TCON"), c.expected);
    }
}

// The first covr item whose first data child loads as a picture is used. Its MIME type comes from
// the bytes, not the data type. GIFs, pictures that fail to load, later data children and other
// item names are passed over.
TEST(TagCopy, CoverSearchTakesTheFirstUsablePicture) {
    const QByteArray png = pngBytes(Qt::red);
    // A PNG signature followed by 40 bytes that do not decode, so the search must move to the next
    // item.
    const QByteArray brokenPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(40, '\x07');
    struct Case {
        const char *what;
        QList<QByteArray> items;
        QByteArray bytes; // empty: no picture
        const char *mime;
    };
    const Case cases[] = {
        {"GIF item, then PNG item", {covr({kGif}), covr({png})}, png, "image/png"},
        {"JPEG bytes under the PNG data type", {covr({kJpeg}, 14)}, kJpeg, "image/jpeg"},
        {"PNG that does not load, then JPEG", {covr({brokenPng}), covr({kJpeg})}, kJpeg, "image/jpeg"},
        {"item without data child, then PNG", {item("covr", {}), covr({png})}, png, "image/png"},
        {"only the first data child counts", {covr({kGif, kJpeg})}, {}, nullptr},
        {"empty payload", {covr({QByteArray()})}, {}, nullptr},
        {"two usable pictures: the first wins", {covr({png}), covr({kJpeg})}, png, "image/png"},
        {"picture under another name", {item("cov2", {data(13, kJpeg)})}, {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mp4Tag source;
        source.loadFromBytes(m4a(c.items));
        const CoverPicture found = findCoverPicture(source);
        EXPECT_EQ(found.bytes, c.bytes);
        EXPECT_EQ(found.mimeType, c.mime ? QString::fromLatin1(c.mime) : QString());

        Id3v2Tag tag;
        copyMp4Items(source, tag);
        EXPECT_EQ(tag.frameExists(QStringLiteral("APIC")) >= 0, !c.bytes.isEmpty());
        if (!c.bytes.isEmpty()) {
            const CoverOut cover = coverOf(tag);
            EXPECT_EQ(cover.mime, QString::fromLatin1(c.mime));
            EXPECT_EQ(cover.type, 3);
            // A PNG is compared by its pixels, since the stored bytes may differ. A JPEG must come
            // through byte for byte.
            if (cover.mime == QStringLiteral("image/png")) { // the same picture, however it is stored
                QImage stored;
                ASSERT_TRUE(stored.loadFromData(cover.bytes, "PNG"));
                EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32),
                          QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32));
            } else {
                EXPECT_EQ(cover.bytes, c.bytes);
            }
        }
    }
}

TEST_F(TagCopyFiles, WhatTheMp3EndsUpWith) {
    const QByteArray ffmpegMp3 = ffmpegTag() + audioBytes();
    const QByteArray titled = m4a({item("\xA9"
                                        "nam",
                                        {text("Neu")}),
                                   trkn(2, 0)});
    struct Case {
        const char *what;
        const char *source;
        QByteArray sourceBytes; // null: no such file
        QByteArray mp3Bytes;
        int version;
        const char *frames;
        QString title;
    };
    // A readable MP4 source replaces the tag with a version 2.3 copy, followed by TENC and TSSE.
    // For an .aac source an existing tag keeps its version and order, with TENC and TSSE replaced
    // in place. Any other source, or a missing one, leaves only TENC and TSSE. Every case must
    // succeed.
    const Case cases[] = {
        {"MP4 source: FFmpeg's tag replaced", "s.m4a", titled, ffmpegMp3, 3, "TIT2 TRCK TENC TSSE",
         QStringLiteral("Neu")},
        // TagLib reads it: its title and artist come over into the frames and order of the copy.
        {"MP3 source: its tag copied", "s.mp3", ffmpegMp3, ffmpegMp3, 3, "TPE1 TIT2 TENC TSSE",
         QStringLiteral("Titel ü")},
        {"WAV source",
         "s.wav",
         QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16),
         ffmpegMp3,
         3,
         "TENC TSSE",
         {}},
        {"MP4 without items", "e.m4a", m4a({}), ffmpegMp3, 3, "TENC TSSE", {}},
        {"missing source", "missing.m4a", QByteArray(), ffmpegMp3, 3, "TENC TSSE", {}},
        // Even an MP4 file under an .aac name is not read as one.
        {"aac: FFmpeg's tag kept, TENC and TSSE replaced in place", "s.aac", titled, ffmpegMp3, 4,
         "TIT2 TENC TSSE TPE1", QStringLiteral("Titel ü")},
        {"AAC in capitals", "S.AAC", titled, ffmpegMp3, 4, "TIT2 TENC TSSE TPE1", QStringLiteral("Titel ü")},
        {"aac, MP3 without a tag", "s.aac", titled, audioBytes(), 3, "TENC TSSE", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString src = path(c.source);
        // The source from the previous case is removed first, so that "missing source" really has
        // no file.
        QFile::remove(src);
        if (!c.sourceBytes.isNull()) {
            ASSERT_TRUE(writeAll(src, c.sourceBytes));
        }
        const QString mp3 = path("out.mp3");
        // The MP3 is rewritten for each case, so no case sees a tag written by the one before.
        ASSERT_TRUE(writeAll(mp3, c.mp3Bytes));

        ASSERT_EQ(addTag(src, mp3, kSettings), Id3v2Result::Success);
        const Id3v2Tag tag = loaded(mp3);
        EXPECT_EQ(tag.m_majorVersion, c.version);
        EXPECT_EQ(frameIds(tag), ids(c.frames));
        EXPECT_EQ(tag.getUnicodeText("TIT2"), c.title);
        EXPECT_EQ(tag.getUnicodeText("TENC"), tagCopyEncoderText());
        EXPECT_EQ(tag.getUnicodeText("TSSE"), kSettings);
        // However the tag changes, the audio behind it must come through unchanged.
        EXPECT_EQ(audioOf(mp3), audioBytes());
    }
}

TEST_F(TagCopyFiles, AFailedWriteIsReported) {
    const QString src = path("source.m4a");
    ASSERT_TRUE(writeAll(src, m4a({item("\xA9"
                                        "nam",
                                        {text("Neu")})})));
    // A missing target directory makes addTag fail, and it must not create that directory.
    EXPECT_NE(addTag(src, path("no-such-dir/out.mp3"), kSettings), Id3v2Result::Success);
    EXPECT_FALSE(QFile::exists(path("no-such-dir")));
}
