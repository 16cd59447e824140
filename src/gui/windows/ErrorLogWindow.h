#pragma once
// The error-log window: the entries of failed files in an editable text box, with Clear log,
// Save log... and Close. The log itself lives in the core ErrorLog; the box shows it and may be
// edited, and saving writes what the box holds.

#include "gui/desktop/LanguageAware.h"

#include <QDialog>

#include <functional>

class ErrorLog;
class QAction;
class QPlainTextEdit;
class QPushButton;

class ErrorLogWindow : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    static QString defaultLogFileName() { return QStringLiteral("Sondrik_Errors.log"); }

    // `log` is not owned and must outlive the window.
    explicit ErrorLogWindow(ErrorLog *log, QWidget *owner = nullptr);

    void setLang() override;
    // The box again from the log: after entries were added and after the log was cleared.
    void refreshFromLog();

    // Writes the box's lines to `path`, each followed by CR LF, replacing the file as a whole. A
    // failure is shown in a message box and leaves the file and the log as they were.
    bool saveLogTo(const QString &path);

    // How Save log... asks for the file; an empty result means cancelled. Tests put their own here.
    using SaveFileChooser =
        std::function<QString(QWidget *parent, const QString &initialPath, const QString &filter)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseFile = std::move(chooser); }

    QPlainTextEdit *m_me;
    QAction *m_actClearLog;
    QAction *m_actSaveLog;
    QAction *m_actClose;
    QAction *m_actEsc;
    QPushButton *m_btnClearLog;
    QPushButton *m_btnSaveLog;
    QPushButton *m_btnClose;

public Q_SLOTS:
    void actClearLogExecute();
    void actSaveLogExecute();

private:
    ErrorLog *m_log;
    SaveFileChooser m_chooseFile;
    QString m_lastSaveDir; // where the log was saved last; the next save starts there
};
