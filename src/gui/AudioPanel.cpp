/*
 * Builds the audio settings panel: a grid of labelled combo boxes, a volume slider, and a group
 * box for the source's audio track. PrepareControls fills the boxes, SetLang renames the labels
 * and the first "Auto" entries, and InitControls enables controls by output format and bitrate
 * mode. readSettings and applySettings copy values between the controls and an EncoderSettings
 * record. Changes made by the program run under UpdatingControlsGuard, so encoderModeChanged is
 * sent only for user changes, while volumeChanged is sent on every slider move.
 */
#include "gui/AudioPanel.h"

#include "gui/UpdatingControls.h"
#include "lang/AppStrings.h"
#include "util/TextUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Selects `index` when it is an item, else leaves the box without selection.
void selectIndex(QComboBox *box, int index) {
    // An index outside the items, such as a stale value from settings, becomes -1, which clears
    // the selection instead of picking a wrong item.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void setFirstItem(QComboBox *box, const QString &text) {
    // Only item 0 is the translated "Auto"; a box that has no items yet is left alone.
    if (box->count() > 0)
        box->setItemText(0, text);
}

QString autoTrackText() {
    return AppStrings.Main.Auto + QLatin1Char(' ') + AppStrings.Main.FirstAudioTrack;
}

} // namespace

