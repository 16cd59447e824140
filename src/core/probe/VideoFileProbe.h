#pragma once
// The probe of one media file: FFmpeg's description of it, completed by the MediaInfo library.

#include "probe/VideoFileInfo.h"

#include <QString>

// Probes `fileName` with the FFmpeg program at `ffmpegExe` (as GetFFmpegExe resolves it), then
// completes the record with the MediaInfo library at `mediaInfoLibrary` (ResolveMediaInfoLibrary of
// the configured path). `info` is always overwritten; when the file or the program is missing it
// holds only FileName and FileSize. FFmpeg's exit code is not judged; ConsoleProcessError, raised
// when FFmpeg cannot be started, reaches the caller.
void GetVideoFileInfo(const QString &fileName, const QString &ffmpegExe, TVideoFileInfo &info,
                      const QString &mediaInfoLibrary);
