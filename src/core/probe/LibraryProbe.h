#pragma once
// FFmpeg's description of a media file, made inside this program with the libraries FFmpeg itself is
// built from: the same lines "ffmpeg -i FILE" prints, without starting a process.

#include <QString>
#include <QStringList>

// Opens `fileName` (made absolute, as the external probe names it) and returns the lines FFmpeg would
// print for it: the input block, or its complaint ("FILE: Invalid data found when processing input").
// Gives up after `timeoutMs` of reading with a line saying so, and sets `timedOut` then. Safe to call
// from several threads.
QStringList libraryProbeLines(const QString &fileName, int timeoutMs, bool *timedOut = nullptr);

// The version text of the FFmpeg the program is linked with ("5.1.9-0+deb12u1").
QString linkedFFmpegVersion();

// The version an "ffmpeg -version" output names in its first line, or empty.
QString ffmpegVersionFromOutput(const QStringList &lines);
