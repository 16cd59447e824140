#pragma once
// The four texts of one file-list row. Rows exchange these when they swap places; the check mark and
// the number belong to the position, not to the record.

#include <QString>

struct TLiRec {
    QString FileName;  // name with extension, no directory
    QString Directory; // directory of the expanded path; "/" for a file in the root
    QString Size;      // size text, empty when the size could not be read
    QString Status;    // status text from the string table

    bool operator==(const TLiRec &) const = default;
};
