// Frame bodies written by the content setters. Each setter replaces the whole body of one frame.

#include "tags/ByteReader.h"
#include "tags/Id3v2Tag.h"
#include "tags/Id3v2Text.h"

#include <QFile>
#include <QIODevice>

#include <cmath>

using namespace id3text;

namespace {

// The encoding number becomes the single leading byte of a body; only its low 8 bits survive the
// char conversion.
QByteArray encodingByte(int encoding) {
    return QByteArray(1, char(encoding));
}

QByteArray languageBytes(const LanguageId &languageID) {
    return QByteArray(languageID.bytes.data(), 3);
}

// "encoding, text, terminator" in one of the single-value encodings.
QByteArray textBody(const QString &text, int encoding) {
    return encodingByte(encoding) + encode(text, encoding) + terminator(encoding);
}

// Comments and lyrics use this layout: encoding byte, three language bytes, description with its
// terminator, then the content with its own terminator, all in the one encoding.
QByteArray contentBody(const QString &content, const LanguageId &languageID, const QString &description,
                       int encoding) {
    return encodingByte(encoding) + languageBytes(languageID) + encode(description, encoding) +
           terminator(encoding) + encode(content, encoding) + terminator(encoding);
}

// Encoding byte, description and terminator, then the value with a terminator. User-defined texts
// and UTF-8 user-defined links use this layout.
QByteArray userTextBody(const QString &description, const QString &text, int encoding) {
    return encodingByte(encoding) + encode(description, encoding) + terminator(encoding) +
           encode(text, encoding) + terminator(encoding);
}

// 80-bit extended precision, little-endian as another application stores it: 64-bit mantissa with
// an explicit integer bit, 15-bit exponent biased by 16383, sign.
QByteArray extendedFromDouble(double value) {
    // Zero, infinities and NaN all come out as ten zero bytes, and the reader turns a zero
    // mantissa back into 0.
    QByteArray out(10, '\0');
    if (value == 0 || !std::isfinite(value))
        return out;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
    // Scaling the [0.5, 1) fraction by 2^64 puts its leading one in bit 63, the explicit integer
    // bit, and the product stays below 2^64. For 192.5 = 0.751953125 × 2^8 this gives
    // 0xC080000000000000, written low byte first.
    const auto bits = uint64_t(std::ldexp(mantissa, 64));
    // The format reads the mantissa as 1.xxx rather than 0.1xxx, hence exponent - 1 before the
    // bias. For 192.5 that is 8 - 1 + 16383 = 16390 (0x4006), and bit 15 carries the sign.
    const uint16_t signExponent = uint16_t((value < 0 ? 0x8000 : 0) | ((exponent - 1 + 16383) & 0x7FFF));
    for (int i = 0; i < 8; ++i)
        out[i] = char((bits >> (8 * i)) & 0xFF);
    out[8] = char(signExponent & 0xFF);
    out[9] = char(signExponent >> 8);
    return out;
}

} // namespace

// By index it returns the existing frame, or null when the index is out of range, so no frame is
// created. By ID it returns the first frame with that ID, appended empty when there is none, so a
// setter given a new ID always succeeds.
Id3v2Frame *Id3v2Tag::frameForWrite(const FrameRef &frame) {
    if (frame.byIndex())
        return frame.index() >= 0 && frame.index() < m_frames.size() ? &m_frames[frame.index()] : nullptr;
    int index = frameExists(frame.id());
    if (index < 0)
        index = addFrame(frame.id());
    return &m_frames[index];
}

// Every setter ends here. No setter checks that the frame's ID fits the layout it writes, so the
// body goes to whatever frame the reference names.
bool Id3v2Tag::setBody(const FrameRef &frame, const QByteArray &body) {
    Id3v2Frame *f = frameForWrite(frame);
    if (!f)
        return false;
    // The new body is plain: flags that described the old body's transformation are dropped.
    f->setPlainBody(body);
    return true;
}

bool Id3v2Tag::setUnicodeText(const FrameRef &frame, const QString &text) {
    return setBody(frame, encodingByte(Utf16) + unicodeField(text));
}

