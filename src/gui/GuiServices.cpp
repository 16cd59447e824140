/*
 * Puts the program's file dialogs, message boxes and the opening of files or links behind a
 * GuiServices object. guiServices() hands out the object installed with setGuiServices, or else a
 * function-local static one. setGuiServices returns the object it replaces so the caller can put
 * it back. ShowWarning, ShowError and ShowFFmpegNotExists all go through guiServices(), so an
 * installed object receives them as well.
 */
#include "gui/GuiServices.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {

GuiServices &realServices() {
    static GuiServices services;
    return services;
}

GuiServices *installed = nullptr;

void prepare(QFileDialog &dialog, const FileDialogRequest &request) {
    dialog.setDirectory(request.directory);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A file name is preselected only when one is given.
    if (!request.selectFile.isEmpty())
        dialog.selectFile(request.selectFile);
}

} // namespace

QString GuiServices::browseForFolder(QWidget *owner, const QString &startDir) {
    return QFileDialog::getExistingDirectory(owner, QString(), startDir);
}

QStringList GuiServices::openFileNames(QWidget *owner, const FileDialogRequest &request) {
    QFileDialog dialog(owner);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString GuiServices::openFileName(QWidget *owner, const FileDialogRequest &request) {
    QFileDialog dialog(owner);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled dialog or an empty selection gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString GuiServices::saveFileName(QWidget *owner, const FileDialogRequest &request) {
    QFileDialog dialog(owner);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void GuiServices::message(QWidget *owner, QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QStringLiteral("Sondrik"), text, QMessageBox::Ok, owner);
    // Kept on top so the box is not hidden behind windows that stay on top themselves, such as the
    // file-information window.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

bool GuiServices::openExternally(const QString &pathOrUrl) {
    // A string containing "://" is read as a URL with its own scheme; anything else, such as
    // "/home/u/a.mp4", is turned into a file URL.
    const QUrl url =
        pathOrUrl.contains(QLatin1String("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

GuiServices &guiServices() {
    return installed ? *installed : realServices();
}

GuiServices *setGuiServices(GuiServices *services) {
    GuiServices *previous = installed;
    installed = services;
    return previous;
}

void ShowWarning(QWidget *owner, const QString &text) {
    guiServices().message(owner, QMessageBox::Warning, text);
}

void ShowError(QWidget *owner, const QString &text) {
    guiServices().message(owner, QMessageBox::Critical, text);
}

void ShowFFmpegNotExists(QWidget *owner) {
    ShowWarning(owner, FFmpegNotExistsText());
}

// Turns a semicolon-separated pattern list into Qt's space-separated filter: ("Text",
// "*.txt;*.log") gives "Text (*.txt *.log)".
QString DialogFilter(const QString &description, const QString &patterns) {
    QString qtPatterns = patterns;
    qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
}
