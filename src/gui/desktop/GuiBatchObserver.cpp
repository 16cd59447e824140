#include "gui/desktop/GuiBatchObserver.h"

#include "config/AppParams.h"
#include "engine/BatchProgressText.h"
#include "engine/OutputMonitor.h"
#include "gui/desktop/GuiServices.h"
#include "gui/windows/ErrorLogWindow.h"
#include "gui/windows/ProgressWindow.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

GuiBatchObserver::GuiBatchObserver(const AppParams &params, QWidget *mainWindow, ProgressWindow *progress,
                                   ErrorLogWindow *errors, MainWindowHooks hooks)
    : m_params(params), m_main(mainWindow), m_progress(progress), m_errors(errors),
      m_hooks(std::move(hooks)) {}

void GuiBatchObserver::setControlsEnabled(bool enabled) {
    // The controls go off when a batch starts: until it says otherwise it converts one file at a time.
    if (!enabled)
        m_progress->showSingleView();
    m_batchRuns = false;
    if (m_hooks.setControlsEnabled)
        m_hooks.setControlsEnabled(enabled);
}

void GuiBatchObserver::stopPreview() {
    if (m_hooks.stopPreview)
        m_hooks.stopPreview();
}

void GuiBatchObserver::showProgressWindow() {
    m_progress->show();
    m_progress->raise();
}

void GuiBatchObserver::hideProgressWindow() {
    m_progress->hide();
}

bool GuiBatchObserver::closeAfterConversion() const {
    return m_progress->closeAfterConversion();
}

void GuiBatchObserver::setAbortCaption(const QString &caption) {
    m_progress->setAbortCaption(caption);
}

void GuiBatchObserver::setProgressCaption(const QString &caption) {
    m_progress->setWindowTitle(caption);
}

void GuiBatchObserver::setApplicationTitle(const QString &title) {
    // The main window's title is what the task bar shows.
    if (m_main)
        m_main->setWindowTitle(title);
}

void GuiBatchObserver::setProgressBar(int percent) {
    m_progress->setProgress(percent);
}

void GuiBatchObserver::setProgressBarColor(Color color) {
    m_progress->setProgressBarColor(color);
}

void GuiBatchObserver::setStatus(const QString &text, Color color) {
    if (m_batchRuns)
        return;
    m_progress->setStatus(text, color);
}

void GuiBatchObserver::setInputFile(const QString &path) {
    m_progress->setInputFile(path);
}

void GuiBatchObserver::setOutputFile(const QString &path) {
    m_progress->setOutputFile(path);
}

void GuiBatchObserver::clearProgressDetails() {
    m_progress->clearProgressDetails();
}

void GuiBatchObserver::showProgress(const ProgressDisplay &display) {
    m_progress->showProgress(display);
    if (!display.skipped && display.percent > 0 && !m_progress->isBatchView())
        setApplicationTitle(display.appTitle);
}

void GuiBatchObserver::showBatchProgress(const BatchProgress &progress) {
    if (!m_batchRuns && m_progress->isBatchView())
        return; // a late report after the end: the title is the program's again
    m_batchRuns = true;
    m_progress->showBatchProgress(progress);
    setApplicationTitle(batchProgressAppTitle(progress));
}

void GuiBatchObserver::fileFinished(int row, const QString &input, const QString &output,
                                    const QString &status, uint32_t exitCode) {
    if (m_hooks.fileFinished)
        m_hooks.fileFinished(row, input, output, status, exitCode);
}

void GuiBatchObserver::batchFinished(const QString &summary, bool allWell) {
    // The progress window may close at the end of the batch; the main window's status line keeps it.
    m_batchRuns = false;
    m_progress->setStatus(summary, allWell ? m_params.colorOk : m_params.colorError);
    m_progress->finishBatchView();
    if (auto *main = qobject_cast<QMainWindow *>(m_main))
        main->statusBar()->showMessage(summary);
}

void GuiBatchObserver::errorLogChanged() {
    m_errors->refreshFromLog();
}

void GuiBatchObserver::setErrorLogCaption(const QString &caption) {
    m_errors->setWindowTitle(caption);
}

void GuiBatchObserver::showErrorLog(bool modal) {
    if (modal) {
        // Returns when the user has closed the window. A window already open without modality
        // would stay so: it is opened again.
        m_errors->hide();
        m_errors->exec();
        return;
    }
    m_errors->show();
    m_errors->raise();
}

void GuiBatchObserver::warning(const QString &message) {
    showWarning(m_main, message);
}

void GuiBatchObserver::hideWindows() {
    if (m_main)
        m_main->hide();
    m_progress->hide();
}

void GuiBatchObserver::closeApplication() {
    if (m_main)
        m_main->close();
}
