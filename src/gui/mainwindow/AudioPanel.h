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
    void prepareControls();
    void setLang();
    void initControls();

    // The audio part of the encoder record (everything but the time range).
    void readSettings(EncoderSettings &settings) const;
    void applySettings(const EncoderSettings &settings);

    // Entries 1.. of the audio-track box (entry 0 is Auto), showing `track` (a file's own choice) while
    // the list is long enough, else Auto.
    void setAudioTrackEntries(const QStringList &entries, int track);
    // Shows `track` without telling anyone; Auto when the box has no such entry.
    void showAudioTrack(int track);

    QComboBox *m_cbOutputFormat = nullptr;
    QComboBox *m_cbBitrateMode = nullptr;
    QComboBox *m_cbPresets = nullptr;
    QComboBox *m_cbAudioBitrate = nullptr;
    QComboBox *m_cbAudioSampling = nullptr;
    QComboBox *m_cbAudioChannels = nullptr;
    QSlider *m_tbAudioVolume = nullptr;
    QComboBox *m_cbAudioTrackNo = nullptr;
    QPushButton *m_btnInfoAudioBitrates = nullptr;
    QLabel *m_lblOutputFormat = nullptr;
    QLabel *m_lblBitrateMode = nullptr;
    QLabel *m_lblLamePreset = nullptr;
    QLabel *m_lblAudioBitrate = nullptr;
    QLabel *m_lblAudioKbps = nullptr;
    QLabel *m_lblAudioSampling = nullptr;
    QLabel *m_lblAudioHz = nullptr;
    QLabel *m_lblAudioChannels = nullptr;
    QLabel *m_lblAudioVolumeInfo = nullptr;
    QLabel *m_lblAudioVolume = nullptr;
    QGroupBox *m_gbAudioTrackNo = nullptr;

Q_SIGNALS:
    // The user changed the output format or the bitrate mode: enabled states change.
    void encoderModeChanged();
    // The slider moved (also when the program moved it): the panel's height may change.
    void volumeChanged();
    void audioBitratesInfoRequested();

private:
    void tbAudioVolumeChange();
};
