#pragma once
// The end of a batch the user is not watching: a desktop notification with the summary, through the
// freedesktop notification service, or the tray icon's message where there is no such service.
// Clicking it brings the window back.

#include <QObject>
#include <QString>

class QWidget;
class TrayIcon;

class BatchEndNotice : public QObject {
    Q_OBJECT
public:
    enum class Channel { None, NotificationService, TrayMessage };

    // Which way a notice goes: the service when the session bus has it, else the tray when the
    // desktop has one, else none.
    static Channel chooseChannel(bool serviceRegistered, bool trayAvailable);

    BatchEndNotice(QWidget *window, TrayIcon *tray, QObject *parent = nullptr);

    // Tells the user `summary` unless the window is active (the user sees it there). Returns the way
    // it went.
    Channel notify(const QString &summary);
    // The channel of this desktop now.
    Channel channel() const;

Q_SIGNALS:
    // The user clicked the notice.
    void showRequested();

private Q_SLOTS:
    // The service's signal, for every notice on the desktop: only a click on ours counts.
    void actionInvoked(uint id, const QString &key);

private:
    QWidget *m_window;
    TrayIcon *m_tray;
    uint m_lastId = 0;
    bool m_listening = false;
};
