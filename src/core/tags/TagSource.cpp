#include "tags/TagSource.h"

#include "tags/ByteReader.h"
#include "tags/Mp4Tag.h"
#include "tags/TagLibReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Exactly `count` bytes at `offset`, or empty when fewer are there.
QByteArray bytesAt(QIODevice &device, qint64 offset, qint64 count) {
    if (offset < 0 || count < 0 || offset > device.size() - count || !device.seek(offset))
        return QByteArray();
    QByteArray bytes = device.read(count);
    return bytes.size() == count ? bytes : QByteArray();
}

// Length of an ID3v2 tag at `offset`, header (and footer) included; 0 without one.
qint64 id3v2Length(QIODevice &device, qint64 offset) {
    const QByteArray h = bytesAt(device, offset, 10);
    if (h.size() < 10 || !h.startsWith("ID3"))
        return 0;
    ByteReader r(h);
    r.seek(5);
    const uint8_t flags = r.u8();
    const qint64 size = decodeSynchsafe32(r.u32(ByteOrder::BigEndian));
    return 10 + size + ((flags & 0x10) ? 10 : 0);
}

struct Sniff {
    SourceKind kind = SourceKind::Unknown;
    qint64 start = 0;     // where the format's own bytes begin, after an ID3v2 tag
    qint64 id3Length = 0; // the ID3v2 tag in front
};

SourceKind oggKind(QIODevice &device, qint64 offset) {
    const QByteArray h = bytesAt(device, offset, 27);
    if (h.size() < 27)
        return SourceKind::Unknown;
    const int segments = uint8_t(h.at(26));
    const QByteArray body = bytesAt(device, offset + 27 + segments, 8);
    if (body.startsWith("OpusHead"))
        return SourceKind::OggOpus;
    if (body.startsWith("\x01vorbis"))
        return SourceKind::OggVorbis;
    if (body.startsWith("\x7F"
                        "FLAC"))
        return SourceKind::OggFlac;
    return SourceKind::Unknown;
}

Sniff sniff(QIODevice &device) {
    Sniff s;
    s.id3Length = id3v2Length(device, 0);
    s.start = s.id3Length;
    const QByteArray b = bytesAt(device, s.start, 12);
    if (s.start == 0 && b.mid(4, 4) == "ftyp")
        s.kind = SourceKind::Mp4;
    else if (b.startsWith("fLaC"))
        s.kind = SourceKind::Flac;
    else if (b.startsWith("OggS"))
        s.kind = oggKind(device, s.start);
    else if (b.size() >= 2 && uint8_t(b.at(0)) == 0xFF && (uint8_t(b.at(1)) & 0xE0) == 0xE0)
        // The layer bits tell MPEG audio (1 to 3) from ADTS (0).
        s.kind = (uint8_t(b.at(1)) & 0x06) == 0 ? SourceKind::Adts : SourceKind::Mpeg;
    else if (s.id3Length > 0)
        // An ID3v2 tag and then no frame where one belongs: what carries one is an MP3 (with padding
        // or junk before its first frame).
        s.kind = SourceKind::Mpeg;
    return s;
}

SourceTags::Problem flacAreaProblem(QIODevice &device, qint64 start) {
    qint64 pos = start + 4; // "fLaC"
    qint64 total = 0;
    for (int blocks = 0;; ++blocks) {
        if (blocks >= TagLimits::kMetadataBlocks)
            return SourceTags::Problem::TooLarge;
        const QByteArray h = bytesAt(device, pos, 4);
        if (h.size() < 4)
            return SourceTags::Problem::Unreadable;
        ByteReader r(h);
        const uint32_t word = r.u32(ByteOrder::BigEndian);
        const bool last = word & 0x80000000u;
        const int type = int((word >> 24) & 0x7F);
        const qint64 length = word & 0xFFFFFF;
        if (type == 127 || pos + 4 + length > device.size())
            return SourceTags::Problem::Unreadable;
        if (type != 1) // padding is skipped, never loaded
            total += length;
        if (total > TagLimits::kTagAreaBytes)
            return SourceTags::Problem::TooLarge;
        pos += 4 + length;
        if (last)
            return SourceTags::Problem::None;
    }
}

