#pragma once
// How much of a batch is done, for its bar and its estimate of the time left. Each file weighs its
// length once known (the part being converted), and its size until then, turned into seconds at the
// rate the files known so far show, so a few long files do not pass for as many short ones.

#include <QList>

#include <cstdint>

class BatchTally {
public:
    // A new batch of files with these sizes in bytes (index = the file's place in the batch).
    void reset(const QList<int64_t> &sizes);
    // The length of what is converted of a file, once known.
    void setSeconds(int index, double seconds);
    // How far a running file is, 0..100.
    void setFilePercent(int index, int percent);
    // The file has ended, whatever its result.
    void setDone(int index);

    // 0..100, of the whole batch.
    int percent() const;
    // The time left at this pace, from the time elapsed; negative while too little is done to judge.
    int64_t remainingMs(int64_t elapsedMs) const;

private:
    double doneShare() const;

    struct File {
        int64_t size = 0;
        double seconds = -1; // unknown
        double done = 0;     // 0..1
    };
    QList<File> m_files;
};
