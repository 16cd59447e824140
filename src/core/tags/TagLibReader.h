#pragma once
// TagLib's side of reading a source: the fields and pictures of an MP3 (ID3v2, else APE, else ID3v1),
// FLAC, Ogg Vorbis, Opus or Ogg FLAC file into a record. Only the tag copy's source reader calls it,
// after the file's tag area has passed its size checks.

#include "tags/TagSource.h"

// Fills `tags.record` from `path`, read as `tags.kind`; sets `tags.problem` when TagLib cannot parse
// the file or its tag holds more fields than TagLimits allows.
void readWithTagLib(const QString &path, SourceTags &tags);
