#pragma once
// After FFmpeg reports success, a quick look at what it wrote: the file must exist and hold audio, not
// just the header FFmpeg writes before the first frame. Reads at most a few kilobytes (an Ogg file's
// last page, up to 64 KiB).

#include <QString>
#include <QStringList>

class QIODevice;

// Why the output is not a usable result; empty when it is. `ffmpegLines` is FFmpeg's output of this
// conversion (it says so itself when nothing was encoded).
QString outputAudioProblem(const QString &path, const QStringList &ffmpegLines);

// The byte-level part: true when the file holds only its headers: an MP3 (ID3v2 tag, the Info/Xing
// frame), a WAV (RIFF chunks before an empty "data"), a FLAC (metadata blocks and no frame), an Ogg
// Opus or Vorbis stream (no sample past the header pages) or an MP4 (no media data). Other files are
// never judged empty here.
bool holdsOnlyHeaders(QIODevice &file);

// The playing time in seconds of an MP3 (from the frame count FFmpeg writes into its Info/Xing frame),
// a WAV (from its data length), a FLAC (STREAMINFO), an Ogg Opus or Vorbis stream (the last page's
// granule position) or an MP4 (the movie header); negative when the file does not tell it.
double outputAudioSeconds(const QString &path);
double outputAudioSeconds(QIODevice &file);

// Why a conversion that FFmpeg ended with success still lost part of a damaged source: FFmpeg
// reported decoding errors or a cut-short file, or the output (`convertedSeconds`, negative when
// unknown) falls short of the `expectedSeconds` of the source or its chosen range (0 when unknown) by
// more than 1 s and 2 %. A length FFmpeg only estimated (it says so) is not compared. Empty when nothing
// was lost; the reason names the source.
QString sourceDamageProblem(const QString &input, const QStringList &ffmpegLines, double convertedSeconds,
                            double expectedSeconds);
