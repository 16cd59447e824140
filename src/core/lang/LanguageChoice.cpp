/*
 * Decides which language file is loaded into appStrings at start-up, on a reload and on a user's
 * pick. Files are found by short name across the shipped folder and, for an installed program with
 * a user data folder, further user folders; the last folder holding the file wins. The same folder
 * list feeds g_langIniList. Every load goes through loadFile, which skips anything that is not a
 * plain file under the size cap. loadLanguage and changeLanguage reset to English first, so keys a
 * file lacks stay English, while initLang loads over whatever appStrings already holds.
 */
#include "lang/LanguageChoice.h"

#include "config/AppLocations.h"
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"
#include "util/FileUtils.h"
#include "util/IniFile.h"

#include <QFileInfo>

#include <utility>

namespace {

// The folders language files come from: the shipped one, then the user's own of an installed program.
QStringList langDirsOf(const AppParams &params) {
    QStringList dirs{params.langDir};
    if (params.files.installed && !params.files.userDataDir.isEmpty())
        dirs << params.files.langDirs().mid(1);
    return dirs;
}

// A language file by name: the user's own copy wins over the shipped one.
QString langFile(const AppParams &params, const QString &name) {
    const QStringList dirs = langDirsOf(params);
    // The folders are searched from the last back, so a user's copy wins. When none has the file,
    // the shipped path is returned anyway and loadFile then reads nothing there.
    for (auto it = dirs.crbegin(); it != dirs.crend(); ++it) {
        const QString path = *it + QLatin1Char('/') + name;
        if (fileExists(path))
            return path;
    }
    return params.langDir + QLatin1Char('/') + name;
}

// A language that is neither readable nor small enough is not read at all (see g_langIniList).
void loadFile(const QString &path) {
    if (isReadableLanguageFile(path))
        appStrings.loadFromFile(path);
}

} // namespace

QString languageFileForSystemLanguage(QLocale::Language language) {
    // Several system languages can share one file; for example, both Norwegian variants use
    // Norwegian.ini. A language not listed falls through to English.ini.
    static const std::pair<QLocale::Language, const char *> files[] = {
        {QLocale::Arabic, "Arabic"},
        {QLocale::Bulgarian, "Bulgarian"},
        {QLocale::Chinese, "Chinese_Simplified"},
        {QLocale::Czech, "Czech"},
        {QLocale::Danish, "Danish"},
        {QLocale::German, "German"},
        {QLocale::Greek, "Greek"},
        {QLocale::Spanish, "Spanish"},
        {QLocale::Finnish, "Finnish"},
        {QLocale::French, "French"},
        {QLocale::Hebrew, "Hebrew"},
        {QLocale::Hungarian, "Hungarian"},
        {QLocale::Icelandic, "Icelandic"},
        {QLocale::Italian, "Italian"},
        {QLocale::Japanese, "Japanese"},
        {QLocale::Korean, "Korean"},
        {QLocale::Dutch, "Dutch"},
        {QLocale::NorwegianBokmal, "Norwegian"},
        {QLocale::NorwegianNynorsk, "Norwegian"},
        {QLocale::Polish, "Polish"},
        {QLocale::Portuguese, "Portuguese_BR"},
        {QLocale::Romanian, "Romanian"},
        {QLocale::Russian, "Russian"},
        // Croatian, Serbian and Bosnian share one primary language on the systems the names come from.
        {QLocale::Croatian, "Croatian"},
        {QLocale::Serbian, "Croatian"},
        {QLocale::Bosnian, "Croatian"},
        {QLocale::Slovak, "Slovak"},
        {QLocale::Albanian, "Albanian"},
        {QLocale::Swedish, "Swedish"},
        {QLocale::Thai, "Thai"},
        {QLocale::Turkish, "Turkish"},
        {QLocale::Ukrainian, "Ukrainian"},
        {QLocale::Belarusian, "Belarusian"},
        {QLocale::Slovenian, "Slovenian"},
        {QLocale::Estonian, "Estonian"},
        {QLocale::Latvian, "Latvian"},
        {QLocale::Lithuanian, "Lithuanian"},
        {QLocale::Vietnamese, "Vietnamese"},
    };
    for (const auto &[lang, name] : files) {
        if (lang == language)
            return QString::fromLatin1(name) + QStringLiteral(".ini");
    }
    return QStringLiteral("English.ini");
}

void initLang(AppParams &params, bool useSystemLanguage, QLocale::Language systemLanguage) {
    prepareLangIniList(langDirsOf(params));
    if (!useSystemLanguage) {
        // The saved choice is kept in params so later reloads and saves use it.
        params.languageIni =
            IniFile(params.iniName)
                .readString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString());
        loadFile(langFile(params, params.languageIni));
        return;
    }
    const QString name = languageFileForSystemLanguage(systemLanguage);
    const QString path = langFile(params, name);
    // languageIni changes only when the file exists, so a system language without a file keeps the
    // earlier value; loadFile then reads nothing.
    if (fileExists(path))
        params.languageIni = name;
    loadFile(path);
}

void loadLanguage(const AppParams &params) {
    // Resetting to English first keeps a file that lacks some keys from leaving texts of the
    // language used before.
    appStrings.setEnglish();
    if (!params.languageIni.isEmpty())
        loadFile(langFile(params, params.languageIni));
}

bool changeLanguage(AppParams &params, const QString &displayName) {
    const LangIniListItem *item = g_langIniList.getItemByDisplayName(displayName);
    if (!item)
        return false;
    // Only the short file name is stored, so langFile can later find it in whichever folder holds
    // it.
    params.languageIni = QFileInfo(item->fileName).fileName();
    appStrings.setEnglish();
    loadFile(item->fileName);
    return true;
}

Qt::LayoutDirection textDirectionOfStrings() {
    int rightToLeft = 0;
    int leftToRight = 0;
    for (const AppStringDef &def : appStringTable()) {
        const QString &text = def.field(appStrings);
        // Empty texts do not count either way.
        if (text.isEmpty())
            continue;
        if (text.isRightToLeft())
            ++rightToLeft;
        else
            ++leftToRight;
    }
    // Ties go left to right. For example, 300 right-to-left and 200 left-to-right texts give
    // RightToLeft. isRightToLeft judges by the first strongly directional character.
    return rightToLeft > leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}
