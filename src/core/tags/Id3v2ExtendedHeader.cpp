/*
 * Reads the version 2.3 and 2.4 extended headers through a ByteReader. Size and flags are decoded
 * first, then the rest is taken, so the reader ends just past the header.
 */
#include "tags/Id3v2ExtendedHeader.h"

#include "tags/ByteReader.h"

bool Id3v2ExtendedHeader3::read(ByteReader &reader) {
    decodeExtendedHeaderSize(reader.u32(ByteOrder::BigEndian));
    decodeExtendedHeaderFlags(reader.u16(ByteOrder::BigEndian));
    // In 2.3 the size excludes its own four bytes, so it includes the two flag bytes and the rest
    // is size - 2.
    if (!reader.ok() || m_size < 2)
        return false;
    m_data = reader.bytes(qsizetype(m_size) - 2);
    return reader.ok();
}

void Id3v2ExtendedHeader4::decodeExtendedHeaderSize(uint32_t coded) {
    m_codedSize = coded;
    m_size = decodeSynchsafe32(coded);
}

void Id3v2ExtendedHeader4::decodeExtendedHeaderFlags(uint8_t flags) {
    m_flags = flags;
    m_tagIsAnUpdate = flags & 0x40;
    m_crcPresent = flags & 0x20;
    m_tagRestrictions = flags & 0x10;
}

bool Id3v2ExtendedHeader4::read(ByteReader &reader) {
    decodeExtendedHeaderSize(reader.u32(ByteOrder::BigEndian));
    m_flagBytes = reader.u8();
    decodeExtendedHeaderFlags(reader.u8());
    // In 2.4 the synchsafe size covers the whole header; six is its minimum (size, flag count and
    // flags).
    if (!reader.ok() || m_size < 6)
        return false;
    m_extendedFlagsDataSize = calculateExtendedFlagsDataSize();
    m_extendedFlagsData = reader.bytes(qsizetype(m_extendedFlagsDataSize));
    return reader.ok();
}
