#pragma once
// The tray icon and its menu. Its two items call the window's handlers directly, so
// they work while a batch has disabled every action of the main window.

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a tray at all; without one the window minimises instead.
    static bool available();

    // Hidden until the window is first minimised to the tray; visible from then on.
    void show();
    bool isVisible() const;
    void setToolTip(const QString &hint);
    // A balloon message from the icon (the icon shows for it); clicking it emits messageClicked.
    void showMessage(const QString &title, const QString &text);

    QMenu *menu() const { return m_menu; }
    // The menu's texts in the current language.
    void setLang();

Q_SIGNALS:
    void showHideRequested(); // "Show/hide main window"
    void exitRequested();     // "Exit"
    void clicked();           // the icon itself
    void menuAboutToShow();
    void messageClicked();

private:
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_showHide = nullptr;
    QAction *m_exit = nullptr;
};
