#pragma once
// The options window: desktop shortcut, language, visual style and grid lines. Every change takes
// effect at once; OK only closes the window. Language, style and grid lines are saved with the
// other settings at exit; the shortcut is a file on the desktop.

#include "gui/desktop/LanguageAware.h"

#include <QDialog>

class MainWindow;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class OptionsWindow : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    // `main` must outlive the window; its action actShowOptions lends its key to actClose.
    explicit OptionsWindow(MainWindow *main);

    void setLang() override;
    // The lists, filled once: the languages of g_langIniList and the listed visual styles.
    void initLanguageBox();
    void initStyleBox();
    // What the list of styles shows for the style `name`.
    static QString styleLabel(const QString &name);
    // The check boxes from what is there now: the shortcut on the desktop, the list's grid lines.
    void initControls();

    // The executable a new shortcut launches; the running program unless a test sets another.
    void setShortcutTarget(const QString &path) { m_shortcutTarget = path; }

    QGroupBox *m_gbShortcuts;
    QCheckBox *m_chShortcutDesktop;
    QCheckBox *m_chShortcutStartMenu;
    QGroupBox *m_gbLanguage;
    QComboBox *m_cbLanguage;
    QCheckBox *m_chGridLines;
    QLabel *m_lblVisualStyle;
    QComboBox *m_cbVisualStyles;
    QPushButton *m_btnOK;
    QAction *m_actEsc;
    QAction *m_actClose;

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
