/*
 * Decides from a file name's extension whether the file list accepts it, and builds the open
 * dialog's patterns from the same two extension lists. Each list and its set is built once, on
 * first use, and then kept. A membership test upper-cases the extension and looks it up in a hash
 * set, while the dialog patterns follow the lists' order.
 */
#include "filelist/MediaFileTypes.h"

#include <QSet>

namespace {

QSet<QString> toSet(const QStringList &list) {
    return QSet<QString>(list.cbegin(), list.cend());
}

// Built on the first call from mediaFileExtensions and then reused; C++ runs a function-local
// static's initializer once, even with several threads calling.
const QSet<QString> &mediaSet() {
    static const QSet<QString> set = toSet(mediaFileExtensions());
    return set;
}

const QSet<QString> &mp4Set() {
    static const QSet<QString> set = toSet(mp4FamilyExtensions());
    return set;
}

} // namespace

QString upperFileExt(const QString &fileName) {
    // Only the name part counts: a dot in a directory name is no extension.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return {};
    // A name ending in "." gives an empty extension here, which isMediaFileExt and
    // isMp4FamilyFileExt then reject.
    return fileName.mid(dot + 1).toUpper();
}

const QStringList &mediaFileExtensions() {
    static const QStringList list =
        QStringLiteral(
            "WEBM AVI DIVX XVID MPG MPEG MPE MP4V WMV ASF MP4 M4V MOV QT 3GP 3GPP 3G2 3GP2 MKV MKA FLV SWF "
            "F4V F4P F4A F4B VOB DAT RM RMVB OGM OGV AMV DVR-MS M2TS MTS WTV VIDEO WAV MP3 AC3 EAC3 AAC MPC "
            "MPA MP1 MP2 M4B WMA FLAC SHN APE OGG OGA M4A WV AMR AIFF DTS GSM QCP RA VQF THD TRUEHD TRUE-HD "
            "DTSHD DTS-HD AVS M4R TTA")
            .split(QLatin1Char(' '));
    return list;
}

const QStringList &mp4FamilyExtensions() {
    static const QStringList list{QStringLiteral("MP4"), QStringLiteral("M4A"), QStringLiteral("M4B"),
                                  QStringLiteral("AAC")};
    return list;
}

bool isMediaFileExt(const QString &fileName) {
    const QString ext = upperFileExt(fileName);
    return !ext.isEmpty() && mediaSet().contains(ext);
}

bool isMp4FamilyFileExt(const QString &fileName) {
    const QString ext = upperFileExt(fileName);
    return !ext.isEmpty() && mp4Set().contains(ext);
}

bool isAcceptedFile(const QString &fileName, bool acceptAllMediaFiles) {
    return acceptAllMediaFiles ? isMediaFileExt(fileName) : isMp4FamilyFileExt(fileName);
}

QStringList mediaFilePatterns(bool acceptAllMediaFiles) {
    QStringList patterns;
    // Lower-cased only for display: "MP4" becomes "*.mp4". Acceptance itself compares upper-cased.
    for (const QString &ext : acceptAllMediaFiles ? mediaFileExtensions() : mp4FamilyExtensions())
        patterns << QStringLiteral("*.") + ext.toLower();
    return patterns;
}

QString mediaFileDialogFilter(const QString &description, bool acceptAllMediaFiles) {
    // With description "Media" and the option off: "Media (*.mp4 *.m4a *.m4b *.aac)".
    return QStringLiteral("%1 (%2)").arg(description,
                                         mediaFilePatterns(acceptAllMediaFiles).join(QLatin1Char(' ')));
}
