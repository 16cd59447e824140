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

constexpr int OutputFormatMP3 = 0;
constexpr int OutputFormatWAV = 1;
constexpr int DefaultPreset = 3; // "-V 2 : 170-210 kbit/s - Standard"
constexpr int MaxVolume = 300;
// Ranges of the time up-downs.
constexpr int MaxHours = 10;
constexpr int MaxMinutes = 60;
constexpr int MaxSeconds = 60;
constexpr int MaxMilliseconds = 999;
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
    int audioVolume = 100; // m_tbAudioVolume, percent
    int audioTrack = 0;    // m_cbAudioTrackNo index; 0 = Auto
    TimeSetting timeStart; // chTimeStart, udTimeStart*
    TimeSetting timeEnd;   // chTimeEnd, udTimeEnd*
    // Conversions at once, 0 Auto (see util/JobCount.h). Kept here because profiles carry it.
    int simultaneousConversions = 0;

    bool operator==(const EncoderSettings &) const = default;
};

// The encoder defaults, with Auto in the current language.
EncoderSettings defaultEncoderSettings();

// True when a box text means Auto: trimmed and upper-cased (ASCII letters only), it equals Main.Auto
// treated the same way.
bool isAutoText(const QString &text);
