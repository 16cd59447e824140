#include "lang/LanguageChoice.h"

#include "lang/AppStrings.h"
#include "lang/LangIniList.h"
#include "util/FileUtils.h"
#include "util/IniFile.h"

#include <QFileInfo>

#include <utility>

namespace {

QString langFile(const TAppParams &params, const QString &name) {
    return params.LangDir + QLatin1Char('/') + name;
}

// A language that is neither readable nor small enough is not read at all (see LangIniList).
void loadFile(const QString &path) {
    if (IsReadableLanguageFile(path))
        AppStrings.LoadFromFile(path);
}

} // namespace

QString LanguageFileForSystemLanguage(QLocale::Language language) {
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

void InitLang(TAppParams &params, bool useSystemLanguage, QLocale::Language systemLanguage) {
    PrepareLangIniList(params.LangDir);
    if (!useSystemLanguage) {
        params.LanguageIni =
            IniFile(params.IniName)
                .readString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString());
        loadFile(langFile(params, params.LanguageIni));
        return;
    }
    const QString name = LanguageFileForSystemLanguage(systemLanguage);
    const QString path = langFile(params, name);
    if (FileExists(path))
        params.LanguageIni = name;
    loadFile(path);
}

void LoadLanguage(const TAppParams &params) {
    AppStrings.SetEN();
    if (!params.LanguageIni.isEmpty())
        loadFile(langFile(params, params.LanguageIni));
}

bool ChangeLanguage(TAppParams &params, const QString &displayName) {
    const TLangIniListItem *item = LangIniList.GetItemByDisplayName(displayName);
    if (!item)
        return false;
    params.LanguageIni = QFileInfo(item->FileName).fileName();
    AppStrings.SetEN();
    loadFile(item->FileName);
    return true;
}

Qt::LayoutDirection TextDirectionOfStrings() {
    int rightToLeft = 0;
    int leftToRight = 0;
    for (const AppStringDef &def : AppStringTable()) {
        const QString &text = def.field(AppStrings);
        if (text.isEmpty())
            continue;
        if (text.isRightToLeft())
            ++rightToLeft;
        else
            ++leftToRight;
    }
    return rightToLeft > leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}
