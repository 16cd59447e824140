#pragma once
// Which language the program speaks: the saved choice, or on a first run the one of the system,
// and a change the user asks for.

#include "config/AppParams.h"

#include <QLocale>
#include <QString>

// The language file named after a system language ("German.ini"); "English.ini" for a language
// without a file name of its own.
QString languageFileForSystemLanguage(QLocale::Language language);

// The start-up choice, after the settings file was checked: with `useSystemLanguage` the file of
// `systemLanguage` when it exists in langDir (languageIni then names it), otherwise the file the
// settings name. Rebuilds g_langIniList first and loads the choice over the English texts.
void initLang(AppParams &params, bool useSystemLanguage, QLocale::Language systemLanguage);

// English, then the file languageIni names over it (a missing or unreadable file leaves English).
void loadLanguage(const AppParams &params);

// The user picked `displayName` from g_langIniList: languageIni and the texts follow it. False, and
// nothing changed, when no listed language has that name.
bool changeLanguage(AppParams &params, const QString &displayName);

// Right to left when most texts of the table start in a right-to-left script.
Qt::LayoutDirection textDirectionOfStrings();
