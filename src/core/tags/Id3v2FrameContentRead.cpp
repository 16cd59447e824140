// Frame bodies read back by the content getters. Getters read a frame's content: unsynchronisation
// and compression are undone first.

#include "tags/ByteReader.h"
#include "tags/Id3v2Tag.h"
#include "tags/Id3v2Text.h"

#include <cmath>

using namespace id3text;

namespace {

// Single-value getters join several stored values into one string with this separator.
const QString LineBreak = QStringLiteral("\r\n");

int encodingOf(const QByteArray &body) {
    // An empty body counts as Latin-1; otherwise the first byte is the encoding.
    return body.isEmpty() ? int(Latin1) : int(uint8_t(body[0]));
}

bool isTextEncoding(int encoding) {
    // A first byte inside the range Latin1 through Utf8 is taken as an encoding byte; anything
    // else means the body starts with text.
    return encoding >= Latin1 && encoding <= Utf8;
}

// Encoding, 3 language bytes, description, then the content values.
QStringList readContent(const QByteArray &body, LanguageId &languageID, QString &description) {
    // Outputs are reset first, so a body shorter than the encoding byte and three language bytes
    // leaves a default language and an empty description. Each readTerminated call moves pos past
    // the field and its terminator.
    languageID = LanguageId();
    description.clear();
    if (body.size() < 4)
        return {};
    const int encoding = encodingOf(body);
    languageID = LanguageId::fromText(QString::fromLatin1(body.mid(1, 3)));
    qsizetype pos = 4;
    description = readTerminated(body, &pos, encoding);
    return readValues(body, pos, encoding);
}

// Encoding, description, then the values (user-defined texts and links).
QStringList readUserText(const QByteArray &body, QString &description) {
    description.clear();
    if (body.isEmpty())
        return {};
    const int encoding = encodingOf(body);
    qsizetype pos = 1;
    description = readTerminated(body, &pos, encoding);
    return readValues(body, pos, encoding);
}

QString terminatedSingleBytes(const QByteArray &body, qsizetype *pos) {
    return readTerminated(body, pos, Latin1);
}

uint32_t bigEndianSaturated(const QByteArray &bytes) {
    // Bytes are read most significant first, and the value stops at UINT32_MAX once it passes 32
    // bits. So 00 00 01 2C gives 300 and 01 00 00 00 00 gives 0xFFFFFFFF, while leading zeros
    // never saturate: 00 00 00 00 01 2C still gives 300. An empty body gives 0.
    uint64_t v = 0;
    for (const char c : bytes) {
        v = (v << 8) | uint8_t(c);
        if (v > UINT32_MAX)
            return UINT32_MAX;
    }
    return uint32_t(v);
}

double doubleFromExtended(const QByteArray &bytes) {
    ByteReader r(bytes);
    const uint64_t mantissa = r.u64(ByteOrder::LittleEndian);
    const uint16_t signExponent = r.u16(ByteOrder::LittleEndian);
    // A read of fewer than ten bytes, as the reader reports it, or a zero mantissa gives 0.
    if (!r.ok() || mantissa == 0)
        return 0;
    // The extra 63 treats the 64-bit mantissa as an integer whose top bit is the integer bit.
    // Bytes 00 00 00 00 00 00 80 C0 06 40 give 16390 - 16383 - 63 = -56, and 0xC080000000000000 ×
    // 2^-56 = 192.5.
    const int exponent = int(signExponent & 0x7FFF) - 16383 - 63;
    const double value = std::ldexp(double(mantissa), exponent);
    return (signExponent & 0x8000) ? -value : value;
}

} // namespace

const Id3v2Frame *Id3v2Tag::frameForRead(const FrameRef &frame) const {
    // Unlike frameForWrite this never adds a frame; the bound check also catches the -1 from
    // frameExists.
    const int index = frame.byIndex() ? frame.index() : frameExists(frame.id());
    return index >= 0 && index < m_frames.size() ? &m_frames[index] : nullptr;
}

