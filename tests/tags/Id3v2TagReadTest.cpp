/*
 * Checks how Id3v2Tag reads tags: each test builds raw tag bytes with the id3bytes helpers, loads
 * them through loadFromBytes, loadFromFile or loadFromStream, then inspects header fields, the
 * frame list and the text and picture getters. Cases cover versions 2.2 to 2.4, frame flags and
 * their extra bytes, compression, unsynchronisation, extended headers, tags inside WAVE and AIFF
 * chunks, and damaged or foreign input. The tests share no state; frameIds flattens the frame list
 * so whole lists can be compared at once.
 */
#include "tags/Id3v2Tag.h"

#include "Id3v2Bytes.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace id3bytes;

namespace {

// Keeps stored order and duplicates, so a test checks both which frames survived parsing and in
// what order.
QStringList frameIds(const Id3v2Tag &tag) {
    QStringList ids;
    for (const Id3v2Frame &f : tag.m_frames)
        ids << f.m_id.toString();
    return ids;
}

} // namespace

TEST(Id3v2TagRead, Version23Frames) {
    // The 20 zero bytes after the frames are padding, which the reader must stop at rather than
    // take for a frame.
    const QByteArray data = tag(3, 0x00,
                                frame3("TIT2", unicodeTextBody("Song")) + //
                                    frame3("TPE1", bytes("\x00"
                                                         "Band",
                                                         5)) +
                                    QByteArray(20, '\0')) // padding
                            + QByteArray("audio");
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(data), Id3v2Result::Success);
    EXPECT_TRUE(t.m_loaded);
    EXPECT_EQ(t.m_majorVersion, 3);
    // m_size counts the whole tag, its 10-byte header and padding included; only the 5 bytes of
    // "audio" after the tag are left out.
    EXPECT_EQ(t.m_size, uint32_t(data.size() - 5));
    EXPECT_EQ(frameIds(t), QStringList({QStringLiteral("TIT2"), QStringLiteral("TPE1")}));
    EXPECT_EQ(t.getUnicodeText("TIT2"), QStringLiteral("Song"));
    EXPECT_EQ(t.getUnicodeText("TPE1"), QStringLiteral("Band"));
}

TEST(Id3v2TagRead, Version24FlagsAndExtraBytes) {
    const QByteArray data = tag(4, 0x00,
                                frame4("TIT2",
                                       bytes("\x03"
                                             "x",
                                             2),
                                       0x4000 | 0x2000 |         // tag and file alter preservation
                                           0x0040 |              // grouping
                                           0x0004 |              // encryption
                                           0x0001,               // data length indicator
                                       bytes("\x07"              // group identifier
                                             "\x81"              // encryption method
                                             "\x00\x00\x01\x00", // data length indicator: synchsafe 128
                                             6)));
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(data), Id3v2Result::Success);
    ASSERT_EQ(t.frameCount(), 1);
    const Id3v2Frame &f = t.m_frames[0];
    EXPECT_TRUE(f.m_tagAlterPreservation && f.m_fileAlterPreservation && f.m_groupingIdentity &&
                f.m_encrypted && f.m_dataLengthIndicator);
    EXPECT_FALSE(f.m_readOnly || f.m_compressed || f.m_unsynchronised);
    EXPECT_EQ(f.m_groupIdentifier, 0x07);
    EXPECT_EQ(f.m_encryptionMethod, 0x81);
    EXPECT_EQ(f.m_dataLengthIndicatorValue, 128u);
    EXPECT_EQ(f.m_stream, bytes("\x03"
                                "x",
                                2));
    // m_size counts the stored body with its extras, 2 body + 1 group + 1 method + 4 indicator =
    // 8, while m_stream above holds only the 2 body bytes, kept as stored although the frame is
    // flagged encrypted.
    EXPECT_EQ(f.m_size, 8u);
}

