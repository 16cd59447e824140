#pragma once
// Reads the tags of a source into a TagRecord, the reader chosen by what the file holds rather than by
// its name: MP4 items with our own reader, MP3 (ID3v2, ID3v1), FLAC, Ogg Vorbis, Opus and Ogg FLAC
// with TagLib. Before TagLib sees a file, its tag area is measured from the headers alone, so a
// hostile source (a huge picture, thousands of blocks or pages) is refused before anything is loaded.

#include "tags/TagRecord.h"

#include <QString>

class QIODevice;

enum class SourceKind { Unknown, Mp4, Mpeg, Adts, Flac, OggVorbis, OggOpus, OggFlac };

// What the leading bytes of `device` (open, random access) show; an ID3v2 tag in front is passed over.
SourceKind sourceKindOf(QIODevice &device);

struct SourceTags {
    enum class Problem {
        None,
        Unreadable, // the tags are damaged or cut short
        TooLarge,   // past TagLimits
    };
    SourceKind kind = SourceKind::Unknown;
    TagRecord record;
    Problem problem = Problem::None;
};

// The tags of `path`. A file of no kind we read (WAV, ADTS, garbage) or a missing file gives an
// empty record and no problem; an MP4 file gives what our reader finds, as far as it gets.
SourceTags readSourceTags(const QString &path);

// Problem::TooLarge when the record breaks one of TagLimits (pictures, texts), else Problem::None.
SourceTags::Problem recordLimitProblem(const TagRecord &record);
