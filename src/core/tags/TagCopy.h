#pragma once
// Gives a freshly converted file the tags of its source. The source is read by its content: MP4
// items with our own reader, MP3, FLAC, Ogg Vorbis and Opus with TagLib. The output is written by its
// extension: an ID3v2 tag for MP3 (artist, album, title, genre, year, track, comment, cover and the
// rest, plus the encoder and its settings), Vorbis comments for FLAC, Ogg and Opus, MP4 items for
// M4A; WAV keeps no tags. For an MP3 from an ".aac" (ADTS) source, which has no items, the tag FFmpeg
// wrote is kept instead.

#include "tags/TagRecord.h"

#include <QByteArray>
#include <QString>

#include <vector>

class Id3v2Tag;
class Mp4Tag;

// Results of addTag beyond the ID3v2 save results (Id3v2Result, 0 = written, 1 to 10, 0xFFFF).
namespace TagCopyResult {
enum : int {
    Success = 0,
    SourceUnreadable = 20, // the source's tags are damaged or not what its content says
    SourceTooLarge = 21,   // the source's tags are past what we copy (TagLimits)
    OutputUnreadable = 22, // the converted file could not be opened for its tags
    OutputSaveFailed = 23, // the tags could not be saved into the copy of the converted file
    ReplaceFailed = 24,    // the tagged copy could not be made or take the converted file's place
};
}

// Why addTag gave `code`, in a few words for the error log.
QString tagCopyResultText(int code);

// "Sondrik 1.0 - " and the home page: the "TENC" text.
QString tagCopyEncoderText();

// True when the source's extension is ".aac" in any case.
bool isAacSource(const QString &sourceFile);

struct CoverPicture {
    QByteArray bytes; // as stored in the source
    QString mimeType; // "image/jpeg" or "image/png"
    int type = 3;     // the picture type of the source, 3 (front cover) for MP4 items
    bool isValid() const { return !bytes.isEmpty(); }
};

// The first "covr" item whose picture is usable: JPEG by its first two bytes (not decoded), PNG when
// the image codec loads it. Other items are passed over.
CoverPicture findCoverPicture(const Mp4Tag &source);
// The same over a record's pictures: the first usable front cover, else the first usable picture.
CoverPicture findCoverPicture(const std::vector<TagPicture> &pictures);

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
// The same frames, in the same order, from a record.
void copyTagRecord(const TagRecord &source, Id3v2Tag &target);

// Builds the tag for `outputFile` from `sourceFile` and writes it into `outputFile`, the format
// chosen by the output's extension (.mp3 .flac .ogg .opus .m4a; anything else, WAV included, is left
// as it is). `settingsText` is the "TSSE" text of an MP3, the audio arguments the file was encoded
// with. Returns 0 when written, else an Id3v2Result or a TagCopyResult; on a failure the audio of
// `outputFile` is as it was.
int addTag(const QString &sourceFile, const QString &outputFile, const QString &settingsText);
