#pragma once
// After FFmpeg reports success, a quick look at what it wrote: the file must exist and hold audio, not
// just the header FFmpeg writes before the first frame. Reads at most a few kilobytes.

#include <QString>
#include <QStringList>

class QIODevice;

// Why the output is not a usable result; empty when it is. `ffmpegLines` is FFmpeg's output of this
// conversion (it says so itself when nothing was encoded).
QString outputAudioProblem(const QString &path, const QStringList &ffmpegLines);

// The byte-level part: true when an MP3 or WAV stream holds only its headers (ID3v2 tag, the
// Info/Xing frame, RIFF chunks before an empty "data"). Other formats are never judged empty here.
bool holdsOnlyHeaders(QIODevice &file);