TEST(Id3v2TagRead, Version23CompressedFrameInflates) {
    // The plain body is one encoding byte plus 300 'z', so 301 bytes; after compress the zlib data
    // in source.m_stream becomes the stored body and 301 is written as the indicator.
    Id3v2Frame source(FrameId::fromText(QStringLiteral("TIT2")));
    source.m_stream = QByteArray(1, '\0') + QByteArray(300, 'z');
    ASSERT_TRUE(source.compress());
    const QByteArray data = tag(3, 0, frame3("TIT2", source.m_stream, 0x0080, synchsafe(301))); // compression
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(data), Id3v2Result::Success);
    ASSERT_EQ(t.frameCount(), 1);
    EXPECT_TRUE(t.m_frames[0].m_compressed);
    EXPECT_EQ(t.m_frames[0].m_dataLengthIndicatorValue, 301u);
    // The getter inflates only for reading: the decompress below still succeeds, so the stored
    // stream is still compressed at this point.
    EXPECT_EQ(t.getUnicodeText("TIT2"), QString(300, QLatin1Char('z')));
    ASSERT_TRUE(t.m_frames[0].decompress());
    EXPECT_EQ(t.m_frames[0].m_stream.size(), 301);
    EXPECT_FALSE(t.m_frames[0].m_compressed || t.m_frames[0].m_dataLengthIndicator);
}

// Three-letter 2.2 IDs are expected to map to their four-letter successors, while IDs without one,
// such as XYZ and CRM, stay as read.
TEST(Id3v2TagRead, Version22ConvertsIdsAndPicture) {
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 jpeg", 9);
    const QByteArray data = tag(2, 0,
                                frame2("TT2", bytes("\x00"
                                                    "Title\x00",
                                                    7)) +
                                    frame2("TP1", bytes("\x00"
                                                        "Artist",
                                                        7)) +
                                    frame2("PIC", bytes("\x00"      // encoding
                                                        "JPG"       // image format
                                                        "\x03"      // front cover
                                                        "desc\x00", // description
                                                        10) +
                                                      jpeg) +
                                    frame2("XYZ", QByteArray("k")) + // no four-letter successor
                                    frame2("CRM", QByteArray("k")));
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(data), Id3v2Result::Success);
    EXPECT_EQ(t.m_majorVersion, 2);
    EXPECT_EQ(frameIds(t),
              QStringList({QStringLiteral("TIT2"), QStringLiteral("TPE1"), QStringLiteral("APIC"),
                           QStringLiteral("XYZ"), QStringLiteral("CRM")}));
    // The 2.2 picture body names a three-letter format where APIC has a MIME string; the getter
    // must report it as image/jpeg and give back exactly the bytes after the description's zero.
    QByteArray picture;
    QString mime, description;
    int type = 0;
    ASSERT_TRUE(t.getUnicodeCoverPictureStream("APIC", picture, mime, description, type));
    EXPECT_EQ(mime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(description, QStringLiteral("desc"));
    EXPECT_EQ(type, 3);
    EXPECT_EQ(picture, jpeg);

    // Saved as 2.3; the frames without a valid four-letter ID are left out.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(t.saveToStream(buffer, 0), Id3v2Result::Success);
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromBytes(out), Id3v2Result::Success);
    EXPECT_EQ(back.m_majorVersion, 3);
    EXPECT_EQ(frameIds(back),
              QStringList({QStringLiteral("TIT2"), QStringLiteral("TPE1"), QStringLiteral("APIC")}));
    // The trailing zero of the 2.2 body "Title\0" is not part of the text after the round trip.
    EXPECT_EQ(back.getUnicodeText("TIT2"), QStringLiteral("Title"));
}

