/*
 * Sends a batch-end summary either as a Notify call to the freedesktop notification service on the
 * session bus or as a tray message, choosing anew for each notice. On the service path it
 * subscribes once to ActionInvoked and keeps the id the service returned, so only a click on the
 * latest notice emits showRequested; tray message clicks are forwarded directly.
 */
#include "gui/desktop/BatchEndNotice.h"

#include "gui/desktop/TrayIcon.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QWidget>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

bool serviceRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // No session bus, or no bus interface, counts as no service.
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kService).value();
}

} // namespace

// The service wins over the tray: registered with a tray gives NotificationService; neither gives
// None.
BatchEndNotice::Channel BatchEndNotice::chooseChannel(bool registered, bool trayAvailable) {
    if (registered)
        return Channel::NotificationService;
    return trayAvailable ? Channel::TrayMessage : Channel::None;
}

BatchEndNotice::BatchEndNotice(QWidget *window, TrayIcon *tray, QObject *parent)
    : QObject(parent), m_window(window), m_tray(tray) {
    if (m_tray)
        connect(m_tray, &TrayIcon::messageClicked, this, &BatchEndNotice::showRequested);
}

BatchEndNotice::Channel BatchEndNotice::channel() const {
    return chooseChannel(serviceRegistered(), m_tray && TrayIcon::available());
}

BatchEndNotice::Channel BatchEndNotice::notify(const QString &summary) {
    // An active, visible window gets no notice, and the caller learns None.
    if (m_window && m_window->isVisible() && m_window->isActiveWindow())
        return Channel::None;
    const Channel way = channel();
    const QString title = QCoreApplication::applicationName();
    if (way == Channel::TrayMessage) {
        m_tray->showMessage(title, summary);
    } else if (way == Channel::NotificationService) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // A failed subscription leaves m_listening false, so the next notice tries again.
        if (!m_listening) {
            m_listening = bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                                      SLOT(actionInvoked(uint, QString)));
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // The default action is what a click on the notice does.
        call << title << m_lastId << QStringLiteral("sondrik") << title << summary
             << QStringList{QStringLiteral("default"), title} << QVariantMap() << int(-1);
        // The call runs asynchronously; a valid reply stores the new id, and the watcher deletes
        // itself.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isValid())
                m_lastId = reply.value();
            w->deleteLater();
        });
    }
    return way;
}

void BatchEndNotice::actionInvoked(uint id, const QString &key) {
    if (id == m_lastId && key == QLatin1String("default"))
        Q_EMIT showRequested();
}
