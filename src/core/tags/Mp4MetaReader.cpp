#include "tags/Mp4MetaReader.h"

#include "tags/ByteReader.h"
#include "tags/Mp4Tag.h"

#include <QIODevice>

namespace {

// The boxes leading to the item list, one level each.
constexpr AtomName kPath[] = {AtomName::of("moov"), AtomName::of("udta"), AtomName::of("meta"),
                              AtomName::of("ilst")};
constexpr int kMetaLevel = 2;
constexpr int kIlstLevel = 3;

} // namespace

Mp4MetaReader::Mp4MetaReader(Mp4Tag &tag, QIODevice &device) : m_tag(tag), m_device(device) {}

int Mp4MetaReader::read() {
    m_size = m_device.size();
    m_pos = 0;

    const Header ftyp = readHeader();
    if (ftyp.name != AtomName::of("ftyp"))
        return m_ioFailed ? lrReadFailed : lrNotMp4;

    // Each level goes on box after box until the end of the input and goes one level deeper only on the
    // expected name, so a level does not stop at the end of its parent box.
    int level = 0;
    bool walking = skipBox(ftyp);
    while (walking && !atEnd() && !m_ioFailed) {
        const Header h = readHeader();
        if (h.name != kPath[level]) {
            walking = skipBox(h);
            continue;
        }
        if (level == kIlstLevel) {
            readItems(h);
            break;
        }
        if (level == kMetaLevel) {
            bool ok = false;
            const QByteArray versionAndFlags = readBytes(4, &ok);
            if (!ok)
                break;
            ByteReader r(versionAndFlags);
            m_tag.m_version = r.u8();
            m_tag.m_flags = r.u24(ByteOrder::LittleEndian);
        }
        ++level;
    }

    if (m_ioFailed)
        return lrReadFailed;
    return m_tag.m_loaded ? lrLoaded : lrNoItems;
}

Mp4MetaReader::Header Mp4MetaReader::readHeader(bool allowLargeSize) {
    Header h;
    h.start = m_pos;
    bool ok = false;
    const QByteArray raw = readBytes(8, &ok);
    if (!ok)
        return Header{{}, 0, 8, h.start};
    ByteReader r(raw);
    h.size = r.u32(ByteOrder::BigEndian);
    h.name = AtomName::fromBytes(r.bytes(4));
    if (h.size == 1 && allowLargeSize) {
        const QByteArray large = readBytes(8, &ok);
        if (!ok)
            return Header{{}, 0, 8, h.start};
        h.size = ByteReader(large).u64(ByteOrder::BigEndian);
        h.headerLength = 16;
    }
    return h;
}

bool Mp4MetaReader::skipBox(const Header &h) {
    // Size 0 ("to the end of the file") and sizes below the header would stand still or step back.
    if (h.size < uint64_t(h.headerLength)) {
        m_stop = true;
        return false;
    }
    // The box ends at its start plus its size, whichever header form it used.
    m_pos = h.size >= uint64_t(m_size - h.start) ? m_size : h.start + int64_t(h.size);
    return true;
}

QByteArray Mp4MetaReader::readBytes(int64_t count, bool *ok) {
    *ok = false;
    if (count < 0 || count > m_size - m_pos) {
        m_pos = m_size;
        return {};
    }
    if (m_device.pos() != m_pos && !m_device.seek(m_pos)) {
        m_ioFailed = true;
        return {};
    }
    QByteArray data = m_device.read(count);
    if (data.size() != count) {
        m_ioFailed = true;
        return {};
    }
    m_pos += count;
    *ok = true;
    return data;
}

void Mp4MetaReader::readItems(const Header &ilst) {
    // A declared size reaching past the input stops at its end.
    const int64_t end = ilst.size >= uint64_t(m_size - ilst.start) ? m_size : ilst.start + int64_t(ilst.size);
    while (m_pos < end && !m_stop && !m_ioFailed) {
        const Header item = readHeader(false);
        if (item.size < 8) {
            m_stop = true;
            break;
        }
        Mp4Atom *atom = m_tag.addAtom(item.name);
        atom->m_size = uint32_t(item.size);
        m_tag.m_loaded = true;
        readAtom(*atom, item);
    }
}

void Mp4MetaReader::readAtom(Mp4Atom &atom, const Header &item) {
    // Children are read by their own sizes; one reaching past the item still counts, as it always has.
    const int64_t itemEnd = item.start + int64_t(item.size);
    while (m_pos < itemEnd && !atEnd() && !m_ioFailed) {
        const Header child = readHeader(false);
        if (child.size < 8) {
            m_stop = true;
            return;
        }
        const int64_t bodySize = int64_t(child.size) - 8;
        bool ok = false;
        if (child.name == AtomName::of("mean")) {
            const QByteArray body = readBytes(bodySize, &ok);
            if (ok)
                atom.m_mean.m_data = body;
        } else if (child.name == AtomName::of("name")) {
            const QByteArray body = readBytes(bodySize, &ok);
            if (ok)
                atom.m_name.m_data = body;
        } else if (child.name == AtomName::of("data")) {
            if (!readAtomData(atom, child))
                return;
        } else {
            skipBox(child);
        }
    }
}

bool Mp4MetaReader::readAtomData(Mp4Atom &atom, const Header &data) {
    // Type and reserved words belong to the data header; a box too small for them ends the walk.
    if (data.size < 16) {
        m_stop = true;
        return false;
    }
    bool ok = false;
    const QByteArray words = readBytes(8, &ok);
    if (!ok)
        return false;
    const QByteArray payload = readBytes(int64_t(data.size) - 16, &ok);
    if (!ok)
        return false; // truncated: the item keeps only its complete data children
    ByteReader r(words);
    Mp4AtomData *d = atom.addData();
    d->m_dataType = r.u32(ByteOrder::BigEndian);
    d->m_reserved = r.u32(ByteOrder::LittleEndian);
    d->m_data = payload;
    return true;
}
