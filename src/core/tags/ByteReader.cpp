/*
 * Implements the reader's bounds checks and integer decoding, plus the synchsafe helpers and byte
 * appenders. Every read goes through take, which either advances the position by the whole count
 * or sets the failure flag and leaves the position as it was. unsignedOf and bytes build on it, so
 * a failed read yields zero or empty bytes.
 */
#include "tags/ByteReader.h"

bool ByteReader::seek(qsizetype pos) {
    // The end itself (pos == size) is a valid position; it just leaves nothing to read.
    if (pos < 0 || pos > m_data.size()) {
        m_failed = true;
        return false;
    }
    m_pos = pos;
    return true;
}

bool ByteReader::skip(qsizetype count) {
    qsizetype start = 0;
    return take(count, &start);
}

bool ByteReader::take(qsizetype count, qsizetype *start) {
    // A negative count fails the same way as one past the end, so skip(-1) never moves backwards.
    if (count < 0 || count > remaining()) {
        m_failed = true;
        return false;
    }
    *start = m_pos;
    m_pos += count;
    return true;
}

uint64_t ByteReader::unsignedOf(int width, ByteOrder order) {
    qsizetype start = 0;
    if (!take(width, &start))
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(m_data.constData()) + start;
    uint64_t v = 0;
    // Bytes 0x12 0x34 give 0x1234 big-endian (index 0, then 1) and 0x3412 little-endian (index 1,
    // then 0).
    for (int i = 0; i < width; ++i) {
        const int index = order == ByteOrder::BigEndian ? i : width - 1 - i;
        v = (v << 8) | p[index];
    }
    return v;
}

uint8_t ByteReader::u8() {
    return static_cast<uint8_t>(unsignedOf(1, ByteOrder::BigEndian));
}
uint16_t ByteReader::u16(ByteOrder order) {
    return static_cast<uint16_t>(unsignedOf(2, order));
}
uint32_t ByteReader::u24(ByteOrder order) {
    return static_cast<uint32_t>(unsignedOf(3, order));
}
uint32_t ByteReader::u32(ByteOrder order) {
    return static_cast<uint32_t>(unsignedOf(4, order));
}
uint64_t ByteReader::u64(ByteOrder order) {
    return unsignedOf(8, order);
}

QByteArray ByteReader::bytes(qsizetype count) {
    qsizetype start = 0;
    if (!take(count, &start))
        return {};
    return m_data.mid(start, count);
}

QByteArray ByteReader::rest() {
    return bytes(remaining());
}

// Drops the top bit of each byte and packs the four 7-bit groups, so raw 0x00000201 gives 2 << 7 |
// 1 = 257.
uint32_t decodeSynchsafe32(uint32_t raw) {
    return ((raw >> 24) & 0x7F) << 21 | ((raw >> 16) & 0x7F) << 14 | ((raw >> 8) & 0x7F) << 7 | (raw & 0x7F);
}

// The inverse for values below 2^28, with higher bits dropped; 257 gives 0x00000201.
uint32_t encodeSynchsafe32(uint32_t value) {
    return ((value >> 21) & 0x7F) << 24 | ((value >> 14) & 0x7F) << 16 | ((value >> 7) & 0x7F) << 8 |
           (value & 0x7F);
}

bool isSynchsafe32(uint32_t raw) {
    return (raw & 0x80808080u) == 0;
}

void appendU16BE(QByteArray &out, uint16_t v) {
    out.append(char(v >> 8)).append(char(v & 0xFF));
}

void appendU32BE(QByteArray &out, uint32_t v) {
    out.append(char(v >> 24))
        .append(char((v >> 16) & 0xFF))
        .append(char((v >> 8) & 0xFF))
        .append(char(v & 0xFF));
}

// Least significant byte first, unlike the two appenders before it.
void appendU32LE(QByteArray &out, uint32_t v) {
    out.append(char(v & 0xFF))
        .append(char((v >> 8) & 0xFF))
        .append(char((v >> 16) & 0xFF))
        .append(char(v >> 24));
}
