#include "tags/Id3v2ExtendedHeader.h"

#include "tags/ByteReader.h"

bool TID3v2ExtendedHeader3::read(ByteReader &reader) {
    DecodeExtendedHeaderSize(reader.u32(ByteOrder::BigEndian));
    DecodeExtendedHeaderFlags(reader.u16(ByteOrder::BigEndian));
    if (!reader.ok() || Size < 2)
        return false;
    Data = reader.bytes(qsizetype(Size) - 2);
    return reader.ok();
}

void TID3v2ExtendedHeader4::DecodeExtendedHeaderSize(uint32_t coded) {
    CodedSize = coded;
    Size = DecodeSynchsafe32(coded);
}

void TID3v2ExtendedHeader4::DecodeExtendedHeaderFlags(uint8_t flags) {
    Flags = flags;
    TagIsAnUpdate = flags & 0x40;
    CRCPresent = flags & 0x20;
    TagRestrictions = flags & 0x10;
}

bool TID3v2ExtendedHeader4::read(ByteReader &reader) {
    DecodeExtendedHeaderSize(reader.u32(ByteOrder::BigEndian));
    FlagBytes = reader.u8();
    DecodeExtendedHeaderFlags(reader.u8());
    if (!reader.ok() || Size < 6)
        return false;
    ExtendedFlagsDataSize = CalculateExtendedFlagsDataSize();
    ExtendedFlagsData = reader.bytes(qsizetype(ExtendedFlagsDataSize));
    return reader.ok();
}
