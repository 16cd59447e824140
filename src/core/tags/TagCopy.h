#pragma once
// Gives a freshly converted MP3 an ID3v2 tag made from the metadata of its source: artist, album,
// title, genre, year, track, comment and cover of an MP4-family file, plus the encoder and its
// settings. An ".aac" (ADTS) source has no MP4 items, so the tag FFmpeg wrote is kept instead.

#include <QByteArray>
#include <QString>

class TID3v2Tag;
class TMP4Tag;

// "Sondrik 1.0 - " and the home page: the "TENC" text.
QString TagCopyEncoderText();

// True when the source's extension is ".aac" in any case.
bool IsAacSource(const QString &sourceFile);

struct CoverPicture {
    QByteArray bytes;  // as stored in the source
    QString mimeType;  // "image/jpeg" or "image/png"
    bool isValid() const { return !bytes.isEmpty(); }
};

// The first "covr" item whose picture is usable: JPEG by its first two bytes (not decoded), PNG when
// the image codec loads it. Other items are passed over.
CoverPicture FindCoverPicture(const TMP4Tag &source);

// Sets, in this order and each only when there is something to say, TPE1, TALB, TIT2, TCON, TYER,
// TRCK, COMM and APIC from the source's items.
void CopyMp4Items(const TMP4Tag &source, TID3v2Tag &target);

// Builds the tag for `mp3File` from `sourceFile` and writes it into `mp3File`. `settingsText` is
// the "TSSE" text, the audio arguments the file was encoded with. Returns the ID3v2 save result
// (0 = written); nothing is reported beyond that.
int AddTag(const QString &sourceFile, const QString &mp3File, const QString &settingsText);
