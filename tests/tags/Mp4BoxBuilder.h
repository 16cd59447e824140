#pragma once
// Builds MP4 boxes byte by byte for the reader tests. Every box is a big-endian 32-bit size, a
// four-byte name and a body; the helpers only add the size so the literals in the tests stay readable.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace mp4build {

inline QByteArray be32(uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

inline QByteArray be64(uint64_t v) {
    return be32(uint32_t(v >> 32)) + be32(uint32_t(v));
}

inline QByteArray concat(const QList<QByteArray> &parts) {
    QByteArray out;
    for (const QByteArray &p : parts)
        out += p;
    return out;
}

// size (4, big-endian, header included) + name (4) + body
inline QByteArray box(const char (&name)[5], const QByteArray &body) {
    return be32(uint32_t(8 + body.size())) + QByteArray(name, 4) + body;
}

inline QByteArray box(const char (&name)[5], const QList<QByteArray> &children) {
    return box(name, concat(children));
}

// A header whose size field says `declared`, whatever the body really holds.
inline QByteArray boxDeclared(uint32_t declared, const char (&name)[5], const QByteArray &body = {}) {
    return be32(declared) + QByteArray(name, 4) + body;
}

// size field 1 + name + 64-bit size (header of 16 bytes included) + body
inline QByteArray box64(const char (&name)[5], const QByteArray &body) {
    return be32(1) + QByteArray(name, 4) + be64(uint64_t(16 + body.size())) + body;
}

inline const QByteArray &ftyp() {
    static const QByteArray b("\x00\x00\x00\x18" // size 24
                              "ftyp"             // name
                              "M4A "             // major brand
                              "\x00\x00\x02\x00" // minor version
                              "isomM4A ",        // compatible brands
                              24);
    return b;
}

// The handler "meta" writers put before "ilst".
inline const QByteArray &hdlr() {
    static const QByteArray b = box("hdlr", QByteArray("\x00\x00\x00\x00" // version, flags
                                                       "\x00\x00\x00\x00" // predefined
                                                       "mdir"             // handler type
                                                       "appl"             // manufacturer
                                                       "\x00\x00\x00\x00" // reserved
                                                       "\x00\x00\x00\x00"
                                                       "\x00", // empty name
                                                       25));
    return b;
}

// data box: size + "data" + type (4, big-endian) + reserved (4) + payload
inline QByteArray data(uint32_t type, const QByteArray &payload, uint32_t reserved = 0) {
    return box("data", be32(type) + be32(reserved) + payload);
}

inline QByteArray text(const QByteArray &utf8) {
    return data(1, utf8);
}

// An item: its name is the box name; its children are data, mean and name boxes.
inline QByteArray item(const QByteArray &name, const QList<QByteArray> &children) {
    const QByteArray body = concat(children);
    return be32(uint32_t(8 + body.size())) + name.left(4) + body;
}

// "meta" is a full box: version and flags before its children.
inline QByteArray meta(const QList<QByteArray> &children,
                       const QByteArray &versionAndFlags = QByteArray(4, '\0')) {
    return box("meta", versionAndFlags + concat(children));
}

inline QByteArray ilst(const QList<QByteArray> &items) {
    return box("ilst", items);
}

// ftyp + moov(udta(meta(hdlr, ilst(items)))), the layout writers produce.
inline QByteArray m4a(const QList<QByteArray> &items) {
    return ftyp() + box("moov", {box("udta", {meta({hdlr(), ilst(items)})})});
}

} // namespace mp4build