bool Id3v2Tag::setUnicodeComment(const FrameRef &frame, const QString &comment, const LanguageId &languageID,
                                 const QString &description) {
    return setUnicodeContent(frame, comment, languageID, description);
}

bool Id3v2Tag::setUnicodeContent(const FrameRef &frame, const QString &content, const LanguageId &languageID,
                                 const QString &description) {
    // Encoding byte, language bytes, then description and content, each through unicodeField, in
    // the order readContent parses them.
    return setBody(frame, encodingByte(Utf16) + languageBytes(languageID) + unicodeField(description) +
                              unicodeField(content));
}

bool Id3v2Tag::setUnicodeCoverPictureFromBytes(const FrameRef &frame, const QString &description,
                                               const QByteArray &picture, const QString &mimeType,
                                               int coverType) {
    // The MIME type is always Latin-1 with a Latin-1 terminator, whatever the encoding byte says.
    // The picture type keeps only the low 8 bits of coverType (0x103 becomes 3), and the picture
    // bytes end the body with no terminator.
    return setBody(frame, encodingByte(Utf16) + encode(mimeType, Latin1) + terminator(Latin1) +
                              QByteArray(1, char(coverType & 0xFF)) + unicodeField(description) + picture);
}

bool Id3v2Tag::setUnicodeCoverPictureFromStream(const FrameRef &frame, const QString &description,
                                                QIODevice &pictureStream, const QString &mimeType,
                                                int coverType) {
    // A random-access stream is rewound so the whole picture is read from any position, while a
    // sequential one is read from where it stands. An unreadable stream or a failed seek returns
    // false before any frame is looked up or added.
    if (!pictureStream.isReadable() || (!pictureStream.isSequential() && !pictureStream.seek(0)))
        return false;
    return setUnicodeCoverPictureFromBytes(frame, description, pictureStream.readAll(), mimeType, coverType);
}

bool Id3v2Tag::setUnicodeCoverPictureFromFile(const FrameRef &frame, const QString &description,
                                              const QString &pictureFileName, const QString &mimeType,
                                              int coverType) {
    // The file is opened before any frame is looked up, so a missing file adds no frame; QFile
    // closes it when it leaves scope.
    QFile file(pictureFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return setUnicodeCoverPictureFromStream(frame, description, file, mimeType, coverType);
}

bool Id3v2Tag::setText(const FrameRef &frame, const QString &text) {
    return setBody(frame, textBody(text, Latin1));
}

// Writes exactly what setText writes.
bool Id3v2Tag::setRawText(const FrameRef &frame, const QString &text) {
    return setText(frame, text);
}

bool Id3v2Tag::setUTF8Text(const FrameRef &frame, const QString &text) {
    return setBody(frame, textBody(text, Utf8));
}

bool Id3v2Tag::setUnicodeTextMultiple(const FrameRef &frame, const QStringList &list) {
    // One encoding byte and one FF FE mark start the list, and the first two bytes of each value's
    // UTF-16 encoding are dropped so that mark appears only once. Every value, the last included,
    // gets a terminator; an empty list leaves just the three leading bytes.
    QByteArray body = encodingByte(Utf16) + QByteArray("\xFF\xFE", 2);
    for (const QString &value : list)
        body += encode(value, Utf16).mid(2) + terminator(Utf16);
    return setBody(frame, body);
}

bool Id3v2Tag::setContent(const FrameRef &frame, const QString &content, const LanguageId &languageID,
                          const QString &description) {
    return setBody(frame, contentBody(content, languageID, description, Latin1));
}

bool Id3v2Tag::setUTF8Content(const FrameRef &frame, const QString &content, const LanguageId &languageID,
                              const QString &description) {
    return setBody(frame, contentBody(content, languageID, description, Utf8));
}

bool Id3v2Tag::setUnicodeLyrics(const FrameRef &frame, const QString &lyrics, const LanguageId &languageID,
                                const QString &description) {
    return setUnicodeContent(frame, lyrics, languageID, description);
}

bool Id3v2Tag::setUnicodeCommentByDescription(const QString &description, const LanguageId &languageID,
                                              const QString &comment) {
    // An existing comment is matched by description with case ignored; otherwise a new COMM frame
    // is appended. The whole body is rewritten, so the language and the stored description's case
    // are replaced too.
    const FrameId id = FrameId::fromBytes("COMM", 4);
    int index = findFrameByDescription(id, description);
    if (index < 0)
        index = addFrame(id);
    return setUnicodeComment(index, comment, languageID, description);
}

bool Id3v2Tag::setURL(const FrameRef &frame, const QString &url) {
    // The body is the bare URL in single bytes, with no encoding byte and no terminator; getURL
    // reads from byte 0 to match.
    return setBody(frame, singleBytes(url));
}

bool Id3v2Tag::setUserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description) {
    // Unlike the UTF-8 variant, the URL here carries no terminator.
    return setBody(frame,
                   encodingByte(Latin1) + singleBytes(description) + terminator(Latin1) + singleBytes(url));
}

