/*
 * Provides ID3v2 frame and language identifiers and the byte transforms a frame body goes through:
 * unsynchronisation, zlib compression and the version-specific flag words. A frame keeps its body
 * in m_stream as stored. compress, decompress and the unsynchronisation methods rewrite it in
 * place and set the matching flags, while plainBody undoes them on a copy. Flags must be decoded
 * and encoded with the same version, since 2.3 and 2.4 put the bits in different places.
 */
#include "tags/Id3v2Frame.h"

#include <zlib.h>

FrameId FrameId::fromText(const QString &text) {
    FrameId id;
    // Only the low byte of each of the first four characters is kept; positions past the end of
    // the text stay as the default-constructed id has them.
    for (int i = 0; i < 4 && i < text.size(); ++i)
        id.bytes[i] = char(text.at(i).unicode() & 0xFF);
    return id;
}

FrameId FrameId::fromBytes(const char *data, int count) {
    FrameId id;
    for (int i = 0; i < 4 && i < count; ++i)
        id.bytes[i] = data[i];
    return id;
}

QString FrameId::toString() const {
    // A zero in the fourth byte marks a three-character id.
    const int length = bytes[3] == 0 ? 3 : 4;
    return QString::fromLatin1(bytes.data(), length);
}

LanguageId LanguageId::fromText(const QString &text) {
    LanguageId id;
    for (int i = 0; i < 3 && i < text.size(); ++i)
        id.bytes[i] = char(text.at(i).unicode() & 0xFF);
    return id;
}

QString LanguageId::toString() const {
    return QString::fromLatin1(bytes.data(), 3);
}

