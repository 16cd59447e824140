#include "engine/BatchTally.h"

#include <algorithm>

void BatchTally::reset(const QList<int64_t> &sizes) {
    m_files.clear();
    for (const int64_t size : sizes)
        m_files.append(File{std::max<int64_t>(size, 0), -1, 0});
}

void BatchTally::setSeconds(int index, double seconds) {
    if (index >= 0 && index < m_files.size() && seconds > 0)
        m_files[index].seconds = seconds;
}

void BatchTally::setFilePercent(int index, int percent) {
    if (index >= 0 && index < m_files.size())
        m_files[index].done = std::clamp(percent, 0, 100) / 100.0;
}

void BatchTally::setDone(int index) {
    if (index >= 0 && index < m_files.size())
        m_files[index].done = 1;
}

double BatchTally::doneShare() const {
    // Seconds per byte of the files whose length is known; sizes alone weigh when none is.
    double knownSeconds = 0, knownBytes = 0;
    for (const File &f : m_files) {
        if (f.seconds > 0 && f.size > 0) {
            knownSeconds += f.seconds;
            knownBytes += double(f.size);
        }
    }
    const double rate = knownBytes > 0 ? knownSeconds / knownBytes : 1.0;
    double total = 0, done = 0;
    for (const File &f : m_files) {
        double weight = f.seconds > 0 ? f.seconds : double(f.size) * rate;
        if (weight <= 0)
            weight = knownBytes > 0 ? 0 : 1; // empty files of a batch of empty files still count
        total += weight;
        done += weight * f.done;
    }
    return total > 0 ? done / total : 0;
}

int BatchTally::percent() const {
    return int(doneShare() * 100);
}

int64_t BatchTally::remainingMs(int64_t elapsedMs) const {
    const double share = doneShare();
    if (share >= 1)
        return 0;
    // Below 1 % or in the first second the pace says nothing yet.
    if (share < 0.01 || elapsedMs < 1000)
        return -1;
    return int64_t(double(elapsedMs) * (1 - share) / share);
}
