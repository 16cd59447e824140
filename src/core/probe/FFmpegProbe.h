#pragma once
// Reading the input description FFmpeg prints for "-i file".

#include "probe/VideoFileInfo.h"

#include <QString>
#include <QStringList>

// Adds what the description lines say to `info` (duration, start, stream lines, video and audio
// streams). Expects a cleared record; text that does not parse leaves its field cleared.
void parseFFmpegProbeLines(const QStringList &lines, VideoFileInfo &info);

// The argument list of the probe run: the option -i and the file, nothing else. A relative name is
// made absolute, so that it means the same file in the child's working directory and can never be
// read as an option or a protocol.
QStringList ffmpegProbeArguments(const QString &fileName);
