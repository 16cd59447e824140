/*
 * Checks how Id3v2Tag writes tags: tests build or load a tag, render it through saveToStream into
 * a byte buffer and compare the result with hand-built bytes or with the original input. They also
 * check that the size calculations agree with what is written, and cover the unsynchronisation and
 * compression helpers, the CRC over the frames, failure codes and the frame list operations.
 * render records a failed save as a test failure yet still returns whatever was written.
 */
#include "tags/Id3v2Tag.h"

#include "Id3v2Bytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace id3bytes;

namespace {

QByteArray render(Id3v2Tag &t, uint32_t padding) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(t.saveToStream(buffer, padding), Id3v2Result::Success);
    return out;
}

} // namespace

TEST(Id3v2TagWrite, FreshTagBytes) {
    Id3v2Tag t;
    t.setUnicodeText("TIT2", QStringLiteral("A"));
    t.addFrame(QStringLiteral("TALB"));        // empty: not written
    t.addFrame(FrameId::fromBytes("tpe1", 4)); // invalid ID: not written
    t.m_frames.last().m_stream = QByteArray("x");
    t.m_experimental = true;
    // 10 header + 3 padding + 10 frame header + 7 body (encoding 01, byte-order mark FF FE, "A" as
    // two bytes, a two-byte terminator); the empty TALB and the invalid tpe1 add nothing.
    EXPECT_EQ(t.calculateTagSize(3), uint32_t(10 + 3 + 10 + 7));
    EXPECT_EQ(t.calculateTotalFramesSize(), 7u); // the valid IDs' bodies
    EXPECT_EQ(render(t, 3).toHex(' ').toStdString(),
              bytes("ID3"
                    "\x03\x00"         // version 2.3.0
                    "\x20"             // experimental
                    "\x00\x00\x00\x14" // synchsafe 20: frame and padding
                    "TIT2"
                    "\x00\x00\x00\x07" // body length
                    "\x00\x00"         // flags
                    "\x01\xFF\xFE"
                    "A\x00"
                    "\x00\x00"
                    "\x00\x00\x00", // padding
                    30)
                  .toHex(' ')
                  .toStdString());
}

TEST(Id3v2TagWrite, Version24FrameBytes) {
    Id3v2Tag t;
    t.m_majorVersion = 4;
    t.addFrame(QStringLiteral("TIT2"));
    Id3v2Frame &f = t.m_frames[0];
    f.m_stream = QByteArray(200, 'a');
    f.m_readOnly = f.m_groupingIdentity = f.m_dataLengthIndicator = true;
    f.m_groupIdentifier = 9;
    f.m_dataLengthIndicatorValue = 200;
    const QByteArray out = render(t, 0);
    EXPECT_EQ(out.left(10 + 10 + 5).toHex(' ').toStdString(),
              bytes("ID3\x04\x00\x00"
                    "\x00\x00\x01\x57" // synchsafe 215 = 10 + 205
                    "TIT2"
                    "\x00\x00\x01\x4D"  // synchsafe 205 = 1 + 4 + 200
                    "\x10\x41"          // read-only; grouping, indicator
                    "\x09"              // group identifier
                    "\x00\x00\x01\x48", // indicator: synchsafe 200
                    25)
                  .toHex(' ')
                  .toStdString());
    // fullFrameSize counts the group byte, the 4-byte indicator and the 200-byte body, 1 + 4 + 200
    // = 205, but not the 10-byte frame header.
    EXPECT_EQ(t.fullFrameSize(0), 205u);
}

// Both inputs end in 16 zero bytes, so rendering with padding 16 must reproduce them exactly. The
// v3 TCON is flagged compressed though its body is not zlib data, and must still be written back
// untouched; the v4 PRIV keeps its own frame unsynchronisation.
TEST(Id3v2TagWrite, ParseThenWriteKeepsTheBytes) {
    const QByteArray v3 =
        tag(3, 0,
            frame3("TIT2", unicodeTextBody("t")) +
                frame3("TPE1",
                       bytes("\x00"
                             "p",
                             2),
                       0x8000 | 0x2000 | 0x0040 | 0x0020, // tag alter,
                       bytes("\x05\x06", 2)) +            // read-only, encrypted, grouped: method, group
                frame3("TCON",
                       bytes("\x00"
                             "x",
                             2),
                       0x0080, synchsafe(9)) + // "compressed"
                QByteArray(16, '\0'));
    const QByteArray v4 =
        tag(4, 0,
            frame4("TIT2", bytes("\x03"
                                 "t",
                                 2)) +
                frame4("TPE1",
                       bytes("\x00"
                             "p",
                             2),
                       0x4000 | 0x1000 | 0x0040 | 0x0004 | 0x0001, bytes("\x06\x05", 2) + synchsafe(300)) +
                frame4("PRIV", bytes("\xFF\x00\xE0", 3), 0x0002) + QByteArray(16, '\0'));
    for (const QByteArray &original : {v3, v4}) {
        // Byte 3 is the major version; adding 0 turns the char into an int so the trace prints a
        // number.
        SCOPED_TRACE(original.at(3) + 0);
        Id3v2Tag t;
        ASSERT_EQ(t.loadFromBytes(original), Id3v2Result::Success);
        EXPECT_EQ(render(t, 16).toHex(' ').toStdString(), original.toHex(' ').toStdString());
    }
}

