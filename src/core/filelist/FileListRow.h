#pragma once
// The record of one file-list row, and the folder search that found the file. Rows exchange these when
// they swap places; the check mark and the number belong to the position, not to the record.

#include <QString>

#include <cstdint>

// What became of a row's file, kept as its meaning so the text follows the language shown now.
struct RowStatus {
    enum class Kind { Ready, Converting, Done, Overwritten, Renamed, Skipped, Error, Aborted };
    Kind kind = Kind::Ready;
    uint32_t exitCode = 0; // of a failed FFmpeg run; 0 when the file failed without one

    static RowStatus failed(uint32_t exitCode = 0) { return {Kind::Error, exitCode}; }
    // The text in the current language: "Done", "Error (1)", ...
    QString text() const;
    bool operator==(const RowStatus &) const = default;
};

struct FileListRow {
    QString fileName;  // name with extension, no directory
    QString directory; // directory of the expanded path; "/" for a file in the root
    QString size;      // size text, empty when the size could not be read
    RowStatus status;
    // The folder the file was found under by a folder search (Add folder, a dropped or named folder);
    // empty for a file added on its own. Not shown and not saved in list files.
    QString baseFolder;
    // The audio track chosen for this file: 0 = Auto (the first), k = the k-th audio track.
    int audioTrack = 0;
    // The playing time once the file was probed; negative while unknown.
    double seconds = -1;

    bool operator==(const FileListRow &) const = default;
};
