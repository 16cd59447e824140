#pragma once
// Extended headers of version 2.3 and 2.4 tags. They are read only to get past them; the writer never
// writes one.

#include <QByteArray>

#include <cstdint>

class ByteReader;

class Id3v2ExtendedHeader3 {
public:
    uint32_t m_size = 0;      // the size field: 6 or 10, the bytes after it
    uint32_t m_codedSize = 0; // the size field as stored
    QByteArray m_data;        // flags excluded: padding size and, when flagged, the CRC
    uint16_t m_flags = 0;
    bool m_crcPresent = false;

    void decodeExtendedHeaderSize(uint32_t coded) {
        m_codedSize = coded;
        m_size = coded;
    }
    void decodeExtendedHeaderFlags(uint16_t flags) {
        m_flags = flags;
        m_crcPresent = flags & 0x8000;
    }
    // Reads the header at the reader's position (from tag data already freed of unsynchronisation).
    bool read(ByteReader &reader);
};

class Id3v2ExtendedHeader4 {
public:
    uint32_t m_size = 0;      // the whole extended header, size bytes included
    uint32_t m_codedSize = 0; // synchsafe as stored
    uint8_t m_flagBytes = 0;
    uint8_t m_flags = 0;
    uint32_t m_extendedFlagsDataSize = 0;
    QByteArray m_extendedFlagsData;
    bool m_tagIsAnUpdate = false;
    bool m_crcPresent = false;
    bool m_tagRestrictions = false;

    void decodeExtendedHeaderSize(uint32_t coded);
    void decodeExtendedHeaderFlags(uint8_t flags);
    // Size less the six bytes of size, flag count and flags.
    uint32_t calculateExtendedFlagsDataSize() const { return m_size >= 6 ? m_size - 6 : 0; }
    bool read(ByteReader &reader);
};
