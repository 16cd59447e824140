#include "config/BuildInfo.h"

#include <QLocale>

QString programVersion() {
    return QStringLiteral(SONDRIK_VERSION);
}

QDate buildDate() {
    // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day, in English.
    const QString text = QString::fromLatin1(__DATE__).simplified();
    return QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
}
