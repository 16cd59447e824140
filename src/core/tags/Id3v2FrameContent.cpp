// Frame bodies written by the content setters. Each setter replaces the whole body of one frame.

#include "tags/ByteReader.h"
#include "tags/Id3v2Tag.h"
#include "tags/Id3v2Text.h"

#include <QFile>
#include <QIODevice>

#include <cmath>

using namespace id3text;

namespace {

QByteArray encodingByte(int encoding) {
    return QByteArray(1, char(encoding));
}

QByteArray languageBytes(const TLanguageID &languageID) {
    return QByteArray(languageID.bytes.data(), 3);
}

// "encoding, text, terminator" in one of the single-value encodings.
QByteArray textBody(const QString &text, int encoding) {
    return encodingByte(encoding) + encode(text, encoding) + terminator(encoding);
}

QByteArray contentBody(const QString &content, const TLanguageID &languageID, const QString &description,
                       int encoding) {
    return encodingByte(encoding) + languageBytes(languageID) + encode(description, encoding) +
           terminator(encoding) + encode(content, encoding) + terminator(encoding);
}

QByteArray userTextBody(const QString &description, const QString &text, int encoding) {
    return encodingByte(encoding) + encode(description, encoding) + terminator(encoding) +
           encode(text, encoding) + terminator(encoding);
}

// 80-bit extended precision, little-endian as another application stores it: 64-bit mantissa with
// an explicit integer bit, 15-bit exponent biased by 16383, sign.
QByteArray extendedFromDouble(double value) {
    QByteArray out(10, '\0');
    if (value == 0 || !std::isfinite(value))
        return out;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
    const auto bits = uint64_t(std::ldexp(mantissa, 64));
    const uint16_t signExponent = uint16_t((value < 0 ? 0x8000 : 0) | ((exponent - 1 + 16383) & 0x7FFF));
    for (int i = 0; i < 8; ++i)
        out[i] = char((bits >> (8 * i)) & 0xFF);
    out[8] = char(signExponent & 0xFF);
    out[9] = char(signExponent >> 8);
    return out;
}

} // namespace

TID3v2Frame *TID3v2Tag::frameForWrite(const FrameRef &frame) {
    if (frame.byIndex())
        return frame.index() >= 0 && frame.index() < Frames.size() ? &Frames[frame.index()] : nullptr;
    int index = FrameExists(frame.id());
    if (index < 0)
        index = AddFrame(frame.id());
    return &Frames[index];
}

bool TID3v2Tag::setBody(const FrameRef &frame, const QByteArray &body) {
    TID3v2Frame *f = frameForWrite(frame);
    if (!f)
        return false;
    // The new body is plain: flags that described the old body's transformation are dropped.
    f->setPlainBody(body);
    return true;
}

bool TID3v2Tag::SetUnicodeText(const FrameRef &frame, const QString &text) {
    return setBody(frame, encodingByte(Utf16) + unicodeField(text));
}

bool TID3v2Tag::SetUnicodeComment(const FrameRef &frame, const QString &comment,
                                  const TLanguageID &languageID, const QString &description) {
    return SetUnicodeContent(frame, comment, languageID, description);
}

bool TID3v2Tag::SetUnicodeContent(const FrameRef &frame, const QString &content,
                                  const TLanguageID &languageID, const QString &description) {
    return setBody(frame, encodingByte(Utf16) + languageBytes(languageID) + unicodeField(description) +
                              unicodeField(content));
}

