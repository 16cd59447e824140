#pragma once
// Where a batch that converts several files at once stands as a whole: what the progress window's
// batch part, the main window's title and the terminal summary of an unattended run show.

#include <QList>
#include <QString>

#include <cstdint>

// One running conversion.
struct JobProgress {
    int row = -1;    // its row in the file list
    QString input;   // absolute path
    QString output;  // empty until the output name is reserved
    int percent = 0; // of this file, 0..100
    bool operator==(const JobProgress &) const = default;
};

struct BatchProgress {
    int jobSlots = 1;  // conversions the batch runs at most at once
    int fileCount = 0; // checked files
    int filesDone = 0; // files that have ended, whatever their result
    // 0..100: finished files and the running ones' shares, each file weighted by its known length
    // (its size until it is probed).
    int percent = 0;
    int64_t elapsedMs = 0;
    // Estimated time left; negative while unknown (nothing converted long enough to judge).
    int64_t remainingMs = -1;
    QList<JobProgress> running; // in the order the jobs started
    bool operator==(const BatchProgress &) const = default;
};