// Only the first idLength bytes are checked; each must be an uppercase ASCII letter or a digit.
bool isValidFrameId(const FrameId &id, int idLength) {
    for (int i = 0; i < idLength; ++i) {
        const char c = id.bytes[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

QByteArray applyUnsynchronisation(const QByteArray &data) {
    QByteArray out;
    out.reserve(data.size() + data.size() / 64 + 1);
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = uint8_t(data[i]);
        out.append(char(c));
        // A zero is inserted after 0xFF when the next byte is 0x00 or at least 0x20, so FF E0
        // becomes FF 00 E0; a final 0xFF gets nothing.
        if (c == 0xFF && i + 1 < n) {
            const auto next = uint8_t(data[i + 1]);
            if (next == 0x00 || next >= 0x20)
                out.append('\0');
        }
    }
    return out;
}

// Removes one zero after each 0xFF, so FF 00 00 becomes FF 00.
QByteArray removeUnsynchronisation(const QByteArray &data) {
    QByteArray out;
    out.reserve(data.size());
    bool afterFF = false;
    for (const char ch : data) {
        const auto c = uint8_t(ch);
        if (afterFF && c == 0x00) {
            afterFF = false; // the dropped zero is no 0xFF for the next byte
            continue;
        }
        out.append(ch);
        afterFF = c == 0xFF;
    }
    return out;
}

// Output is gathered in 64 KiB pieces until zlib reports the end of the stream. Exceeding maxSize,
// running out of input or any zlib error returns false and leaves *out untouched.
bool inflateBytes(const QByteArray &compressed, QByteArray *out, qsizetype maxSize) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    QByteArray result;
    char chunk[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    zs.avail_in = uInt(compressed.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof(chunk) - zs.avail_out);
        // The cap is checked before appending, so the result never grows past maxSize.
        if (result.size() + produced > maxSize) {
            rc = Z_MEM_ERROR;
            break;
        }
        result.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0)
            rc = Z_BUF_ERROR; // input ended before the stream did
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return false;
    *out = result;
    return true;
}

void Id3v2Frame::clear() {
    // Resets every field to the constructor's state for this id, keeping only the id.
    const FrameId id = m_id;
    *this = Id3v2Frame(id);
}

void Id3v2Frame::decodeFlags3(uint16_t flags) {
    m_flags = flags;
    m_tagAlterPreservation = flags & 0x8000;
    m_fileAlterPreservation = flags & 0x4000;
    m_readOnly = flags & 0x2000;
    m_compressed = flags & 0x0080;
    m_encrypted = flags & 0x0040;
    m_groupingIdentity = flags & 0x0020;
}

// Version 2.3 has no bits for unsynchronisation or the data length indicator, so those two fields
// are not written.
uint16_t Id3v2Frame::encodeFlags3() const {
    uint16_t f = 0;
    f |= m_tagAlterPreservation ? 0x8000 : 0;
    f |= m_fileAlterPreservation ? 0x4000 : 0;
    f |= m_readOnly ? 0x2000 : 0;
    f |= m_compressed ? 0x0080 : 0;
    f |= m_encrypted ? 0x0040 : 0;
    f |= m_groupingIdentity ? 0x0020 : 0;
    return f;
}

void Id3v2Frame::decodeFlags4(uint16_t flags) {
    m_flags = flags;
    m_tagAlterPreservation = flags & 0x4000;
    m_fileAlterPreservation = flags & 0x2000;
    m_readOnly = flags & 0x1000;
    m_groupingIdentity = flags & 0x0040;
    m_compressed = flags & 0x0008;
    m_encrypted = flags & 0x0004;
    m_unsynchronised = flags & 0x0002;
    m_dataLengthIndicator = flags & 0x0001;
}

uint16_t Id3v2Frame::encodeFlags4() const {
    uint16_t f = 0;
    f |= m_tagAlterPreservation ? 0x4000 : 0;
    f |= m_fileAlterPreservation ? 0x2000 : 0;
    f |= m_readOnly ? 0x1000 : 0;
    f |= m_groupingIdentity ? 0x0040 : 0;
    f |= m_compressed ? 0x0008 : 0;
    f |= m_encrypted ? 0x0004 : 0;
    f |= m_unsynchronised ? 0x0002 : 0;
    f |= m_dataLengthIndicator ? 0x0001 : 0;
    return f;
}

bool Id3v2Frame::compress() {
    if (m_stream.isEmpty())
        return false;
    // compressBound gives the worst-case size; the buffer is cut to the real length afterwards.
    uLongf length = compressBound(uLong(m_stream.size()));
    QByteArray packed(qsizetype(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &length,
                  reinterpret_cast<const Bytef *>(m_stream.constData()), uLong(m_stream.size()),
                  Z_BEST_COMPRESSION) != Z_OK ||
        length == 0)
        return false;
    packed.truncate(qsizetype(length));
    // The uncompressed size is kept as the data length indicator value.
    m_dataLengthIndicatorValue = uint32_t(m_stream.size());
    m_stream = packed;
    m_compressed = true;
    m_dataLengthIndicator = true;
    return true;
}

bool Id3v2Frame::decompress() {
    // Bodies of four bytes or fewer are refused before inflating.
    if (m_stream.size() <= 4)
        return false;
    QByteArray plain;
    if (!inflateBytes(m_stream, &plain))
        return false;
    m_stream = plain;
    m_compressed = false;
    m_dataLengthIndicator = false;
    return true;
}

bool Id3v2Frame::removeUnsynchronisation() {
    m_stream = ::removeUnsynchronisation(m_stream);
    m_unsynchronised = false;
    return true;
}

bool Id3v2Frame::applyUnsynchronisation() {
    m_stream = ::applyUnsynchronisation(m_stream);
    m_unsynchronised = true;
    return true;
}

void Id3v2Frame::setPlainBody(const QByteArray &body) {
    m_stream = body;
    m_compressed = false;
    m_encrypted = false;
    m_unsynchronised = false;
    m_dataLengthIndicator = false;
    m_dataLengthIndicatorValue = 0;
}

QByteArray Id3v2Frame::plainBody() const {
    // An encrypted body cannot be recovered here, so it yields empty bytes.
    if (m_encrypted)
        return {};
    // Unsynchronisation is undone before inflating, the reverse of the order it was applied in. A
    // failed inflate also yields empty bytes, and no member is changed.
    QByteArray body = m_unsynchronised ? ::removeUnsynchronisation(m_stream) : m_stream;
    if (m_compressed) {
        QByteArray plain;
        if (!inflateBytes(body, &plain))
            return {};
        body = plain;
    }
    return body;
}
