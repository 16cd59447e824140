#pragma once
// Reads FFmpeg's captured output into what the progress window shows, and strips the banner and
// harmless warnings before the output goes into the error log. No widgets here: the desktop and the
// headless observers display the result.

#include "process/ConsoleLineSplitter.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The batch counters the percentage and the texts are computed from.
struct ProgressCounters {
    int64_t totalSeconds = 0; // length of the part of the current file being converted
    int fileNo = 0;           // 1-based number of the file being converted
    int fileCount = 0;        // checked files in the batch
};

// The display after one output line. Empty texts leave their labels as they are.
struct ProgressDisplay {
    // The newest entry is a "Multiple frames in a packet" warning: nothing changes this time.
    bool skipped = false;
    // 0..100. Only above 0 are the bar, the status line, the title and the caption set.
    int percent = 0;
    QString statusText;  // "Converting file: 2 / 5  ::::  Complete: 37 %"
    QString appTitle;    // "2 / 5  ::::  27% Sondrik 1.0": the share of the whole batch that is done
    QString caption;     // "Progress: 37% (2 / 5)"
    QString timeText;    // "00:01:23.45 / 00:03:45"
    QString sizeText;    // "1.21 MB"
    QString bitrateText; // "121.8 kbits/s"
};

// Finds the newest progress entry of the output and computes the display from it and the counters.
// Texts come from appStrings. Scans the whole output: a running conversion uses OutputMonitor.
ProgressDisplay progressFromOutput(const QStringList &outputLines, const ProgressCounters &counters);

// The progress of a running FFmpeg, fed its output line by line as addConsoleLine builds the list.
// It keeps the newest progress entry as the lines go by, so each line costs the same however many
// came before (a tag of 100 000 lines in the banner would otherwise be rescanned at every line).
class OutputMonitor {
public:
    void clear();
    // The display after this line; the same as progressFromOutput on the list built so far.
    ProgressDisplay add(const ConsoleLine &line, const ProgressCounters &counters);

private:
    enum class Kind { None, Other, Progress, MultipleFrames };
    struct Entry {
        Kind kind = Kind::None;
        QString text;
    };
    static Entry entryOf(const QString &text);
    Entry m_newestBefore; // the newest Progress or MultipleFrames entry before the last one
    Entry m_last;         // the last entry, which a line may still replace
};

// The main window's title during a batch: the file number and the percentage of the whole batch,
// so the task bar neither jumps back to 0 nor shows "100%" while the next file starts.
QString batchAppTitle(int fileNo, int fileCount, int filePercent);

// What a batch did, for the status line at its end: `format` (the string table's BatchSummary) with
// %1 converted, %2 failed and %3 skipped.
QString batchSummaryText(const QString &format, int converted, int failed, int skipped);
// The same in English, "8 converted, 3 failed, 1 skipped": the unattended run's last line, which scripts
// read, stays English like its other lines.
QString batchSummaryText(int converted, int failed, int skipped);

// Deletes blank entries, FFmpeg's banner and known harmless warnings. Does nothing without a list.
void removeFFmpegNoiseLines(QStringList *lines);
