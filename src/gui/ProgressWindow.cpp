#include "gui/ProgressWindow.h"

#include "app/Settings.h"
#include "engine/OutputMonitor.h"
#include "gui/ElidedLabel.h"
#include "lang/AppStrings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormProgress::TFormProgress(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormProgress"));
    setSizeGripEnabled(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto addPair = [&](QLabel *&desc, ElidedLabel *&value, const char *name) {
        desc = new QLabel(this);
        value = new ElidedLabel(this);
        value->setObjectName(QLatin1String(name));
        grid->addWidget(desc, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    addPair(lblStatusDesc, lblStatus, "lblStatus");
    addPair(lblInputFileDesc, lblInputFile, "lblInputFile");
    addPair(lblOutputFileDesc, lblOutputFile, "lblOutputFile");
    addPair(lblTimeDesc, lblTime, "lblTime");
    addPair(lblSizeDesc, lblSize, "lblSize");
    addPair(lblBitrateDesc, lblBitrate, "lblBitrate");

    lblProgress = new QLabel(this);
    pbFile = new QProgressBar(this);
    pbFile->setRange(0, 100);
    pbFile->setValue(0);
    pbFile->setTextVisible(false);
    grid->addWidget(lblProgress, row, 0);
    grid->addWidget(pbFile, row, 1);

    chCloseAfterConversion = new QCheckBox(this);
    chCloseAfterConversion->setChecked(true);

    actAbort = new QAction(this);
    connect(actAbort, &QAction::triggered, this, &TFormProgress::actAbortExecute);
    btnAbort = new QPushButton(this);
    // Enter must not abort a batch: the button acts only when pressed.
    btnAbort->setAutoDefault(false);
    btnAbort->setMinimumWidth(100);
    connect(btnAbort, &QPushButton::clicked, actAbort, &QAction::trigger);
    connect(actAbort, &QAction::changed, this, [this] { btnAbort->setText(actAbort->text()); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chCloseAfterConversion);
    bottom->addStretch(1);
    bottom->addWidget(btnAbort);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(12, 12, 12, 12);
    main->addLayout(grid);
    main->addSpacing(6);
    main->addLayout(bottom);

    SetLang();
    // The height the controls need is both the minimum and the maximum; only the width is free.
    setFixedHeight(sizeHint().height());
    setMinimumWidth(MinimumWidth);
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(MinimumWidth, height());
}

void TFormProgress::SetLang() {
    const TProgressModuleStrings &s = AppStrings.Progress;
    setWindowTitle(s.Caption);
    lblStatusDesc->setText(s.lblStatus);
    lblInputFileDesc->setText(s.lblInputFile);
    lblOutputFileDesc->setText(s.lblOutputFile);
    lblTimeDesc->setText(s.lblTime);
    lblSizeDesc->setText(s.lblSize);
    lblBitrateDesc->setText(s.lblBitrate);
    lblProgress->setText(s.lblProgress);
    chCloseAfterConversion->setText(s.chCloseAfterConversion);
    actAbort->setText(s.btnAbort);
}

void TFormProgress::LoadSettings(const AppSettings &settings) {
    resize(qMax(MinimumWidth, settings.progressWidth), height());
    chCloseAfterConversion->setChecked(settings.closeAfterConversion);
}

void TFormProgress::SaveSettings(AppSettings &settings) const {
    settings.closeAfterConversion = chCloseAfterConversion->isChecked();
    settings.progressLeft = x();
    settings.progressTop = y();
    settings.progressWidth = width();
    settings.progressHeight = height();
}

void TFormProgress::SetPbColor(TColor color) {
    m_pbColor = ToQColor(color);
    QPalette pal = pbFile->palette();
    pal.setColor(QPalette::Highlight, m_pbColor);
    pbFile->setPalette(pal);
    // Not every style paints the chunk in the highlight colour; a sheet on the bar alone does, and
    // then draws the frame too, the same in every style.
    pbFile->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid palette(mid); border-radius: 2px;"
                                         " background: palette(base); }"
                                         " QProgressBar::chunk { background-color: %1; }")
                              .arg(m_pbColor.name()));
}

void TFormProgress::setStatus(const QString &text, TColor color) {
    lblStatus->setTextColor(ToQColor(color));
    lblStatus->setText(text);
}

void TFormProgress::setInputFile(const QString &path) {
    lblInputFile->setText(path);
}

void TFormProgress::setOutputFile(const QString &path) {
    lblOutputFile->setText(path);
}

void TFormProgress::setProgress(int percent) {
    pbFile->setValue(qBound(0, percent, 100));
}

void TFormProgress::setAbortCaption(const QString &caption) {
    actAbort->setText(caption);
}

void TFormProgress::clearProgressDetails() {
    lblTime->setText(QString());
    lblSize->setText(QString());
    lblBitrate->setText(QString());
}

void TFormProgress::showProgress(const ProgressDisplay &display) {
    if (display.skipped)
        return;
    if (display.percent > 0) {
        setProgress(display.percent);
        lblStatus->setText(display.statusText);
        setWindowTitle(display.caption);
    }
    if (!display.timeText.isEmpty())
        lblTime->setText(display.timeText);
    if (!display.sizeText.isEmpty())
        lblSize->setText(display.sizeText);
    if (!display.bitrateText.isEmpty())
        lblBitrate->setText(display.bitrateText);
}

bool TFormProgress::closeAfterConversion() const {
    return chCloseAfterConversion->isChecked();
}

void TFormProgress::actAbortExecute() {
    if (m_abortHandler && m_abortHandler())
        return;
    setAbortCaption(AppStrings.Main.Close);
    Q_EMIT closeCommandExecuted();
    hide();
}

void TFormProgress::closeEvent(QCloseEvent *event) {
    // With no batch running the driver does nothing and says so.
    if (m_abortHandler)
        m_abortHandler();
    event->accept();
    hide();
}

void TFormProgress::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