bool Id3v2Tag::setUTF8UserDefinedURLLink(const FrameRef &frame, const QString &url,
                                         const QString &description) {
    return setBody(frame, userTextBody(description, url, Utf8));
}

bool Id3v2Tag::setUnicodeUserDefinedURLLink(const FrameRef &frame, const QString &url,
                                            const QString &description) {
    // The description is UTF-16 but the URL stays single bytes, which is how
    // getUnicodeUserDefinedURLLink reads it.
    return setBody(frame, encodingByte(Utf16) + unicodeField(description) + singleBytes(url));
}

bool Id3v2Tag::setUnicodeUserDefinedURLLinkByDescription(const QString &description, const QString &url) {
    const FrameId id = FrameId::fromBytes("WXXX", 4);
    int index = findFrameByDescription(id, description);
    if (index < 0)
        index = addFrame(id);
    return setUnicodeUserDefinedURLLink(index, url, description);
}

bool Id3v2Tag::setUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                             const QString &text) {
    return setBody(frame, userTextBody(description, text, Latin1));
}

bool Id3v2Tag::setUTF8UserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                                 const QString &text) {
    return setBody(frame, userTextBody(description, text, Utf8));
}

bool Id3v2Tag::setUnicodeUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                                    const QString &text) {
    return setBody(frame, encodingByte(Utf16) + unicodeField(description) + unicodeField(text));
}

bool Id3v2Tag::setUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, const QString &description,
                                                            const QStringList &list) {
    // Unlike setUnicodeTextMultiple there is no shared FF FE here: the description and every value
    // each go through unicodeField.
    QByteArray body = encodingByte(Utf16) + unicodeField(description);
    for (const QString &value : list)
        body += unicodeField(value);
    return setBody(frame, body);
}

bool Id3v2Tag::setUnicodeTXXX(const FrameRef &frame, const QString &description, const QString &text) {
    return setUnicodeUserDefinedTextInformation(frame, description, text);
}

bool Id3v2Tag::setUnicodeTXXXByDescription(const QString &description, const QString &text) {
    return setUnicodeTXXXByDescriptionMultiple(description, QStringList{text});
}

bool Id3v2Tag::setUnicodeTXXXByDescriptionMultiple(const QString &description, const QStringList &list) {
    const FrameId id = FrameId::fromBytes("TXXX", 4);
    int index = findFrameByDescription(id, description);
    if (index < 0)
        index = addFrame(id);
    return setUnicodeUserDefinedTextInformationMultiple(index, description, list);
}

bool Id3v2Tag::setUnicodeListFrame(const FrameRef &frame, const QStringList &list) {
    QByteArray body = encodingByte(Utf16) + QByteArray("\xFF\xFE", 2);
    for (const QString &entry : list) {
        // Each entry splits at its first '=': "a=b=c" gives name "a" and value "b=c", and an entry
        // without '=' gives an empty value. Name and value are written as two terminated strings
        // that getUnicodeListFrame pairs up again.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? entry : entry.left(eq);
        const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
        body +=
            encode(name, Utf16).mid(2) + terminator(Utf16) + encode(value, Utf16).mid(2) + terminator(Utf16);
    }
    return setBody(frame, body);
}

