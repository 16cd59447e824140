/*
 * Builds the audio part of the encoder settings: output format, MP3 bitrate mode, LAME preset and
 * bitrate, one quality spin box for each other format, sampling rate, channels, a volume slider
 * and the source's audio track. While m_updating is true, set for a scope through
 * QScopedValueRollback, index changes made by the code emit neither encoderModeChanged nor
 * audioTrackChosen. User picks do emit them. initControls shows and enables the rows that fit the
 * chosen format and mode, and updateSamplingNote explains an Opus rate substitution.
 * prepareControls fills the boxes and setLang only renames items that already exist, so
 * prepareControls has to come first.
 */
#include "gui/mainwindow/AudioPanel.h"

#include "engine/FFmpegArgs.h"
#include "lang/AppStrings.h"
#include "util/TextUtils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Selects `index` when it is an item, else leaves the box without selection.
void selectIndex(QComboBox *box, int index) {
    // For example, index 5 in a three-item box, or -1, clears the selection instead of keeping the
    // old item.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// An empty box is left as it is.
void setFirstItem(QComboBox *box, const QString &text) {
    if (box->count() > 0)
        box->setItemText(0, text);
}

QString autoTrackText() {
    return appStrings.Main.Auto + QLatin1Char(' ') + appStrings.Main.FirstAudioTrack;
}

} // namespace

