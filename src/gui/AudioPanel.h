#pragma once
// The "Audio settings" panel: output format, bitrate, sampling rate, channels, volume and the audio
// track of the source.

#include "engine/EncoderSettings.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class AudioPanel : public QWidget {
    Q_OBJECT
public:
    explicit AudioPanel(QWidget *parent = nullptr);

    // Fills the boxes with their items; runs once at start-up.
    void PrepareControls();
    void SetLang();
    void InitControls();

    // The audio part of the encoder record (everything but the time range).
    void readSettings(EncoderSettings &settings) const;
    void applySettings(const EncoderSettings &settings);

    // Entries 1.. of the audio-track box (entry 0 is Auto); the chosen position is kept while the new
    // list is long enough, else it falls back to Auto.
    void setAudioTrackEntries(const QStringList &entries);

    QComboBox *cbOutputFormat = nullptr;
    QComboBox *cbBitrateMode = nullptr;
    QComboBox *cbPresets = nullptr;
    QComboBox *cbAudioBitrate = nullptr;
    QComboBox *cbAudioSampling = nullptr;
    QComboBox *cbAudioChannels = nullptr;
    QSlider *tbAudioVolume = nullptr;
    QComboBox *cbAudioTrackNo = nullptr;
    QPushButton *btnInfoAudioBitrates = nullptr;
    QLabel *lblOutputFormat = nullptr;
    QLabel *lblBitrateMode = nullptr;
    QLabel *lblLamePreset = nullptr;
    QLabel *lblAudioBitrate = nullptr;
    QLabel *lblAudioKbps = nullptr;
    QLabel *lblAudioSampling = nullptr;
    QLabel *lblAudioHz = nullptr;
    QLabel *lblAudioChannels = nullptr;
    QLabel *lblAudioVolumeInfo = nullptr;
    QLabel *lblAudioVolume = nullptr;
    QGroupBox *gbAudioTrackNo = nullptr;

Q_SIGNALS:
    // The user changed the output format or the bitrate mode: enabled states change.
    void encoderModeChanged();
    // The slider moved (also when the program moved it): the panel's height may change.
    void volumeChanged();
    void audioBitratesInfoRequested();

private:
    void tbAudioVolumeChange();
};
