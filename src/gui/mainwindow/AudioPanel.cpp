#include "gui/mainwindow/AudioPanel.h"

#include "gui/widgets/UpdatingControls.h"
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
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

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
    grid->addWidget(m_cbPresets, 2, 1, 1, 3);
    addRow(3, m_lblAudioBitrate, m_cbAudioBitrate);
    m_lblAudioKbps = new QLabel(QStringLiteral("kbit/s"), this);
    grid->addWidget(m_lblAudioKbps, 3, 2);
    m_btnInfoAudioBitrates = new QPushButton(QStringLiteral("Info"), this);
    m_btnInfoAudioBitrates->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    grid->addWidget(m_btnInfoAudioBitrates, 3, 3);
    addRow(4, m_lblAudioSampling, m_cbAudioSampling);
    m_lblAudioHz = new QLabel(QStringLiteral("Hz"), this);
    grid->addWidget(m_lblAudioHz, 4, 2);
    addRow(5, m_lblAudioChannels, m_cbAudioChannels);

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
    m_lblAudioVolume->setMinimumWidth(
        m_lblAudioVolume->fontMetrics().horizontalAdvance(QStringLiteral("300 %")));
    grid->addWidget(m_lblAudioVolumeInfo, 6, 0);
    grid->addWidget(m_tbAudioVolume, 6, 1);
    grid->addWidget(m_lblAudioVolume, 6, 2, 1, 2);
    layout->addLayout(grid);

    m_gbAudioTrackNo = new QGroupBox(this);
    auto *trackLayout = new QVBoxLayout(m_gbAudioTrackNo);
    m_cbAudioTrackNo = new QComboBox(m_gbAudioTrackNo);
    m_cbAudioTrackNo->setMaxVisibleItems(12);
    trackLayout->addWidget(m_cbAudioTrackNo);
    layout->addWidget(m_gbAudioTrackNo);

    const auto modeChanged = [this] {
        if (!g_updatingControls)
            Q_EMIT encoderModeChanged();
    };
    connect(m_cbOutputFormat, &QComboBox::currentIndexChanged, this, modeChanged);
    connect(m_cbBitrateMode, &QComboBox::currentIndexChanged, this, modeChanged);
    connect(m_tbAudioVolume, &QSlider::valueChanged, this, &AudioPanel::tbAudioVolumeChange);
    connect(m_btnInfoAudioBitrates, &QPushButton::clicked, this, &AudioPanel::audioBitratesInfoRequested);
}

void AudioPanel::prepareControls() {
    UpdatingControlsGuard updating;
    const auto fill = [](QComboBox *box, const QStringList &items, int index) {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index);
    };
    fill(m_cbOutputFormat, EncoderItems::cbOutputFormat(), EncoderItems::OutputFormatMP3);
    fill(m_cbBitrateMode, EncoderItems::cbBitrateMode(), 0);
    if (m_cbBitrateMode->count() > 2)
        m_cbBitrateMode->setItemText(2, appStrings.Main.cbBitrateMode_Preset);
    fill(m_cbPresets, EncoderItems::cbPresets(), EncoderItems::DefaultPreset);
    fill(m_cbAudioBitrate, EncoderItems::cbAudioBitrate(), 0);
    fill(m_cbAudioSampling, EncoderItems::cbAudioSampling(), 0);
    fill(m_cbAudioChannels, EncoderItems::cbAudioChannels(), 0);
    fill(m_cbAudioTrackNo, {autoTrackText()}, 0);
    m_tbAudioVolume->setValue(100);
}

void AudioPanel::setLang() {
    const MainModuleStrings &s = appStrings.Main;
    UpdatingControlsGuard updating;
    setFirstItem(m_cbAudioTrackNo, autoTrackText());
    setFirstItem(m_cbAudioChannels, s.Auto);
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
    const bool mp3 = m_cbOutputFormat->currentIndex() == EncoderItems::OutputFormatMP3;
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
}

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
}

void AudioPanel::applySettings(const EncoderSettings &settings) {
    UpdatingControlsGuard updating;
    selectIndex(m_cbOutputFormat, settings.outputFormat);
    selectIndex(m_cbBitrateMode, settings.bitrateMode);
    selectIndex(m_cbPresets, settings.preset);
    // The boxes are pick-only: a text that is no item (a number from elsewhere) selects Auto.
    const auto selectText = [](QComboBox *box, int index, const QString &text) {
        const int byText = box->findText(text.trimmed());
        selectIndex(box, isIntegerText(text.trimmed()) && byText >= 0 ? byText : index);
    };
    selectText(m_cbAudioBitrate, settings.audioBitrateIndex, settings.audioBitrateText);
    selectText(m_cbAudioSampling, settings.audioSamplingIndex, settings.audioSamplingText);
    selectIndex(m_cbAudioChannels, settings.audioChannelsIndex);
    m_tbAudioVolume->setValue(qBound(0, settings.audioVolume, EncoderItems::MaxVolume));
    selectIndex(m_cbAudioTrackNo, settings.audioTrack);
}

void AudioPanel::setAudioTrackEntries(const QStringList &entries) {
    UpdatingControlsGuard updating;
    int position = m_cbAudioTrackNo->currentIndex();
    m_cbAudioTrackNo->clear();
    m_cbAudioTrackNo->addItem(autoTrackText());
    m_cbAudioTrackNo->addItems(entries);
    if (position < 0 || position >= m_cbAudioTrackNo->count())
        position = 0;
    m_cbAudioTrackNo->setCurrentIndex(position);
}

void AudioPanel::tbAudioVolumeChange() {
    m_lblAudioVolume->setText(QString::number(m_tbAudioVolume->value()) + QStringLiteral(" %"));
    Q_EMIT volumeChanged();
}
