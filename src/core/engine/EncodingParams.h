#pragma once
// The decoded encoder settings of one job, the resolved tools, the time range and the finished
// FFmpeg and ffplay arguments, filled by GetEncodingParams.

#include <QString>
#include <QStringList>

#include <cstdint>

enum TMP3BitrateMode { bmCbr, bmAbr, bmPreset };

// The value ParamsAudio takes when a setting is invalid.
inline QString ParamsErrorSentinel() {
    return QStringLiteral("ERROR");
}

struct TEncodingParams {
    int li = -1; // file-list row of the job; -1 = none. The builder leaves it alone.
    QString AudioCodec;
    int32_t AudioBitrate = -1;
    int32_t AudioQuality = -1;
    int32_t AudioSampling = -1;
    int32_t AudioChannels = -1;
    int32_t AudioVolume = 100;
    int32_t AudioTrack = -1;
    TMP3BitrateMode MP3BitrateMode = bmCbr;
    int32_t LamePreset = -1;
    QString ParamsAudio; // or ParamsErrorSentinel()
    QString ParamsAdditional;
    QString ParamsALL;
    QString ffmpeg; // resolved; empty when not found
    QString ffplay;
    QString fIn; // set by the caller
    QString fOut;
    bool DisableSubtitles = true;
    // The command lines as text, for display and export; file names only enclosed in double quotes.
    QString Params_OnePass;
    QString ParamsFFplay;
    QString ParamsPreviewEncoding;
    int32_t StartOffsetMs = -1;
    int32_t EndOffsetMs = -1;
    int32_t DurationMs = -1;
    int32_t StartOffsetQuickMs = -1;
    int32_t StartOffsetSlowMs = -1;
    QString OutputExt;

    // What actually runs: one element per argument, file names exact. Params_OnePass and ParamsFFplay
    // are never split to obtain these, since a file name may hold blanks and quotes.
    QStringList ParamsAudioArgs; // empty when ParamsAudio is the sentinel
    QStringList ParamsAdditionalArgs;
    QStringList OnePassArgs;
    QStringList FFplayArgs;
};
