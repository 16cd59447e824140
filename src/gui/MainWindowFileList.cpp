// The main window's file-list commands: adding, dropping, removing, checking, list files.

#include "gui/MainWindow.h"

#include "filelist/FileListModel.h"
#include "filelist/MediaFileTypes.h"
#include "gui/FileListView.h"
#include "gui/GuiServices.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Lets the window paint on every fourth directory of a folder search; the search always goes on.
FileListModel::ContinueCallback keepWindowLive() {
    // The counter lives in the returned callback, so each search starts from zero: calls 4, 8 and
    // 12 process pending events, and the rest return at once.
    return [calls = 0]() mutable {
        if (++calls % 4 == 0)
            QCoreApplication::processEvents();
        return true;
    };
}

} // namespace

QString MainWindow::mediaOpenFilter() const {
    return mediaFileDialogFilter(AppStrings.Main.dlgOpen_Filter1, AppParams.AcceptAllMediaFiles);
}

void MainWindow::AddToList(const QString &fileName) {
    // The open-dialog folder follows only a file the model accepted; the controls refresh either
    // way.
    if (m_files->AddToList(fileName)) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    InitControls();
}

void MainWindow::LoadFileList(const QString &listFile) {
    QString error;
    const bool ok = m_files->LoadFileList(listFile, &error);
    // Rows loaded before an error stay in the list and still move the dialog folder; the error is
    // shown after the refresh.
    if (m_files->count() > 0 && !m_files->lastFileDirectory().isEmpty()) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    InitControls();
    if (!ok)
        ShowError(this, error);
}

void MainWindow::dropPaths(const QStringList &paths) {
    QString error;
    const bool ok =
        m_files->addDroppedPaths(paths, AppParams.DragAcceptDirectories, keepWindowLive(), &error);
    // The list is renumbered after every drop, even one that reported an error.
    m_files->RenumLv();
    if (!m_files->lastFileDirectory().isEmpty()) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    InitControls();
    if (!ok)
        ShowError(this, error);
}

void MainWindow::actAddFilesExecute() {
    FileDialogRequest request;
    request.directory = DialogStartDir({m_openDialogDir});
    request.filter = mediaOpenFilter();
    // Each file goes through AddToList, so the dialog folder ends at the last accepted file; a
    // cancelled dialog yields no files, and only the refresh runs.
    for (const QString &file : guiServices().openFileNames(this, request))
        AddToList(file);
    InitControls();
}

void MainWindow::actAddFolderExecute() {
    // The folder dialog is offered the last added folder first, then the open-dialog folder.
    const QString start = DialogStartDir({m_files->lastAddedFolder(), m_openDialogDir});
    const QString folder = guiServices().browseForFolder(nullptr, start);
    if (folder.isEmpty())
        return;
    m_files->addFolder(folder, keepWindowLive());
    if (!m_files->lastFileDirectory().isEmpty()) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    InitControls();
}

void MainWindow::actRemoveCheckedExecute() {
    m_files->removeChecked();
    InitControls();
}

void MainWindow::actRemoveSelectedExecute() {
    // Removes every selected row, not only the current one.
    m_files->removeRowsAt(lv->selectedRows());
    InitControls();
}

void MainWindow::actCheckAllExecute() {
    m_files->checkAll();
    InitControls();
}

void MainWindow::actInvertSelectionExecute() {
    m_files->invertChecks();
    InitControls();
}

void MainWindow::actLoadFileListExecute() {
    const FileDialogRequest request{
        DialogStartDir({m_fileListDialogDir, m_openDialogDir}),
        DialogFilter(AppStrings.Main.dlgOpenFileList_Filter, QStringLiteral("*.lst")), QStringLiteral("lst")};
    const QString file = guiServices().openFileName(this, request);
    if (file.isEmpty())
        return;
    // Load and save share one remembered folder for list files, taken from the chosen file.
    m_fileListDialogDir = QFileInfo(file).absolutePath();
    LoadFileList(file);
}

void MainWindow::actSaveFileListExecute() {
    const FileDialogRequest request{
        DialogStartDir({m_fileListDialogDir, m_openDialogDir}),
        DialogFilter(AppStrings.Main.dlgSaveFileList_Filter, QStringLiteral("*.lst")), QStringLiteral("lst")};
    const QString file = guiServices().saveFileName(this, request);
    if (file.isEmpty())
        return;
    m_fileListDialogDir = QFileInfo(file).absolutePath();
    QString error;
    // Saving leaves the list and the controls untouched; only a failure is shown.
    if (!m_files->saveFileList(file, &error))
        ShowError(this, error);
}

void MainWindow::actExploreDirectoryExecute() {
    const int row = lv->selectedRow();
    // Nothing happens when no row is selected.
    if (row < 0)
        return;
    OpenOrExplain(this, m_files->rec(row).Directory);
}
