// Frame bodies read back by the content getters. Getters read a frame's content: unsynchronisation
// and compression are undone first.

#include "tags/ByteReader.h"
#include "tags/Id3v2Tag.h"
#include "tags/Id3v2Text.h"

#include <cmath>

using namespace id3text;

namespace {

const QString LineBreak = QStringLiteral("\r\n");

int encodingOf(const QByteArray &body) {
    return body.isEmpty() ? int(Latin1) : int(uint8_t(body[0]));
}

bool isTextEncoding(int encoding) {
    return encoding >= Latin1 && encoding <= Utf8;
}

// Encoding, 3 language bytes, description, then the content values.
QStringList readContent(const QByteArray &body, TLanguageID &languageID, QString &description) {
    languageID = TLanguageID();
    description.clear();
    if (body.size() < 4)
        return {};
    const int encoding = encodingOf(body);
    languageID = TLanguageID::fromText(QString::fromLatin1(body.mid(1, 3)));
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
    if (!r.ok() || mantissa == 0)
        return 0;
    const int exponent = int(signExponent & 0x7FFF) - 16383 - 63;
    const double value = std::ldexp(double(mantissa), exponent);
    return (signExponent & 0x8000) ? -value : value;
}

} // namespace

const TID3v2Frame *TID3v2Tag::frameForRead(const FrameRef &frame) const {
    const int index = frame.byIndex() ? frame.index() : FrameExists(frame.id());
    return index >= 0 && index < Frames.size() ? &Frames[index] : nullptr;
}

QByteArray TID3v2Tag::bodyOf(const FrameRef &frame) const {
    const TID3v2Frame *f = frameForRead(frame);
    return f ? f->plainBody() : QByteArray();
}

