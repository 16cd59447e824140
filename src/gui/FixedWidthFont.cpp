/*
 * Picks a fixed-pitch font at the requested size, starting from the system's fixed font and
 * falling back to the first public fixed-pitch family.
 */
#include "gui/FixedWidthFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QFont FixedWidthFont(int pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    // QFontInfo reports the font actually matched, not the one asked for.
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    return font;
}
