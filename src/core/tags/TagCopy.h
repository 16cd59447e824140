#pragma once
// Gives a freshly converted MP3 an ID3v2 tag made from the metadata of its source: artist, album,
// title, genre, year, track, comment and cover of an MP4-family file, plus the encoder and its
// settings. An ".aac" (ADTS) source has no MP4 items, so the tag FFmpeg wrote is kept instead.

#include <QByteArray>
#include <QString>

class Id3v2Tag;
class Mp4Tag;

// "Sondrik 1.0 - " and the home page: the "TENC" text.
QString tagCopyEncoderText();

// True when the source's extension is ".aac" in any case.
bool isAacSource(const QString &sourceFile);

struct CoverPicture {
    QByteArray bytes; // as stored in the source
    QString mimeType; // "image/jpeg" or "image/png"
    bool isValid() const { return !bytes.isEmpty(); }
};

// The first "covr" item whose picture is usable: JPEG by its first two bytes (not decoded), PNG when
// the image codec loads it. Other items are passed over.
CoverPicture findCoverPicture(const Mp4Tag &source);

// The year item split into the ID3v2.3 frames: TYER holds only the year, TDAT the day as DDMM and
// TIME the clock time as HHMM. An ISO date ("2024", "2024-05-17", "2024-05-17T13:45:00Z") fills what
// it has; a part out of range is left out. Any other text goes to TYER whole, as stored.
struct YearFrames {
    QString year; // TYER
    QString date; // TDAT, empty when unknown
    QString time; // TIME, empty when unknown
};
YearFrames splitYearText(const QString &text);

// A source text as a frame text: from the first NUL on, nothing is kept. In a frame a NUL would end
// the text and start another value, and in an MP4 text it is a C string's end or the padding of a
// fixed-size field, so what follows it is not part of the value.
QString frameText(const QString &text);

// Sets, in this order and each only when there is something to say, TPE1, TALB, TIT2, TCON, TYER,
// TRCK, COMM and APIC, then TDAT and TIME (from the year), TPE2 (album artist "aART"), TCOM ("©wrt"),
// TPOS (disc "disk"), TIT1 (grouping "©grp"), USLT (lyrics "©lyr") and TBPM (tempo "tmpo").
void copyMp4Items(const Mp4Tag &source, Id3v2Tag &target);

// Builds the tag for `mp3File` from `sourceFile` and writes it into `mp3File`. `settingsText` is
// the "TSSE" text, the audio arguments the file was encoded with. Returns the ID3v2 save result
// (0 = written); nothing is reported beyond that.
int addTag(const QString &sourceFile, const QString &mp3File, const QString &settingsText);
