#pragma once
// Extended headers of version 2.3 and 2.4 tags. They are read only to get past them; the writer never
// writes one.

#include <QByteArray>

#include <cstdint>

class ByteReader;

class TID3v2ExtendedHeader3 {
public:
    uint32_t Size = 0;      // the size field: 6 or 10, the bytes after it
    uint32_t CodedSize = 0; // the size field as stored
    QByteArray Data;        // flags excluded: padding size and, when flagged, the CRC
    uint16_t Flags = 0;
    bool CRCPresent = false;

    void DecodeExtendedHeaderSize(uint32_t coded) {
        CodedSize = coded;
        Size = coded;
    }
    void DecodeExtendedHeaderFlags(uint16_t flags) {
        Flags = flags;
        CRCPresent = flags & 0x8000;
    }
    // Reads the header at the reader's position (from tag data already freed of unsynchronisation).
    bool read(ByteReader &reader);
};

class TID3v2ExtendedHeader4 {
public:
    uint32_t Size = 0;      // the whole extended header, size bytes included
    uint32_t CodedSize = 0; // synchsafe as stored
    uint8_t FlagBytes = 0;
    uint8_t Flags = 0;
    uint32_t ExtendedFlagsDataSize = 0;
    QByteArray ExtendedFlagsData;
    bool TagIsAnUpdate = false;
    bool CRCPresent = false;
    bool TagRestrictions = false;

    void DecodeExtendedHeaderSize(uint32_t coded);
    void DecodeExtendedHeaderFlags(uint8_t flags);
    // Size less the six bytes of size, flag count and flags.
    uint32_t CalculateExtendedFlagsDataSize() const { return Size >= 6 ? Size - 6 : 0; }
    bool read(ByteReader &reader);
};
