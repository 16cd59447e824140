#include "tags/Id3v2Frame.h"

#include <zlib.h>

TFrameID TFrameID::fromText(const QString &text) {
    TFrameID id;
    for (int i = 0; i < 4 && i < text.size(); ++i)
        id.bytes[i] = char(text.at(i).unicode() & 0xFF);
    return id;
}

TFrameID TFrameID::fromBytes(const char *data, int count) {
    TFrameID id;
    for (int i = 0; i < 4 && i < count; ++i)
        id.bytes[i] = data[i];
    return id;
}

QString TFrameID::toString() const {
    const int length = bytes[3] == 0 ? 3 : 4;
    return QString::fromLatin1(bytes.data(), length);
}

TLanguageID TLanguageID::fromText(const QString &text) {
    TLanguageID id;
    for (int i = 0; i < 3 && i < text.size(); ++i)
        id.bytes[i] = char(text.at(i).unicode() & 0xFF);
    return id;
}

QString TLanguageID::toString() const {
    return QString::fromLatin1(bytes.data(), 3);
}

bool IsValidFrameID(const TFrameID &id, int idLength) {
    for (int i = 0; i < idLength; ++i) {
        const char c = id.bytes[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

QByteArray ApplyUnsynchronisation(const QByteArray &data) {
    QByteArray out;
    out.reserve(data.size() + data.size() / 64 + 1);
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = uint8_t(data[i]);
        out.append(char(c));
        if (c == 0xFF && i + 1 < n) {
            const auto next = uint8_t(data[i + 1]);
            if (next == 0x00 || next >= 0x20)
                out.append('\0');
        }
    }
    return out;
}

QByteArray RemoveUnsynchronisation(const QByteArray &data) {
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

bool InflateBytes(const QByteArray &compressed, QByteArray *out, qsizetype maxSize) {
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

void TID3v2Frame::Clear() {
    const TFrameID id = ID;
    *this = TID3v2Frame(id);
}

void TID3v2Frame::DecodeFlags3(uint16_t flags) {
    Flags = flags;
    TagAlterPreservation = flags & 0x8000;
    FileAlterPreservation = flags & 0x4000;
    ReadOnly = flags & 0x2000;
    Compressed = flags & 0x0080;
    Encrypted = flags & 0x0040;
    GroupingIdentity = flags & 0x0020;
}

uint16_t TID3v2Frame::EncodeFlags3() const {
    uint16_t f = 0;
    f |= TagAlterPreservation ? 0x8000 : 0;
    f |= FileAlterPreservation ? 0x4000 : 0;
    f |= ReadOnly ? 0x2000 : 0;
    f |= Compressed ? 0x0080 : 0;
    f |= Encrypted ? 0x0040 : 0;
    f |= GroupingIdentity ? 0x0020 : 0;
    return f;
}

void TID3v2Frame::DecodeFlags4(uint16_t flags) {
    Flags = flags;
    TagAlterPreservation = flags & 0x4000;
    FileAlterPreservation = flags & 0x2000;
    ReadOnly = flags & 0x1000;
    GroupingIdentity = flags & 0x0040;
    Compressed = flags & 0x0008;
    Encrypted = flags & 0x0004;
    Unsynchronised = flags & 0x0002;
    DataLengthIndicator = flags & 0x0001;
}

uint16_t TID3v2Frame::EncodeFlags4() const {
    uint16_t f = 0;
    f |= TagAlterPreservation ? 0x4000 : 0;
    f |= FileAlterPreservation ? 0x2000 : 0;
    f |= ReadOnly ? 0x1000 : 0;
    f |= GroupingIdentity ? 0x0040 : 0;
    f |= Compressed ? 0x0008 : 0;
    f |= Encrypted ? 0x0004 : 0;
    f |= Unsynchronised ? 0x0002 : 0;
    f |= DataLengthIndicator ? 0x0001 : 0;
    return f;
}

bool TID3v2Frame::Compress() {
    if (Stream.isEmpty())
        return false;
    uLongf length = compressBound(uLong(Stream.size()));
    QByteArray packed(qsizetype(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &length,
                  reinterpret_cast<const Bytef *>(Stream.constData()), uLong(Stream.size()),
                  Z_BEST_COMPRESSION) != Z_OK ||
        length == 0)
        return false;
    packed.truncate(qsizetype(length));
    DataLengthIndicatorValue = uint32_t(Stream.size());
    Stream = packed;
    Compressed = true;
    DataLengthIndicator = true;
    return true;
}

bool TID3v2Frame::DeCompress() {
    if (Stream.size() <= 4)
        return false;
    QByteArray plain;
    if (!InflateBytes(Stream, &plain))
        return false;
    Stream = plain;
    Compressed = false;
    DataLengthIndicator = false;
    return true;
}

bool TID3v2Frame::RemoveUnsynchronisation() {
    Stream = ::RemoveUnsynchronisation(Stream);
    Unsynchronised = false;
    return true;
}

bool TID3v2Frame::ApplyUnsynchronisation() {
    Stream = ::ApplyUnsynchronisation(Stream);
    Unsynchronised = true;
    return true;
}

void TID3v2Frame::setPlainBody(const QByteArray &body) {
    Stream = body;
    Compressed = false;
    Encrypted = false;
    Unsynchronised = false;
    DataLengthIndicator = false;
    DataLengthIndicatorValue = 0;
}

QByteArray TID3v2Frame::plainBody() const {
    if (Encrypted)
        return {};
    QByteArray body = Unsynchronised ? ::RemoveUnsynchronisation(Stream) : Stream;
    if (Compressed) {
        QByteArray plain;
        if (!InflateBytes(body, &plain))
            return {};
        body = plain;
    }
    return body;
}
