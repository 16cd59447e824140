// The main window's file-list commands: adding, dropping, removing, checking, list files.

#include "gui/mainwindow/MainWindow.h"

#include "filelist/FileListModel.h"
#include "filelist/MediaFileTypes.h"
#include "gui/desktop/GuiServices.h"
#include "gui/mainwindow/FileListView.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>

#include <algorithm>

namespace {

// Lets the window paint on every fourth directory of a folder search; the search always goes on.
FileListModel::ContinueCallback keepWindowLive() {
    // The counter sits in the lambda's own capture, so each callback that keepWindowLive hands out
    // counts from zero on its own. It must be mutable to change that capture. Calls 4, 8, 12 and
    // so on process events, and returning true on every call means the search is never cancelled
    // from here.
    return [calls = 0]() mutable {
        if (++calls % 4 == 0)
            QCoreApplication::processEvents();
        return true;
    };
}

} // namespace

// The filter is rebuilt from the language strings on each call, so a dialog opened after a
// language change shows the new wording; acceptAllMediaFiles from the parameters is passed through
// unchanged.
QString MainWindow::mediaOpenFilter() const {
    return mediaFileDialogFilter(appStrings.Main.dlgOpen_Filter1, m_params.acceptAllMediaFiles);
}

// Above this many rows, Remove checked asks first.
constexpr int kRemoveWithoutAsking = 5;

// The open dialog's directory moves only when the model reports the file as added, but
// initControls runs either way so the controls match the list.
void MainWindow::addToList(const QString &fileName) {
    if (m_files->addToList(fileName)) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    initControls();
}

// Only a positive count touches the status bar; with none skipped, whatever message it shows
// stays.
void MainWindow::tellDuplicatesSkipped() {
    const int skipped = m_files->takeDuplicatesSkipped();
    if (skipped > 0)
        statusBar()->showMessage(appStrings.Main.DuplicatesSkipped.arg(skipped));
}

void MainWindow::loadFileList(const QString &listFile) {
    QString error;
    const bool ok = m_files->loadFileList(listFile, &error);
    // The directory is taken only when the list left rows and the model knows a directory, so
    // loading an empty or unreadable list keeps the dialog where it was.
    if (m_files->count() > 0 && !m_files->lastFileDirectory().isEmpty()) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    initControls();
    tellDuplicatesSkipped();
    // The error box comes last, after the rows and the duplicate notice are already shown, so a
    // partly read list is visible behind it.
    if (!ok)
        showError(this, error);
}

void MainWindow::dropPaths(const QStringList &paths) {
    QString error;
    // Folders among the dropped paths are accepted only as dragAcceptDirectories says. Rows are
    // renumbered after the add, and the error box comes before the skipped-folder warning.
    const bool ok = m_files->addDroppedPaths(paths, m_params.dragAcceptDirectories, keepWindowLive(), &error);
    m_files->renumberRows();
    if (!m_files->lastFileDirectory().isEmpty()) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    initControls();
    tellDuplicatesSkipped();
    if (!ok)
        showError(this, error);
    warnAboutSkippedFolders();
}

void MainWindow::actAddFilesExecute() {
    FileDialogRequest request;
    request.directory = dialogStartDir({m_openDialogDir});
    request.filter = mediaOpenFilter();
    // The dialog returns the files in no useful order; chapters t2 and t10 must follow t1.
    QStringList files = guiServices().openFileNames(this, request);
    // stable_sort keeps names that compare equal in the order the dialog gave them.
    std::stable_sort(files.begin(), files.end(),
                     [](const QString &a, const QString &b) { return naturalCompare(a, b) < 0; });
    // A cancelled dialog gives an empty list, so nothing is added and the directory stays as it
    // was.
    if (m_files->addFiles(files) > 0)
        m_openDialogDir = m_files->lastFileDirectory();
    initControls();
    tellDuplicatesSkipped();
}

void MainWindow::actAddFolderExecute() {
    // The folder browser starts at the last folder added, and falls back to the open dialog's
    // directory.
    const QString start = dialogStartDir({m_files->lastAddedFolder(), m_openDialogDir});
    const QString folder = guiServices().browseForFolder(nullptr, start);
    if (folder.isEmpty())
        return;
    // The result of addFolder is not read; duplicates and skipped folders are reported below from
    // the model's own records.
    m_files->addFolder(folder, keepWindowLive());
    if (!m_files->lastFileDirectory().isEmpty()) {
        m_openDialogDir = m_files->lastFileDirectory();
    }
    initControls();
    tellDuplicatesSkipped();
    warnAboutSkippedFolders();
}

void MainWindow::warnAboutSkippedFolders() {
    const QString text = skippedFoldersText(m_files->lastSearchSkipped());
    // An empty text means nothing was skipped, and then no warning appears.
    if (!text.isEmpty())
        showWarning(this, text);
}

void MainWindow::actRemoveCheckedExecute() {
    const int checked = m_files->getCheckedCount(true);
    // With the limit of 5, five checked rows go at once and six ask first; declining removes
    // nothing.
    if (checked > kRemoveWithoutAsking &&
        !guiServices().question(this, appStrings.Main.ConfirmRemoveChecked.arg(checked)))
        return;
    m_files->removeChecked();
    initControls();
}

void MainWindow::actClearListExecute() {
    // Clearing is refused while a batch runs.
    if (isConverting())
        return;
    m_files->clearList();
    initControls();
}

void MainWindow::actRemoveSelectedExecute() {
    m_files->removeRowsAt(m_listView->selectedRows());
    initControls();
}

void MainWindow::actCheckAllExecute() {
    m_files->checkAll();
    initControls();
}

void MainWindow::actInvertSelectionExecute() {
    m_files->invertChecks();
    initControls();
}

void MainWindow::actLoadFileListExecute() {
    const FileDialogRequest request{
        dialogStartDir({m_fileListDialogDir, m_openDialogDir}),
        dialogFilter(appStrings.Main.dlgOpenFileList_Filter, QStringLiteral("*.lst")), QStringLiteral("lst")};
    const QString file = guiServices().openFileName(this, request);
    if (file.isEmpty())
        return;
    // The directory is remembered before the load, so even a list that fails to load moves the
    // next dialog there.
    m_fileListDialogDir = QFileInfo(file).absolutePath();
    loadFileList(file);
}

void MainWindow::actSaveFileListExecute() {
    const FileDialogRequest request{
        dialogStartDir({m_fileListDialogDir, m_openDialogDir}),
        dialogFilter(appStrings.Main.dlgSaveFileList_Filter, QStringLiteral("*.lst")), QStringLiteral("lst")};
    const QString file = guiServices().saveFileName(this, request);
    if (file.isEmpty())
        return;
    // The directory is remembered even if the save below fails.
    m_fileListDialogDir = QFileInfo(file).absolutePath();
    QString error;
    if (!m_files->saveFileList(file, &error))
        showError(this, error);
}

void MainWindow::actExploreDirectoryExecute() {
    const int row = m_listView->selectedRow();
    // Without a selected row nothing opens; otherwise the row's directory goes to openOrExplain.
    if (row < 0)
        return;
    openOrExplain(this, m_files->rec(row).directory);
}
