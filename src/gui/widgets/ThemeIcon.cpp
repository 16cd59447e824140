#include "gui/widgets/ThemeIcon.h"

#include <QApplication>
#include <QString>

QIcon themeIcon(const char *themeName, QStyle::StandardPixmap fallback) {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull())
        return themed;
    return QApplication::style()->standardIcon(fallback);
}

// At file scope: the macro names the resource's registration function, which a static library
// would otherwise leave out of the program.
static void registerIconResources() {
    Q_INIT_RESOURCE(icons);
}

QIcon applicationIcon() {
    registerIconResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/sondrik-%1.png").arg(size), QSize(size, size));
    return icon;
}
