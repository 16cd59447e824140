#pragma once
// Text inside ID3v2 frame bodies: the encoding byte (0 Latin-1, 1 UTF-16 with byte-order mark,
// 2 UTF-16 big-endian, 3 UTF-8), terminators, and the fields made of them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace id3text {

enum Encoding : int { Latin1 = 0, Utf16 = 1, Utf16BE = 2, Utf8 = 3 };

// FF FE, the text's UTF-16 units little-endian, 00 00.
QByteArray unicodeField(const QString &text);
// The text in an encoding, without terminator (encoding 1 with its FF FE mark).
QByteArray encode(const QString &text, int encoding);
QByteArray terminator(int encoding);
// Characters kept as single bytes (URLs, e-mail addresses, owner identifiers).
QByteArray singleBytes(const QString &text);

// Reads one terminated string of `body` from `*pos` on, moving past its terminator (or to the end
// when there is none).
QString readTerminated(const QByteArray &body, qsizetype *pos, int encoding);
// Every value from `*pos` to the end, split at terminators; a terminator at the very end closes the
// last value and adds none.
QStringList readValues(const QByteArray &body, qsizetype pos, int encoding, bool nativeText = false);

} // namespace id3text
