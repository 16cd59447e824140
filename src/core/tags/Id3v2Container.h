#pragma once
// Wave ("RIFF"/"RF64" + "WAVE") and AIFF ("FORM" + "AIFF"/"AIFC") files keep an ID3v2 tag in a chunk
// of their own: "id3 " with little-endian chunk lengths, "ID3 " with big-endian ones.

#include <QByteArray>

#include <cstdint>

class QIODevice;

struct Id3v2Container {
    enum Kind { Riff, Rf64, Aiff };
    Kind kind = Riff;
    qint64 start = 0;           // offset of "RIFF", "RF64" or "FORM"
    bool bigEndian = false;     // chunk lengths
    QByteArray tagChunkId;      // "id3 " or "ID3 "
    uint64_t length = 0;        // the container's length field (RF64: from "ds64" when it says so)
    bool lengthInDs64 = false;  // RF64 whose 32-bit length is 0xFFFFFFFF: the real one is in "ds64"
    qint64 ds64DataOffset = -1; // RF64: data of the "ds64" chunk
    qint64 chunkOffset = -1;    // header of the tag chunk; -1 when there is none
    uint64_t chunkLength = 0;   // data length of the tag chunk
    qint64 chunkListEnd = 0;    // where a new chunk is appended

    qint64 chunkDataOffset() const { return chunkOffset + 8; }
    // Chunk header, data and the pad byte of an odd length.
    uint64_t chunkTotal() const { return 8 + chunkLength + (chunkLength & 1); }
};

// Examines the container starting at `start`; false when it is no wave or AIFF file.
bool examineId3v2Container(QIODevice &device, qint64 start, Id3v2Container *container);
