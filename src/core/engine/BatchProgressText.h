#pragma once
// The texts of a batch that converts several files at once: the main window's title, the progress
// window's caption and time texts, and the one-line summary an unattended run keeps rewriting on a
// terminal. No widgets here.

#include <QString>

#include <cstdint>

struct BatchProgress;
struct JobProgress;

// "3 / 8  ::::  42% Sondrik 1.0": files done of all, and the whole batch's percentage.
QString batchProgressAppTitle(const BatchProgress &progress);
// "Progress: 42% (3 / 8)", from the string table.
QString batchProgressCaption(const BatchProgress &progress);
// `format` (the string table's FilesDone) with %1 files done and %2 all files.
QString batchFilesDoneText(const QString &format, int filesDone, int fileCount);
// Whole seconds as "HH:MM:SS" (hours go on past 99); 0 and less give "00:00:00".
QString batchElapsedText(int64_t ms);
// "~00:01:35", rounded up so a running batch never claims "00:00:00"; `unknown` while the
// estimate is unknown (negative).
QString batchRemainingText(int64_t ms, const QString &unknown);
// What a running job is called on screen: the file name of its input, control characters as "?".
QString jobDisplayName(const JobProgress &job);

// The unattended run's line, in English like its other lines, never wider than `columns`:
// "3 / 8 files  42%  elapsed 00:01:10  left ~00:01:35  |  a.m4a 40%  b.m4a 12%". Names too long for
// the line are shortened in the middle.
QString batchConsoleLine(const BatchProgress &progress, int columns);

// Terminal columns a text takes: wide East Asian characters count 2, combining marks 0.
int textColumns(const QString &text);
// The longest start of `text` that fits into `columns`; a character is never split.
QString cutToColumns(const QString &text, int columns);
// `text` with its middle replaced by "..." so that it fits into `columns` (at least its ends).
QString elideMiddleToColumns(const QString &text, int columns);
