#pragma once
// The probe of one media file: FFmpeg's description of it, completed by the MediaInfo library.

#include "probe/VideoFileInfo.h"

#include <QString>
#include <QStringList>

// Probes `fileName` with the FFmpeg program at `ffmpegExe` (as getFFmpegExe resolves it), then
// completes the record with the MediaInfo library at `mediaInfoLibrary` (resolveMediaInfoLibrary of
// the configured path). `info` is always overwritten; when the file or the program is missing it
// holds only FileName and fileSize. FFmpeg's exit code is not judged; ConsoleProcessError, raised
// when FFmpeg cannot be started, reaches the caller.
// The steps of the same probe, for a caller that runs FFmpeg itself (ffmpegProbeArguments):
// the record before FFmpeg runs (FileName and fileSize only),
VideoFileInfo unprobedFileInfo(const QString &fileName);
// whether FFmpeg can be asked at all (the file and the program exist),
bool canProbe(const QString &fileName, const QString &ffmpegExe);
// and FFmpeg's lines and the MediaInfo library into that record.
void completeFileInfo(const QStringList &ffmpegLines, const QString &mediaInfoLibrary, VideoFileInfo &info);

void getVideoFileInfo(const QString &fileName, const QString &ffmpegExe, VideoFileInfo &info,
                      const QString &mediaInfoLibrary);