// Walks the pages of the first stream until its header packets are complete (the identification,
// the comments and, for Vorbis, the setup), adding up their sizes from the segment tables.
SourceTags::Problem oggAreaProblem(QIODevice &device, qint64 start, int headerPackets) {
    qint64 pos = start;
    qint64 total = 0;
    int packets = 0;
    bool haveSerial = false;
    uint32_t serial = 0;
    for (int pages = 0;; ++pages) {
        if (pages >= TagLimits::kOggHeaderPages)
            return SourceTags::Problem::TooLarge;
        const QByteArray h = bytesAt(device, pos, 27);
        if (h.size() < 27 || !h.startsWith("OggS"))
            return SourceTags::Problem::Unreadable;
        ByteReader r(h);
        r.seek(14);
        const uint32_t pageSerial = r.u32(ByteOrder::LittleEndian);
        const int segmentCount = uint8_t(h.at(26));
        const QByteArray table = bytesAt(device, pos + 27, segmentCount);
        if (table.size() < segmentCount)
            return SourceTags::Problem::Unreadable;
        qint64 body = 0;
        for (char c : table)
            body += uint8_t(c);
        if (pos + 27 + segmentCount + body > device.size())
            return SourceTags::Problem::Unreadable;
        if (!haveSerial) {
            haveSerial = true;
            serial = pageSerial;
        }
        if (pageSerial == serial) {
            for (char c : table) {
                total += uint8_t(c);
                if (uint8_t(c) < 255 && ++packets >= headerPackets)
                    return total > TagLimits::kTagAreaBytes ? SourceTags::Problem::TooLarge
                                                            : SourceTags::Problem::None;
            }
            if (total > TagLimits::kTagAreaBytes)
                return SourceTags::Problem::TooLarge;
        }
        pos += 27 + segmentCount + body;
    }
}

SourceTags::Problem areaProblem(QIODevice &device, const Sniff &s) {
    if (s.id3Length > TagLimits::kTagAreaBytes)
        return SourceTags::Problem::TooLarge;
    switch (s.kind) {
    case SourceKind::Flac:
        return flacAreaProblem(device, s.start);
    case SourceKind::OggVorbis:
        return oggAreaProblem(device, s.start, 3);
    case SourceKind::OggOpus:
    case SourceKind::OggFlac:
        return oggAreaProblem(device, s.start, 2);
    default:
        return SourceTags::Problem::None;
    }
}

} // namespace

SourceKind sourceKindOf(QIODevice &device) {
    return sniff(device).kind;
}

SourceTags::Problem recordLimitProblem(const TagRecord &record) {
    if (record.pictures.size() > size_t(TagLimits::kPictures))
        return SourceTags::Problem::TooLarge;
    for (const TagPicture &p : record.pictures)
        if (p.bytes.size() > TagLimits::kPictureBytes)
            return SourceTags::Problem::TooLarge;
    for (const QString *t :
         {&record.title, &record.artist, &record.album, &record.albumArtist, &record.composer, &record.genre,
          &record.date, &record.comment, &record.lyrics, &record.grouping})
        if (t->size() > TagLimits::kTextChars)
            return SourceTags::Problem::TooLarge;
    return SourceTags::Problem::None;
}

SourceTags readSourceTags(const QString &path) {
    SourceTags tags;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return tags;
    Sniff s = sniff(file);
    // Junk before the first frame and no ID3v2 tag: only the name still says MP3 (an ID3v1 tag at the
    // end may be all it has).
    if (s.kind == SourceKind::Unknown &&
        QFileInfo(path).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0)
        s.kind = SourceKind::Mpeg;
    tags.kind = s.kind;
    if (s.kind == SourceKind::Mp4) {
        Mp4Tag mp4;
        // As far as the reader gets: a damaged MP4 gives the items read before the damage.
        mp4.loadFromDevice(&file);
        tags.record = tagRecordFromMp4(mp4);
        return tags;
    }
    if (s.kind == SourceKind::Unknown || s.kind == SourceKind::Adts)
        return tags;
    tags.problem = areaProblem(file, s);
    file.close();
    if (tags.problem != SourceTags::Problem::None)
        return tags;
    readWithTagLib(path, tags);
    if (tags.problem == SourceTags::Problem::None)
        tags.problem = recordLimitProblem(tags.record);
    return tags;
}
