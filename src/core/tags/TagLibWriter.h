#pragma once
// Writes a record into a FLAC (Vorbis comment and PICTURE blocks), Ogg Vorbis or Opus (Vorbis comment
// with METADATA_BLOCK_PICTURE fields) or M4A file (ilst items with "covr") through TagLib. The tag
// replaces whatever the file held; the audio is untouched. TagLib writes into a copy beside the file,
// which replaces it by a rename only when saved, so a failure leaves the file as it was.

#include "tags/TagRecord.h"

#include <QString>

enum class OutputTagFormat { None, Mp3, Flac, OggVorbis, Opus, M4a };

// By the extension of `path`, in any case: .mp3 .flac .ogg .opus .m4a; anything else is None.
OutputTagFormat outputTagFormatOf(const QString &path);

// Writes `record` and the encoder text ("ENCODER", "©too") into `path` as `format` (not Mp3 or
// None). Returns 0 or a TagCopyResult.
int writeTagLibTags(const QString &path, OutputTagFormat format, const TagRecord &record,
                    const QString &encoderText);
