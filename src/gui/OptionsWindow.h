#pragma once
// The options window: desktop shortcut, language, visual style and grid lines. Every change takes
// effect at once; OK only closes the window. Language, style and grid lines are saved with the
// other settings at exit; the shortcut is a file on the desktop.

#include "gui/LanguageAware.h"

#include <QDialog>

class MainWindow;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TFormOptions : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    // `main` must outlive the window; its action actShowOptions lends its key to actClose.
    explicit TFormOptions(MainWindow *main);

    void SetLang() override;
    // The lists, filled once: the languages of LangIniList and the listed visual styles.
    void InitCbLanguage();
    void InitCbVisualStyles();
    // The check boxes from what is there now: the shortcut on the desktop, the list's grid lines.
    void InitControls();

    // The executable a new shortcut launches; the running program unless a test sets another.
    void setShortcutTarget(const QString &path) { m_shortcutTarget = path; }

    QGroupBox *gbShortcuts;
    QCheckBox *chShortcutDesktop;
    QCheckBox *chShortcutStartMenu_;
    QGroupBox *gbLanguage;
    QComboBox *cbLanguage;
    QCheckBox *chGridLines;
    QLabel *lblVisualStyle;
    QComboBox *cbVisualStyles;
    QPushButton *btnOK;
    QAction *actEsc;
    QAction *actClose;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cbLanguageChange();
    void cbVisualStylesChange();
    void chGridLinesClick();
    void chShortcutDesktopClick();

    MainWindow *m_main;
    QString m_shortcutTarget;
};