TEST(Id3v2TagWrite, Version23UnsynchronisationMarksAgreeWithBytes) {
    const QByteArray plainFrames = frame3("PRIV", bytes("\xFF\xE0\x41", 3));
    QByteArray stored = plainFrames;
    stored.insert(11, '\0'); // after the FF of the body
    const QByteArray original = tag(3, 0x80, stored);
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromBytes(original), Id3v2Result::Success);
    // The zero removed on reading is inserted again on writing, so the output matches the input
    // byte for byte.
    EXPECT_EQ(render(t, 0).toHex(' ').toStdString(), original.toHex(' ').toStdString());

    // A body set afterwards is plain in memory and unsynchronised with the rest when written.
    t.setUnicodeText("TIT2", QString(QChar(0xE0FF))); // units FF E0
    const QByteArray out = render(t, 0);
    EXPECT_EQ(uint8_t(out[5]), 0x80);
    // calculateTagSize must include the zero bytes that unsynchronisation adds when the tag is
    // written.
    EXPECT_EQ(out.size(), qsizetype(t.calculateTagSize(0)));
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromBytes(out), Id3v2Result::Success);
    EXPECT_EQ(back.getUnicodeText("TIT2"), QString(QChar(0xE0FF)));
    EXPECT_EQ(back.m_frames[0].m_stream, bytes("\xFF\xE0\x41", 3));

    ASSERT_TRUE(back.removeUnsynchronisationOnAllFrames());
    const QByteArray plain = render(back, 0);
    // With every frame plain the header flag is written clear and the frame bytes appear as first
    // built.
    EXPECT_EQ(uint8_t(plain[5]), 0x00);
    EXPECT_TRUE(plain.contains(plainFrames));
}

TEST(Id3v2TagWrite, Version24UnsynchronisationMarksAgreeWithBytes) {
    Id3v2Tag t;
    t.m_majorVersion = 4;
    t.setUnicodeText("TIT2", QString(QChar(0xE0FF)));
    t.setUnicodeText("TPE1", QStringLiteral("p"));
    ASSERT_TRUE(t.applyUnsynchronisationOnAllFrames());
    EXPECT_TRUE(t.m_frames[0].m_unsynchronised && t.m_frames[1].m_unsynchronised);
    QByteArray out = render(t, 0);
    // The tag flag 0x80 is written only while every frame carries its own unsynchronised mark.
    EXPECT_EQ(uint8_t(out[5]), 0x80); // every frame is unsynchronised
    // A zero follows each FF: the one of the byte-order mark and the one of the text unit FF E0.
    EXPECT_TRUE(out.contains(bytes("\x01\xFF\x00\xFE\xFF\x00\xE0", 7)));

    // Replacing one body clears that frame's mark; the header no longer claims every frame.
    t.setUnicodeText("TPE1", QStringLiteral("q"));
    EXPECT_FALSE(t.m_frames[1].m_unsynchronised);
    out = render(t, 0);
    EXPECT_EQ(uint8_t(out[5]), 0x00);
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromBytes(out), Id3v2Result::Success);
    EXPECT_EQ(back.getUnicodeText("TIT2"), QString(QChar(0xE0FF)));
    EXPECT_EQ(back.getUnicodeText("TPE1"), QStringLiteral("q"));
}

