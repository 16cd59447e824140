/*
 * Checks that ByteReader reads a five-byte buffer in both byte orders, stops at the end without
 * moving, and refuses bad seeks and skips. It also checks the synchsafe helpers, which keep seven
 * bits in each byte.
 */
#include "tags/ByteReader.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsBothOrdersAndStopsAtTheEnd) {
    const QByteArray data("\x01\x02\x03\x04\x05", 5);
    ByteReader r(data);
    EXPECT_EQ(r.u16(ByteOrder::BigEndian), 0x0102);
    EXPECT_EQ(r.u16(ByteOrder::LittleEndian), 0x0403);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u32(ByteOrder::BigEndian), 0u); // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.pos(), 4); // a failed read does not move
    EXPECT_EQ(r.bytes(1), QByteArray("\x05", 1));
    EXPECT_TRUE(r.bytes(1).isEmpty());
    // Offset 6 lies beyond the five bytes, and a negative skip is refused as well.
    EXPECT_FALSE(r.seek(6));
    EXPECT_FALSE(r.skip(-1));
}

TEST(ByteReader, Synchsafe) {
    // Seven bits per byte: 0x0201 holds 2 and 1, so the value is 2 << 7 | 1 = 257.
    EXPECT_EQ(decodeSynchsafe32(0x00000201), 257u);
    EXPECT_EQ(encodeSynchsafe32(257), 0x00000201u);
    EXPECT_EQ(decodeSynchsafe32(encodeSynchsafe32(0x0FFFFFFF)), 0x0FFFFFFFu);
    EXPECT_TRUE(isSynchsafe32(0x7F7F7F7F));
    EXPECT_FALSE(isSynchsafe32(0x00000080));
}
