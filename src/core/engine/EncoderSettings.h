#pragma once
// The encoder controls of the main window as a plain record: item indexes, and the texts of the boxes
// whose text the builder reads. The argument builder reads it, profiles load into and save from it,
// and the main window copies it to and from its controls.

#include <QString>
#include <QStringList>

// Item lists of the encoder controls, shared by the main window and the profiles. Lists that start
// with Auto take its text from the current language.
namespace EncoderItems {
QStringList cbOutputFormat();
QStringList cbBitrateMode();
QStringList cbPresets();
QStringList cbAudioBitrate();
QStringList cbAudioSampling();
QStringList cbAudioChannels();

// Formats are appended, never reordered: profiles and settings hold these indexes.
constexpr int OutputFormatMP3 = 0;
constexpr int OutputFormatWAV = 1;
constexpr int OutputFormatOpus = 2;
constexpr int OutputFormatFLAC = 3;
constexpr int OutputFormatAAC = 4;
constexpr int OutputFormatVorbis = 5;
// cbAudioChannels: Auto, "1 - Mono", "2 - Stereo", then the source's own layout (no -ac).
constexpr int ChannelsSameAsSource = 3;
constexpr int DefaultPreset = 3; // "-V 2 : 170-210 kbit/s - Standard"
constexpr int MaxVolume = 300;
// Ranges of the time up-downs.
constexpr int MaxHours = 10;
constexpr int MaxMinutes = 60;
constexpr int MaxSeconds = 60;
constexpr int MaxMilliseconds = 999;
// What the encoders of the other formats accept.
constexpr int MinOpusBitrate = 6;
constexpr int MaxOpusBitrate = 510;
constexpr int DefaultOpusBitrate = 128;
constexpr int MaxFlacCompressionLevel = 12;
constexpr int DefaultFlacCompressionLevel = 5;
constexpr int MinAacBitrate = 8;
constexpr int MaxAacBitrate = 512;
constexpr int DefaultAacBitrate = 192;
constexpr int MinVorbisQuality = -1;
constexpr int MaxVorbisQuality = 10;
constexpr int DefaultVorbisQuality = 5;
} // namespace EncoderItems

// One point of the time range: the check box and its four up-downs.
struct TimeSetting {
    bool enabled = false;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;

    // (H × 3600 + M × 60 + S) × 1000 + ms, as the up-downs hold them.
    int totalMs() const;
    bool operator==(const TimeSetting &) const = default;
};

struct EncoderSettings {
    int outputFormat = EncoderItems::OutputFormatMP3; // cbOutputFormat index
    int bitrateMode = 0;                              // cbBitrateMode index
    int preset = EncoderItems::DefaultPreset;         // cbPresets index
    int audioBitrateIndex = 0;                        // cbAudioBitrate (editable box)
    QString audioBitrateText;
    int audioSamplingIndex = 0; // cbAudioSampling (editable box)
    QString audioSamplingText;
    int audioChannelsIndex = 0; // cbAudioChannels
    QString audioChannelsText;
    int audioVolume = 100;                              // m_tbAudioVolume, percent
    int audioTrack = 0;                                 // m_cbAudioTrackNo index; 0 = Auto
    int opusBitrate = EncoderItems::DefaultOpusBitrate; // kbit/s, VBR
    int flacCompressionLevel = EncoderItems::DefaultFlacCompressionLevel;
    int aacBitrate = EncoderItems::DefaultAacBitrate; // kbit/s
    int vorbisQuality = EncoderItems::DefaultVorbisQuality;
    TimeSetting timeStart; // chTimeStart, udTimeStart*
    TimeSetting timeEnd;   // chTimeEnd, udTimeEnd*
    // Conversions at once, 0 Auto (see util/JobCount.h). Kept here because profiles carry it.
    int simultaneousConversions = 0;

    bool operator==(const EncoderSettings &) const = default;
};

// The encoder defaults, with Auto in the current language.
EncoderSettings defaultEncoderSettings();

// The name of a format in profiles and on the command line ("MP3", "WAV", "Opus", "FLAC", "AAC",
// "Vorbis"); an index that is no format gives "MP3".
QString outputFormatName(int format);
// The format a name means: those names, "m4a" and "ogg", or a format box item, in any letter case;
// -1 for anything else.
int outputFormatFromName(const QString &name);

// The values of the other formats brought into their encoders' ranges.
void clampFormatValues(EncoderSettings &settings);

// True when a box text means Auto: trimmed and upper-cased (ASCII letters only), it equals Main.Auto
// treated the same way.
bool isAutoText(const QString &text);