int TID3v2Tag::findFrameByDescription(const TFrameID &id, const QString &description) const {
    const bool withLanguage = id == TFrameID::fromBytes("COMM", 4) || id == TFrameID::fromBytes("USLT", 4);
    for (int i = 0; i < Frames.size(); ++i) {
        if (!(Frames[i].ID == id))
            continue;
        const QByteArray body = Frames[i].plainBody();
        QString found;
        TLanguageID language;
        if (withLanguage)
            readContent(body, language, found);
        else
            readUserText(body, found);
        if (found.compare(description, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TID3v2Tag::GetUnicodeText(const FrameRef &frame, bool returnNativeText) const {
    const QByteArray body = bodyOf(frame);
    if (body.isEmpty())
        return {};
    const int encoding = encodingOf(body);
    // A first byte that is no encoding is text already.
    if (!isTextEncoding(encoding))
        return readValues(body, 0, Latin1).join(LineBreak);
    return readValues(body, 1, encoding, returnNativeText).join(LineBreak);
}

bool TID3v2Tag::GetUnicodeTextMultiple(const FrameRef &frame, QStringList &list) const {
    list.clear();
    const QByteArray body = bodyOf(frame);
    if (body.isEmpty())
        return false;
    const int encoding = encodingOf(body);
    list = isTextEncoding(encoding) ? readValues(body, 1, encoding) : readValues(body, 0, Latin1);
    return true;
}

QString TID3v2Tag::GetUnicodeContent(const FrameRef &frame, TLanguageID &languageID,
                                     QString &description) const {
    return readContent(bodyOf(frame), languageID, description).join(LineBreak);
}

QString TID3v2Tag::GetUnicodeComment(const FrameRef &frame, TLanguageID &languageID,
                                     QString &description) const {
    return GetUnicodeContent(frame, languageID, description);
}

QString TID3v2Tag::GetUnicodeLyrics(const FrameRef &frame, TLanguageID &languageID,
                                    QString &description) const {
    return GetUnicodeContent(frame, languageID, description);
}

int TID3v2Tag::FindUnicodeCommentByDescription(const QString &description, TLanguageID &languageID,
                                               QString &comment) const {
    const int index = findFrameByDescription(TFrameID::fromBytes("COMM", 4), description);
    QString found;
    comment = index >= 0 ? GetUnicodeComment(index, languageID, found) : QString();
    return index;
}

bool TID3v2Tag::GetUnicodeCoverPictureStream(const FrameRef &frame, QByteArray &picture, QString &mimeType,
                                             QString &description, int &coverType) const {
    picture.clear();
    mimeType.clear();
    description.clear();
    coverType = 0;
    const QByteArray body = bodyOf(frame);
    if (body.size() < 2)
        return false;
    const int encoding = encodingOf(body);
    qsizetype pos = 1;
    mimeType = terminatedSingleBytes(body, &pos);
    if (pos >= body.size())
        return false;
    coverType = uint8_t(body[pos++]);
    description = readTerminated(body, &pos, encoding);
    picture = body.mid(pos);
    return true;
}

bool TID3v2Tag::GetUnicodeCoverPictureInfo(const FrameRef &frame, QString &mimeType, QString &description,
                                           int &coverType) const {
    QByteArray picture;
    return GetUnicodeCoverPictureStream(frame, picture, mimeType, description, coverType);
}

QString TID3v2Tag::GetURL(const FrameRef &frame) const {
    qsizetype pos = 0;
    return terminatedSingleBytes(bodyOf(frame), &pos);
}

QString TID3v2Tag::GetUnicodeUserDefinedURLLink(const FrameRef &frame, QString &description) const {
    const QByteArray body = bodyOf(frame);
    description.clear();
    if (body.isEmpty())
        return {};
    qsizetype pos = 1;
    description = readTerminated(body, &pos, encodingOf(body));
    // The link itself is always single bytes (UTF-8 links are ASCII in practice).
    return terminatedSingleBytes(body, &pos);
}

int TID3v2Tag::FindUnicodeUserDefinedURLLinkByDescription(const QString &description, QString &url) const {
    const int index = findFrameByDescription(TFrameID::fromBytes("WXXX", 4), description);
    QString found;
    url = index >= 0 ? GetUnicodeUserDefinedURLLink(index, found) : QString();
    return index;
}

QString TID3v2Tag::GetUnicodeUserDefinedTextInformation(const FrameRef &frame, QString &description) const {
    return readUserText(bodyOf(frame), description).join(LineBreak);
}

bool TID3v2Tag::GetUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, QString &description,
                                                             QStringList &list) const {
    const QByteArray body = bodyOf(frame);
    list = readUserText(body, description);
    return !body.isEmpty();
}

QString TID3v2Tag::FindTXXXByDescription(const QString &description) const {
    QStringList list;
    FindTXXXByDescriptionMultiple(description, list);
    return list.join(LineBreak);
}

bool TID3v2Tag::FindTXXXByDescriptionMultiple(const QString &description, QStringList &list) const {
    list.clear();
    const int index = findFrameByDescription(TFrameID::fromBytes("TXXX", 4), description);
    QString found;
    return index >= 0 && GetUnicodeUserDefinedTextInformationMultiple(index, found, list);
}

int TID3v2Tag::FindCustomFrame(const QString &frameID, const QString &description) const {
    return findFrameByDescription(TFrameID::fromText(frameID), description);
}

bool TID3v2Tag::GetUnicodeListFrame(const FrameRef &frame, QStringList &list) const {
    list.clear();
    QStringList values;
    if (!GetUnicodeTextMultiple(frame, values))
        return false;
    for (qsizetype i = 0; i < values.size(); i += 2)
        list.append(values[i] + QLatin1Char('=') + (i + 1 < values.size() ? values[i + 1] : QString()));
    return true;
}

bool TID3v2Tag::GetTime(const FrameRef &frame, QDateTime &dateTime) const {
    dateTime = QDateTime::fromString(GetUnicodeText(frame), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return dateTime.isValid();
}

uint32_t TID3v2Tag::GetPlayCount(const FrameRef &frame) const {
    return bigEndianSaturated(bodyOf(frame));
}

bool TID3v2Tag::GetPopularimeter(const FrameRef &frame, QString &email, uint8_t &rating,
                                 uint32_t &playCounter) const {
    email.clear();
    rating = 0;
    playCounter = 0;
    const QByteArray body = bodyOf(frame);
    if (body.isEmpty())
        return false;
    qsizetype pos = 0;
    email = terminatedSingleBytes(body, &pos);
    if (pos < body.size())
        rating = uint8_t(body[pos++]);
    playCounter = bigEndianSaturated(body.mid(pos));
    return true;
}

int TID3v2Tag::FindPopularimeter(const QString &email, uint8_t &rating, uint32_t &playCounter) const {
    const TFrameID id = TFrameID::fromBytes("POPM", 4);
    for (int i = 0; i < Frames.size(); ++i) {
        QString found;
        if (Frames[i].ID == id && GetPopularimeter(i, found, rating, playCounter) &&
            found.compare(email, Qt::CaseInsensitive) == 0)
            return i;
    }
    rating = 0;
    playCounter = 0;
    return -1;
}

bool TID3v2Tag::GetUFID(const FrameRef &frame, QString &ownerIdentifier, QByteArray &identifier) const {
    const QByteArray body = bodyOf(frame);
    qsizetype pos = 0;
    ownerIdentifier = terminatedSingleBytes(body, &pos);
    identifier = body.mid(pos);
    return !body.isEmpty();
}

int TID3v2Tag::FindUFIDByOwnerIdentifier(const QString &ownerIdentifier, QByteArray &identifier) const {
    const TFrameID id = TFrameID::fromBytes("UFID", 4);
    for (int i = 0; i < Frames.size(); ++i) {
        QString owner;
        if (Frames[i].ID == id && GetUFID(i, owner, identifier) && owner == ownerIdentifier)
            return i;
    }
    identifier.clear();
    return -1;
}

bool TID3v2Tag::GetAlbumColors(const FrameRef &frame, uint32_t &titleColor, uint32_t &textColor) const {
    ByteReader r(bodyOf(frame));
    titleColor = r.u32(ByteOrder::LittleEndian);
    textColor = r.u32(ByteOrder::LittleEndian);
    return r.ok();
}

double TID3v2Tag::GetSEBR(const FrameRef &frame) const {
    return doubleFromExtended(bodyOf(frame).left(10));
}

QString TID3v2Tag::GetSEBRString(const FrameRef &frame) const {
    const QByteArray body = bodyOf(frame);
    if (body.size() < 10)
        return {};
    QString rest = QString::fromLatin1(body.mid(10));
    const bool average = rest.startsWith(QLatin1Char('~'));
    if (average)
        rest.remove(0, 1);
    return (average ? QStringLiteral("~") : QString()) + QString::number(doubleFromExtended(body.left(10))) +
           rest;
}

qint64 TID3v2Tag::GetSEFC(const FrameRef &frame) const {
    const QByteArray body = bodyOf(frame);
    return body.size() > 1 ? body.mid(1).toLongLong() : 0;
}

QByteArray TID3v2Tag::GetSampleCache(const FrameRef &frame) const {
    return bodyOf(frame);
}
