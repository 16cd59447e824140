#pragma once
// Bounds-checked reading of binary structures. A read past the end never touches memory outside the
// input: it yields zero (or empty bytes), leaves the position where it was and sets a sticky failure
// flag that the caller checks once after a group of reads.

#include <QByteArray>

#include <cstdint>

enum class ByteOrder { BigEndian, LittleEndian };

class ByteReader {
public:
    explicit ByteReader(const QByteArray &data) : m_data(data) {}

    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    // False once any read, skip or seek has gone past the end.
    bool ok() const { return !m_failed; }

    bool seek(qsizetype pos);
    bool skip(qsizetype count);

    uint8_t u8();
    uint16_t u16(ByteOrder order);
    uint32_t u24(ByteOrder order);
    uint32_t u32(ByteOrder order);
    uint64_t u64(ByteOrder order);
    // Exactly `count` bytes, or empty (and failure) when fewer remain.
    QByteArray bytes(qsizetype count);
    // Everything from the position to the end.
    QByteArray rest();

private:
    bool take(qsizetype count, qsizetype *start);
    uint64_t unsignedOf(int width, ByteOrder order);

    const QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// ID3v2 "synchsafe" integers: seven bits per byte, the top bit of every byte clear.
uint32_t decodeSynchsafe32(uint32_t raw);
uint32_t encodeSynchsafe32(uint32_t value); // values up to 2^28 - 1
bool isSynchsafe32(uint32_t raw);

// Appends big-endian integers to a byte array, the writer-side counterpart of ByteReader.
void appendU16BE(QByteArray &out, uint16_t v);
void appendU32BE(QByteArray &out, uint32_t v);
void appendU32LE(QByteArray &out, uint32_t v);
