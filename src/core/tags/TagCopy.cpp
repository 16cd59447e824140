#include "tags/TagCopy.h"

#include "config/WebAddresses.h"
#include "tags/Id3v2Tag.h"
#include "tags/Mp4Tag.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace {

const int FrontCover = 3;

LanguageId commentLanguage() {
    return LanguageId::fromText(QStringLiteral("eng"));
}

// Sets a text frame only when there is text, so an absent item leaves no empty frame behind.
void setTextIfAny(Id3v2Tag &tag, const char (&frameId)[5], const QString &text) {
    const QString value = frameText(text);
    if (!value.isEmpty())
        tag.setUnicodeText(frameId, value);
}

// "n" or "n/total", the form of TRCK and TPOS; "0" means no number.
QString numberOfTotal(uint16_t number, uint16_t total) {
    QString text = QString::number(number);
    if (total > 0)
        text += QLatin1Char('/') + QString::number(total);
    return text;
}

// Two digits in [low, high] at `pos` of `text`, as written.
bool twoDigitsIn(const QString &text, qsizetype pos, int low, int high) {
    if (pos + 2 > text.size() || !text.at(pos).isDigit() || !text.at(pos + 1).isDigit())
        return false;
    const int v = text.mid(pos, 2).toInt();
    return v >= low && v <= high;
}

} // namespace

QString tagCopyEncoderText() {
    // A build without a home page names the program alone rather than an address that leads nowhere.
    const QString home = WebAddresses::homePage();
    return home.isEmpty() ? QStringLiteral("Sondrik 1.0") : QStringLiteral("Sondrik 1.0 - ") + home;
}

bool isAacSource(const QString &sourceFile) {
    return QFileInfo(sourceFile).suffix().compare(QLatin1String("aac"), Qt::CaseInsensitive) == 0;
}

CoverPicture findCoverPicture(const Mp4Tag &source) {
    for (const auto &atom : source.m_atoms) {
        if (!(atom->m_id == QStringLiteral("covr")))
            continue;
        const Mp4AtomData *data = atom->firstData();
        if (!data)
            continue;
        const QByteArray &payload = data->m_data;
        // The leading bytes decide, whatever the item's data type claims.
        if (payload.startsWith("\xFF\xD8"))
            return {payload, QStringLiteral("image/jpeg")};
        if (payload.startsWith("\x89\x50")) {
            // A PNG that decodes is stored as it came: the same picture, without a lossy round trip
            // through the encoder and without its cost on large covers.
            QImage image;
            if (image.loadFromData(payload, "PNG"))
                return {payload, QStringLiteral("image/png")};
        }
    }
    return {};
}

YearFrames splitYearText(const QString &text) {
    // YYYY, then -MM, -DD, then T or a blank and hh:mm with seconds, fractions and a zone after it.
    static const QRegularExpression iso(QStringLiteral(
        "^([0-9]{4})(?:-([0-9]{2})(?:-([0-9]{2})(?:[T ]([0-9]{2}):([0-9]{2})(?::[0-9]{2}(?:[.,][0-9]+)?)?"
        "(?:Z|[+-][0-9]{2}(?::?[0-9]{2})?)?)?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return {text, QString(), QString()};
    YearFrames frames{m.captured(1), QString(), QString()};
    const QString month = m.captured(2), day = m.captured(3);
    if (twoDigitsIn(month, 0, 1, 12) && twoDigitsIn(day, 0, 1, 31)) {
        frames.date = day + month;
        // The clock time as written: ID3v2.3 has no place for the zone.
        const QString hour = m.captured(4), minute = m.captured(5);
        if (twoDigitsIn(hour, 0, 0, 23) && twoDigitsIn(minute, 0, 0, 59))
            frames.time = hour + minute;
    }
    return frames;
}

QString frameText(const QString &text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

void copyMp4Items(const Mp4Tag &source, Id3v2Tag &target) {
    const QString track = numberOfTotal(source.getTrack(), source.getTotalTracks());
    const YearFrames year = splitYearText(frameText(source.getText(QStringLiteral("©day"))));

    setTextIfAny(target, "TPE1", source.getText(QStringLiteral("©ART")));
    setTextIfAny(target, "TALB", source.getText(QStringLiteral("©alb")));
    setTextIfAny(target, "TIT2", source.getText(QStringLiteral("©nam")));
    setTextIfAny(target, "TCON", source.getGenre());
    setTextIfAny(target, "TYER", year.year);
    if (track != QLatin1String("0"))
        target.setUnicodeText("TRCK", track);
    const QString comment = frameText(source.getText(QStringLiteral("©cmt")));
    if (!comment.isEmpty())
        target.setUnicodeComment("COMM", comment, commentLanguage(), QString());

    const CoverPicture cover = findCoverPicture(source);
    if (cover.isValid())
        target.setUnicodeCoverPictureFromBytes("APIC", QString(), cover.bytes, cover.mimeType, FrontCover);

    // What FFmpeg alone would keep, after the frames above so that their order stays as it was.
    setTextIfAny(target, "TDAT", year.date);
    setTextIfAny(target, "TIME", year.time);
    setTextIfAny(target, "TPE2", source.getText(QStringLiteral("aART")));
    setTextIfAny(target, "TCOM", source.getText(QStringLiteral("©wrt")));
    const QString disc = numberOfTotal(source.getDisc(), source.getTotalDiscs());
    if (disc != QLatin1String("0"))
        target.setUnicodeText("TPOS", disc);
    setTextIfAny(target, "TIT1", source.getText(QStringLiteral("©grp")));
    const QString lyrics = frameText(source.getText(QStringLiteral("©lyr")));
    if (!lyrics.isEmpty())
        target.setUnicodeLyrics("USLT", lyrics, commentLanguage(), QString());
    // A tempo of 0 means none was set.
    const uint16_t tempo = source.getInteger16(QStringLiteral("tmpo"));
    if (tempo > 0)
        target.setUnicodeText("TBPM", QString::number(tempo));
}

int addTag(const QString &sourceFile, const QString &mp3File, const QString &settingsText) {
    Id3v2Tag tag; // empty, version 2.3, padding 4096
    if (isAacSource(sourceFile)) {
        // No MP4 items to copy: keep what FFmpeg wrote, with its frames, order and version. Without
        // a tag there the load leaves the tag empty.
        tag.loadFromFile(mp3File);
    } else {
        Mp4Tag source;
        // Anything that is not MP4 just has no items.
        source.loadFromFile(sourceFile);
        copyMp4Items(source, tag);
    }
    tag.setUnicodeText("TENC", tagCopyEncoderText());
    tag.setUnicodeText("TSSE", settingsText);
    return tag.saveToFile(mp3File);
}
