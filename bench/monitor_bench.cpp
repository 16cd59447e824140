// The output monitor fed a running FFmpeg's lines after a long banner (a lyrics tag of many lines is
// printed whole before the first progress line). Each iteration adds the same 1 000 lines; what came
// before is 10 000 or 100 000 lines. Flat cost per line shows as a ratio near 1 between the two.

#include "engine/OutputMonitor.h"
#include "process/ConsoleLineSplitter.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

constexpr int kLinesPerIteration = 1000;

ConsoleLine lyricLine(int n) {
    return {QStringLiteral("                    : la la la line %1 of the song").arg(n), true, false};
}

// What the job holds after `before` banner lines: the list and the monitor fed the same lines.
struct Fed {
    QStringList lines;
    OutputMonitor monitor;
};

Fed fedWith(int before) {
    Fed f;
    const ProgressCounters counters{100, 1, 1};
    for (int n = 0; n < before; ++n) {
        const ConsoleLine line = lyricLine(n);
        addConsoleLine(f.lines, line);
        f.monitor.add(line, counters);
    }
    return f;
}

// The job's way: each line appended and given to the monitor.
void monitorAfter(benchmark::State &state) {
    const Fed start = fedWith(int(state.range(0)));
    const ProgressCounters counters{100, 1, 1};
    Fed f;
    for (auto _ : state) {
        // The copy is made, and the last one freed, while the clock is stopped.
        state.PauseTiming();
        f = start;
        f.lines.reserve(f.lines.size() + kLinesPerIteration);
        state.ResumeTiming();
        for (int n = 0; n < kLinesPerIteration; ++n) {
            const ConsoleLine line = lyricLine(n);
            addConsoleLine(f.lines, line);
            benchmark::DoNotOptimize(f.monitor.add(line, counters));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
}

// The same lines looked up by scanning the whole output back at every line, for contrast.
void rescanAfter(benchmark::State &state) {
    const Fed start = fedWith(int(state.range(0)));
    const ProgressCounters counters{100, 1, 1};
    Fed f;
    for (auto _ : state) {
        // The copy is made, and the last one freed, while the clock is stopped.
        state.PauseTiming();
        f = start;
        f.lines.reserve(f.lines.size() + kLinesPerIteration);
        state.ResumeTiming();
        for (int n = 0; n < kLinesPerIteration; ++n) {
            addConsoleLine(f.lines, lyricLine(n));
            benchmark::DoNotOptimize(progressFromOutput(f.lines, counters));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
}

void BM_MonitorAfter10k(benchmark::State &state) {
    monitorAfter(state);
}
void BM_MonitorAfter100k(benchmark::State &state) {
    monitorAfter(state);
}
void BM_RescanAfter10k(benchmark::State &state) {
    rescanAfter(state);
}
void BM_RescanAfter100k(benchmark::State &state) {
    rescanAfter(state);
}

BENCHMARK(BM_MonitorAfter10k)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonitorAfter100k)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RescanAfter10k)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RescanAfter100k)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runBenchmarks(
        argc, argv,
        {{"BM_MonitorAfter100k/100000", "BM_MonitorAfter10k/10000"},
         {"BM_RescanAfter100k/100000/iterations:3", "BM_RescanAfter10k/10000/iterations:3"}});
}
