// Writing a tag into a file: in place when it fits into the tag (or tag chunk) already there,
// otherwise by writing a whole new file beside the old one and renaming it over the old one, so a
// failure at any point leaves the old file as it was.

#include "tags/ByteReader.h"
#include "tags/Id3v2Container.h"
#include "tags/Id3v2Tag.h"

#include <QFile>
#include <QSaveFile>

class Id3v2FileSaver {
public:
    Id3v2FileSaver(Id3v2Tag &tag, QFile &file) : m_tag(tag), m_file(file) {}

    // Plain files (MP3): the tag belongs at offset 0.
    int savePlain(bool exists) {
        const uint32_t needed = m_tag.calculateTagSize(0);
        const qint64 existing = exists ? existingTagLength(0) : 0;
        if (existing != 0 && needed <= existing) {
            int result = Id3v2Result::Success;
            const QByteArray bytes = m_tag.render(uint32_t(existing - needed), &result);
            if (result != Id3v2Result::Success)
                return result;
            return writeInPlace(0, bytes);
        }
        int result = Id3v2Result::Success;
        const QByteArray bytes = m_tag.render(m_tag.m_paddingToWrite, &result);
        if (result != Id3v2Result::Success)
            return result;
        QSaveFile out(m_file.fileName());
        if (!out.open(QIODevice::WriteOnly))
            return Id3v2Result::WriteFailed;
        if (!m_tag.writeBytes(out, bytes) || (exists && !copyRange(out, existing, m_file.size())))
            return Id3v2Result::WriteFailed; // QSaveFile drops its temporary file
        return out.commit() ? Id3v2Result::Success : Id3v2Result::WriteFailed;
    }

    int saveContainer(const Id3v2Container &c) {
        const uint32_t needed = m_tag.calculateTagSize(0);
        if (c.chunkOffset >= 0) {
            const qint64 existing = existingTagLength(c.chunkDataOffset());
            if (existing != 0 && needed <= existing && uint64_t(existing) <= c.chunkLength) {
                int result = Id3v2Result::Success;
                const QByteArray bytes = m_tag.render(uint32_t(existing - needed), &result);
                if (result != Id3v2Result::Success)
                    return result;
                return writeInPlace(c.chunkDataOffset(), bytes);
            }
        }
        // A new chunk, or the old one enlarged, holding the tag with the usual padding.
        int result = Id3v2Result::Success;
        QByteArray data = m_tag.render(m_tag.m_paddingToWrite, &result);
        if (result != Id3v2Result::Success)
            return result;
        if (data.size() & 1)
            data.append('\0');
        const qint64 oldTotal = c.chunkOffset >= 0 ? qint64(c.chunkTotal()) : 0;
        const qint64 delta = 8 + data.size() - oldTotal;
        const uint64_t newLength = uint64_t(qint64(c.length) + delta);
        if ((!c.lengthInDs64 && newLength > 0xFFFFFFFFu) ||
            (c.lengthInDs64 && c.length > uint64_t(INT64_MAX)))
            return Id3v2Result::ContainerTooLarge;

        QByteArray chunk = c.tagChunkId;
        if (c.bigEndian)
            appendU32BE(chunk, uint32_t(data.size()));
        else
            appendU32LE(chunk, uint32_t(data.size()));
        chunk.append(data);

        const qint64 cut = c.chunkOffset >= 0 ? c.chunkOffset : c.chunkListEnd;
        const qint64 resume = qMin(m_file.size(), cut + oldTotal);
        QSaveFile out(m_file.fileName());
        if (!out.open(QIODevice::WriteOnly))
            return Id3v2Result::WriteFailed;
        if (!copyRange(out, 0, cut) || !m_tag.writeBytes(out, chunk) ||
            !copyRange(out, resume, m_file.size()))
            return Id3v2Result::WriteFailed;
        if (!patchLength(out, c, newLength))
            return Id3v2Result::WriteFailed;
        return out.commit() ? Id3v2Result::Success : Id3v2Result::WriteFailed;
    }

private:
    // Length of the tag at `offset`, header and footer included; 0 when there is none.
    qint64 existingTagLength(qint64 offset) {
        if (!m_file.seek(offset))
            return 0;
        const QByteArray header = m_file.read(10);
        if (header.size() < 10 || !header.startsWith("ID3"))
            return 0;
        ByteReader r(header);
        r.skip(5);
        const uint8_t flags = r.u8();
        // A version 2.4 footer belongs to the old tag: leaving it would put junk before the audio.
        const qint64 footer = uint8_t(header[3]) == 4 && (flags & 0x10) ? 10 : 0;
        return qint64(decodeSynchsafe32(r.u32(ByteOrder::BigEndian))) + 10 + footer;
    }

    int writeInPlace(qint64 offset, const QByteArray &bytes) {
        // One write of the prepared tag over bytes that already exist: nothing is allocated, nothing
        // else in the file moves.
        if (!m_file.seek(offset) || !m_tag.writeBytes(m_file, bytes) || !m_file.flush())
            return Id3v2Result::WriteFailed;
        return Id3v2Result::Success;
    }

    bool copyRange(QIODevice &out, qint64 from, qint64 to) {
        if (from >= to)
            return true;
        if (!m_file.seek(from))
            return false;
        constexpr qint64 Chunk = 1 << 20;
        for (qint64 at = from; at < to;) {
            const QByteArray block = m_file.read(qMin(Chunk, to - at));
            if (block.isEmpty() || !m_tag.writeBytes(out, block))
                return false;
            at += block.size();
        }
        return true;
    }

    bool patchLength(QSaveFile &out, const Id3v2Container &c, uint64_t newLength) {
        QByteArray field;
        qint64 at = c.start + 4;
        if (c.lengthInDs64) {
            at = c.ds64DataOffset;
            if (c.ds64DataOffset > c.chunkListEnd || (c.chunkOffset >= 0 && c.ds64DataOffset > c.chunkOffset))
                return false;
            appendU32LE(field, uint32_t(newLength & 0xFFFFFFFFu));
            appendU32LE(field, uint32_t(newLength >> 32));
        } else if (c.bigEndian) {
            appendU32BE(field, uint32_t(newLength));
        } else {
            appendU32LE(field, uint32_t(newLength));
        }
        return out.seek(at) && m_tag.writeBytes(out, field) && out.seek(out.size());
    }

    Id3v2Tag &m_tag;
    QFile &m_file;
};

int Id3v2Tag::saveToFile(const QString &fileName) {
    if (m_frames.isEmpty())
        return Id3v2Result::NoFrames;
    if (m_majorVersion == 2)
        m_majorVersion = 3;
    if (calculateTotalFramesSize() == 0)
        return Id3v2Result::EmptyFrames;

    QFile file(fileName);
    const bool exists = file.exists();
    if (exists && !file.open(QIODevice::ReadWrite))
        return Id3v2Result::FileAccess;
    Id3v2FileSaver saver(*this, file);
    if (exists) {
        const QByteArray magic = file.peek(4);
        if (magic == "RIFF" || magic == "RF64" || magic == "FORM") {
            // The tag of a wave or AIFF file lives in a chunk; no tag goes in front of other kinds.
            Id3v2Container container;
            if (!examineId3v2Container(file, 0, &container))
                return Id3v2Result::OtherFailure;
            return saver.saveContainer(container);
        }
    }
    return saver.savePlain(exists);
}
