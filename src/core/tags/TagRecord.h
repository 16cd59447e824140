#pragma once
// The fields users care about, as one record between the tag readers (MP4 items, TagLib) and the tag
// writers (ID3v2, Vorbis comments, MP4 items). Texts are as the source holds them, cut at a NUL.

#include <QByteArray>
#include <QString>

#include <vector>

class Mp4Tag;

// What the tag copy takes from a source at most; a source past one of them is refused as a whole
// rather than copied in part, so a row never looks tagged when it is not.
namespace TagLimits {
inline constexpr qsizetype kPictureBytes = 15 * 1024 * 1024; // one picture (a FLAC block holds 16 MB)
inline constexpr int kPictures = 16;
inline constexpr qsizetype kTextChars = 1024 * 1024;        // one field's text (lyrics included)
inline constexpr int kFields = 10000;                       // fields or frames of the source's tag
inline constexpr qint64 kTagAreaBytes = 64LL * 1024 * 1024; // tag data read before the audio
inline constexpr int kMetadataBlocks = 1024;                // FLAC blocks before the audio
// Ogg pages of the header packets: some writers cut a comment into 4 KB pages, so a large cover
// takes thousands.
inline constexpr int kOggHeaderPages = 65536;
} // namespace TagLimits

struct TagPicture {
    QByteArray bytes;
    QString mimeType; // "image/jpeg", "image/png", ...
    int type = 3;     // ID3v2/FLAC picture type; 3 is the front cover
};

struct TagRecord {
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString composer;
    QString genre;
    QString date; // a year or an ISO date and time, as stored
    QString comment;
    QString lyrics;
    QString grouping;
    int track = 0; // 0: none
    int trackTotal = 0;
    int disc = 0;
    int discTotal = 0;
    int bpm = 0;
    std::vector<TagPicture> pictures; // in source order

    bool hasText() const;
};

// The MIME type a picture's leading bytes show (JPEG, PNG, GIF, BMP, WebP); empty when unknown.
QString pictureMimeFromBytes(const QByteArray &bytes);

// The items of an MP4 tag: its texts, the genre by name, "trkn", "disk", "tmpo", and every "covr"
// payload as a front cover, its MIME type taken from its leading bytes.
TagRecord tagRecordFromMp4(const Mp4Tag &source);