bool TID3v2Tag::SetUnicodeCoverPictureFromBytes(const FrameRef &frame, const QString &description,
                                                const QByteArray &picture, const QString &mimeType,
                                                int coverType) {
    return setBody(frame, encodingByte(Utf16) + encode(mimeType, Latin1) + terminator(Latin1) +
                              QByteArray(1, char(coverType & 0xFF)) + unicodeField(description) + picture);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromStream(const FrameRef &frame, const QString &description,
                                                 QIODevice &pictureStream, const QString &mimeType,
                                                 int coverType) {
    if (!pictureStream.isReadable() || (!pictureStream.isSequential() && !pictureStream.seek(0)))
        return false;
    return SetUnicodeCoverPictureFromBytes(frame, description, pictureStream.readAll(), mimeType, coverType);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromFile(const FrameRef &frame, const QString &description,
                                               const QString &pictureFileName, const QString &mimeType,
                                               int coverType) {
    QFile file(pictureFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return SetUnicodeCoverPictureFromStream(frame, description, file, mimeType, coverType);
}

bool TID3v2Tag::SetText(const FrameRef &frame, const QString &text) {
    return setBody(frame, textBody(text, Latin1));
}

bool TID3v2Tag::SetRawText(const FrameRef &frame, const QString &text) {
    return SetText(frame, text);
}

bool TID3v2Tag::SetUTF8Text(const FrameRef &frame, const QString &text) {
    return setBody(frame, textBody(text, Utf8));
}

bool TID3v2Tag::SetUnicodeTextMultiple(const FrameRef &frame, const QStringList &list) {
    QByteArray body = encodingByte(Utf16) + QByteArray("\xFF\xFE", 2);
    for (const QString &value : list)
        body += encode(value, Utf16).mid(2) + terminator(Utf16);
    return setBody(frame, body);
}

bool TID3v2Tag::SetContent(const FrameRef &frame, const QString &content, const TLanguageID &languageID,
                           const QString &description) {
    return setBody(frame, contentBody(content, languageID, description, Latin1));
}

bool TID3v2Tag::SetUTF8Content(const FrameRef &frame, const QString &content, const TLanguageID &languageID,
                               const QString &description) {
    return setBody(frame, contentBody(content, languageID, description, Utf8));
}

bool TID3v2Tag::SetUnicodeLyrics(const FrameRef &frame, const QString &lyrics, const TLanguageID &languageID,
                                 const QString &description) {
    return SetUnicodeContent(frame, lyrics, languageID, description);
}

bool TID3v2Tag::SetUnicodeCommentByDescription(const QString &description, const TLanguageID &languageID,
                                               const QString &comment) {
    const TFrameID id = TFrameID::fromBytes("COMM", 4);
    int index = findFrameByDescription(id, description);
    if (index < 0)
        index = AddFrame(id);
    return SetUnicodeComment(index, comment, languageID, description);
}

bool TID3v2Tag::SetURL(const FrameRef &frame, const QString &url) {
    return setBody(frame, singleBytes(url));
}

bool TID3v2Tag::SetUserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description) {
    return setBody(frame,
                   encodingByte(Latin1) + singleBytes(description) + terminator(Latin1) + singleBytes(url));
}

bool TID3v2Tag::SetUTF8UserDefinedURLLink(const FrameRef &frame, const QString &url,
                                          const QString &description) {
    return setBody(frame, userTextBody(description, url, Utf8));
}

bool TID3v2Tag::SetUnicodeUserDefinedURLLink(const FrameRef &frame, const QString &url,
                                             const QString &description) {
    return setBody(frame, encodingByte(Utf16) + unicodeField(description) + singleBytes(url));
}

bool TID3v2Tag::SetUnicodeUserDefinedURLLinkByDescription(const QString &description, const QString &url) {
    const TFrameID id = TFrameID::fromBytes("WXXX", 4);
    int index = findFrameByDescription(id, description);
    if (index < 0)
        index = AddFrame(id);
    return SetUnicodeUserDefinedURLLink(index, url, description);
}

bool TID3v2Tag::SetUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                              const QString &text) {
    return setBody(frame, userTextBody(description, text, Latin1));
}

bool TID3v2Tag::SetUTF8UserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                                  const QString &text) {
    return setBody(frame, userTextBody(description, text, Utf8));
}

bool TID3v2Tag::SetUnicodeUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                                     const QString &text) {
    return setBody(frame, encodingByte(Utf16) + unicodeField(description) + unicodeField(text));
}

bool TID3v2Tag::SetUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame,
                                                             const QString &description,
                                                             const QStringList &list) {
    QByteArray body = encodingByte(Utf16) + unicodeField(description);
    for (const QString &value : list)
        body += unicodeField(value);
    return setBody(frame, body);
}

bool TID3v2Tag::SetUnicodeTXXX(const FrameRef &frame, const QString &description, const QString &text) {
    return SetUnicodeUserDefinedTextInformation(frame, description, text);
}

