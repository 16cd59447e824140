#pragma once
// The decoded encoder settings of one job, the resolved tools, the time range and the finished
// FFmpeg and ffplay arguments, filled by getEncodingParams.

#include <QString>
#include <QStringList>

#include <cstdint>

enum Mp3BitrateMode { bmCbr, bmAbr, bmPreset };

// The value paramsAudio takes when a setting is invalid.
inline QString paramsErrorSentinel() {
    return QStringLiteral("ERROR");
}

struct EncodingParams {
    int row = -1; // file-list row of the job; -1 = none. The builder leaves it alone.
    QString audioCodec;
    int32_t audioBitrate = -1;
    int32_t audioQuality = -1;
    int32_t audioSampling = -1;
    int32_t audioChannels = -1;
    int32_t audioVolume = 100;
    int32_t audioTrack = -1;
    Mp3BitrateMode mp3BitrateMode = bmCbr;
    int32_t lamePreset = -1;
    QString paramsAudio; // or paramsErrorSentinel()
    QString paramsAdditional;
    QString paramsAll;
    QString ffmpeg; // resolved; empty when not found
    QString ffplay;
    QString inputFile; // set by the caller
    QString outputFile;
    bool disableSubtitles = true;
    // The command lines as text, for display and export; file names only enclosed in double quotes.
    QString paramsOnePass;
    QString paramsFFplay;
    QString paramsPreviewEncoding;
    int32_t startOffsetMs = -1;
    int32_t endOffsetMs = -1;
    int32_t durationMs = -1;
    int32_t startOffsetQuickMs = -1;
    int32_t startOffsetSlowMs = -1;
    QString outputExt;

    // What actually runs: one element per argument, file names exact. paramsOnePass and paramsFFplay
    // are never split to obtain these, since a file name may hold blanks and quotes.
    QStringList paramsAudioArgs; // empty when paramsAudio is the sentinel
    QStringList paramsAdditionalArgs;
    QStringList onePassArgs;
    QStringList ffplayArgs;
};
