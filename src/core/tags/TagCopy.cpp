#include "tags/TagCopy.h"

#include "config/WebAddresses.h"
#include "tags/Id3v2Tag.h"
#include "tags/Mp4Tag.h"

#include <QFileInfo>
#include <QImage>

namespace {

const int FrontCover = 3;

TLanguageID commentLanguage() {
    return TLanguageID::fromText(QStringLiteral("eng"));
}

// Sets a text frame only when there is text, so an absent item leaves no empty frame behind.
void setTextIfAny(TID3v2Tag &tag, const char (&frameId)[5], const QString &text) {
    if (!text.isEmpty())
        tag.SetUnicodeText(frameId, text);
}

}  // namespace

QString TagCopyEncoderText() {
    return QStringLiteral("Sondrik 1.0 - ") + WebAddresses::homePage();
}

bool IsAacSource(const QString &sourceFile) {
    return QFileInfo(sourceFile).suffix().compare(QLatin1String("aac"), Qt::CaseInsensitive) == 0;
}

CoverPicture FindCoverPicture(const TMP4Tag &source) {
    for (const auto &atom : source.Atoms) {
        if (!(atom->ID == QStringLiteral("covr")))
            continue;
        const TMP4AtomData *data = atom->firstData();
        if (!data)
            continue;
        const QByteArray &payload = data->Data;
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

void CopyMp4Items(const TMP4Tag &source, TID3v2Tag &target) {
    QString track = QString::number(source.GetTrack());
    if (source.GetTotalTracks() > 0)
        track += QLatin1Char('/') + QString::number(source.GetTotalTracks());

    setTextIfAny(target, "TPE1", source.GetText(QStringLiteral("©ART")));
    setTextIfAny(target, "TALB", source.GetText(QStringLiteral("©alb")));
    setTextIfAny(target, "TIT2", source.GetText(QStringLiteral("©nam")));
    setTextIfAny(target, "TCON", source.GetGenre());
    setTextIfAny(target, "TYER", source.GetText(QStringLiteral("©day")));
    if (track != QLatin1String("0"))
        target.SetUnicodeText("TRCK", track);
    const QString comment = source.GetText(QStringLiteral("©cmt"));
    if (!comment.isEmpty())
        target.SetUnicodeComment("COMM", comment, commentLanguage(), QString());

    const CoverPicture cover = FindCoverPicture(source);
    if (cover.isValid())
        target.SetUnicodeCoverPictureFromBytes("APIC", QString(), cover.bytes, cover.mimeType, FrontCover);
}

int AddTag(const QString &sourceFile, const QString &mp3File, const QString &settingsText) {
    TID3v2Tag tag;  // empty, version 2.3, padding 4096
    if (IsAacSource(sourceFile)) {
        // No MP4 items to copy: keep what FFmpeg wrote, with its frames, order and version. Without
        // a tag there the load leaves the tag empty.
        tag.LoadFromFile(mp3File);
    } else {
        TMP4Tag source;
        // Anything that is not MP4 just has no items.
        source.LoadFromFile(sourceFile);
        CopyMp4Items(source, tag);
    }
    tag.SetUnicodeText("TENC", TagCopyEncoderText());
    tag.SetUnicodeText("TSSE", settingsText);
    return tag.SaveToFile(mp3File);
}