bool TID3v2Tag::SetUnicodeTXXXByDescription(const QString &description, const QString &text) {
    return SetUnicodeTXXXByDescriptionMultiple(description, QStringList{text});
}

bool TID3v2Tag::SetUnicodeTXXXByDescriptionMultiple(const QString &description, const QStringList &list) {
    const TFrameID id = TFrameID::fromBytes("TXXX", 4);
    int index = findFrameByDescription(id, description);
    if (index < 0)
        index = AddFrame(id);
    return SetUnicodeUserDefinedTextInformationMultiple(index, description, list);
}

bool TID3v2Tag::SetUnicodeListFrame(const FrameRef &frame, const QStringList &list) {
    QByteArray body = encodingByte(Utf16) + QByteArray("\xFF\xFE", 2);
    for (const QString &entry : list) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? entry : entry.left(eq);
        const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
        body +=
            encode(name, Utf16).mid(2) + terminator(Utf16) + encode(value, Utf16).mid(2) + terminator(Utf16);
    }
    return setBody(frame, body);
}

bool TID3v2Tag::SetTime(const FrameRef &frame, const QDateTime &dateTime) {
    return SetText(frame, dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

bool TID3v2Tag::SetTLEN(const FrameRef &frame, qint64 tlenMs) {
    return setBody(frame, encodingByte(Latin1) + QByteArray::number(tlenMs));
}

bool TID3v2Tag::SetPlayCount(const FrameRef &frame, uint32_t playCount) {
    QByteArray body;
    AppendU32BE(body, playCount);
    return setBody(frame, body);
}

bool TID3v2Tag::SetPopularimeter(const FrameRef &frame, const QString &email, uint8_t rating,
                                 uint32_t playCounter) {
    QByteArray body = singleBytes(email) + terminator(Latin1) + QByteArray(1, char(rating));
    if (playCounter != 0)
        AppendU32BE(body, playCounter);
    return setBody(frame, body);
}

bool TID3v2Tag::SetPopularimeterByEmail(const QString &email, uint8_t rating, uint32_t playCounter) {
    uint8_t oldRating = 0;
    uint32_t oldCounter = 0;
    int index = FindPopularimeter(email, oldRating, oldCounter);
    if (index < 0)
        index = AddFrame(TFrameID::fromBytes("POPM", 4));
    return SetPopularimeter(index, email, rating, playCounter);
}

bool TID3v2Tag::SetUFID(const FrameRef &frame, const QString &ownerIdentifier, const QByteArray &identifier) {
    return setBody(frame, singleBytes(ownerIdentifier) + terminator(Latin1) + identifier);
}

bool TID3v2Tag::SetUFIDByOwnerIdentifier(const QString &ownerIdentifier, const QByteArray &identifier) {
    QByteArray old;
    int index = FindUFIDByOwnerIdentifier(ownerIdentifier, old);
    if (index < 0)
        index = AddFrame(TFrameID::fromBytes("UFID", 4));
    return SetUFID(index, ownerIdentifier, identifier);
}

bool TID3v2Tag::SetAlbumColors(const FrameRef &frame, uint32_t titleColor, uint32_t textColor) {
    QByteArray body;
    AppendU32LE(body, titleColor);
    AppendU32LE(body, textColor);
    return setBody(frame, body);
}

bool TID3v2Tag::SetSEBR(const FrameRef &frame, const QString &sebr) {
    // "~192.5 kbps": the number becomes the float; every other character follows it as a byte.
    qsizetype start = sebr.startsWith(QLatin1Char('~')) ? 1 : 0;
    qsizetype end = start;
    while (end < sebr.size() &&
           (sebr.at(end).isDigit() || sebr.at(end) == QLatin1Char('.') || sebr.at(end) == QLatin1Char(',')))
        ++end;
    QString number = sebr.mid(start, end - start);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString rest = sebr.left(start) + sebr.mid(end);
    return setBody(frame, extendedFromDouble(number.toDouble()) + singleBytes(rest));
}

bool TID3v2Tag::SetSEFC(const FrameRef &frame, qint64 sefc) {
    return setBody(frame, encodingByte(Latin1) + QByteArray::number(sefc));
}

bool TID3v2Tag::SetSampleCache(const FrameRef &frame, const QByteArray &cache) {
    return setBody(frame, cache);
}
