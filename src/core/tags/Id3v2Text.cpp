/*
 * Converts text between QString and the byte forms of ID3v2 text fields. Writers build a field
 * from encode followed by terminator. Readers split a frame body at the offsets findTerminator
 * returns and hand each piece to decode. For encoding 1, decode keeps the byte order in a
 * Utf16State that all values of one readValues call share, while each readTerminated call starts a
 * fresh one.
 */
#include "tags/Id3v2Text.h"

namespace id3text {

namespace {

bool isWide(int encoding) {
    return encoding == Utf16 || encoding == Utf16BE;
}

// Offset of the terminator at or after `from`, or -1. Wide terminators sit on 2-byte boundaries.
qsizetype findTerminator(const QByteArray &body, qsizetype from, int encoding) {
    if (!isWide(encoding))
        return body.indexOf('\0', from);
    // The scan steps in pairs from `from`, so a zero high byte next to a zero low byte is not
    // taken for a terminator. In 41 00 00 42 (U+0041, U+4200) only 41 00 and 00 42 are checked,
    // and no terminator is found.
    for (qsizetype i = from; i + 1 < body.size(); i += 2)
        if (body[i] == '\0' && body[i + 1] == '\0')
            return i;
    return -1;
}

QString decodeUtf16(const QByteArray &bytes, bool bigEndian) {
    QString out;
    out.reserve(bytes.size() / 2);
    // An odd trailing byte is dropped; little-endian 41 00 and big-endian 00 41 both give 0x0041.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        out.append(QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a)));
    }
    return out;
}

// Order of UTF-16 text with encoding 1, set by each value's byte-order mark; a later value without a
// mark keeps the order of the one before. A first value without a mark is no valid text.
struct Utf16State {
    bool known = false;
    bool bigEndian = false;
};

QString decode(const QByteArray &bytes, int encoding, bool nativeText, Utf16State *state) {
    switch (encoding) {
    case Utf16: {
        if (bytes.size() >= 2) {
            const auto a = uint8_t(bytes[0]), b = uint8_t(bytes[1]);
            // FF FE selects little-endian and FE FF big-endian; the mark is stripped before
            // decoding, and the order is stored in `state` for the values that follow.
            if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) {
                state->known = true;
                state->bigEndian = a == 0xFE;
                return decodeUtf16(bytes.mid(2), state->bigEndian);
            }
        }
        return state->known ? decodeUtf16(bytes, state->bigEndian) : QString();
    }
    case Utf16BE:
        return decodeUtf16(bytes, true);
    case Utf8:
        // With nativeText set, encoding 3 is read as Latin-1, one byte per character, instead of
        // as UTF-8.
        return nativeText ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    default:
        return QString::fromLatin1(bytes);
    }
}

} // namespace

QByteArray unicodeField(const QString &text) {
    return encode(text, Utf16) + terminator(Utf16);
}

QByteArray encode(const QString &text, int encoding) {
    switch (encoding) {
    case Utf16:
    case Utf16BE: {
        QByteArray out;
        out.reserve(2 + text.size() * 2);
        if (encoding == Utf16)
            out.append("\xFF\xFE", 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (encoding == Utf16)
                out.append(char(u & 0xFF)).append(char(u >> 8));
            else
                out.append(char(u >> 8)).append(char(u & 0xFF));
        }
        return out;
    }
    case Utf8:
        return text.toUtf8();
    default:
        return text.toLatin1();
    }
}

QByteArray terminator(int encoding) {
    return isWide(encoding) ? QByteArray(2, '\0') : QByteArray(1, '\0');
}

QByteArray singleBytes(const QString &text) {
    QByteArray out;
    out.reserve(text.size());
    // Only the low byte of each code unit is kept, so U+0141 becomes 0x41.
    for (const QChar c : text)
        out.append(char(c.unicode() & 0xFF));
    return out;
}

QString readTerminated(const QByteArray &body, qsizetype *pos, int encoding) {
    // A position beyond the body is clamped to its end, which yields an empty string and leaves
    // `*pos` at the end.
    const qsizetype start = qMin(*pos, body.size());
    const qsizetype end = findTerminator(body, start, encoding);
    // Because each call gets a fresh state, an encoding 1 string without its own byte-order mark
    // decodes as empty.
    Utf16State state;
    if (end < 0) {
        *pos = body.size();
        return decode(body.mid(start), encoding, false, &state);
    }
    *pos = end + terminator(encoding).size();
    return decode(body.mid(start, end - start), encoding, false, &state);
}

QStringList readValues(const QByteArray &body, qsizetype pos, int encoding, bool nativeText) {
    QStringList values;
    qsizetype at = qMin(pos, body.size());
    Utf16State state;
    while (at < body.size()) {
        const qsizetype end = findTerminator(body, at, encoding);
        const qsizetype stop = end < 0 ? body.size() : end;
        values.append(decode(body.mid(at, stop - at), encoding, nativeText, &state));
        // With Latin-1 "a\0b\0" the loop yields "a" (next at 2), then "b" (next at 4, the size),
        // and stops, so the closing terminator adds nothing. "a\0\0" gives "a" and then "".
        at = end < 0 ? body.size() : end + terminator(encoding).size();
    }
    return values;
}

} // namespace id3text
