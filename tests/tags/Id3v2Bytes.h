#pragma once
// Builds ID3v2 tag bytes for tests, piece by piece, so each test states only the fields it is about.

#include <QByteArray>

#include <cstdint>

namespace id3bytes {

inline QByteArray be32(uint32_t v) {
    QByteArray out;
    out.append(char(v >> 24))
        .append(char((v >> 16) & 0xFF))
        .append(char((v >> 8) & 0xFF))
        .append(char(v & 0xFF));
    return out;
}

inline QByteArray le32(uint32_t v) {
    QByteArray out;
    out.append(char(v & 0xFF))
        .append(char((v >> 8) & 0xFF))
        .append(char((v >> 16) & 0xFF))
        .append(char(v >> 24));
    return out;
}

inline QByteArray synchsafe(uint32_t v) {
    return be32(((v >> 21) & 0x7F) << 24 | ((v >> 14) & 0x7F) << 16 | ((v >> 7) & 0x7F) << 8 | (v & 0x7F));
}

inline QByteArray bytes(const char *literal, int length) {
    return QByteArray(literal, length);
}

// "ID3", version, revision 0, flags, synchsafe size of what follows.
inline QByteArray tagHeader(int major, uint8_t flags, uint32_t size) {
    return QByteArray("ID3", 3) + char(major) + char(0) + char(flags) + synchsafe(size);
}

inline QByteArray tag(int major, uint8_t flags, const QByteArray &rest) {
    return tagHeader(major, flags, uint32_t(rest.size())) + rest;
}

// Version 2.2: 3-byte ID, 3-byte size.
inline QByteArray frame2(const char *id, const QByteArray &body) {
    const auto n = uint32_t(body.size());
    return QByteArray(id, 3) + char(n >> 16) + char((n >> 8) & 0xFF) + char(n & 0xFF) + body;
}

// Version 2.3: plain 32-bit size of everything after the header.
inline QByteArray frame3(const char *id, const QByteArray &body, uint16_t flags = 0,
                         const QByteArray &extra = {}) {
    return QByteArray(id, 4) + be32(uint32_t(extra.size() + body.size())) + char(flags >> 8) +
           char(flags & 0xFF) + extra + body;
}

// Version 2.4: synchsafe size.
inline QByteArray frame4(const char *id, const QByteArray &body, uint16_t flags = 0,
                         const QByteArray &extra = {}) {
    return QByteArray(id, 4) + synchsafe(uint32_t(extra.size() + body.size())) + char(flags >> 8) +
           char(flags & 0xFF) + extra + body;
}

// 01 FF FE, UTF-16LE of an ASCII text, 00 00: what the Unicode text encoder writes.
inline QByteArray unicodeTextBody(const char *ascii) {
    QByteArray out("\x01\xFF\xFE", 3);
    for (const char *p = ascii; *p; ++p)
        out.append(*p).append('\0');
    return out.append('\0').append('\0');
}

} // namespace id3bytes
