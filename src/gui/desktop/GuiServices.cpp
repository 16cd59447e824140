/*
 * Implements the desktop's file dialogs, message boxes and external opening behind the virtual
 * GuiServices, together with free helpers that reach them through guiServices(), so whichever
 * object setGuiServices installed answers in place of the real one. The three file dialogs share
 * prepare() for the folder, filter, suffix and proposed name, and differ only in file mode and
 * accept mode. openExternally checks that a local path exists, then runs xdg-open as a child
 * process whose later failure is reported through openFailed; without xdg-open it falls back to
 * QDesktopServices. openOrExplain records its owner in g_openOwner so that such late failures
 * appear over the same window.
 */
#include "gui/desktop/GuiServices.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A function-local static, so the real services are built on first use only.
GuiServices &realServices() {
    static GuiServices services;
    return services;
}

// Not owned; null means the real services answer. It changes only through setGuiServices.
GuiServices *installed = nullptr;

void prepare(QFileDialog &dialog, const FileDialogRequest &request) {
    dialog.setDirectory(request.directory);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Only a non-empty name is passed on, so the dialog keeps its own selection otherwise.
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
    // Cancelling or closing the dialog yields an empty list rather than whatever was selected.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString GuiServices::openFileName(QWidget *owner, const FileDialogRequest &request) {
    QFileDialog dialog(owner);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The emptiness check keeps constFirst from running on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString GuiServices::saveFileName(QWidget *owner, const FileDialogRequest &request) {
    QFileDialog dialog(owner);
    prepare(dialog, request);
    dialog.setFileMode(QFileDialog::AnyFile);
    // AnyFile together with AcceptSave lets the user type a name that does not exist yet.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void GuiServices::message(QWidget *owner, QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QStringLiteral("Sondrik"), text, QMessageBox::Ok, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

bool GuiServices::question(QWidget *owner, const QString &text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Sondrik"), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    // No is the default button, so pressing Enter alone never answers Yes.
    box.setDefaultButton(QMessageBox::No);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box.exec() == QMessageBox::Yes;
}

bool GuiServices::openExternally(const QString &pathOrUrl, QString *reason) {
    const bool web = pathOrUrl.contains(QLatin1String("://"));
    if (!web && !QFileInfo::exists(pathOrUrl)) {
        if (reason)
            *reason = appStrings.Main.OpenFailedMissing;
        return false;
    }
    // fromLocalFile turns a path with spaces or other special characters into a valid file URL.
    const QUrl url = web ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // No desktop opener: the platform's own services are the last chance.
        if (QDesktopServices::openUrl(url))
            return true;
        if (reason)
            *reason = appStrings.Main.OpenFailedNoOpener;
        return false;
    }
    // xdg-open may stay until the program it started ends; its verdict comes back when it exits. An
    // opener still running has found its program.
    auto *process = new QProcess(qApp);
    // Merged channels let the one readAll in the finished handler collect both the output text and
    // the error text as the reason.
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(
        process, &QProcess::finished, process, [process, pathOrUrl](int code, QProcess::ExitStatus) {
            const QString said = QString::fromLocal8Bit(process->readAll()).trimmed();
            // The process was parented to qApp so that it outlives this call. It is deleted here
            // once it has finished.
            process->deleteLater();
            if (code == 0)
                return;
            // The opener's own words are preferred. When it printed nothing, for example exiting
            // with code 4, the string table's exit-code text is filled with 4.
            openFailed(pathOrUrl, said.isEmpty() ? appStrings.Main.OpenFailedExitCode.arg(code) : said);
        });
    // Web addresses are passed fully encoded; local paths are passed as given, not as file URLs.
    process->start(opener, {web ? url.toString(QUrl::FullyEncoded) : pathOrUrl});
    // Only the launch is awaited. True means the opener started, and its later verdict arrives
    // through the finished handler.
    if (!process->waitForStarted()) {
        if (reason)
            *reason = process->errorString();
        process->deleteLater();
        return false;
    }
    return true;
}

GuiServices &guiServices() {
    return installed ? *installed : realServices();
}

GuiServices *setGuiServices(GuiServices *services) {
    // The previous value is returned so that a caller such as ScopedGuiServices can put it back.
    GuiServices *previous = installed;
    installed = services;
    return previous;
}

namespace {

// A weak pointer: if the window is destroyed before the opener reports, the warning gets a null
// owner instead of a dangling one.
QPointer<QWidget> g_openOwner;

QString openFailedText(const QString &pathOrUrl, const QString &reason) {
    return messageText(appStrings.Main.OpenFailed).arg(pathOrUrl, reason);
}

} // namespace

void openFailed(const QString &pathOrUrl, const QString &reason) {
    // Reached asynchronously from the opener's finished handler, after openOrExplain has already
    // returned.
    showWarning(g_openOwner, openFailedText(pathOrUrl, reason));
}

void openOrExplain(QWidget *owner, const QString &pathOrUrl) {
    // The owner is stored before the call, so a failure reported later by the finished handler is
    // shown over this window.
    g_openOwner = owner;
    QString reason;
    if (!guiServices().openExternally(pathOrUrl, &reason))
        showWarning(owner, openFailedText(pathOrUrl, reason));
}

QString dialogStartDir(const QStringList &candidates) {
    // The first existing directory in list order wins; empty entries are skipped without a disk
    // check.
    for (const QString &dir : candidates) {
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::homePath();
}

void showWarning(QWidget *owner, const QString &text) {
    guiServices().message(owner, QMessageBox::Warning, text);
}

void showError(QWidget *owner, const QString &text) {
    guiServices().message(owner, QMessageBox::Critical, text);
}

void showFFmpegNotExists(QWidget *owner) {
    showWarning(owner, ffmpegNotExistsText());
}

QString dialogFilter(const QString &description, const QString &patterns) {
    QString qtPatterns = patterns;
    // Qt separates patterns with spaces. For example, ("Video", "*.mp4;*.mkv") gives "Video (*.mp4
    // *.mkv)".
    qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
}
