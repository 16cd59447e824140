// Reading a tag: locating it (plain or in a wave/AIFF chunk), its header, extended header and frames,
// and turning version 2.2 frames into their version 2.3 form.

#include "tags/ByteReader.h"
#include "tags/Id3v2Container.h"
#include "tags/Id3v2Tag.h"
#include "tags/Id3v2Text.h"

#include <QBuffer>
#include <QFile>

namespace {

// Three-letter version 2.2 IDs and their four-letter successors, searched in this order. "CRA" holds
// what "AENC" holds; "CRM" (encrypted meta frame) has no successor and stays unwritable.
const char *const V22Conversions[][2] = {
    {"TYE", "TYER"}, {"TCO", "TCON"}, {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"},
    {"ETC", "ETCO"}, {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "TIPL"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
    {"MLL", "MLLT"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"},
    {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"},
    {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TDR", "TRDA"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
    {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"}, {"TSS", "TSSE"},
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"UFI", "UFID"},
    {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
    {"WPB", "WPUB"}, {"WXX", "WXXX"},
};

// Matches the three-letter image format of a version 2.2 picture regardless of case, so "jpg" and
// "JPG" both give "image/jpeg"; a format not listed, such as "TIF", is passed on unchanged as its
// MIME type.
QString mimeTypeOfImageFormat(const QByteArray &format) {
    const QByteArray upper = format.toUpper();
    if (upper == "JPG")
        return QStringLiteral("image/jpeg");
    if (upper == "PNG")
        return QStringLiteral("image/png");
    if (upper == "GIF")
        return QStringLiteral("image/gif");
    if (upper == "BMP")
        return QStringLiteral("image/bmp");
    return QString::fromLatin1(format);
}

} // namespace

// Walks the bytes that follow the tag header.
class Id3v2TagReader {
public:
    // Works on the bytes after the 10-byte header, already restored from unsynchronisation where
    // needed, and fills the tag's extended header and frame list in place.
    Id3v2TagReader(Id3v2Tag &tag, const QByteArray &data) : m_tag(tag), m_reader(data) {}

    // A frame that cannot be read ends the loop without failing the load: the frames read before
    // it are kept and the result is still Success. Only an unreadable extended header fails the
    // whole load.
    int run() {
        const bool v2 = m_tag.m_majorVersion == 2;
        if (m_tag.m_extendedHeader && !v2 && !readExtendedHeader())
            return Id3v2Result::OtherFailure;
        while (m_reader.pos() < m_reader.size() && readFrame()) {
        }
        return Id3v2Result::Success;
    }

private:
    bool readExtendedHeader() {
        // A frame ID right after the header means the flag was set by mistake.
        const qsizetype at = m_reader.pos();
        // The four bytes are only peeked, and the position is restored, so the frame reader or the
        // extended header reader starts at the same byte. With fewer than four bytes left, the
        // extended header readers are tried.
        const QByteArray peek = m_reader.bytes(4);
        m_reader.seek(at);
        if (peek.size() == 4 && isValidFrameId(FrameId::fromBytes(peek.constData(), 4))) {
            m_tag.m_extendedHeader = false;
            return true;
        }
        // Versions 2.3 and 2.4 lay out the extended header differently; on success the reader has
        // moved past it.
        return m_tag.m_majorVersion == 3 ? m_tag.m_extendedHeader3.read(m_reader)
                                         : m_tag.m_extendedHeader4.read(m_reader);
    }

    bool readFrame() {
        const int idLength = m_tag.m_majorVersion == 2 ? 3 : 4;
        QByteArray raw = m_reader.bytes(idLength);
        if (!m_reader.ok())
            return false;
        FrameId id = FrameId::fromBytes(raw.constData(), idLength);
        // When the ID of the version's length is not valid, the four bytes after it are tried as a
        // four-letter ID, and reading stops if those are not valid either.
        if (!isValidFrameId(id, idLength)) {
            raw = m_reader.bytes(4);
            if (!m_reader.ok())
                return false;
            id = FrameId::fromBytes(raw.constData(), 4);
            if (!isValidFrameId(id))
                return false;
        }
        Id3v2Frame frame(id);
        if (!readFrameData(frame))
            return false; // the frame runs past the data: a truncated tag ends here
        if (m_tag.m_majorVersion == 2)
            convertV22Frame(frame);
        m_tag.m_frames.append(frame);
        return true;
    }

    // A version 2.2 frame header has a 3-byte size and no flags. Versions 2.3 and 2.4 have a
    // 4-byte size, plain in 2.3 and synchsafe in 2.4, then 2 flag bytes. For example, 2.4 size
    // bytes 00 00 02 01 give 2·128 + 1 = 257.
    bool readFrameData(Id3v2Frame &f) {
        const int version = m_tag.m_majorVersion;
        uint32_t size = 0;
        if (version == 2) {
            size = m_reader.u24(ByteOrder::BigEndian);
        } else {
            const uint32_t raw = m_reader.u32(ByteOrder::BigEndian);
            size = version == 4 ? decodeSynchsafe32(raw) : raw;
            const uint16_t flags = m_reader.u16(ByteOrder::BigEndian);
            // Flags are decoded only for a plausible size, so an empty or oversized frame keeps
            // default flags.
            if (m_reader.ok() && size != 0 && size <= m_tag.m_size)
                version == 4 ? f.decodeFlags4(flags) : f.decodeFlags3(flags);
        }
        if (!m_reader.ok())
            return false;
        f.m_size = size;
        // The claimed body is not skipped, so the next frame ID is looked for right after this
        // frame's header.
        if (size == 0 || size > m_tag.m_size)
            return true; // kept empty, and so never written back
        // The size counts the optional fields before the body. 2.3 orders them as decompressed
        // length, encryption method, group; 2.4 as group, encryption method, data length. For
        // example, a 2.3 frame of size 20 that is compressed and grouped leaves 20 − 4 − 1 = 15
        // body bytes.
        qint64 remaining = size;
        if (version == 3) {
            if (f.m_compressed) {
                // The 2.3 decompressed length is recorded as a data length indicator, the same as
                // the 2.4 field, and both are decoded as synchsafe here.
                f.m_dataLengthIndicatorValue = decodeSynchsafe32(m_reader.u32(ByteOrder::BigEndian));
                f.m_dataLengthIndicator = true;
                remaining -= 4;
            }
            if (f.m_encrypted) {
                f.m_encryptionMethod = m_reader.u8();
                remaining -= 1;
            }
            if (f.m_groupingIdentity) {
                f.m_groupIdentifier = m_reader.u8();
                remaining -= 1;
            }
        } else if (version == 4) {
            if (f.m_groupingIdentity) {
                f.m_groupIdentifier = m_reader.u8();
                remaining -= 1;
            }
            if (f.m_encrypted) {
                f.m_encryptionMethod = m_reader.u8();
                remaining -= 1;
            }
            if (f.m_dataLengthIndicator) {
                f.m_dataLengthIndicatorValue = decodeSynchsafe32(m_reader.u32(ByteOrder::BigEndian));
                remaining -= 4;
            }
        }
        // A negative remainder means the flagged fields claim more than the frame size; reading
        // stops there.
        if (remaining < 0 || !m_reader.ok())
            return false;
        // The body is stored exactly as read; nothing here decompresses or decrypts it.
        f.m_stream = m_reader.bytes(remaining);
        return m_reader.ok();
    }

    // A zero fourth byte marks a three-letter ID. A known ID gets its four-letter successor with
    // its body unchanged; an unknown one stays three letters.
    static void convertV22Frame(Id3v2Frame &f) {
        if (f.m_id.bytes[3] != 0)
            return;
        const QByteArray three = f.m_id.toByteArray().left(3);
        if (three == "PIC") {
            convertPicture(f);
            return;
        }
        // The first match wins; both "TDR" and "TRD" become "TRDA".
        for (const auto &row : V22Conversions) {
            if (three == row[0]) {
                f.m_id = FrameId::fromBytes(row[1], 4);
                return;
            }
        }
    }

    // "PIC": encoding, 3-letter image format, picture type, description, picture data.
    static void convertPicture(Id3v2Frame &f) {
        const QByteArray body = f.plainBody();
        // A body too short for its fixed fields leaves the frame as "PIC".
        if (body.size() < 5)
            return;
        const int encoding = uint8_t(body[0]);
        const QByteArray format = body.mid(1, 3);
        const int pictureType = uint8_t(body[4]);
        qsizetype pos = 5;
        // The description is read up to its encoding's terminator, and `pos` moves past it;
        // everything after it is the picture data.
        const QString description = id3text::readTerminated(body, &pos, encoding);
        // A scratch tag builds the "APIC" body with the same encoder the setters use. Because it
        // has no frames, the setter appends one, and that frame's body is moved into this frame.
        Id3v2Tag scratch;
        scratch.setUnicodeCoverPictureFromBytes(FrameRef("APIC"), description, body.mid(pos),
                                                mimeTypeOfImageFormat(format), pictureType);
        f.m_id = FrameId::fromBytes("APIC", 4);
        f.setPlainBody(scratch.m_frames.first().m_stream);
    }

    Id3v2Tag &m_tag;
    ByteReader m_reader;
};

// Only a successful load or an unsupported version records the file name; any other failure leaves
// the tag cleared.
int Id3v2Tag::loadFromFile(const QString &fileName) {
    clear();
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return Id3v2Result::FileAccess;
    const int result = loadFromStream(file);
    if (result == Id3v2Result::Success || result == Id3v2Result::UnsupportedVersion)
        m_fileName = fileName;
    return result;
}

// The buffer starts at position 0, so the tag, or the container holding it, must start at the
// first byte.
int Id3v2Tag::loadFromBytes(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return loadFromStream(buffer);
}

int Id3v2Tag::loadFromStream(QIODevice &tagStream) {
    clear();
    const qint64 start = tagStream.pos();
    qint64 tagStart = start;
    // Without "ID3" at the position, the stream is examined as a wave or AIFF container starting
    // there. A negative chunk offset means the container has no tag chunk.
    if (tagStream.peek(3) != "ID3") {
        Id3v2Container container;
        if (!examineId3v2Container(tagStream, start, &container) || container.chunkOffset < 0)
            return Id3v2Result::NoTag;
        tagStart = container.chunkDataOffset();
    }
    // The stream is seeked only when it is not already at the tag start, and the three magic bytes
    // are consumed.
    if ((tagStart != tagStream.pos() && !tagStream.seek(tagStart)) || tagStream.read(3) != "ID3")
        return Id3v2Result::NoTag;

    // The remaining 7 header bytes hold the major version, minor version, flags and 4 synchsafe
    // size bytes.
    const QByteArray header = tagStream.read(7);
    ByteReader r(header);
    m_majorVersion = r.u8();
    m_minorVersion = r.u8();
    if (!r.ok()) {
        clear();
        return Id3v2Result::OtherFailure;
    }
    if (m_majorVersion < 2 || m_majorVersion > 4) {
        clear();
        return Id3v2Result::UnsupportedVersion;
    }
    m_flags = r.u8();
    // The size field excludes the 10-byte header. For example, bytes 00 00 10 00 give 16·128 =
    // 2048, so m_size is 2058.
    m_size = decodeSynchsafe32(r.u32(ByteOrder::BigEndian)) + 10;
    if (!r.ok()) {
        clear();
        return Id3v2Result::OtherFailure;
    }
    // Bit 0x40 means compression in 2.2 but an extended header in 2.3 and 2.4.
    m_unsynchronised = m_flags & 0x80;
    if (m_majorVersion == 2) {
        m_compressed = m_flags & 0x40;
    } else {
        m_extendedHeader = m_flags & 0x40;
        m_experimental = m_flags & 0x20;
        m_footerPresent = m_flags & 0x10;
    }

    // Only the bytes the header claims, and no more than the stream holds.
    const qint64 available =
        tagStream.isSequential() ? qint64(m_size - 10) : tagStream.size() - tagStream.pos();
    // For a sequential stream the header's claim is used, and the read simply returns fewer bytes
    // if the stream ends early. `qMax` keeps a position past the end from giving a negative
    // length.
    QByteArray data = tagStream.read(qMin<qint64>(m_size - 10, qMax<qint64>(available, 0)));
    // Versions 2.2 and 2.3 unsynchronise the tag as a whole: frame sizes count the restored bytes.
    if (m_majorVersion != 4 && m_unsynchronised)
        data = ::removeUnsynchronisation(data);
    // On failure the tag is cleared, so no partial frames remain and m_loaded stays false.
    const int result = Id3v2TagReader(*this, data).run();
    if (result != Id3v2Result::Success) {
        clear();
        return result;
    }
    m_loaded = true;
    return Id3v2Result::Success;
}
