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

struct TSTreamInfoStr {
    bool StreamExists = false; // the slot holds a line
    QString Str1;              // the stream line, trimmed
};

struct TVideoStreamInfo {
    bool Exists = false;
    QString Codec;
    QString Profile;
    QString PixelFormat;
    double DAR = 0.0;
    QString DARStr;
    QString ScanType;
    uint16_t Width = 0;
    uint16_t Height = 0;
    int32_t Bitrate = 0; // kb/s
    double FPS = 0.0;
    double BitsPerPixel = 0.0;
    uint32_t Frames = 0;
    uint32_t StreamSize = 0; // bytes
    QString StreamSizeStr;
    uint8_t StreamSizeInPercent = 0;
    QString EncodedLibrary;
    uint8_t StreamIndex = 0; // the N of "Stream #0:N"
};

struct TAudioStreamInfo {
    bool Exists = false;
    QString Codec;
    QString CodecFF; // FFmpeg's short codec name, e.g. "aac"
    QString Profile;
    int32_t SamplingRate = 0; // Hz
    uint8_t Channels = 0;
    QString ChannelsStr;
    uint8_t BitsPerSample = 0;
    uint32_t Frames = 0; // samples
    int32_t Bitrate = 0; // kb/s
    QString BitrateMode;
    QString Language;
    int32_t VideoDelay = 0;  // ms
    uint32_t StreamSize = 0; // bytes
    QString StreamSizeStr;
    uint8_t StreamSizeInPercent = 0;
    QString EncodedLibrary;
    uint8_t StreamIndex = 0; // the N of "Stream #0:N"
    int32_t DurationMs = 0;
};

struct TVideoFileInfo {
    // Full path. Kept whole: a Linux path may be longer than any fixed buffer would allow.
    QString FileName;
    uint32_t FileSize = 0; // bytes, modulo 2^32
    uint32_t Seconds = 0;  // playing time: duration minus start, rounded
    double Duration = 0.0; // container duration in ms, not reduced by the start time
    QString DurationStr;
    uint32_t Start = 0; // whole seconds
    QString Format;
    QString FormatInfo;
    int32_t OverallBitrate = 0; // kb/s
    std::array<TSTreamInfoStr, MaxStreamLines> StreamsStr{};
    std::array<TVideoStreamInfo, MaxVideoStreams> VideoStreams{};
    std::array<TAudioStreamInfo, MaxAudioStreams> AudioStreams{};
    // Counts can exceed the capacities above; index the arrays only below them.
    uint8_t NumberOfAudioStreams = 0;
    uint8_t NumberOfVideoStreams = 0;
    uint16_t NumberOfDataStreams = 0; // streams of every kind, from MediaInfo
    QString EncodedApplication;
};

// Every field to its cleared value, all slots included.
void ClearVideoFileInfo(TVideoFileInfo &info);