bool Id3v2Tag::setTime(const FrameRef &frame, const QDateTime &dateTime) {
    // The text is Latin-1 in the one format getTime parses; seconds are the finest unit and no
    // time zone is written.
    return setText(frame, dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

bool Id3v2Tag::setTLEN(const FrameRef &frame, qint64 tlenMs) {
    // Encoding byte, then the decimal digits with no terminator: 215000 ms becomes the encoding
    // byte followed by "215000".
    return setBody(frame, encodingByte(Latin1) + QByteArray::number(tlenMs));
}

bool Id3v2Tag::setPlayCount(const FrameRef &frame, uint32_t playCount) {
    QByteArray body;
    // Four bytes, most significant first: 300 becomes 00 00 01 2C.
    appendU32BE(body, playCount);
    return setBody(frame, body);
}

bool Id3v2Tag::setPopularimeter(const FrameRef &frame, const QString &email, uint8_t rating,
                                uint32_t playCounter) {
    QByteArray body = singleBytes(email) + terminator(Latin1) + QByteArray(1, char(rating));
    // A zero counter is left out entirely, and getPopularimeter reads the missing bytes back as 0.
    if (playCounter != 0)
        appendU32BE(body, playCounter);
    return setBody(frame, body);
}

bool Id3v2Tag::setPopularimeterByEmail(const QString &email, uint8_t rating, uint32_t playCounter) {
    uint8_t oldRating = 0;
    uint32_t oldCounter = 0;
    // The old rating and counter are only scratch outputs: the new values replace them and are not
    // added to them.
    int index = findPopularimeter(email, oldRating, oldCounter);
    if (index < 0)
        index = addFrame(FrameId::fromBytes("POPM", 4));
    return setPopularimeter(index, email, rating, playCounter);
}

bool Id3v2Tag::setUFID(const FrameRef &frame, const QString &ownerIdentifier, const QByteArray &identifier) {
    return setBody(frame, singleBytes(ownerIdentifier) + terminator(Latin1) + identifier);
}

bool Id3v2Tag::setUFIDByOwnerIdentifier(const QString &ownerIdentifier, const QByteArray &identifier) {
    QByteArray old;
    // The owner must match exactly, case included, unlike the description and e-mail lookups.
    int index = findUFIDByOwnerIdentifier(ownerIdentifier, old);
    if (index < 0)
        index = addFrame(FrameId::fromBytes("UFID", 4));
    return setUFID(index, ownerIdentifier, identifier);
}

bool Id3v2Tag::setAlbumColors(const FrameRef &frame, uint32_t titleColor, uint32_t textColor) {
    QByteArray body;
    appendU32LE(body, titleColor);
    appendU32LE(body, textColor);
    return setBody(frame, body);
}

bool Id3v2Tag::setSEBR(const FrameRef &frame, const QString &sebr) {
    // "~192.5 kbps": the number becomes the float; every other character follows it as a byte.
    qsizetype start = sebr.startsWith(QLatin1Char('~')) ? 1 : 0;
    qsizetype end = start;
    // The number is the run of digits, '.' and ',' after an optional '~'. For "~192.5 kbps" it is
    // "192.5" and the rest is "~ kbps", which getSEBRString turns back into "~192.5 kbps".
    while (end < sebr.size() &&
           (sebr.at(end).isDigit() || sebr.at(end) == QLatin1Char('.') || sebr.at(end) == QLatin1Char(',')))
        ++end;
    QString number = sebr.mid(start, end - start);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString rest = sebr.left(start) + sebr.mid(end);
    return setBody(frame, extendedFromDouble(number.toDouble()) + singleBytes(rest));
}

bool Id3v2Tag::setSEFC(const FrameRef &frame, qint64 sefc) {
    // Same layout as TLEN: encoding byte, then decimal digits; getSEFC skips the first byte.
    return setBody(frame, encodingByte(Latin1) + QByteArray::number(sefc));
}

bool Id3v2Tag::setSampleCache(const FrameRef &frame, const QByteArray &cache) {
    return setBody(frame, cache);
}
