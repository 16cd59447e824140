// The main window's side of a batch: Convert, Save BAT file, the job list, and stopping the preview.

#include "gui/mainwindow/MainWindow.h"

#include "app/BatchSetUp.h"
#include "app/JobListExport.h"
#include "engine/BatchDriver.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/GuiServices.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "lang/AppStrings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>

namespace {

// A range that ends before it starts would fail every file: the user hears why, and nothing starts.
// Unattended runs are not asked anything; their files report the failure as before.
bool refuseEmptyRange(SettingsPanelGroup &panels, QWidget *owner, const RunParams &run) {
    const QString error = panels.m_additional->timeRangeError();
    if (error.isEmpty() || run.autoConvert)
        return false;
    panels.m_cpAdditional->setCollapsed(false);
    showError(owner, error);
    panels.ensureWidgetVisible(panels.m_additional);
    return true;
}

} // namespace

void MainWindow::actConvertExecute() {
    BatchDriver *batch = m_companions.batch;
    // One batch at a time: a command that slipped through while one runs does nothing.
    if (!batch || batch->isConverting())
        return;
    if (refuseEmptyRange(*m_settingsPanels, this, m_params.runParams)) {
        if (batch->saveBatMode())
            batch->setScriptMode(QString());
        return;
    }
    BatchOutputOptions options = outputOptions();
    // Powering the computer off is confirmed once per batch, while the user is still there; the
    // command line's automatic runs are unattended by design and are not asked.
    if (options.afterConversion == 2 && !batch->saveBatMode() && !m_params.runParams.autoConvert &&
        !guiServices().question(this, messageText(appStrings.Main.ConfirmShutDown))) {
        options.afterConversion = 0;
        m_settingsPanels->m_additional->setAfterConversion(0);
    }
    setUpBatchDriver(*batch, encoderSettings(), options);
    if (batch->saveBatMode())
        statusBar()->showMessage(appStrings.Main.WritingScript);
    else
        statusBar()->clearMessage();
    batch->start();
}

void MainWindow::batchEnded(BatchDriver::Outcome outcome) {
    m_lastOutcome = outcome;
    // Script mode ends with the run, however the run ends.
    if (m_companions.batch && m_companions.batch->saveBatMode()) {
        m_companions.batch->setScriptMode(QString());
        statusBar()->clearMessage();
    }
    scrollSettingsToTop();
    if (m_closeAfterBatch) {
        m_closeAfterBatch = false;
        close();
    }
}

void MainWindow::actSaveBATExecute() {
    BatchDriver *batch = m_companions.batch;
    if (!batch || batch->isConverting() || refuseEmptyRange(*m_settingsPanels, this, m_params.runParams))
        return;
    // Here a shell script is what runs; a name ending in ".bat" still gets the Windows form.
    const FileDialogRequest request{
        dialogStartDir({m_saveBatDialogDir, m_openDialogDir}),
        dialogFilter(appStrings.Main.dlgSaveSH_Filter, QStringLiteral("*.sh")) + QStringLiteral(";;") +
            dialogFilter(appStrings.Main.dlgSaveBAT_Filter, QStringLiteral("*.bat")),
        QStringLiteral("sh")};
    const QString file = guiServices().saveFileName(this, request);
    if (file.isEmpty())
        return;
    m_saveBatDialogDir = QFileInfo(file).absolutePath();
    batch->setScriptMode(file);
    actConvertExecute();
}

void MainWindow::actSaveJobListExecute() {
    if (refuseEmptyRange(*m_settingsPanels, this, m_params.runParams))
        return;
    const FileDialogRequest request{
        dialogStartDir({m_saveJobListDialogDir, m_saveBatDialogDir, m_openDialogDir}),
        dialogFilter(appStrings.Main.dlgSaveJobList_Filter, QStringLiteral("*.txt")), QStringLiteral("txt")};
    const QString file = guiServices().saveFileName(this, request);
    if (file.isEmpty())
        return;
    m_saveJobListDialogDir = QFileInfo(file).absolutePath();
    JobListRequest job;
    job.listFile = file;
    job.program = QCoreApplication::applicationFilePath();
    job.encoder = encoderSettings();
    job.outputOptions = outputOptions();
    job.run = m_params.runParams;
    const JobListResult result = saveJobList(job, *m_files);
    // The files a line could not carry are named either way: the list is not the whole batch.
    QString leftOut = result.leftOut.join(QLatin1Char('\n'));
    if (!result.written)
        showError(this, leftOut.isEmpty() ? result.error : result.error + QStringLiteral("\n\n") + leftOut);
    else if (!leftOut.isEmpty())
        showWarning(this, leftOut);
}

void MainWindow::actPlayExecute() {
    actPlayFromExecute(-1);
}

void MainWindow::actPlayFromExecute(int startPercent) {
    if (!m_companions.play)
        return;
    closePreview();
    if (m_files->count() > 0 && m_listView->selectedRow() < 0)
        m_listView->selectRow(0);
    const int row = m_listView->selectedRow();
    if (row < 0)
        return;
    m_companions.play(m_files->filePath(row), startPercent);
}

void MainWindow::closePreview() {
    if (m_companions.closePreview)
        m_companions.closePreview();
}

void MainWindow::setLangOfStatusLine() {
    // The summary of the last batch is rebuilt from its counts, so it follows a language change.
    const BatchDriver *batch = m_companions.batch;
    if (!batch || batch->isConverting() || statusBar()->currentMessage().isEmpty())
        return;
    if (m_lastOutcome != BatchDriver::Outcome::Finished && m_lastOutcome != BatchDriver::Outcome::Aborted)
        return;
    const QString summary = batchSummaryText(appStrings.Main.BatchSummary, batch->convertedCount(),
                                             batch->errorCount(), batch->skippedCount());
    statusBar()->showMessage(m_lastOutcome == BatchDriver::Outcome::Aborted
                                 ? appStrings.Main.BatchSummaryAborted.arg(summary)
                                 : summary);
}
