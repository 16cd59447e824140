#pragma once
// Icons from the desktop's icon theme, with a style icon where the theme has none, so no button is
// ever left blank.

#include <QIcon>
#include <QStyle>

QIcon ThemeIcon(const char *themeName, QStyle::StandardPixmap fallback);
// The program's own icon: the theme's audio icon, else a style icon.
QIcon ApplicationIcon();
