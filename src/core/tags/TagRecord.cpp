/*
 * Fills and inspects the TagRecord shared by readers and writers. tagRecordFromMp4 copies the MP4
 * items field by field, cuts every text at its first NUL, and sniffs each cover's MIME type from
 * its leading bytes. hasText tells whether anything other than pictures was found.
 */
#include "tags/TagRecord.h"

#include "tags/Mp4Tag.h"

namespace {

// From the first NUL on nothing belongs to the value (a C string's end, or a fixed field's padding).
QString cutAtNul(const QString &text) {
    // For "Title\0\0\0" the cut gives "Title"; a text with no NUL is returned whole.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

bool TagRecord::hasText() const {
    for (const QString *t :
         {&title, &artist, &album, &albumArtist, &composer, &genre, &date, &comment, &lyrics, &grouping})
        if (!t->isEmpty())
            return true;
    // Pictures do not count, and a number counts only when it is above zero.
    return track > 0 || trackTotal > 0 || disc > 0 || discTotal > 0 || bpm > 0;
}

QString pictureMimeFromBytes(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral("image/bmp");
    // On a short array mid yields fewer than four bytes, so a truncated RIFF header simply fails
    // the comparison.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return QString();
}

TagRecord tagRecordFromMp4(const Mp4Tag &source) {
    TagRecord r;
    r.title = cutAtNul(source.getText(QStringLiteral("©nam")));
    r.artist = cutAtNul(source.getText(QStringLiteral("©ART")));
    r.album = cutAtNul(source.getText(QStringLiteral("©alb")));
    r.albumArtist = cutAtNul(source.getText(QStringLiteral("aART")));
    r.composer = cutAtNul(source.getText(QStringLiteral("©wrt")));
    r.genre = cutAtNul(source.getGenre());
    r.date = cutAtNul(source.getText(QStringLiteral("©day")));
    r.comment = cutAtNul(source.getText(QStringLiteral("©cmt")));
    r.lyrics = cutAtNul(source.getText(QStringLiteral("©lyr")));
    r.grouping = cutAtNul(source.getText(QStringLiteral("©grp")));
    r.track = source.getTrack();
    r.trackTotal = source.getTotalTracks();
    r.disc = source.getDisc();
    r.discTotal = source.getTotalDiscs();
    r.bpm = source.getInteger16(QStringLiteral("tmpo"));
    // Each "covr" atom gives at most one picture, taken from its first data payload. Empty
    // payloads are skipped, and an image of unknown format keeps an empty MIME type.
    for (const auto &atom : source.m_atoms) {
        if (!(atom->m_id == QStringLiteral("covr")))
            continue;
        const Mp4AtomData *data = atom->firstData();
        if (!data || data->m_data.isEmpty())
            continue;
        r.pictures.push_back({data->m_data, pictureMimeFromBytes(data->m_data), 3});
    }
    return r;
}