// A zero is inserted after FF when the next byte is 00, 20 or E0, but not before 1F nor after a
// final FF; removal must undo each case exactly.
TEST(Id3v2TagWrite, UnsynchronisationRules) {
    const struct {
        QByteArray plain;
        QByteArray unsynchronised;
    } cases[] = {
        {bytes("\xFF\x00", 2), bytes("\xFF\x00\x00", 3)},
        {bytes("\xFF\xE0", 2), bytes("\xFF\x00\xE0", 3)},
        {bytes("\xFF\x20", 2), bytes("\xFF\x00\x20", 3)},
        {bytes("\xFF\x1F", 2), bytes("\xFF\x1F", 2)},
        {bytes("\xFF", 1), bytes("\xFF", 1)}, // nothing after a final FF
        {bytes("\xFF\xFF\x00", 3), bytes("\xFF\x00\xFF\x00\x00", 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain.toHex().constData());
        EXPECT_EQ(applyUnsynchronisation(c.plain).toHex().toStdString(),
                  c.unsynchronised.toHex().toStdString());
        EXPECT_EQ(removeUnsynchronisation(c.unsynchronised).toHex().toStdString(),
                  c.plain.toHex().toStdString());
    }
    // A dropped zero is no FF for the next byte.
    EXPECT_EQ(removeUnsynchronisation(bytes("\xFF\x00\x00", 3)), bytes("\xFF\x00", 2));
}

TEST(Id3v2TagWrite, CompressionRoundTrip) {
    Id3v2Frame f(FrameId::fromText(QStringLiteral("TXXX")));
    EXPECT_FALSE(f.compress()); // nothing to compress
    f.m_stream = QByteArray(1000, 'q');
    ASSERT_TRUE(f.compress());
    EXPECT_TRUE(f.m_compressed && f.m_dataLengthIndicator);
    EXPECT_EQ(f.m_dataLengthIndicatorValue, 1000u);
    EXPECT_LT(f.m_stream.size(), 100);
    ASSERT_TRUE(f.decompress());
    EXPECT_EQ(f.m_stream, QByteArray(1000, 'q'));
    f.m_stream = QByteArray("not zlib data");
    f.m_compressed = true;
    // A failed decompress leaves both the stream and the compressed flag as they were.
    EXPECT_FALSE(f.decompress());
    EXPECT_EQ(f.m_stream, QByteArray("not zlib data"));
    EXPECT_TRUE(f.m_compressed);
}

TEST(Id3v2TagWrite, Crc32OfTheFramesAsWritten) {
    Id3v2Tag t;
    t.addFrame(QStringLiteral("TIT2"));
    t.m_frames[0].m_stream = QByteArray(1, 'A');
    // zlib.crc32(b"TIT2\0\0\0\x01\0\0A") computed independently
    EXPECT_EQ(t.calculateTagCRC32(), 0x907E6139u);
    t.m_frames[0].m_stream = bytes("\xFF\xE0", 2);
    const uint32_t plain = t.calculateTagCRC32();
    t.applyUnsynchronisationOnAllFrames();
    // Unsynchronising the frames leaves the CRC unchanged, so it is taken over the plain frame
    // bytes.
    EXPECT_EQ(t.calculateTagCRC32(), plain);
}

// Padding 0x0FFFFFF0 plus the frame passes 0x0FFFFFFF, the largest 28-bit synchsafe size. Neither
// refused save writes a byte; a buffer open only for reading gives WriteFailed.
TEST(Id3v2TagWrite, UnsupportedVersionAndOversizedTags) {
    Id3v2Tag t;
    t.setUnicodeText("TIT2", QStringLiteral("x"));
    t.m_majorVersion = 5;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(t.saveToStream(buffer, 0), Id3v2Result::UnsupportedVersion);
    t.m_majorVersion = 3;
    EXPECT_EQ(t.saveToStream(buffer, 0x0FFFFFF0), Id3v2Result::OtherFailure); // past a synchsafe size
    EXPECT_TRUE(out.isEmpty());
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(t.saveToStream(buffer, 0), Id3v2Result::WriteFailed);
}

// After the inserts the list is TPE1, TIT2, TPE1, TALB; frameExists and deleteFrame by name act on
// the first match, so the other TPE1 ends at index 1. clear restores padding 4096 and version 3.
TEST(Id3v2TagWrite, FrameListOperations) {
    Id3v2Tag t;
    EXPECT_EQ(t.addFrame(QStringLiteral("TIT2")), 0);
    EXPECT_EQ(t.addFrame(QStringLiteral("TPE1")), 1);
    EXPECT_EQ(t.insertFrame(QStringLiteral("TALB"), 99), 2); // clamped to the end
    EXPECT_EQ(t.insertFrame(QStringLiteral("TPE1"), 0), 0);
    EXPECT_EQ(t.frameExists(QStringLiteral("TPE1")), 0);
    EXPECT_EQ(t.frameTypeCount(QStringLiteral("TPE1")), 2);
    EXPECT_TRUE(t.deleteFrame(QStringLiteral("TPE1")));
    EXPECT_EQ(t.frameExists(QStringLiteral("TPE1")), 1);
    EXPECT_FALSE(t.deleteFrame(5));
    EXPECT_FALSE(t.deleteFrame(QStringLiteral("TYER")));
    t.clear();
    EXPECT_EQ(t.frameCount(), 0);
    EXPECT_EQ(t.m_paddingToWrite, 4096u);
    EXPECT_EQ(t.m_majorVersion, 3);
}
