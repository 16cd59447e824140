#include "tags/TagCopy.h"

#include "config/WebAddresses.h"
#include "tags/Id3v2Tag.h"
#include "tags/Mp4Tag.h"
#include "tags/TagLibWriter.h"
#include "tags/TagSource.h"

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
    return findCoverPicture(tagRecordFromMp4(source).pictures);
}

CoverPicture findCoverPicture(const std::vector<TagPicture> &pictures) {
    CoverPicture other;
    for (const TagPicture &picture : pictures) {
        const QByteArray &payload = picture.bytes;
        CoverPicture usable;
        // The leading bytes decide, whatever the source's type claims.
        if (payload.startsWith("\xFF\xD8")) {
            usable = {payload, QStringLiteral("image/jpeg"), picture.type};
        } else if (payload.startsWith("\x89\x50")) {
            // A PNG that decodes is stored as it came: the same picture, without a lossy round trip
            // through the encoder and without its cost on large covers.
            QImage image;
            if (image.loadFromData(payload, "PNG"))
                usable = {payload, QStringLiteral("image/png"), picture.type};
        }
        if (!usable.isValid())
            continue;
        if (usable.type == FrontCover)
            return usable;
        if (!other.isValid())
            other = usable;
    }
    return other;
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
    copyTagRecord(tagRecordFromMp4(source), target);
}

void copyTagRecord(const TagRecord &source, Id3v2Tag &target) {
    const QString track = numberOfTotal(uint16_t(source.track), uint16_t(source.trackTotal));
    const YearFrames year = splitYearText(frameText(source.date));

    setTextIfAny(target, "TPE1", source.artist);
    setTextIfAny(target, "TALB", source.album);
    setTextIfAny(target, "TIT2", source.title);
    setTextIfAny(target, "TCON", source.genre);
    setTextIfAny(target, "TYER", year.year);
    if (track != QLatin1String("0"))
        target.setUnicodeText("TRCK", track);
    const QString comment = frameText(source.comment);
    if (!comment.isEmpty())
        target.setUnicodeComment("COMM", comment, commentLanguage(), QString());

    const CoverPicture cover = findCoverPicture(source.pictures);
    if (cover.isValid())
        target.setUnicodeCoverPictureFromBytes("APIC", QString(), cover.bytes, cover.mimeType, cover.type);

    // What FFmpeg alone would keep, after the frames above so that their order stays as it was.
    setTextIfAny(target, "TDAT", year.date);
    setTextIfAny(target, "TIME", year.time);
    setTextIfAny(target, "TPE2", source.albumArtist);
    setTextIfAny(target, "TCOM", source.composer);
    const QString disc = numberOfTotal(uint16_t(source.disc), uint16_t(source.discTotal));
    if (disc != QLatin1String("0"))
        target.setUnicodeText("TPOS", disc);
    setTextIfAny(target, "TIT1", source.grouping);
    const QString lyrics = frameText(source.lyrics);
    if (!lyrics.isEmpty())
        target.setUnicodeLyrics("USLT", lyrics, commentLanguage(), QString());
    // A tempo of 0 means none was set.
    if (source.bpm > 0)
        target.setUnicodeText("TBPM", QString::number(source.bpm));
}

QString tagCopyResultText(int code) {
    switch (code) {
    case TagCopyResult::Success:
        return QStringLiteral("written");
    case TagCopyResult::SourceUnreadable:
        return QStringLiteral("the source's tags are damaged or cut short");
    case TagCopyResult::SourceTooLarge:
        return QStringLiteral("the source's tags are larger than the tag copy takes (a picture over %1 MB, "
                              "more than %2 pictures or %3 fields, or more than %4 MB of tag data)")
            .arg(TagLimits::kPictureBytes / (1024 * 1024))
            .arg(TagLimits::kPictures)
            .arg(TagLimits::kFields)
            .arg(TagLimits::kTagAreaBytes / (1024 * 1024));
    case TagCopyResult::OutputUnreadable:
        return QStringLiteral("the converted file could not be opened for its tags");
    case TagCopyResult::OutputSaveFailed:
        return QStringLiteral("the tags could not be saved into the converted file");
    case TagCopyResult::ReplaceFailed:
    case Id3v2Result::WriteFailed:
        return QStringLiteral("the tagged file could not be written beside the output or take its place");
    case Id3v2Result::FileAccess:
        return QStringLiteral("the converted file could not be opened");
    case Id3v2Result::ContainerTooLarge:
        return QStringLiteral("the tag would make the file too large");
    default:
        return QStringLiteral("the tag could not be written");
    }
}

int addTag(const QString &sourceFile, const QString &outputFile, const QString &settingsText) {
    const OutputTagFormat format = outputTagFormatOf(outputFile);
    if (format == OutputTagFormat::None)
        return TagCopyResult::Success; // WAV and the like keep no tags
    if (format == OutputTagFormat::Mp3 && isAacSource(sourceFile)) {
        // No MP4 items to copy: keep what FFmpeg wrote, with its frames, order and version. Without
        // a tag there the load leaves the tag empty.
        Id3v2Tag tag;
        tag.loadFromFile(outputFile);
        tag.setUnicodeText("TENC", tagCopyEncoderText());
        tag.setUnicodeText("TSSE", settingsText);
        return tag.saveToFile(outputFile);
    }
    // What the source is decides how it is read; a file that is none of the kinds read has no tags.
    const SourceTags source = readSourceTags(sourceFile);
    SourceTags::Problem problem = source.problem;
    // An ID3v2 frame holds any picture an MP4 item can; the other formats have limits of their own.
    if (problem == SourceTags::Problem::None && format != OutputTagFormat::Mp3)
        problem = recordLimitProblem(source.record);
    if (problem == SourceTags::Problem::Unreadable)
        return TagCopyResult::SourceUnreadable;
    if (problem == SourceTags::Problem::TooLarge)
        return TagCopyResult::SourceTooLarge;
    if (format == OutputTagFormat::Mp3) {
        Id3v2Tag tag; // empty, version 2.3, padding 4096
        copyTagRecord(source.record, tag);
        tag.setUnicodeText("TENC", tagCopyEncoderText());
        tag.setUnicodeText("TSSE", settingsText);
        return tag.saveToFile(outputFile);
    }
    return writeTagLibTags(outputFile, format, source.record, tagCopyEncoderText());
}
