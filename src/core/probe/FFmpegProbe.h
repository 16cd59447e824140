#pragma once
// Learning what a media file holds from the input description FFmpeg prints for "-i file".

#include "probe/VideoFileInfo.h"

#include <QString>
#include <QStringList>

// Adds what the description lines say to `info` (duration, start, stream lines, video and audio
// streams). Expects a cleared record; text that does not parse leaves its field cleared.
void ParseFFmpegProbeLines(const QStringList &lines, TVideoFileInfo &info);

// The argument list of the probe run: the option -i and the file, nothing else. A relative name is
// made absolute, so that it means the same file in the child's working directory and can never be
// read as an option or a protocol.
QStringList FFmpegProbeArguments(const QString &fileName);

// Probes `fileName` with the FFmpeg program at `ffmpegExe`, then completes the record with the
// MediaInfo library at `mediaInfoLibrary`. `info` is always overwritten; when the file or the program
// is missing it holds only FileName and FileSize.
void GetVideoFileInfo(const QString &fileName, const QString &ffmpegExe, TVideoFileInfo &info,
                      const QString &mediaInfoLibrary);
