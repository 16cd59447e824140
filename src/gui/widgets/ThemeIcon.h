#pragma once
// Icons from the desktop's icon theme, with a style icon where the theme has none, so no button is
// ever left blank.

#include <QIcon>
#include <QStyle>

QIcon themeIcon(const char *themeName, QStyle::StandardPixmap fallback);
// The program's own icon, built into the program so a portable copy shows it too.
QIcon applicationIcon();
