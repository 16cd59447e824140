#pragma once
// Hard stops for FFmpeg processes that ignore the stop key. Only direct children of this program are
// ever touched, so an FFmpeg started by anything else is never killed.

#include <QString>

// Kills every direct child of this process whose executable is appPath (compared ignoring case;
// a bare name is taken relative to the current directory). True when at least one was killed.
// Children that cannot be signalled are skipped.
bool terminateApp(const QString &appPath);
