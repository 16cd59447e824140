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
class QSpinBox;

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

    // The quality boxes of the formats beyond MP3 and WAV.
    QList<QSpinBox *> formatSpinBoxes() const;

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
    QLabel *m_lblOpusBitrate = nullptr;
    QSpinBox *m_seOpusBitrate = nullptr;
    QLabel *m_lblAacBitrate = nullptr;
    QSpinBox *m_seAacBitrate = nullptr;
    QLabel *m_lblFlacCompressionLevel = nullptr;
    QSpinBox *m_seFlacCompressionLevel = nullptr;
    QLabel *m_lblVorbisQuality = nullptr;
    QSpinBox *m_seVorbisQuality = nullptr;
    // Under the sampling box: the rate Opus takes instead of the one chosen.
    QLabel *m_lblSamplingNote = nullptr;

Q_SIGNALS:
    // The user changed the output format, the bitrate mode or the sampling rate: enabled states, the
    // rows shown and the panel's height change.
    void encoderModeChanged();
    // The slider moved (also when the program moved it): the panel's height may change.
    void volumeChanged();
    void audioBitratesInfoRequested();
    // The user picked an entry of the audio-track box (not Auto's refill or a file's own choice shown).
    void audioTrackChosen(int track);

private:
    void tbAudioVolumeChange();
    void updateSamplingNote();

    // Set while the panel fills or sets its own boxes: the user-change signals stay quiet, while the
    // boxes' own signals still reach the volume label and the command preview.
    bool m_updating = false;
};
