/*
 * Shows conversion progress in one of two views sharing one grid: a single-file view (input,
 * output, time, size, bitrate and one bar) and a batch view (total bar, elapsed, time left and up
 * to MaxJobLines lines for running jobs), with the status line in both. showProgress feeds the
 * single view and is ignored while the batch view is on; the first showBatchProgress switches to
 * the batch view and each call stores the snapshot that showBatchTexts draws. finishBatchView
 * leaves status and caption to the driver, and showSingleView switches back. The height is fixed
 * and recomputed at each change of view; only the width is free. Abort and close both go through
 * m_abortHandler.
 */
#include "gui/ProgressWindow.h"

#include "app/Settings.h"
#include "engine/BatchProgressText.h"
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

#include <algorithm>

TFormProgress::TFormProgress(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormProgress"));
    setSizeGripEnabled(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Each call puts a description label in column 0 and an eliding value label in column 1 of the
    // current row, then moves down one row; only the value labels get object names.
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
    ++row;
    // What the batch view hides; the status pair is not in it, so the status line stays in both
    // views.
    m_singleOnly = {lblInputFileDesc, lblInputFile, lblOutputFileDesc, lblOutputFile, lblTimeDesc, lblTime,
                    lblSizeDesc,      lblSize,      lblBitrateDesc,    lblBitrate,    lblProgress, pbFile};

    // The batch view: in the same grid, so its labels line up with the status line's.
    lblTotal = new QLabel(this);
    grid->addWidget(lblTotal, row, 0);
    // Without a name the bar stretches and the percentage sits at its right.
    QWidget *totalBox = newBarBox(pbBatch, lblBatchPercent, nullptr);
    pbBatch->setObjectName(QStringLiteral("pbBatch"));
    grid->addWidget(totalBox, row, 1);
    ++row;
    lblElapsedDesc = new QLabel(this);
    lblElapsed = new ElidedLabel(this);
    lblElapsed->setObjectName(QStringLiteral("lblElapsed"));
    grid->addWidget(lblElapsedDesc, row, 0);
    grid->addWidget(lblElapsed, row, 1);
    ++row;
    lblTimeLeftDesc = new QLabel(this);
    lblTimeLeft = new ElidedLabel(this);
    lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    grid->addWidget(lblTimeLeftDesc, row, 0);
    grid->addWidget(lblTimeLeft, row, 1);
    ++row;
    lblRunning = new QLabel(this);
    lblRunning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The "running" label and the first job line share this row: job i goes in column 1 of row row
    // + i, and the label is in column 0.
    grid->addWidget(lblRunning, row, 0);
    m_batchOnly = {lblTotal, totalBox, lblElapsedDesc, lblElapsed, lblTimeLeftDesc, lblTimeLeft, lblRunning};
    // All job lines are built here, once, and start hidden; afterwards they are only shown, hidden
    // and refilled.
    for (int i = 0; i < MaxJobLines; ++i) {
        JobLine line;
        line.name = new ElidedLabel(this);
        line.name->setElideMode(Qt::ElideMiddle);
        line.box = newBarBox(line.bar, line.percent, line.name);
        line.box->hide();
        grid->addWidget(line.box, row + i, 1);
        m_jobLines << line;
    }
    for (QWidget *w : std::as_const(m_batchOnly))
        w->hide();

    chCloseAfterConversion = new QCheckBox(this);
    // Checked until LoadSettings applies the saved choice.
    chCloseAfterConversion->setChecked(true);

    actAbort = new QAction(this);
    connect(actAbort, &QAction::triggered, this, &TFormProgress::actAbortExecute);
    btnAbort = new QPushButton(this);
    // Enter must not abort a batch: the button acts only when pressed.
    btnAbort->setAutoDefault(false);
    btnAbort->setMinimumWidth(100);
    connect(btnAbort, &QPushButton::clicked, actAbort, &QAction::trigger);
    // The button's text follows the action's, so both SetLang and setAbortCaption reach the
    // button.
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
    m_singleHeight = sizeHint().height();
    setFixedHeight(m_singleHeight);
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
    lblTotal->setText(s.lblTotal);
    lblElapsedDesc->setText(s.lblElapsed);
    lblTimeLeftDesc->setText(s.lblTimeLeft);
    lblRunning->setText(s.lblRunning);
    // SetLang has just put the plain caption back; in the batch view this redraws the batch's
    // status and caption in the new language, unless the batch has finished.
    if (m_batchView)
        showBatchTexts();
}

QWidget *TFormProgress::newBarBox(QProgressBar *&bar, QLabel *&percent, ElidedLabel *name) {
    auto *box = new QWidget(this);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    bar = new QProgressBar(box);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // One text line high, so a job's line is no taller than its name.
    bar->setMaximumHeight(fontMetrics().height());
    percent = new QLabel(box);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "100%" plus 4 pixels, so the bar does not shift as the number changes.
    percent->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    if (name) {
        // A job's line: the name takes what the bar leaves.
        layout->addWidget(name, 1);
        // The job bar keeps 140 pixels; the name, elided in the middle, takes whatever width is
        // left.
        bar->setFixedWidth(140);
        layout->addWidget(bar);
    } else {
        layout->addWidget(bar, 1);
    }
    layout->addWidget(percent);
    return box;
}

void TFormProgress::LoadSettings(const AppSettings &settings) {
    // A saved width below MinimumWidth, such as 0, opens at MinimumWidth; the height stays the
    // fixed one.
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
    paintBarColor(pbFile);
    // Every bar is painted, hidden job lines included, so a line shows the colour when it appears.
    paintBarColor(pbBatch);
    for (const JobLine &line : std::as_const(m_jobLines))
        paintBarColor(line.bar);
}

void TFormProgress::paintBarColor(QProgressBar *bar) const {
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Highlight, m_pbColor);
    bar->setPalette(pal);
    // Not every style paints the chunk in the highlight colour; a sheet on the bar alone does, and
    // then draws the frame too, the same in every style.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid palette(mid); border-radius: 2px;"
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
    // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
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
    // One job's line would overwrite the whole batch's status and caption.
    if (display.skipped || m_batchView)
        return;
    // A percentage of 0 leaves the bar, status and caption as they were; an empty time, size or
    // bitrate text keeps the previous value, and clearProgressDetails is what blanks them.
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

void TFormProgress::showBatchProgress(const BatchProgress &progress) {
    m_batch = progress;
    if (!m_batchView) {
        setBatchView(true);
        // An empty QColor takes the place of the colour setStatus may have given the status for a
        // single file.
        lblStatus->setTextColor(QColor());
    }
    // Room for every job the batch may run at once, so the window keeps its height while jobs come
    // and go.
    const int lines = std::clamp(std::max(progress.jobSlots, int(progress.running.size())), 1, MaxJobLines);
    const bool resized = lines != m_jobLinesShown;
    if (resized) {
        m_jobLinesShown = lines;
        for (int i = 0; i < MaxJobLines; ++i) {
            QWidget *box = m_jobLines.at(i).box;
            QSizePolicy policy = box->sizePolicy();
            // Rows up to the count keep their space while empty, and the rest collapse; the height
            // is refitted only when this count changes.
            policy.setRetainSizeWhenHidden(i < lines);
            box->setSizePolicy(policy);
        }
    }
    showBatchTexts();
    if (resized)
        fitHeight();
}

void TFormProgress::showBatchTexts() {
    const BatchProgress &p = m_batch;
    const int percent = std::clamp(p.percent, 0, 100);
    const int fileCount = std::max(p.fileCount, 0);
    // After the end the status and the caption belong to the driver again (the summary).
    if (!m_batchFinished) {
        // Files done is held to 0..fileCount, and a negative count is read as 0.
        lblStatus->setText(BatchFilesDoneText(AppStrings.Progress.FilesDone,
                                              std::clamp(p.filesDone, 0, fileCount), fileCount));
        setWindowTitle(BatchProgressCaption(p));
    }
    pbBatch->setValue(percent);
    lblBatchPercent->setText(QString::number(percent) + QLatin1Char('%'));
    lblElapsed->setText(BatchElapsedText(p.elapsedMs));
    lblTimeLeft->setText(BatchRemainingText(p.remainingMs, AppStrings.Progress.TimeLeftUnknown));
    bool anyRunning = false;
    for (int i = 0; i < MaxJobLines; ++i) {
        const JobLine &line = m_jobLines.at(i);
        // A line shows only before the end, within the rows counted, and with a job to show; once
        // finished all lines hide, though their rows keep their space.
        const bool running = !m_batchFinished && i < m_jobLinesShown && i < p.running.size();
        if (running) {
            const JobProgress &job = p.running.at(i);
            const int jobPercent = std::clamp(job.percent, 0, 100);
            line.name->setText(JobDisplayName(job));
            line.name->setToolTip(job.input);
            line.bar->setValue(jobPercent);
            line.percent->setText(QString::number(jobPercent) + QLatin1Char('%'));
        }
        line.box->setVisible(running);
        anyRunning = anyRunning || running;
    }
    // The "running" label disappears when no job line is shown.
    lblRunning->setVisible(anyRunning);
}

void TFormProgress::finishBatchView() {
    // Outside the batch view there is nothing to freeze; afterwards the bars and times stay at the
    // last snapshot.
    if (!m_batchView)
        return;
    m_batchFinished = true;
    showBatchTexts();
}

void TFormProgress::showSingleView() {
    if (m_batchView)
        setBatchView(false);
}

int TFormProgress::visibleJobLines() const {
    return int(std::count_if(m_jobLines.cbegin(), m_jobLines.cend(), [](const JobLine &line) {
        // Counts the lines set visible, whether or not the dialog itself is on screen.
        return line.box->isVisibleTo(line.box->parentWidget());
    }));
}

void TFormProgress::setBatchView(bool on) {
    m_batchView = on;
    m_batchFinished = false;
    // Resetting the count makes the next snapshot recompute the rows and refit the height.
    m_jobLinesShown = 0;
    for (QWidget *w : std::as_const(m_singleOnly))
        w->setVisible(!on);
    for (QWidget *w : std::as_const(m_batchOnly))
        w->setVisible(on);
    for (const JobLine &line : std::as_const(m_jobLines)) {
        QSizePolicy policy = line.box->sizePolicy();
        // Hidden rows stop keeping their space, so the fitted height covers only what is shown.
        policy.setRetainSizeWhenHidden(false);
        line.box->setSizePolicy(policy);
        line.box->hide();
    }
    if (on) {
        fitHeight();
        return;
    }
    // The status keeps the batch's last words until the driver writes the next file's.
    setWindowTitle(AppStrings.Progress.Caption);
    setFixedHeight(m_singleHeight);
}

void TFormProgress::fitHeight() {
    // The layout is refreshed first so the size hint reflects the visibility just changed.
    layout()->invalidate();
    layout()->activate();
    setFixedHeight(layout()->totalSizeHint().height());
}

void TFormProgress::actAbortExecute() {
    // A handler that returns true has taken the abort over and the window stays; with no handler,
    // or false, the button becomes Close, the signal goes out and the window hides.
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
        // Swallowing Escape keeps QDialog from rejecting, so the key never closes the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
