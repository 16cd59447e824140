#pragma once
// Shared main for the benchmark programs: a Qt application object, the usual Google Benchmark run, and
// after it the ratio of each measured benchmark to its baseline from the same run.

#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

struct Ratio {
    std::string measured; // benchmark name, as registered
    std::string baseline;
};

// Runs the registered benchmarks and prints "measured / baseline = x.xx" for each pair that ran.
int runBenchmarks(int argc, char **argv, const std::vector<Ratio> &ratios);

} // namespace benchsupport
