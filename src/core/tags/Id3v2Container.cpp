/*
 * Recognises wave and AIFF containers from their twelve-byte header, then walks their chunks to
 * fill an Id3v2Container. It records the first ID3 tag chunk and where the chunk list ends. For
 * RF64, the 64-bit sizes in the "ds64" chunk replace 32-bit fields that hold 0xFFFFFFFF. All reads
 * go through readAt, so a failed seek or short read shows up only as too few bytes, which each
 * caller checks.
 */
#include "tags/Id3v2Container.h"

#include "tags/ByteReader.h"

#include <QIODevice>

namespace {

QByteArray readAt(QIODevice &device, qint64 offset, qint64 count) {
    if (!device.seek(offset))
        return {};
    return device.read(count);
}

} // namespace

bool examineId3v2Container(QIODevice &device, qint64 start, Id3v2Container *c) {
    const QByteArray head = readAt(device, start, 12);
    if (head.size() < 12)
        return false;
    const QByteArray magic = head.left(4), form = head.mid(8, 4);
    if ((magic == "RIFF" || magic == "RF64") && form == "WAVE") {
        c->kind = magic == "RIFF" ? Id3v2Container::Riff : Id3v2Container::Rf64;
        c->bigEndian = false;
        c->tagChunkId = QByteArrayLiteral("id3 ");
    } else if (magic == "FORM" && (form == "AIFF" || form == "AIFC")) {
        c->kind = Id3v2Container::Aiff;
        c->bigEndian = true;
        c->tagChunkId = QByteArrayLiteral("ID3 ");
    } else {
        return false;
    }
    c->start = start;
    const ByteOrder order = c->bigEndian ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
    ByteReader headReader(head);
    headReader.skip(4);
    // The container length field sits at offset 4, between the magic and the form type.
    c->length = headReader.u32(order);
    c->lengthInDs64 = c->kind == Id3v2Container::Rf64 && c->length == 0xFFFFFFFFu;
    c->chunkOffset = -1;
    c->chunkLength = 0;

    const qint64 fileEnd = device.size();
    uint64_t ds64DataSize = 0;
    bool haveDs64 = false;
    qint64 pos = start + 12;
    // Chunks are walked to the end of the file, as container lengths written by streaming tools
    // cannot be trusted; odd-length chunks are followed by a pad byte.
    while (fileEnd - pos > 8) {
        const QByteArray header = readAt(device, pos, 8);
        if (header.size() < 8)
            break;
        ByteReader r(header);
        const QByteArray id = r.bytes(4);
        uint64_t length = r.u32(order);
        if (c->kind == Id3v2Container::Rf64 && id == "ds64") {
            // The ds64 data starts with the 64-bit RIFF size and then the data size, both
            // little-endian; they count only when all 16 bytes could be read.
            ByteReader ds(readAt(device, pos + 8, 16));
            const uint64_t riffSize = ds.u64(ByteOrder::LittleEndian);
            ds64DataSize = ds.u64(ByteOrder::LittleEndian);
            if (ds.ok()) {
                haveDs64 = true;
                c->ds64DataOffset = pos + 8;
                if (c->lengthInDs64)
                    c->length = riffSize;
            }
        } else if (c->kind == Id3v2Container::Rf64 && id == "data" && length == 0xFFFFFFFFu && haveDs64) {
            length = ds64DataSize;
        }
        // Only the first tag chunk is recorded; later ones are walked past.
        if (id == c->tagChunkId && c->chunkOffset < 0) {
            c->chunkOffset = pos;
            c->chunkLength = length;
        }
        // Odd lengths are followed by a pad byte, so a chunk at 12 with length 5 ends at 12 + 8 +
        // 5 + 1 = 26. A chunk that reaches past the file end stops the walk at fileEnd.
        const uint64_t next = uint64_t(pos) + 8 + length + (length & 1);
        if (next > uint64_t(fileEnd)) {
            pos = fileEnd;
            break;
        }
        pos = qint64(next);
    }
    c->chunkListEnd = qMin(pos, fileEnd);
    // An RF64 file that leaves its length to ds64 but has no ds64 chunk cannot be sized.
    if (c->lengthInDs64 && !haveDs64)
        return false;
    return true;
}
