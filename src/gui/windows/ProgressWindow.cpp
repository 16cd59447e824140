/*
 * Shows a running conversion in one of two views that share one grid. The single view has the
 * status, input and output, time, size, bitrate and a file bar; the batch view has a total bar,
 * elapsed and remaining time, and one row per running job. showProgress feeds the single view and
 * is ignored in the batch view. showBatchProgress switches to the batch view on its first call and
 * keeps the last BatchProgress in m_batch, so setLang and finishBatchView can redraw it. The
 * height is always fixed, either to m_singleHeight or to what fitHeight measures; only the width
 * can be changed.
 */
#include "gui/windows/ProgressWindow.h"

#include "app/Settings.h"
#include "engine/BatchProgressText.h"
#include "engine/OutputMonitor.h"
#include "gui/widgets/ElidedLabel.h"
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

ProgressWindow::ProgressWindow(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormProgress"));
    setSizeGripEnabled(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Adds a caption and a value label on the current row and moves row on. row is captured by
    // reference, so the rows added later continue where the pairs end.
    auto addPair = [&](QLabel *&desc, ElidedLabel *&value, const char *name) {
        desc = new QLabel(this);
        value = new ElidedLabel(this);
        value->setObjectName(QLatin1String(name));
        grid->addWidget(desc, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    addPair(m_lblStatusDesc, m_lblStatus, "lblStatus");
    addPair(m_lblInputFileDesc, m_lblInputFile, "lblInputFile");
    addPair(m_lblOutputFileDesc, m_lblOutputFile, "lblOutputFile");
    addPair(m_lblTimeDesc, m_lblTime, "lblTime");
    addPair(m_lblSizeDesc, m_lblSize, "lblSize");
    addPair(m_lblBitrateDesc, m_lblBitrate, "lblBitrate");

    m_lblProgress = new QLabel(this);
    m_pbFile = new QProgressBar(this);
    m_pbFile->setRange(0, 100);
    m_pbFile->setValue(0);
    m_pbFile->setTextVisible(false);
    grid->addWidget(m_lblProgress, row, 0);
    grid->addWidget(m_pbFile, row, 1);
    ++row;
    // These widgets belong only to the single view; setBatchView shows them exactly when it hides
    // m_batchOnly.
    m_singleOnly = {m_lblInputFileDesc, m_lblInputFile, m_lblOutputFileDesc, m_lblOutputFile,
                    m_lblTimeDesc,      m_lblTime,      m_lblSizeDesc,       m_lblSize,
                    m_lblBitrateDesc,   m_lblBitrate,   m_lblProgress,       m_pbFile};

    // The batch view: in the same grid, so its labels line up with the status line's.
    m_lblTotal = new QLabel(this);
    grid->addWidget(m_lblTotal, row, 0);
    QWidget *totalBox = newBarBox(m_pbBatch, m_lblBatchPercent, nullptr);
    m_pbBatch->setObjectName(QStringLiteral("pbBatch"));
    grid->addWidget(totalBox, row, 1);
    ++row;
    m_lblElapsedDesc = new QLabel(this);
    m_lblElapsed = new ElidedLabel(this);
    m_lblElapsed->setObjectName(QStringLiteral("lblElapsed"));
    grid->addWidget(m_lblElapsedDesc, row, 0);
    grid->addWidget(m_lblElapsed, row, 1);
    ++row;
    m_lblTimeLeftDesc = new QLabel(this);
    m_lblTimeLeft = new ElidedLabel(this);
    m_lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    grid->addWidget(m_lblTimeLeftDesc, row, 0);
    grid->addWidget(m_lblTimeLeft, row, 1);
    ++row;
    m_lblRunning = new QLabel(this);
    m_lblRunning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_lblRunning, row, 0);
    m_batchOnly = {m_lblTotal,        totalBox,      m_lblElapsedDesc, m_lblElapsed,
                   m_lblTimeLeftDesc, m_lblTimeLeft, m_lblRunning};
    // All MaxJobLines job rows are made now, hidden, each in column 1 of its own row. The first
    // shares its row with m_lblRunning, which captions the job rows.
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

    m_chCloseAfterConversion = new QCheckBox(this);
    // Stays checked until loadSettings sets the stored choice.
    m_chCloseAfterConversion->setChecked(true);

    m_actAbort = new QAction(this);
    connect(m_actAbort, &QAction::triggered, this, &ProgressWindow::actAbortExecute);
    m_btnAbort = new QPushButton(this);
    // Enter must not abort a batch: the button acts only when pressed.
    m_btnAbort->setAutoDefault(false);
    m_btnAbort->setMinimumWidth(100);
    connect(m_btnAbort, &QPushButton::clicked, m_actAbort, &QAction::trigger);
    // The button copies the action's text, so setAbortCaption changes what the button shows.
    connect(m_actAbort, &QAction::changed, this, [this] { m_btnAbort->setText(m_actAbort->text()); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_chCloseAfterConversion);
    bottom->addStretch(1);
    bottom->addWidget(m_btnAbort);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(12, 12, 12, 12);
    main->addLayout(grid);
    main->addSpacing(6);
    main->addLayout(bottom);

    setLang();
    // The height the controls need is both the minimum and the maximum; only the width is free.
    m_singleHeight = sizeHint().height();
    // Measured after setLang and with every batch widget hidden, so it is the single view's
    // height; setBatchView(false) returns to it.
    setFixedHeight(m_singleHeight);
    setMinimumWidth(MinimumWidth);
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(MinimumWidth, height());
}

void ProgressWindow::setLang() {
    const ProgressModuleStrings &s = appStrings.Progress;
    setWindowTitle(s.Caption);
    m_lblStatusDesc->setText(s.lblStatus);
    m_lblInputFileDesc->setText(s.lblInputFile);
    m_lblOutputFileDesc->setText(s.lblOutputFile);
    m_lblTimeDesc->setText(s.lblTime);
    m_lblSizeDesc->setText(s.lblSize);
    m_lblBitrateDesc->setText(s.lblBitrate);
    m_lblProgress->setText(s.lblProgress);
    m_chCloseAfterConversion->setText(s.chCloseAfterConversion);
    m_actAbort->setText(s.btnAbort);
    m_lblTotal->setText(s.lblTotal);
    m_lblElapsedDesc->setText(s.lblElapsed);
    m_lblTimeLeftDesc->setText(s.lblTimeLeft);
    m_lblRunning->setText(s.lblRunning);
    // The batch texts are built from language strings, so they are redrawn from m_batch.
    if (m_batchView)
        showBatchTexts();
}

QWidget *ProgressWindow::newBarBox(QProgressBar *&bar, QLabel *&percent, ElidedLabel *name) {
    auto *box = new QWidget(this);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    bar = new QProgressBar(box);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // The bar is no taller than one line of text, which keeps the job rows compact.
    bar->setMaximumHeight(fontMetrics().height());
    percent = new QLabel(box);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for '100%', so the bar does not shift as the number of digits changes.
    percent->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    if (name) {
        // A job's line: the name takes what the bar leaves.
        layout->addWidget(name, 1);
        bar->setFixedWidth(140);
        layout->addWidget(bar);
    } else {
        layout->addWidget(bar, 1);
    }
    layout->addWidget(percent);
    return box;
}

void ProgressWindow::loadSettings(const AppSettings &settings) {
    // Only the width is restored, and never below MinimumWidth; the height stays fixed.
    resize(qMax(MinimumWidth, settings.progressWidth), height());
    m_chCloseAfterConversion->setChecked(settings.closeAfterConversion);
}

void ProgressWindow::saveSettings(AppSettings &settings) const {
    settings.closeAfterConversion = m_chCloseAfterConversion->isChecked();
    settings.progressLeft = x();
    settings.progressTop = y();
    settings.progressWidth = width();
    // Position and both sizes are stored, but loadSettings reads back only the width.
    settings.progressHeight = height();
}

void ProgressWindow::setProgressBarColor(Color color) {
    // Every bar is repainted, hidden job bars too, so a row shown later already has the colour.
    m_pbColor = toQColor(color);
    paintBarColor(m_pbFile);
    paintBarColor(m_pbBatch);
    for (const JobLine &line : std::as_const(m_jobLines))
        paintBarColor(line.bar);
}

void ProgressWindow::paintBarColor(QProgressBar *bar) const {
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

void ProgressWindow::setStatus(const QString &text, Color color) {
    m_lblStatus->setTextColor(toQColor(color));
    m_lblStatus->setText(text);
}

void ProgressWindow::setInputFile(const QString &path) {
    m_lblInputFile->setText(path);
}

void ProgressWindow::setOutputFile(const QString &path) {
    m_lblOutputFile->setText(path);
}

void ProgressWindow::setProgress(int percent) {
    // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
    m_pbFile->setValue(qBound(0, percent, 100));
}

void ProgressWindow::setAbortCaption(const QString &caption) {
    m_actAbort->setText(caption);
}

void ProgressWindow::clearProgressDetails() {
    m_lblTime->setText(QString());
    m_lblSize->setText(QString());
    m_lblBitrate->setText(QString());
}

void ProgressWindow::showProgress(const ProgressDisplay &display) {
    // One job's line would overwrite the whole batch's status and caption.
    if (display.skipped || m_batchView)
        return;
    // The bar, status and caption change only with a positive percent. Each detail text changes
    // only when it is non-empty, so an update without it keeps the previous value.
    if (display.percent > 0) {
        setProgress(display.percent);
        m_lblStatus->setText(display.statusText);
        setWindowTitle(display.caption);
    }
    if (!display.timeText.isEmpty())
        m_lblTime->setText(display.timeText);
    if (!display.sizeText.isEmpty())
        m_lblSize->setText(display.sizeText);
    if (!display.bitrateText.isEmpty())
        m_lblBitrate->setText(display.bitrateText);
}

bool ProgressWindow::closeAfterConversion() const {
    return m_chCloseAfterConversion->isChecked();
}

void ProgressWindow::showBatchProgress(const BatchProgress &progress) {
    m_batch = progress;
    if (!m_batchView) {
        setBatchView(true);
        // On entering the batch view, the status colour is replaced by a default-constructed
        // QColor.
        m_lblStatus->setTextColor(QColor());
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
            // The first `lines` rows keep their space while hidden and the rest take none, so
            // fitHeight measures exactly that many rows.
            policy.setRetainSizeWhenHidden(i < lines);
            box->setSizePolicy(policy);
        }
    }
    showBatchTexts();
    if (resized)
        fitHeight();
}

void ProgressWindow::showBatchTexts() {
    const BatchProgress &p = m_batch;
    const int percent = std::clamp(p.percent, 0, 100);
    const int fileCount = std::max(p.fileCount, 0);
    // After the end the status and the caption belong to the driver again (the summary).
    if (!m_batchFinished) {
        // filesDone is held within 0 and fileCount: 7 done of 5 shows 5 of 5, and a negative count
        // shows 0.
        m_lblStatus->setText(batchFilesDoneText(appStrings.Progress.FilesDone,
                                                std::clamp(p.filesDone, 0, fileCount), fileCount));
        setWindowTitle(batchProgressCaption(p));
    }
    m_pbBatch->setValue(percent);
    m_lblBatchPercent->setText(QString::number(percent) + QLatin1Char('%'));
    m_lblElapsed->setText(batchElapsedText(p.elapsedMs));
    m_lblTimeLeft->setText(batchRemainingText(p.remainingMs, appStrings.Progress.TimeLeftUnknown));
    bool anyRunning = false;
    for (int i = 0; i < MaxJobLines; ++i) {
        const JobLine &line = m_jobLines.at(i);
        // A row is shown only before the end, within the reserved rows and for a job that is
        // running. A hidden row keeps its old texts.
        const bool running = !m_batchFinished && i < m_jobLinesShown && i < p.running.size();
        if (running) {
            const JobProgress &job = p.running.at(i);
            const int jobPercent = std::clamp(job.percent, 0, 100);
            line.name->setText(jobDisplayName(job));
            line.name->setToolTip(job.input);
            line.bar->setValue(jobPercent);
            line.percent->setText(QString::number(jobPercent) + QLatin1Char('%'));
        }
        line.box->setVisible(running);
        anyRunning = anyRunning || running;
    }
    // The running caption shows only while at least one job row does.
    m_lblRunning->setVisible(anyRunning);
}

void ProgressWindow::finishBatchView() {
    if (!m_batchView)
        return;
    // Keeps the batch view but, through m_batchFinished, hides every job row and leaves the status
    // and caption to the caller.
    m_batchFinished = true;
    showBatchTexts();
}

void ProgressWindow::showSingleView() {
    if (m_batchView)
        setBatchView(false);
}

int ProgressWindow::visibleJobLines() const {
    return int(std::count_if(m_jobLines.cbegin(), m_jobLines.cend(), [](const JobLine &line) {
        // Counts the rows set visible, whether or not the window itself is shown.
        return line.box->isVisibleTo(line.box->parentWidget());
    }));
}

void ProgressWindow::setBatchView(bool on) {
    m_batchView = on;
    // Each switch starts clean: not finished, no rows reserved, and no hidden row keeping space.
    m_batchFinished = false;
    m_jobLinesShown = 0;
    for (QWidget *w : std::as_const(m_singleOnly))
        w->setVisible(!on);
    for (QWidget *w : std::as_const(m_batchOnly))
        w->setVisible(on);
    for (const JobLine &line : std::as_const(m_jobLines)) {
        QSizePolicy policy = line.box->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        line.box->setSizePolicy(policy);
        line.box->hide();
    }
    if (on) {
        fitHeight();
        return;
    }
    // The status keeps the batch's last words until the driver writes the next file's.
    setWindowTitle(appStrings.Progress.Caption);
    // Returns to the single view's measured height after the title is reset to the plain caption.
    setFixedHeight(m_singleHeight);
}

void ProgressWindow::fitHeight() {
    // The layout is recomputed with the current visibility before its size hint is read; otherwise
    // the height could reflect the previous set of rows.
    layout()->invalidate();
    layout()->activate();
    setFixedHeight(layout()->totalSizeHint().height());
}

void ProgressWindow::actAbortExecute() {
    // If a handler is set and returns true, nothing else happens and the window stays. Otherwise
    // the button becomes Close, closeCommandExecuted is emitted and the window hides.
    if (m_abortHandler && m_abortHandler())
        return;
    setAbortCaption(appStrings.Main.Close);
    Q_EMIT closeCommandExecuted();
    hide();
}

void ProgressWindow::closeEvent(QCloseEvent *event) {
    // With no batch running the driver does nothing and says so.
    if (m_abortHandler)
        m_abortHandler();
    event->accept();
    hide();
}

void ProgressWindow::keyPressEvent(QKeyEvent *event) {
    // Esc is swallowed so that QDialog's default handling, which rejects the dialog, never closes
    // this window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
