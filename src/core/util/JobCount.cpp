#include "util/JobCount.h"

#include <QThread>

#include <algorithm>

int jobCountSetting(int value) {
    return value >= 1 && value <= JobCount::Max ? value : JobCount::Auto;
}

int resolveJobCount(int jobs) {
    // idealThreadCount gives 1 when the count cannot be found out.
    const int count = jobs == JobCount::Auto ? QThread::idealThreadCount() : jobs;
    return std::clamp(count, 1, JobCount::Max);
}
