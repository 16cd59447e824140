#pragma once
// The probe of one media file: FFmpeg's description of it, completed by the MediaInfo library.

#include "probe/VideoFileInfo.h"

#include <QString>
#include <QStringList>

// Probes `fileName` with the FFmpeg program at `ffmpegExe` (as GetFFmpegExe resolves it), then
// completes the record with the MediaInfo library at `mediaInfoLibrary` (ResolveMediaInfoLibrary of
// the configured path). `info` is always overwritten; when the file or the program is missing it
// holds only FileName and FileSize. FFmpeg's exit code is not judged; ConsoleProcessError, raised
// when FFmpeg cannot be started, reaches the caller.
// The steps of the same probe, for a caller that runs FFmpeg itself (FFmpegProbeArguments):
// the record before FFmpeg runs (FileName and FileSize only),
TVideoFileInfo UnprobedFileInfo(const QString &fileName);
// whether FFmpeg can be asked at all (the file and the program exist),
bool CanProbe(const QString &fileName, const QString &ffmpegExe);
// and FFmpeg's lines and the MediaInfo library into that record.
void CompleteFileInfo(const QStringList &ffmpegLines, const QString &mediaInfoLibrary, TVideoFileInfo &info);

void GetVideoFileInfo(const QString &fileName, const QString &ffmpegExe, TVideoFileInfo &info,
                      const QString &mediaInfoLibrary);
