#pragma once
// The command-line window: the FFmpeg command that converting the selected file would run, in a
// read-only text box the user can copy from. The main window fills it; Esc and the close box hide it.

#include <QDialog>

class QAction;
class QLabel;
class QPlainTextEdit;

class CmdLineWindow : public QDialog {
    Q_OBJECT
public:
    explicit CmdLineWindow(QWidget *owner = nullptr);

    void setLang();
    // The command, and under it why the file could not be probed (hidden when empty).
    void showCommand(const QString &text, const QString &problem = QString());
    QString commandText() const;
    QString problem() const;

    QPlainTextEdit *m_me;
    QLabel *m_lblProblem;
    QAction *m_actEsc;
};