QByteArray Id3v2Tag::bodyOf(const FrameRef &frame) const {
    // Returns the content bytes, not the held ones; the result is empty for a missing frame and in
    // the cases plainBody lists.
    const Id3v2Frame *f = frameForRead(frame);
    return f ? f->plainBody() : QByteArray();
}

int Id3v2Tag::findFrameByDescription(const FrameId &id, const QString &description) const {
    // COMM and USLT put three language bytes before the description, so they need readContent;
    // every other ID is read as encoding byte then description.
    const bool withLanguage = id == FrameId::fromBytes("COMM", 4) || id == FrameId::fromBytes("USLT", 4);
    for (int i = 0; i < m_frames.size(); ++i) {
        if (!(m_frames[i].m_id == id))
            continue;
        const QByteArray body = m_frames[i].plainBody();
        QString found;
        LanguageId language;
        if (withLanguage)
            readContent(body, language, found);
        else
            readUserText(body, found);
        // The first match wins and case is ignored. An empty or short body yields an empty
        // description, so it matches an empty search.
        if (found.compare(description, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Id3v2Tag::getUnicodeText(const FrameRef &frame, bool returnNativeText) const {
    const QByteArray body = bodyOf(frame);
    if (body.isEmpty())
        return {};
    const int encoding = encodingOf(body);
    // A first byte that is no encoding is text already.
    if (!isTextEncoding(encoding))
        return readValues(body, 0, Latin1).join(LineBreak);
    // Several values come back joined with CRLF.
    return readValues(body, 1, encoding, returnNativeText).join(LineBreak);
}

bool Id3v2Tag::getUnicodeTextMultiple(const FrameRef &frame, QStringList &list) const {
    list.clear();
    const QByteArray body = bodyOf(frame);
    if (body.isEmpty())
        return false;
    const int encoding = encodingOf(body);
    // The result is false only when the body is empty, which includes a missing frame.
    list = isTextEncoding(encoding) ? readValues(body, 1, encoding) : readValues(body, 0, Latin1);
    return true;
}

QString Id3v2Tag::getUnicodeContent(const FrameRef &frame, LanguageId &languageID,
                                    QString &description) const {
    return readContent(bodyOf(frame), languageID, description).join(LineBreak);
}

QString Id3v2Tag::getUnicodeComment(const FrameRef &frame, LanguageId &languageID,
                                    QString &description) const {
    return getUnicodeContent(frame, languageID, description);
}

QString Id3v2Tag::getUnicodeLyrics(const FrameRef &frame, LanguageId &languageID,
                                   QString &description) const {
    return getUnicodeContent(frame, languageID, description);
}

int Id3v2Tag::findUnicodeCommentByDescription(const QString &description, LanguageId &languageID,
                                              QString &comment) const {
    // Only a found frame sets languageID; when none matches, languageID is left as passed and
    // comment is empty. The stored description is read into a throwaway.
    const int index = findFrameByDescription(FrameId::fromBytes("COMM", 4), description);
    QString found;
    comment = index >= 0 ? getUnicodeComment(index, languageID, found) : QString();
    return index;
}

bool Id3v2Tag::getUnicodeCoverPictureStream(const FrameRef &frame, QByteArray &picture, QString &mimeType,
                                            QString &description, int &coverType) const {
    picture.clear();
    mimeType.clear();
    description.clear();
    coverType = 0;
    const QByteArray body = bodyOf(frame);
    // Outputs are reset first. The MIME type is read as Latin-1 whatever the encoding byte says,
    // and if nothing follows it the call fails while mimeType keeps what was read.
    if (body.size() < 2)
        return false;
    const int encoding = encodingOf(body);
    qsizetype pos = 1;
    mimeType = terminatedSingleBytes(body, &pos);
    if (pos >= body.size())
        return false;
    // One picture-type byte, then the description in the frame's encoding; every remaining byte is
    // the picture.
    coverType = uint8_t(body[pos++]);
    description = readTerminated(body, &pos, encoding);
    picture = body.mid(pos);
    return true;
}

bool Id3v2Tag::getUnicodeCoverPictureInfo(const FrameRef &frame, QString &mimeType, QString &description,
                                          int &coverType) const {
    // Parses the whole frame and drops the picture bytes.
    QByteArray picture;
    return getUnicodeCoverPictureStream(frame, picture, mimeType, description, coverType);
}

QString Id3v2Tag::getURL(const FrameRef &frame) const {
    qsizetype pos = 0;
    // There is no encoding byte: the URL runs from byte 0 to the first terminator or the end.
    return terminatedSingleBytes(bodyOf(frame), &pos);
}

QString Id3v2Tag::getUnicodeUserDefinedURLLink(const FrameRef &frame, QString &description) const {
    const QByteArray body = bodyOf(frame);
    description.clear();
    if (body.isEmpty())
        return {};
    qsizetype pos = 1;
    // The description uses the frame's encoding byte, and parsing continues right after its
    // terminator.
    description = readTerminated(body, &pos, encodingOf(body));
    // The link itself is always single bytes (UTF-8 links are ASCII in practice).
    return terminatedSingleBytes(body, &pos);
}

int Id3v2Tag::findUnicodeUserDefinedURLLinkByDescription(const QString &description, QString &url) const {
    const int index = findFrameByDescription(FrameId::fromBytes("WXXX", 4), description);
    QString found;
    url = index >= 0 ? getUnicodeUserDefinedURLLink(index, found) : QString();
    return index;
}

QString Id3v2Tag::getUnicodeUserDefinedTextInformation(const FrameRef &frame, QString &description) const {
    return readUserText(bodyOf(frame), description).join(LineBreak);
}

bool Id3v2Tag::getUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, QString &description,
                                                            QStringList &list) const {
    const QByteArray body = bodyOf(frame);
    list = readUserText(body, description);
    // True whenever the frame has a body, even if it holds no values.
    return !body.isEmpty();
}

QString Id3v2Tag::findTXXXByDescription(const QString &description) const {
    QStringList list;
    // Empty when no TXXX matches; several values are joined with CRLF.
    findTXXXByDescriptionMultiple(description, list);
    return list.join(LineBreak);
}

bool Id3v2Tag::findTXXXByDescriptionMultiple(const QString &description, QStringList &list) const {
    list.clear();
    const int index = findFrameByDescription(FrameId::fromBytes("TXXX", 4), description);
    QString found;
    return index >= 0 && getUnicodeUserDefinedTextInformationMultiple(index, found, list);
}

int Id3v2Tag::findCustomFrame(const QString &frameID, const QString &description) const {
    // The text ID goes through FrameId::fromText, so COMM and USLT still get the language-aware
    // parse.
    return findFrameByDescription(FrameId::fromText(frameID), description);
}

bool Id3v2Tag::getUnicodeListFrame(const FrameRef &frame, QStringList &list) const {
    list.clear();
    QStringList values;
    if (!getUnicodeTextMultiple(frame, values))
        return false;
    // Values pair up as name, value: ["a", "x", "b"] gives "a=x" and "b=", so an odd last name
    // gets an empty value.
    for (qsizetype i = 0; i < values.size(); i += 2)
        list.append(values[i] + QLatin1Char('=') + (i + 1 < values.size() ? values[i + 1] : QString()));
    return true;
}

bool Id3v2Tag::getTime(const FrameRef &frame, QDateTime &dateTime) const {
    // Only text in exactly the format setTime writes parses; anything else leaves an invalid date
    // and returns false.
    dateTime = QDateTime::fromString(getUnicodeText(frame), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return dateTime.isValid();
}

uint32_t Id3v2Tag::getPlayCount(const FrameRef &frame) const {
    return bigEndianSaturated(bodyOf(frame));
}

bool Id3v2Tag::getPopularimeter(const FrameRef &frame, QString &email, uint8_t &rating,
                                uint32_t &playCounter) const {
    email.clear();
    rating = 0;
    playCounter = 0;
    const QByteArray body = bodyOf(frame);
    if (body.isEmpty())
        return false;
    qsizetype pos = 0;
    email = terminatedSingleBytes(body, &pos);
    // A missing rating byte reads as 0, and the counter is whatever bytes follow, saturated at
    // UINT32_MAX.
    if (pos < body.size())
        rating = uint8_t(body[pos++]);
    playCounter = bigEndianSaturated(body.mid(pos));
    return true;
}

int Id3v2Tag::findPopularimeter(const QString &email, uint8_t &rating, uint32_t &playCounter) const {
    const FrameId id = FrameId::fromBytes("POPM", 4);
    for (int i = 0; i < m_frames.size(); ++i) {
        QString found;
        // Every POPM frame tried overwrites rating and playCounter, which are reset to 0 only when
        // no frame matches the e-mail (case ignored).
        if (m_frames[i].m_id == id && getPopularimeter(i, found, rating, playCounter) &&
            found.compare(email, Qt::CaseInsensitive) == 0)
            return i;
    }
    rating = 0;
    playCounter = 0;
    return -1;
}

bool Id3v2Tag::getUFID(const FrameRef &frame, QString &ownerIdentifier, QByteArray &identifier) const {
    const QByteArray body = bodyOf(frame);
    qsizetype pos = 0;
    ownerIdentifier = terminatedSingleBytes(body, &pos);
    // Everything after the owner's terminator is the identifier, unparsed.
    identifier = body.mid(pos);
    return !body.isEmpty();
}

int Id3v2Tag::findUFIDByOwnerIdentifier(const QString &ownerIdentifier, QByteArray &identifier) const {
    const FrameId id = FrameId::fromBytes("UFID", 4);
    for (int i = 0; i < m_frames.size(); ++i) {
        QString owner;
        // The owner is compared case-sensitively, and identifier is cleared when no frame matches.
        if (m_frames[i].m_id == id && getUFID(i, owner, identifier) && owner == ownerIdentifier)
            return i;
    }
    identifier.clear();
    return -1;
}

bool Id3v2Tag::getAlbumColors(const FrameRef &frame, uint32_t &titleColor, uint32_t &textColor) const {
    ByteReader r(bodyOf(frame));
    titleColor = r.u32(ByteOrder::LittleEndian);
    textColor = r.u32(ByteOrder::LittleEndian);
    // False when the body has fewer than eight bytes, as the reader reports it; bytes past the
    // eighth are ignored.
    return r.ok();
}

double Id3v2Tag::getSEBR(const FrameRef &frame) const {
    // Reads only the ten-byte extended value; any trailing text is for getSEBRString.
    return doubleFromExtended(bodyOf(frame).left(10));
}

QString Id3v2Tag::getSEBRString(const FrameRef &frame) const {
    const QByteArray body = bodyOf(frame);
    if (body.size() < 10)
        return {};
    QString rest = QString::fromLatin1(body.mid(10));
    const bool average = rest.startsWith(QLatin1Char('~'));
    if (average)
        rest.remove(0, 1);
    // A leading '~' in the trailing text moves in front of the number. QString::number uses six
    // significant digits, so 192.5 prints as "192.5" but 1234567 as "1.23457e+06".
    return (average ? QStringLiteral("~") : QString()) + QString::number(doubleFromExtended(body.left(10))) +
           rest;
}

qint64 Id3v2Tag::getSEFC(const FrameRef &frame) const {
    const QByteArray body = bodyOf(frame);
    // Skips the encoding byte. Digits toLongLong cannot parse give 0, as does a body of one byte
    // or less.
    return body.size() > 1 ? body.mid(1).toLongLong() : 0;
}

QByteArray Id3v2Tag::getSampleCache(const FrameRef &frame) const {
    return bodyOf(frame);
}
