#pragma once
// The argument builder: encoder settings, the probed input and the application parameters in,
// FFmpeg and ffplay arguments out. Pure functions; nothing is cached between calls.
//
// `errors`, when given, receives one message per invalid setting (where the caller would show a
// warning); the result reports the failure either way through the "ERROR" sentinel in paramsAudio.

#include "engine/EncoderSettings.h"
#include "engine/EncodingParams.h"

#include <QString>
#include <QStringList>

struct AppParams;
struct VideoFileInfo;

// Fills every field of `ep` except row, audioQuality, audioTrack, outputExt, inputFile and outputFile.
void getEncodingParams(EncodingParams &ep, const EncoderSettings &settings, const VideoFileInfo &fileInfo,
                       const AppParams &appParams, QStringList *errors = nullptr);

// Decodes the audio settings into `ep` (and paramsAudioArgs) and returns the audio argument text.
QString getAudioParamsStr(EncodingParams &ep, const EncoderSettings &settings, const VideoFileInfo &fileInfo,
                          QStringList *errors = nullptr);
// Decodes the time range into `ep` (and paramsAdditionalArgs) and returns the time-limit argument.
QString getAdditionalParamsStr(EncodingParams &ep, const EncoderSettings &settings);
// ffplay's argument text for playing inputFile; also fills ffplayArgs.
QString getFFplayParamsStr(EncodingParams &ep);
// "-map 0:N" for the chosen audio track, or empty.
QString getMapParams(const EncoderSettings &settings, const VideoFileInfo &fileInfo);
// FFmpeg's encoder of the output format: "libmp3lame" for MP3 (and any index that is no format),
// empty for WAV (FFmpeg's default PCM), "libopus", "flac", "aac", "libvorbis".
QString getAudioCodecStr(const EncoderSettings &settings);
// "mp3", "wav", "opus", "flac", "m4a" or "ogg", with a leading "." when asked.
QString getExt(const EncoderSettings &settings, bool includeDot);
// The sampling rate the Opus encoder uses for `hz`: the nearest of 48, 24, 16, 12 and 8 kHz (the
// higher one on a tie).
int opusSamplingRate(int hz);

// A path as a single argument FFmpeg reads as that very file: a relative path gets "./" in front,
// so a leading dash is not an option and "name:rest" is not a protocol.
QString ffmpegPathArg(const QString &path);
