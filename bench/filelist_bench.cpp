// The file-list model at the sizes it has to carry: 10 000 rows from a folder tree and 100 000 rows
// from a list file, each beside the plainest code that does the same reading.

#include "filelist/FileListModel.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Folder tree sizes: 10 artist folders × 10 album folders × 100 tracks give the 10 000 files that
// BM_FolderModel checks for. kListRows is the row count BM_ListModel expects.
constexpr int kTopDirs = 10;
constexpr int kSubDirs = 10;
constexpr int kFilesPerDir = 100; // 10 x 10 x 100 = 10 000 accepted files
constexpr int kListRows = 100000;

// The temporary directory owns every file made below. Because the fixture lives in a static, the
// files stay for the whole run. treeFiles keeps the track paths in the order they were made.
struct Fixture {
    QTemporaryDir dir;
    QString tree;
    QString list;
    QStringList treeFiles;
};

// Built on the first call and returned as-is on every later call, so making 10 000 files and the
// list happens once and stays out of every timed loop.
Fixture &fixture() {
    static std::unique_ptr<Fixture> f;
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    f->tree = f->dir.path() + QStringLiteral("/tree");
    QDir().mkpath(f->tree);
    const QByteArray body(700, 'x');
    for (int t = 0; t < kTopDirs; ++t) {
        for (int s = 0; s < kSubDirs; ++s) {
            const QString sub = QStringLiteral("%1/Artist %2/Album %3").arg(f->tree).arg(t).arg(s);
            QDir().mkpath(sub);
            for (int n = 0; n < kFilesPerDir; ++n) {
                // Track numbers are padded to three digits, "000 Track.m4a" to "099 Track.m4a".
                const QString path =
                    QStringLiteral("%1/%2 Track.m4a").arg(sub).arg(n, 3, 10, QLatin1Char('0'));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(body);
                f->treeFiles << path;
            }
            // Each album gets one cover.jpg that is not in treeFiles. The directory-walk baseline
            // still meets it, so it walks 10 100 files against the model's expected 10 000.
            QFile cover(sub + QStringLiteral("/cover.jpg")); // present but not accepted
            if (cover.open(QIODevice::WriteOnly))
                cover.write(body);
        }
    }
    // Row r names treeFiles[r % 10 000], so the 100 000 rows name each track ten times. Every row
    // ends in CRLF.
    f->list = f->dir.path() + QStringLiteral("/big.lst");
    QByteArray listBytes;
    for (int row = 0; row < kListRows; ++row)
        listBytes += f->treeFiles.at(row % f->treeFiles.size()).toUtf8() + "\r\n";
    QFile list(f->list);
    if (list.open(QIODevice::WriteOnly))
        list.write(listBytes);
    return *f;
}

// Baseline: a recursive directory walk collecting path and size of every file.
void BM_FolderBaseline(benchmark::State &state) {
    const Fixture &f = fixture();
    for (auto _ : state) {
        QStringList paths;
        qint64 total = 0;
        // Hidden and System are included so the walk counts every file. fileInfo() after next()
        // describes the entry just returned.
        QDirIterator it(f.tree, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            paths << it.next();
            total += it.fileInfo().size();
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(paths.size());
    }
}

void BM_FolderModel(benchmark::State &state) {
    const Fixture &f = fixture();
    for (auto _ : state) {
        FileListModel model;
        model.addFolder(f.tree);
        // A wrong count marks the run as an error, so a timing of the wrong work is never reported
        // as valid.
        if (model.count() != kTopDirs * kSubDirs * kFilesPerDir)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(model.count());
    }
}

// Baseline: read the list file and split it into lines.
void BM_ListBaseline(benchmark::State &state) {
    const Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.list);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the list");
        // Splitting after the final CRLF leaves one trailing empty string, so this holds 100 001
        // entries.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines.size());
    }
}

// Baseline: the same, plus the size of every file named, as each row shows it.
void BM_ListBaselineWithSizes(benchmark::State &state) {
    const Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.list);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the list");
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        qint64 total = 0;
        // One file-info lookup per entry, the work each model row needs to show its size.
        for (const QString &line : lines)
            total += QFileInfo(line).size();
        benchmark::DoNotOptimize(total);
    }
}

void BM_ListModel(benchmark::State &state) {
    const Fixture &f = fixture();
    for (auto _ : state) {
        FileListModel model;
        model.loadFileList(f.list);
        if (model.count() != kListRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(model.count());
    }
}

// Removing every other row of 100 000: the worst spread of checked rows.
void BM_RemoveScatteredBaseline(benchmark::State &state) {
    // The model is loaded once, outside the timing. Even rows are paired with true, so erase_if
    // drops the 50 000 rows at even indexes in a single compacting pass.
    FileListModel source;
    source.loadFileList(fixture().list);
    std::vector<std::pair<FileListRow, bool>> rows;
    for (int row = 0; row < source.count(); ++row)
        rows.emplace_back(source.rec(row), row % 2 == 0);
    for (auto _ : state) {
        // Copying 100 000 records is excluded, so only the erase is timed.
        state.PauseTiming();
        auto copy = rows;
        state.ResumeTiming();
        std::erase_if(copy, [](const auto &r) { return r.second; });
        benchmark::DoNotOptimize(copy.size());
    }
}

void BM_RemoveScatteredModel(benchmark::State &state) {
    for (auto _ : state) {
        // Loading and unchecking every odd row run with the clock stopped, so only removeChecked
        // is timed. The check below expects exactly 50 000 rows left.
        state.PauseTiming();
        FileListModel model;
        model.loadFileList(fixture().list);
        for (int row = 1; row < model.count(); row += 2)
            model.setChecked(row, false);
        state.ResumeTiming();
        model.removeChecked();
        if (model.count() != kListRows / 2)
            state.SkipWithError("wrong row count");
    }
}

} // namespace

// Real time is used because the ratio reporter divides real_accumulated_time, and file-system
// waits belong in these numbers.
BENCHMARK(BM_FolderBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListBaselineWithSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListModel)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at five iterations: each model iteration reloads 100 000 rows while paused, and the
// default iteration search would repeat that many times.
BENCHMARK(BM_RemoveScatteredBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RemoveScatteredModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv) {
    // Each pair is {measured, baseline} by registered name. The list model is set against both the
    // bare split and the split plus file sizes.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_FolderModel", "BM_FolderBaseline"},
                                        {"BM_ListModel", "BM_ListBaseline"},
                                        {"BM_ListModel", "BM_ListBaselineWithSizes"},
                                        {"BM_RemoveScatteredModel", "BM_RemoveScatteredBaseline"}});
}
