#pragma once
// The desktop's modal dialogs, message boxes and shell hand-offs, behind one interface so that tests
// answer them instead of a user (a modal dialog would stop an unattended test run).

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// A file dialog's choices. `filter` is in Qt's form ("Description (*.ext)"); `defaultSuffix` is added
// to a typed name without an extension.
struct FileDialogRequest {
    QString directory;
    QString filter;
    QString defaultSuffix;
    QString selectFile = {}; // a name proposed in the dialog, empty for none
};

class GuiServices {
public:
    virtual ~GuiServices() = default;
    // The folder picker (no title); empty when cancelled.
    virtual QString browseForFolder(QWidget *owner, const QString &startDir);
    // Multi-select open dialog; empty when cancelled.
    virtual QStringList openFileNames(QWidget *owner, const FileDialogRequest &request);
    virtual QString openFileName(QWidget *owner, const FileDialogRequest &request);
    // Asks before replacing an existing file.
    virtual QString saveFileName(QWidget *owner, const FileDialogRequest &request);
    // A modal box titled "Sondrik", kept on top of other windows.
    virtual void message(QWidget *owner, QMessageBox::Icon icon, const QString &text);
    // The same box with Yes and No; true for Yes.
    virtual bool question(QWidget *owner, const QString &text);
    // Hands a folder, file or web address to the desktop's default program. False when no program
    // took it; `reason` then says why, in the handler's own words where it gave any.
    virtual bool openExternally(const QString &pathOrUrl, QString *reason = nullptr);
};

// The services in use; the real ones unless others were installed.
GuiServices &guiServices();
// Installs `services` (not owned; nullptr puts the real ones back) and returns the ones it replaces.
GuiServices *setGuiServices(GuiServices *services);

class ScopedGuiServices {
public:
    explicit ScopedGuiServices(GuiServices *services) : m_previous(setGuiServices(services)) {}
    ~ScopedGuiServices() { setGuiServices(m_previous); }
    ScopedGuiServices(const ScopedGuiServices &) = delete;
    ScopedGuiServices &operator=(const ScopedGuiServices &) = delete;

private:
    GuiServices *m_previous;
};

// Shorthands for the message boxes of the program.
void showWarning(QWidget *owner, const QString &text);
void showError(QWidget *owner, const QString &text);
// Tells the user that the desktop's opener failed on `pathOrUrl`, in its own words.
void openFailed(const QString &pathOrUrl, const QString &reason);
// Opens a folder, file or web address; when nothing can open it, says so in a message box.
void openOrExplain(QWidget *owner, const QString &pathOrUrl);
// Where a file dialog starts: the first of `candidates` that is an existing directory, else the home
// folder (the program's own folder is seldom where the user keeps files, and may not be writable).
QString dialogStartDir(const QStringList &candidates);
// The "FFmpeg not found" warning in the current language.
void showFFmpegNotExists(QWidget *owner);

// A file-dialog filter from a description of the string table and its patterns ("*.a;*.b"). A
// description that already names patterns in brackets keeps them visible; Qt uses the last group.
QString dialogFilter(const QString &description, const QString &patterns);
