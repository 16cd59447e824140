#pragma once
// The four texts of one file-list row, and the folder search that found the file. Rows exchange these
// when they swap places; the check mark and the number belong to the position, not to the record.

#include <QString>

struct FileListRow {
    QString fileName;  // name with extension, no directory
    QString directory; // directory of the expanded path; "/" for a file in the root
    QString size;      // size text, empty when the size could not be read
    QString status;    // status text from the string table
    // The folder the file was found under by a folder search (Add folder, a dropped or named folder);
    // empty for a file added on its own. Not shown and not saved in list files.
    QString baseFolder;

    bool operator==(const FileListRow &) const = default;
};
