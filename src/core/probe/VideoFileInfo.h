#pragma once
// What a probe learned about one media file: container values, the stream lines FFmpeg printed and
// the video and audio streams, filled first from FFmpeg's input description, then from MediaInfo.
// Plain values: copying a record copies everything; default-constructed fields are the cleared values.

#include <QString>

#include <array>
#include <cstdint>

// Slots per kind. Further streams of a kind are counted but not described.
inline constexpr int MaxStreamLines = 64;
inline constexpr int MaxVideoStreams = 10;
inline constexpr int MaxAudioStreams = 48;

struct StreamInfoTexts {
    bool streamExists = false; // the slot holds a line
    QString str1;              // the stream line, trimmed
    bool operator==(const StreamInfoTexts &) const = default;
};

struct VideoStreamInfo {
    bool exists = false;
    QString codec;
    QString profile;
    QString pixelFormat;
    double dar = 0.0;
    QString darStr;
    QString scanType;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t bitrate = 0; // kb/s
    double fps = 0.0;
    double bitsPerPixel = 0.0;
    uint32_t frames = 0;
    uint32_t streamSize = 0; // bytes
    QString streamSizeStr;
    uint8_t streamSizeInPercent = 0;
    QString encodedLibrary;
    uint8_t streamIndex = 0; // the N of "Stream #0:N"
    bool operator==(const VideoStreamInfo &) const = default;
};

struct AudioStreamInfo {
    bool exists = false;
    QString codec;
    QString codecFF; // FFmpeg's short codec name, e.g. "aac"
    QString profile;
    int32_t samplingRate = 0; // Hz
    uint8_t channels = 0;
    QString channelsStr;
    uint8_t bitsPerSample = 0;
    uint32_t frames = 0; // samples
    int32_t bitrate = 0; // kb/s
    QString bitrateMode;
    QString language;
    int32_t videoDelay = 0;  // ms
    uint32_t streamSize = 0; // bytes
    QString streamSizeStr;
    uint8_t streamSizeInPercent = 0;
    QString encodedLibrary;
    uint8_t streamIndex = 0; // the N of "Stream #0:N"
    int32_t durationMs = 0;
    bool operator==(const AudioStreamInfo &) const = default;
};

struct VideoFileInfo {
    // Full path. Kept whole: a Linux path may be longer than any fixed buffer would allow.
    QString fileName;
    uint32_t fileSize = 0; // bytes, modulo 2^32
    uint32_t seconds = 0;  // playing time: duration minus start, rounded
    double duration = 0.0; // container duration in ms, not reduced by the start time
    QString durationStr;
    uint32_t start = 0; // whole seconds
    QString format;
    QString formatInfo;
    int32_t overallBitrate = 0; // kb/s
    std::array<StreamInfoTexts, MaxStreamLines> streamsStr{};
    std::array<VideoStreamInfo, MaxVideoStreams> videoStreams{};
    std::array<AudioStreamInfo, MaxAudioStreams> audioStreams{};
    // Counts can exceed the capacities above; index the arrays only below them.
    uint8_t numberOfAudioStreams = 0;
    uint8_t numberOfVideoStreams = 0;
    uint16_t numberOfDataStreams = 0; // streams of every kind, from MediaInfo
    QString encodedApplication;
    bool operator==(const VideoFileInfo &) const = default;
};

// Every field to its cleared value, all slots included.
void clearVideoFileInfo(VideoFileInfo &info);
