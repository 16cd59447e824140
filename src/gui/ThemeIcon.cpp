/*
 * Both functions ask the desktop's icon theme first and return the application style's standard
 * icon when the theme yields a null icon.
 */
#include "gui/ThemeIcon.h"

#include <QApplication>
#include <QString>

QIcon ThemeIcon(const char *themeName, QStyle::StandardPixmap fallback) {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull())
        return themed;
    return QApplication::style()->standardIcon(fallback);
}

QIcon ApplicationIcon() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("audio-x-generic"));
    if (!themed.isNull())
        return themed;
    return QApplication::style()->standardIcon(QStyle::SP_MediaVolume);
}
