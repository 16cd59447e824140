/*
 * Builds the tray icon with a two-item menu and turns the menu's actions and the icon's activation
 * into signals of this object. The item texts come from setLang, which the constructor calls once
 * and which is called again on each language change. The icon is a child of this object, while the
 * menu has no parent and is deleted in the destructor.
 */
#include "gui/desktop/TrayIcon.h"

#include "gui/widgets/ThemeIcon.h"
#include "lang/AppStrings.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject *parent) : QObject(parent) {
    // A QMenu takes only a QWidget parent and this object is a QObject, hence the explicit delete
    // in the destructor.
    m_menu = new QMenu;
    QAction *showHide = m_showHide = m_menu->addAction(QString());
    m_menu->addSeparator();
    QAction *exit = m_exit = m_menu->addAction(QString());
    // The actions are created with empty text and filled here, so they use the same code path as a
    // later language change.
    setLang();
    connect(showHide, &QAction::triggered, this, &TrayIcon::showHideRequested);
    connect(exit, &QAction::triggered, this, &TrayIcon::exitRequested);
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::menuAboutToShow);

    m_icon = new QSystemTrayIcon(applicationIcon(), this);
    m_icon->setToolTip(QStringLiteral("Sondrik"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single or double click emits clicked; a context or middle click does not.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT clicked();
    });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::messageClicked);
}

TrayIcon::~TrayIcon() {
    delete m_menu;
}

bool TrayIcon::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show() {
    m_icon->show();
}

bool TrayIcon::isVisible() const {
    return m_icon->isVisible();
}

void TrayIcon::setToolTip(const QString &hint) {
    m_icon->setToolTip(hint);
}

void TrayIcon::showMessage(const QString &title, const QString &text) {
    // The icon is made visible first, so the balloon has an icon to come from even before any
    // minimise.
    m_icon->show();
    m_icon->showMessage(title, text, QSystemTrayIcon::Information);
}

void TrayIcon::setLang() {
    m_showHide->setText(appStrings.Main.trayShowHide);
    m_exit->setText(appStrings.Main.actExit);
}
