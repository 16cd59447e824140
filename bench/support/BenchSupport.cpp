/*
 * Runs Google Benchmark through a console reporter that also keeps, per function name, the lowest
 * real time per iteration seen in any run. Once every benchmark has run, each Ratio pair is looked
 * up in that map and printed as measured over baseline, in seconds shown as milliseconds. The
 * QCoreApplication is made first so Qt code inside the benchmarks has an application object. A
 * pair is skipped without a message when either name has no entry or the baseline time is not
 * positive.
 */
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <limits>
#include <map>

namespace benchsupport {
namespace {

// The console table as usual, plus the best real time per iteration of every benchmark, in seconds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregate rows such as repetition means, errored runs and zero-iteration runs are
            // skipped; the last would divide by zero.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const double perIteration = run.real_accumulated_time / double(run.iterations);
            // Keyed by function name, so repeated runs of one benchmark fold into a single best
            // value; try_emplace inserts the first, later ones replace it only when faster.
            auto [it, inserted] = best.try_emplace(run.run_name.function_name, perIteration);
            if (!inserted && perIteration < it->second)
                it->second = perIteration;
        }
    }

    std::map<std::string, double> best;
};

} // namespace

int runBenchmarks(int argc, char **argv, const std::vector<Ratio> &ratios) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (best real time per iteration, measured / baseline):\n");
    for (const Ratio &r : ratios) {
        const auto m = reporter.best.find(r.measured);
        const auto b = reporter.best.find(r.baseline);
        if (m == reporter.best.end() || b == reporter.best.end() || b->second <= 0)
            continue;
        std::printf("  %-28s / %-28s = %6.2f  (%.2f ms / %.2f ms)\n", r.measured.c_str(), r.baseline.c_str(),
                    m->second / b->second, m->second * 1e3, b->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
