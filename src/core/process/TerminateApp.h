#pragma once
// Hard stops for FFmpeg processes that ignore the stop key. Only direct children of this program are
// ever touched, so an FFmpeg started by anything else is never killed.

#include <QString>

// Kills every direct child of this process whose executable is appPath (compared ignoring case;
// a bare name is taken relative to the current directory). True when at least one was killed.
// Children that cannot be signalled are skipped.
bool TerminateApp(const QString &appPath);

// The forced stage of an abort, run for each line the child still prints: send q again; when that
// reached the child, give it 500 ms (events keep flowing meanwhile); then kill what is left of
// ffmpegPath among our children.
void ForcedAbortStep(const QString &ffmpegPath);
