#pragma once
// The argument builder: encoder settings, the probed input and the application parameters in,
// FFmpeg and ffplay arguments out. Pure functions; nothing is cached between calls.
//
// `errors`, when given, receives one message per invalid setting (where the caller would show a
// warning); the result reports the failure either way through the "ERROR" sentinel in ParamsAudio.

#include "engine/EncoderSettings.h"
#include "engine/EncodingParams.h"

#include <QString>
#include <QStringList>

struct TAppParams;
struct TVideoFileInfo;

// Fills every field of `ep` except li, AudioQuality, AudioTrack, OutputExt, fIn and fOut.
void GetEncodingParams(TEncodingParams &ep, const EncoderSettings &settings, const TVideoFileInfo &fileInfo,
                       const TAppParams &appParams, QStringList *errors = nullptr);

// Decodes the audio settings into `ep` (and ParamsAudioArgs) and returns the audio argument text.
QString GetAudioParamsStr(TEncodingParams &ep, const EncoderSettings &settings,
                          const TVideoFileInfo &fileInfo, QStringList *errors = nullptr);
// Decodes the time range into `ep` (and ParamsAdditionalArgs) and returns the time-limit argument.
QString GetAdditionalParamsStr(TEncodingParams &ep, const EncoderSettings &settings);
// ffplay's argument text for playing fIn; also fills FFplayArgs.
QString GetFFplayParamsStr(TEncodingParams &ep);
// "-map 0:N" for the chosen audio track, or empty.
QString GetMapParams(const EncoderSettings &settings, const TVideoFileInfo &fileInfo);
// "libmp3lame" for MP3, empty for WAV.
QString GetAudioCodecStr(const EncoderSettings &settings);
// "mp3" or "wav", with a leading "." when asked.
QString GetExt(const EncoderSettings &settings, bool bIncludeDot);

// A path as a single argument FFmpeg reads as that very file: a relative path gets "./" in front,
// so a leading dash is not an option and "name:rest" is not a protocol.
QString FFmpegPathArg(const QString &path);