AudioPanel::AudioPanel(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);

    // The buddy link lets the label's mnemonic focus the box; labels go in column 0 and boxes in
    // column 1, which takes the extra width.
    const auto addRow = [this, grid](int row, QLabel *&label, QComboBox *&box) {
        label = new QLabel(this);
        box = new QComboBox(this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    addRow(0, lblOutputFormat, cbOutputFormat);
    addRow(1, lblBitrateMode, cbBitrateMode);
    lblLamePreset = new QLabel(this);
    cbPresets = new QComboBox(this);
    lblLamePreset->setBuddy(cbPresets);
    grid->addWidget(lblLamePreset, 2, 0);
    // The presets box spans columns 1 to 3, since it has no unit label or button beside it.
    grid->addWidget(cbPresets, 2, 1, 1, 3);
    addRow(3, lblAudioBitrate, cbAudioBitrate);
    lblAudioKbps = new QLabel(QStringLiteral("kbit/s"), this);
    grid->addWidget(lblAudioKbps, 3, 2);
    btnInfoAudioBitrates = new QPushButton(QStringLiteral("Info"), this);
    btnInfoAudioBitrates->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    grid->addWidget(btnInfoAudioBitrates, 3, 3);
    addRow(4, lblAudioSampling, cbAudioSampling);
    lblAudioHz = new QLabel(QStringLiteral("Hz"), this);
    grid->addWidget(lblAudioHz, 4, 2);
    addRow(5, lblAudioChannels, cbAudioChannels);

    lblAudioVolumeInfo = new QLabel(this);
    tbAudioVolume = new QSlider(Qt::Horizontal, this);
    // The volume is in percent, from 0 to MaxVolume; 100 is the starting value.
    tbAudioVolume->setRange(0, EncoderItems::MaxVolume);
    tbAudioVolume->setSingleStep(1);
    tbAudioVolume->setPageStep(10);
    tbAudioVolume->setTickInterval(10);
    tbAudioVolume->setTickPosition(QSlider::TicksBelow);
    tbAudioVolume->setValue(100);
    lblAudioVolumeInfo->setBuddy(tbAudioVolume);
    lblAudioVolume = new QLabel(QStringLiteral("100%"), this);
    // Room for "300 %" is kept, so the label's width does not change as the number of digits
    // changes.
    lblAudioVolume->setMinimumWidth(lblAudioVolume->fontMetrics().horizontalAdvance(QStringLiteral("300 %")));
    grid->addWidget(lblAudioVolumeInfo, 6, 0);
    grid->addWidget(tbAudioVolume, 6, 1);
    grid->addWidget(lblAudioVolume, 6, 2, 1, 2);
    layout->addLayout(grid);

    gbAudioTrackNo = new QGroupBox(this);
    auto *trackLayout = new QVBoxLayout(gbAudioTrackNo);
    cbAudioTrackNo = new QComboBox(gbAudioTrackNo);
    cbAudioTrackNo->setMaxVisibleItems(12);
    trackLayout->addWidget(cbAudioTrackNo);
    layout->addWidget(gbAudioTrackNo);

    const auto modeChanged = [this] {
        // The guard sets UpdatingControls while the program fills or selects items; without this
        // check, every fill in PrepareControls would send the signal.
        if (!UpdatingControls)
            Q_EMIT encoderModeChanged();
    };
    connect(cbOutputFormat, &QComboBox::currentIndexChanged, this, modeChanged);
    connect(cbBitrateMode, &QComboBox::currentIndexChanged, this, modeChanged);
    // This connection has no guard check, because the volume text must follow every value change,
    // including those made by PrepareControls and applySettings.
    connect(tbAudioVolume, &QSlider::valueChanged, this, &AudioPanel::tbAudioVolumeChange);
    connect(btnInfoAudioBitrates, &QPushButton::clicked, this, &AudioPanel::audioBitratesInfoRequested);
}

void AudioPanel::PrepareControls() {
    UpdatingControlsGuard updating;
    const auto fill = [](QComboBox *box, const QStringList &items, int index) {
        box->clear();
        box->addItems(items);
        // clear, addItems and setCurrentIndex all change the current index; the guard above keeps
        // encoderModeChanged quiet meanwhile.
        box->setCurrentIndex(index);
    };
    fill(cbOutputFormat, EncoderItems::cbOutputFormat(), EncoderItems::OutputFormatMP3);
    fill(cbBitrateMode, EncoderItems::cbBitrateMode(), 0);
    fill(cbPresets, EncoderItems::cbPresets(), EncoderItems::DefaultPreset);
    fill(cbAudioBitrate, EncoderItems::cbAudioBitrate(), 0);
    fill(cbAudioSampling, EncoderItems::cbAudioSampling(), 0);
    fill(cbAudioChannels, EncoderItems::cbAudioChannels(), 0);
    // The track box starts with only Auto; real tracks arrive through setAudioTrackEntries.
    fill(cbAudioTrackNo, {autoTrackText()}, 0);
    tbAudioVolume->setValue(100);
}

void AudioPanel::SetLang() {
    const TMainModuleStrings &s = AppStrings.Main;
    UpdatingControlsGuard updating;
    setFirstItem(cbAudioTrackNo, autoTrackText());
    setFirstItem(cbAudioChannels, s.Auto);
    setFirstItem(cbAudioBitrate, s.Auto);
    setFirstItem(cbAudioSampling, s.Auto);
    lblOutputFormat->setText(s.lblOutputFormat);
    lblBitrateMode->setText(s.lblBitrateMode);
    lblLamePreset->setText(s.lblLamePreset);
    lblAudioBitrate->setText(s.lblAudioBitrate);
    lblAudioSampling->setText(s.lblAudioSampling);
    lblAudioChannels->setText(s.lblAudioChannels);
    lblAudioVolumeInfo->setText(s.lblAudioVolume);
    gbAudioTrackNo->setTitle(s.gbAudioTrackNo);
}

void AudioPanel::InitControls() {
    const bool mp3 = cbOutputFormat->currentIndex() == EncoderItems::OutputFormatMP3;
    const int mode = cbBitrateMode->currentIndex();
    // The bitrate mode matters only for MP3: mode 0 or 1 enables the bitrate box and mode 2 the
    // presets. Any other format disables the mode, bitrate and preset controls.
    const bool cbr = mp3 && mode == 0;
    const bool abr = mp3 && mode == 1;
    const bool preset = mp3 && mode == 2;

    // The track, sampling, channel and volume controls are enabled in every format and mode.
    cbAudioTrackNo->setEnabled(true);
    gbAudioTrackNo->setEnabled(true);
    cbAudioBitrate->setEnabled(cbr || abr);
    lblAudioBitrate->setEnabled(cbr || abr);
    lblAudioKbps->setEnabled(cbr || abr);
    cbBitrateMode->setEnabled(mp3);
    lblBitrateMode->setEnabled(mp3);
    lblLamePreset->setEnabled(preset);
    cbPresets->setEnabled(preset);
    for (QWidget *w : {static_cast<QWidget *>(cbAudioSampling), static_cast<QWidget *>(cbAudioChannels),
                       static_cast<QWidget *>(tbAudioVolume), static_cast<QWidget *>(lblAudioSampling),
                       static_cast<QWidget *>(lblAudioHz), static_cast<QWidget *>(lblAudioChannels),
                       static_cast<QWidget *>(lblAudioVolumeInfo), static_cast<QWidget *>(lblAudioVolume)})
        w->setEnabled(true);
}

void AudioPanel::readSettings(EncoderSettings &settings) const {
    settings.outputFormat = cbOutputFormat->currentIndex();
    settings.bitrateMode = cbBitrateMode->currentIndex();
    settings.preset = cbPresets->currentIndex();
    settings.audioBitrateIndex = cbAudioBitrate->currentIndex();
    // Both index and text are stored; applySettings prefers the text for bitrate and sampling.
    settings.audioBitrateText = cbAudioBitrate->currentText();
    settings.audioSamplingIndex = cbAudioSampling->currentIndex();
    settings.audioSamplingText = cbAudioSampling->currentText();
    settings.audioChannelsIndex = cbAudioChannels->currentIndex();
    settings.audioChannelsText = cbAudioChannels->currentText();
    settings.audioVolume = tbAudioVolume->value();
    // Index 0 is Auto, and 1 and up refer to the entries given to setAudioTrackEntries.
    settings.audioTrack = cbAudioTrackNo->currentIndex();
}

void AudioPanel::applySettings(const EncoderSettings &settings) {
    UpdatingControlsGuard updating;
    selectIndex(cbOutputFormat, settings.outputFormat);
    selectIndex(cbBitrateMode, settings.bitrateMode);
    selectIndex(cbPresets, settings.preset);
    // The boxes are pick-only: a text that is no item (a number from elsewhere) selects Auto.
    const auto selectText = [](QComboBox *box, int index, const QString &text) {
        // The text wins only when it is an integer that exactly matches an item: "192" picks the
        // "192" item. Any other text, or a number not in the list, falls back to the stored index.
        const int byText = box->findText(text.trimmed());
        selectIndex(box, IsIntegerText(text.trimmed()) && byText >= 0 ? byText : index);
    };
    selectText(cbAudioBitrate, settings.audioBitrateIndex, settings.audioBitrateText);
    selectText(cbAudioSampling, settings.audioSamplingIndex, settings.audioSamplingText);
    // Channels are restored by index only; their stored text is not used here.
    selectIndex(cbAudioChannels, settings.audioChannelsIndex);
    // A volume from settings above MaxVolume becomes MaxVolume, and a negative one becomes 0.
    tbAudioVolume->setValue(qBound(0, settings.audioVolume, EncoderItems::MaxVolume));
    selectIndex(cbAudioTrackNo, settings.audioTrack);
}

void AudioPanel::setAudioTrackEntries(const QStringList &entries) {
    UpdatingControlsGuard updating;
    // The position is read before clear, which resets it to -1.
    int position = cbAudioTrackNo->currentIndex();
    cbAudioTrackNo->clear();
    cbAudioTrackNo->addItem(autoTrackText());
    cbAudioTrackNo->addItems(entries);
    // If position 3 was chosen and two entries arrive (count 3), the position falls back to 0,
    // Auto.
    if (position < 0 || position >= cbAudioTrackNo->count())
        position = 0;
    cbAudioTrackNo->setCurrentIndex(position);
}

void AudioPanel::tbAudioVolumeChange() {
    // A value of 150 shows as "150 %".
    lblAudioVolume->setText(QString::number(tbAudioVolume->value()) + QStringLiteral(" %"));
    Q_EMIT volumeChanged();
}