// Format codes match regardless of case ("png" still gives image/png), and an unknown code such as
// TIF is passed through unchanged as the MIME string.
TEST(Id3v2TagRead, PictureFormatsGiveMimeTypes) {
    const struct {
        const char *format;
        const char *mime;
    } cases[] = {{"JPG", "image/jpeg"},
                 {"png", "image/png"},
                 {"GIF", "image/gif"},
                 {"BMP", "image/bmp"},
                 {"TIF", "TIF"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        Id3v2Tag t;
        ASSERT_EQ(t.loadFromBytes(
                      tag(2, 0, frame2("PIC", QByteArray(1, '\0') + c.format + QByteArray("\x03\x00x", 3)))),
                  0);
        QString mime, description;
        int type = 0;
        ASSERT_TRUE(t.getUnicodeCoverPictureInfo("APIC", mime, description, type));
        EXPECT_EQ(mime, QString::fromLatin1(c.mime));
    }
}

// The third case sets the extended-header flag but puts a frame straight after the tag header; the
// reader is expected to take those bytes as a frame and record no extended header.
TEST(Id3v2TagRead, ExtendedHeaders) {
    const struct {
        const char *name;
        QByteArray data;
        bool extendedHeader;
    } cases[] = {
        {"2.3 with CRC",
         tag(3, 0x40,
             be32(10) + bytes("\x80\x00", 2) + be32(0) + be32(0x12345678) +
                 frame3("TIT2", bytes("\x00"
                                      "a",
                                      2))),
         true},
        {"2.4",
         tag(4, 0x40,
             synchsafe(8) + bytes("\x01\x20", 2) + bytes("\x01\x02", 2) +
                 frame4("TIT2", bytes("\x00"
                                      "a",
                                      2))),
         true},
        {"flag set but a frame follows",
         tag(3, 0x40,
             frame3("TIT2", bytes("\x00"
                                  "a",
                                  2))),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Tag t;
        ASSERT_EQ(t.loadFromBytes(c.data), Id3v2Result::Success);
        EXPECT_EQ(t.m_extendedHeader, c.extendedHeader);
        EXPECT_EQ(t.getUnicodeText("TIT2"), QStringLiteral("a"));
    }
    Id3v2Tag t;
    t.loadFromBytes(cases[0].data);
    EXPECT_TRUE(t.m_extendedHeader3.m_crcPresent);
    // The 2.3 header declares 10 bytes: 2 flag bytes, then a 4-byte padding size and a 4-byte CRC,
    // which are the 8 bytes kept in m_data.
    EXPECT_EQ(t.m_extendedHeader3.m_data.size(), 8);
    t.loadFromBytes(cases[1].data);
    EXPECT_TRUE(t.m_extendedHeader4.m_crcPresent);
    EXPECT_EQ(t.m_extendedHeader4.m_extendedFlagsData, bytes("\x01\x02", 2));
}

// A failed load must return its code and leave no frames. Inside a valid tag, a zero-size frame or
// one whose size runs past the tag is kept empty, while a frame running past the supplied data, or
// a compressed frame too short to hold its 4-byte indicator, is dropped.
TEST(Id3v2TagRead, OddFramesAndResults) {
    const struct {
        const char *name;
        QByteArray data;
        int result;
        QStringList ids;
    } cases[] = {
        {"no tag", QByteArray("\xFF\xFB\x90\x00 audio"), Id3v2Result::NoTag, {}},
        {"version 5",
         tag(5, 0,
             frame3("TIT2", bytes("\x00"
                                  "a",
                                  2))),
         Id3v2Result::UnsupportedVersion,
         {}},
        {"version 1", tag(1, 0, {}), Id3v2Result::UnsupportedVersion, {}},
        {"header cut after the version", QByteArray("ID3\x03\x00", 5), Id3v2Result::OtherFailure, {}},
        {"size 0 frame is kept empty",
         tag(3, 0,
             frame3("TALB", {}) + frame3("TIT2", bytes("\x00"
                                                       "a",
                                                       2))),
         Id3v2Result::Success,
         {QStringLiteral("TALB"), QStringLiteral("TIT2")}},
        {"lower-case ID ends the walk",
         tag(3, 0,
             frame3("TIT2", bytes("\x00"
                                  "a",
                                  2)) +
                 frame3("tpe1", QByteArray("x"))),
         Id3v2Result::Success,
         {QStringLiteral("TIT2")}},
        {"frame past the end of the data is dropped",
         tagHeader(3, 0, 100) +
             frame3("TIT2", bytes("\x00"
                                  "a",
                                  2)) +
             QByteArray("TPE1\x00\x00\x00\x50\x00\x00ab", 12),
         Id3v2Result::Success,
         {QStringLiteral("TIT2")}},
        {"size past the tag: kept empty",
         tag(3, 0, QByteArray("TIT2\x7F\x00\x00\x00\x00\x00", 10) + QByteArray(4, 0)),
         Id3v2Result::Success,
         {QStringLiteral("TIT2")}},
        {"compressed frame shorter than its indicator",
         tag(3, 0, QByteArray("TIT2\x00\x00\x00\x02\x00\x80xx", 12)),
         Id3v2Result::Success,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Tag t;
        EXPECT_EQ(t.loadFromBytes(c.data), c.result);
        EXPECT_EQ(frameIds(t), c.ids);
        if (c.result != Id3v2Result::Success) {
            EXPECT_EQ(t.m_majorVersion, 3); // a failed load leaves an empty tag
        }
    }
}

TEST(Id3v2TagRead, Version23UnsynchronisedTagCountsRestoredBytes) {
    // Body FF E0 41: unsynchronised on the whole tag it reads FF 00 E0 41; the frame size says 3.
    const QByteArray frames = frame3("PRIV", bytes("\xFF\xE0\x41", 3));
    QByteArray stored = frames;
    // The frame header takes offsets 0 to 9 and the body's FF sits at 10, so the zero lands
    // between FF and E0.
    stored.insert(11, '\0');
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(tag(3, 0x80, stored)), Id3v2Result::Success);
    ASSERT_EQ(t.frameCount(), 1);
    EXPECT_EQ(t.m_frames[0].m_stream, bytes("\xFF\xE0\x41", 3));
    EXPECT_TRUE(t.m_unsynchronised);
}

// Frame flag 0x0002 marks only this frame; with the zero after FF removed the body is 01 FF FE "a"
// 00 00 00, encoding 1 with a byte-order mark, the text and a two-byte terminator.
TEST(Id3v2TagRead, Version24FrameUnsynchronisationIsReadThroughByGetters) {
    const QByteArray data = tag(4, 0,
                                frame4("TIT2",
                                       bytes("\x01\xFF\x00\xFE"
                                             "a\x00\x00\x00",
                                             8),
                                       0x0002));
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(data), Id3v2Result::Success);
    ASSERT_EQ(t.frameCount(), 1);
    EXPECT_TRUE(t.m_frames[0].m_unsynchronised);
    EXPECT_EQ(t.m_frames[0].m_stream.size(), 8); // kept as stored
    // The getter removes the frame's unsynchronisation while reading, leaving m_stream as stored.
    EXPECT_EQ(t.getUnicodeText("TIT2"), QStringLiteral("a"));
}

// The same tag is wrapped as an "id3 " chunk in RIFF WAVE and an "ID3 " chunk in AIFF with
// big-endian sizes; the same chunk inside a RIFF of form type AVI must give NoTag.
TEST(Id3v2TagRead, TagInWaveAndAiffChunks) {
    const QByteArray id3 = tag(3, 0,
                               frame3("TIT2", bytes("\x00"
                                                    "w",
                                                    2)));
    const QByteArray fmt = QByteArray("fmt ") + le32(3) + "abc" + '\0'; // odd length, then its pad byte
    // The RIFF size counts all after its own field: 4 for "WAVE", the 12-byte fmt chunk with its
    // pad, 8 for the id3 chunk header, then the tag.
    const QByteArray wave = QByteArray("RIFF") + le32(4 + fmt.size() + 8 + id3.size()) + "WAVE" + fmt +
                            QByteArray("id3 ") + le32(id3.size()) + id3;
    const QByteArray aiff =
        QByteArray("FORM") + be32(4 + 8 + id3.size()) + "AIFF" + QByteArray("ID3 ") + be32(id3.size()) + id3;
    const QByteArray avi =
        QByteArray("RIFF") + le32(12) + "AVI " + QByteArray("id3 ") + le32(id3.size()) + id3;
    for (const QByteArray &file : {wave, aiff}) {
        Id3v2Tag t;
        ASSERT_EQ(t.loadFromBytes(file), Id3v2Result::Success);
        EXPECT_EQ(t.getUnicodeText("TIT2"), QStringLiteral("w"));
    }
    Id3v2Tag t;
    EXPECT_EQ(t.loadFromBytes(avi), Id3v2Result::NoTag);
    const QByteArray chunkWithoutTag =
        QByteArray("RIFF") + le32(16) + "WAVE" + QByteArray("id3 ") + le32(4) + "abcd";
    EXPECT_EQ(t.loadFromBytes(chunkWithoutTag), Id3v2Result::NoTag);
}

TEST(Id3v2TagRead, LoadFromFileAndStreamPosition) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mp3"));
    const QByteArray id3 = tag(4, 0,
                               frame4("TIT2", bytes("\x03"
                                                    "f",
                                                    2)));
    ASSERT_TRUE(testsupport::writeAll(path, id3 + "audio"));
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromFile(path), Id3v2Result::Success);
    EXPECT_EQ(t.m_fileName, path);
    EXPECT_EQ(t.getUnicodeText("TIT2"), QStringLiteral("f"));
    // A failed open also clears the m_fileName left by the earlier successful load.
    EXPECT_EQ(t.loadFromFile(dir.filePath(QStringLiteral("missing.mp3"))), Id3v2Result::FileAccess);
    EXPECT_TRUE(t.m_fileName.isEmpty());

    // A tag read from the middle of a stream.
    QByteArray data = QByteArray("xxxx") + id3;
    // loadFromStream starts at the stream's current position, so the four bytes before the tag are
    // never read.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    ASSERT_EQ(t.loadFromStream(buffer), Id3v2Result::Success);
    EXPECT_EQ(t.frameCount(), 1);
}
