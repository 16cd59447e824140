#pragma once
// Completing a probe record with what the MediaInfo library knows: sampling rates, languages,
// bitrate modes, stream sizes, format names and the writing application.

#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileInfo.h"

#include <QString>

// Where the values come from: the library on an opened file, or a table in tests.
class MediaInfoSource {
public:
    virtual ~MediaInfoSource() = default;
    // Number of streams of a kind.
    virtual int count(int kind) = 0;
    // A parameter of a stream as text, empty when unknown.
    virtual QString get(int kind, int number, const QString &parameter) = 0;
};

// Adds and overrides the fields MediaInfo knows. Text that does not convert leaves numeric fields as
// they are; text fields are always assigned for the streams read.
void applyMediaInfo(MediaInfoSource &source, VideoFileInfo &info);

// Opens `fileName` with `library` and applies what it says. Nothing changes when the library is
// incomplete or cannot open the file.
void readMediaInfoWith(MediaInfoLibrary &library, const QString &fileName, VideoFileInfo &info);

// The same with the process-wide library loaded from `libraryPath` (a path, or a library name for
// the dynamic loader; see resolveMediaInfoLibrary). A path with no file leaves the record untouched.
void readMediaInfo(const QString &fileName, const QString &libraryPath, VideoFileInfo &info);