AudioPanel::AudioPanel(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *grid = new QGridLayout;
    // Column 0 holds the labels and column 1 the controls, which take all the extra width. Column
    // 2 holds unit labels ("kbit/s", "Hz", the volume percent) and column 3 the Info button.
    grid->setColumnStretch(1, 1);

    const auto addRow = [this, grid](int row, QLabel *&label, QComboBox *&box) {
        label = new QLabel(this);
        box = new QComboBox(this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    addRow(0, m_lblOutputFormat, m_cbOutputFormat);
    addRow(1, m_lblBitrateMode, m_cbBitrateMode);
    m_lblLamePreset = new QLabel(this);
    m_cbPresets = new QComboBox(this);
    m_lblLamePreset->setBuddy(m_cbPresets);
    grid->addWidget(m_lblLamePreset, 2, 0);
    // The preset box spans columns 1 to 3, because its row has no unit label or button.
    grid->addWidget(m_cbPresets, 2, 1, 1, 3);
    addRow(3, m_lblAudioBitrate, m_cbAudioBitrate);
    m_lblAudioKbps = new QLabel(QStringLiteral("kbit/s"), this);
    grid->addWidget(m_lblAudioKbps, 3, 2);
    m_btnInfoAudioBitrates = new QPushButton(QStringLiteral("Info"), this);
    m_btnInfoAudioBitrates->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    grid->addWidget(m_btnInfoAudioBitrates, 3, 3);
    // One row per quality choice of the other formats; only the chosen format's row is shown.
    const auto addSpinRow = [this, grid](int row, QLabel *&label, QSpinBox *&box, int min, int max,
                                         const QString &suffix) {
        label = new QLabel(this);
        box = new QSpinBox(this);
        box->setRange(min, max);
        box->setSuffix(suffix);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    const QString kbps = QStringLiteral(" kbit/s");
    addSpinRow(4, m_lblOpusBitrate, m_seOpusBitrate, EncoderItems::MinOpusBitrate,
               EncoderItems::MaxOpusBitrate, kbps);
    addSpinRow(5, m_lblAacBitrate, m_seAacBitrate, EncoderItems::MinAacBitrate, EncoderItems::MaxAacBitrate,
               kbps);
    addSpinRow(6, m_lblFlacCompressionLevel, m_seFlacCompressionLevel, 0,
               EncoderItems::MaxFlacCompressionLevel, QString());
    addSpinRow(7, m_lblVorbisQuality, m_seVorbisQuality, EncoderItems::MinVorbisQuality,
               EncoderItems::MaxVorbisQuality, QString());

    addRow(8, m_lblAudioSampling, m_cbAudioSampling);
    m_lblAudioHz = new QLabel(QStringLiteral("Hz"), this);
    grid->addWidget(m_lblAudioHz, 8, 2);
    m_lblSamplingNote = new QLabel(this);
    m_lblSamplingNote->setWordWrap(true);
    m_lblSamplingNote->hide();
    grid->addWidget(m_lblSamplingNote, 9, 1, 1, 3);
    addRow(10, m_lblAudioChannels, m_cbAudioChannels);

    m_lblAudioVolumeInfo = new QLabel(this);
    m_tbAudioVolume = new QSlider(Qt::Horizontal, this);
    m_tbAudioVolume->setRange(0, EncoderItems::MaxVolume);
    m_tbAudioVolume->setSingleStep(1);
    m_tbAudioVolume->setPageStep(10);
    m_tbAudioVolume->setTickInterval(10);
    m_tbAudioVolume->setTickPosition(QSlider::TicksBelow);
    m_tbAudioVolume->setValue(100);
    m_lblAudioVolumeInfo->setBuddy(m_tbAudioVolume);
    m_lblAudioVolume = new QLabel(QStringLiteral("100%"), this);
    // Sized for a three-digit percentage so the label, and with it the slider, keeps its width as
    // the value changes.
    m_lblAudioVolume->setMinimumWidth(
        m_lblAudioVolume->fontMetrics().horizontalAdvance(QStringLiteral("300 %")));
    grid->addWidget(m_lblAudioVolumeInfo, 11, 0);
    grid->addWidget(m_tbAudioVolume, 11, 1);
    grid->addWidget(m_lblAudioVolume, 11, 2, 1, 2);
    layout->addLayout(grid);

    m_gbAudioTrackNo = new QGroupBox(this);
    auto *trackLayout = new QVBoxLayout(m_gbAudioTrackNo);
    m_cbAudioTrackNo = new QComboBox(m_gbAudioTrackNo);
    m_cbAudioTrackNo->setMaxVisibleItems(12);
    // The box fits the panel; its list opens as wide as its longest entry.
    m_cbAudioTrackNo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbAudioTrackNo->setMinimumContentsLength(12);
    // The tooltip follows every change, including changes made by the code. audioTrackChosen fires
    // only for a user pick, not while m_updating is set, and not for the -1 that clear() produces
    // on an emptied box.
    connect(m_cbAudioTrackNo, &QComboBox::currentIndexChanged, this, [this](int track) {
        m_cbAudioTrackNo->setToolTip(m_cbAudioTrackNo->currentText());
        if (!m_updating && track >= 0)
            Q_EMIT audioTrackChosen(track);
    });
    trackLayout->addWidget(m_cbAudioTrackNo);
    layout->addWidget(m_gbAudioTrackNo);

    // Shared by the format, bitrate-mode and sampling boxes; refills done by the code stay silent
    // because of m_updating.
    const auto modeChanged = [this] {
        if (!m_updating)
            Q_EMIT encoderModeChanged();
    };
    connect(m_cbOutputFormat, &QComboBox::currentIndexChanged, this, modeChanged);
    connect(m_cbBitrateMode, &QComboBox::currentIndexChanged, this, modeChanged);
    // The Opus note under the sampling box comes and goes with it.
    connect(m_cbAudioSampling, &QComboBox::currentIndexChanged, this, modeChanged);
    connect(m_tbAudioVolume, &QSlider::valueChanged, this, &AudioPanel::tbAudioVolumeChange);
    connect(m_btnInfoAudioBitrates, &QPushButton::clicked, this, &AudioPanel::audioBitratesInfoRequested);
}

void AudioPanel::prepareControls() {
    // Held for the whole method, so clearing and refilling the boxes triggers neither
    // encoderModeChanged nor audioTrackChosen. The flag goes back to its earlier value on return.
    const QScopedValueRollback<bool> updating(m_updating, true);
    const auto fill = [](QComboBox *box, const QStringList &items, int index) {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index);
    };
    fill(m_cbOutputFormat, EncoderItems::cbOutputFormat(), EncoderItems::OutputFormatMP3);
    fill(m_cbBitrateMode, EncoderItems::cbBitrateMode(), 0);
    // Item 2 of the bitrate mode list is the LAME preset mode, and its text comes from the current
    // language.
    if (m_cbBitrateMode->count() > 2)
        m_cbBitrateMode->setItemText(2, appStrings.Main.cbBitrateMode_Preset);
    fill(m_cbPresets, EncoderItems::cbPresets(), EncoderItems::DefaultPreset);
    fill(m_cbAudioBitrate, EncoderItems::cbAudioBitrate(), 0);
    fill(m_cbAudioSampling, EncoderItems::cbAudioSampling(), 0);
    fill(m_cbAudioChannels, EncoderItems::cbAudioChannels(), 0);
    fill(m_cbAudioTrackNo, {autoTrackText()}, 0);
    // tbAudioVolumeChange does not check m_updating. If the slider was not already at 100, this
    // updates the percent label and emits volumeChanged.
    m_tbAudioVolume->setValue(100);
    // A default-constructed EncoderSettings supplies each spin box's starting value.
    const EncoderSettings defaults;
    m_seOpusBitrate->setValue(defaults.opusBitrate);
    m_seAacBitrate->setValue(defaults.aacBitrate);
    m_seFlacCompressionLevel->setValue(defaults.flacCompressionLevel);
    m_seVorbisQuality->setValue(defaults.vorbisQuality);
}

// Listed in the order Opus, AAC, FLAC, Vorbis, the same order as their grid rows.
QList<QSpinBox *> AudioPanel::formatSpinBoxes() const {
    return {m_seOpusBitrate, m_seAacBitrate, m_seFlacCompressionLevel, m_seVorbisQuality};
}

void AudioPanel::setLang() {
    const MainModuleStrings &s = appStrings.Main;
    // Renames items in place and adds or removes none. A box that is still empty is skipped by the
    // count checks.
    const QScopedValueRollback<bool> updating(m_updating, true);
    setFirstItem(m_cbAudioTrackNo, autoTrackText());
    setFirstItem(m_cbAudioChannels, s.Auto);
    // Renames the "same as source" item only when the channel list is long enough to contain that
    // index.
    if (m_cbAudioChannels->count() > EncoderItems::ChannelsSameAsSource)
        m_cbAudioChannels->setItemText(EncoderItems::ChannelsSameAsSource, s.cbAudioChannels_SameAsSource);
    m_cbAudioChannels->setToolTip(s.hntAudioChannels);
    m_lblAudioChannels->setToolTip(s.hntAudioChannels);
    m_lblOpusBitrate->setText(s.lblAudioBitrate);
    m_lblAacBitrate->setText(s.lblAudioBitrate);
    m_lblFlacCompressionLevel->setText(s.lblCompressionLevel);
    m_seFlacCompressionLevel->setToolTip(s.hntCompressionLevel);
    m_lblVorbisQuality->setText(s.lblQuality);
    m_seVorbisQuality->setToolTip(s.hntVorbisQuality);
    // Rebuilds the Opus note text in the new language; it stays hidden unless a rate is being
    // substituted.
    updateSamplingNote();
    setFirstItem(m_cbAudioBitrate, s.Auto);
    setFirstItem(m_cbAudioSampling, s.Auto);
    if (m_cbBitrateMode->count() > 2)
        m_cbBitrateMode->setItemText(2, s.cbBitrateMode_Preset);
    m_btnInfoAudioBitrates->setText(s.btnInfo);
    m_lblOutputFormat->setText(s.lblOutputFormat);
    m_lblBitrateMode->setText(s.lblBitrateMode);
    m_lblLamePreset->setText(s.lblLamePreset);
    m_lblAudioBitrate->setText(s.lblAudioBitrate);
    m_lblAudioSampling->setText(s.lblAudioSampling);
    m_lblAudioChannels->setText(s.lblAudioChannels);
    m_lblAudioVolumeInfo->setText(s.lblAudioVolume);
    m_gbAudioTrackNo->setTitle(s.gbAudioTrackNo);
}

void AudioPanel::initControls() {
    // Bitrate modes mean something only for MP3: index 0 is constant bitrate, 1 is average bitrate
    // and 2 is a LAME preset. The bitrate box is enabled for the first two modes and the preset
    // box for the third.
    const int format = m_cbOutputFormat->currentIndex();
    const bool mp3 = format == EncoderItems::OutputFormatMP3;
    const int mode = m_cbBitrateMode->currentIndex();
    const bool cbr = mp3 && mode == 0;
    const bool abr = mp3 && mode == 1;
    const bool preset = mp3 && mode == 2;

    m_cbAudioTrackNo->setEnabled(true);
    m_gbAudioTrackNo->setEnabled(true);
    m_cbAudioBitrate->setEnabled(cbr || abr);
    m_lblAudioBitrate->setEnabled(cbr || abr);
    m_lblAudioKbps->setEnabled(cbr || abr);
    m_cbBitrateMode->setEnabled(mp3);
    m_lblBitrateMode->setEnabled(mp3);
    m_lblLamePreset->setEnabled(preset);
    m_cbPresets->setEnabled(preset);
    for (QWidget *w :
         {static_cast<QWidget *>(m_cbAudioSampling), static_cast<QWidget *>(m_cbAudioChannels),
          static_cast<QWidget *>(m_tbAudioVolume), static_cast<QWidget *>(m_lblAudioSampling),
          static_cast<QWidget *>(m_lblAudioHz), static_cast<QWidget *>(m_lblAudioChannels),
          static_cast<QWidget *>(m_lblAudioVolumeInfo), static_cast<QWidget *>(m_lblAudioVolume)})
        w->setEnabled(true);

    // Only the chosen format's own controls are shown.
    for (QWidget *w :
         {static_cast<QWidget *>(m_lblBitrateMode), static_cast<QWidget *>(m_cbBitrateMode),
          static_cast<QWidget *>(m_lblLamePreset), static_cast<QWidget *>(m_cbPresets),
          static_cast<QWidget *>(m_lblAudioBitrate), static_cast<QWidget *>(m_cbAudioBitrate),
          static_cast<QWidget *>(m_lblAudioKbps), static_cast<QWidget *>(m_btnInfoAudioBitrates)})
        w->setVisible(mp3);
    // A spin-box row is shown only when its format is the chosen one. For example, with Opus
    // chosen, only the Opus bitrate row appears and the four MP3 rows above are hidden.
    const auto showFor = [format](int shownFor, QLabel *label, QSpinBox *box) {
        label->setVisible(format == shownFor);
        box->setVisible(format == shownFor);
    };
    showFor(EncoderItems::OutputFormatOpus, m_lblOpusBitrate, m_seOpusBitrate);
    showFor(EncoderItems::OutputFormatAAC, m_lblAacBitrate, m_seAacBitrate);
    showFor(EncoderItems::OutputFormatFLAC, m_lblFlacCompressionLevel, m_seFlacCompressionLevel);
    showFor(EncoderItems::OutputFormatVorbis, m_lblVorbisQuality, m_seVorbisQuality);
    updateSamplingNote();
}

void AudioPanel::updateSamplingNote() {
    // Opus takes a few rates only; the box keeps the user's choice and the note says what is used.
    const QString text = m_cbAudioSampling->currentText().trimmed();
    bool number = false;
    const int hz = text.toInt(&number);
    const bool moved = m_cbOutputFormat->currentIndex() == EncoderItems::OutputFormatOpus && number &&
                       hz > 0 && opusSamplingRate(hz) != hz;
    if (moved)
        m_lblSamplingNote->setText(
            formatMsg(appStrings.Main.OpusSamplingNote, QString::number(opusSamplingRate(hz))));
    m_lblSamplingNote->setVisible(moved);
}

// Bitrate, sampling and channels are stored both as an index and as their visible text, so
// applySettings can find the same value by text.
void AudioPanel::readSettings(EncoderSettings &settings) const {
    settings.outputFormat = m_cbOutputFormat->currentIndex();
    settings.bitrateMode = m_cbBitrateMode->currentIndex();
    settings.preset = m_cbPresets->currentIndex();
    settings.audioBitrateIndex = m_cbAudioBitrate->currentIndex();
    settings.audioBitrateText = m_cbAudioBitrate->currentText();
    settings.audioSamplingIndex = m_cbAudioSampling->currentIndex();
    settings.audioSamplingText = m_cbAudioSampling->currentText();
    settings.audioChannelsIndex = m_cbAudioChannels->currentIndex();
    settings.audioChannelsText = m_cbAudioChannels->currentText();
    settings.audioVolume = m_tbAudioVolume->value();
    settings.audioTrack = m_cbAudioTrackNo->currentIndex();
    settings.opusBitrate = m_seOpusBitrate->value();
    settings.aacBitrate = m_seAacBitrate->value();
    settings.flacCompressionLevel = m_seFlacCompressionLevel->value();
    settings.vorbisQuality = m_seVorbisQuality->value();
}

void AudioPanel::applySettings(const EncoderSettings &settings) {
    const QScopedValueRollback<bool> updating(m_updating, true);
    selectIndex(m_cbOutputFormat, settings.outputFormat);
    selectIndex(m_cbBitrateMode, settings.bitrateMode);
    selectIndex(m_cbPresets, settings.preset);
    // The boxes are pick-only: a text that is no item (a number from elsewhere) selects Auto.
    const auto selectText = [](QComboBox *box, int index, const QString &text) {
        // The text wins only when it is a whole number that is an item in the box. For example,
        // "44100" found at item 3 selects item 3. "Auto" or a number that is not listed falls back
        // to the stored index, and selectIndex clears the box if that index is out of range.
        const int byText = box->findText(text.trimmed());
        selectIndex(box, isIntegerText(text.trimmed()) && byText >= 0 ? byText : index);
    };
    selectText(m_cbAudioBitrate, settings.audioBitrateIndex, settings.audioBitrateText);
    selectText(m_cbAudioSampling, settings.audioSamplingIndex, settings.audioSamplingText);
    selectIndex(m_cbAudioChannels, settings.audioChannelsIndex);
    // Keeps a stored volume inside the slider's 0 to MaxVolume range.
    m_tbAudioVolume->setValue(qBound(0, settings.audioVolume, EncoderItems::MaxVolume));
    selectIndex(m_cbAudioTrackNo, settings.audioTrack);
    // The boxes hold their ranges: a value from elsewhere is brought into them.
    m_seOpusBitrate->setValue(settings.opusBitrate);
    m_seAacBitrate->setValue(settings.aacBitrate);
    m_seFlacCompressionLevel->setValue(settings.flacCompressionLevel);
    m_seVorbisQuality->setValue(settings.vorbisQuality);
    // Run last, so the note matches both the format and the sampling choice that were just loaded.
    updateSamplingNote();
}

// Item 0 is always the automatic choice, and the given entries follow it, so a track's index in
// the box is its position in entries plus one.
void AudioPanel::setAudioTrackEntries(const QStringList &entries, int track) {
    const QScopedValueRollback<bool> updating(m_updating, true);
    m_cbAudioTrackNo->clear();
    m_cbAudioTrackNo->addItem(autoTrackText());
    m_cbAudioTrackNo->addItems(entries);
    // Makes the opened list as wide as the widest entry plus a 24-pixel margin, while the closed
    // box keeps its fixed content length.
    m_cbAudioTrackNo->view()->setMinimumWidth(m_cbAudioTrackNo->view()->sizeHintForColumn(0) + 24);
    showAudioTrack(track);
}

void AudioPanel::showAudioTrack(int track) {
    // Nested inside setAudioTrackEntries, this rollback restores true, and the outer one then
    // restores the original value.
    const QScopedValueRollback<bool> updating(m_updating, true);
    // Unlike selectIndex, an out-of-range track falls back to item 0 (automatic) rather than to no
    // selection.
    m_cbAudioTrackNo->setCurrentIndex(track >= 0 && track < m_cbAudioTrackNo->count() ? track : 0);
    // Entries are long ("2: AAC - 96 kbit/s - Channels: 1 - Language: ..."): the whole one on hover.
    m_cbAudioTrackNo->setToolTip(m_cbAudioTrackNo->currentText());
}

void AudioPanel::tbAudioVolumeChange() {
    // The label shows the slider value with a percent sign, for example "150 %". volumeChanged
    // fires on every slider change, including those made by prepareControls and applySettings.
    m_lblAudioVolume->setText(QString::number(m_tbAudioVolume->value()) + QStringLiteral(" %"));
    Q_EMIT volumeChanged();
}
