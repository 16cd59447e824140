#include "lang/LangIniList.h"

#include "util/FileUtils.h"
#include "util/IniFile.h"

#include <QFileInfo>

TLangIniList LangIniList;

bool IsReadableLanguageFile(const QString &path) {
    const QFileInfo info(path);
    // isFile() is false for pipes and devices, which would block or never end when read.
    return info.isFile() && info.size() <= kMaxLanguageFileSize;
}

void TLangIniList::AddIniFilesFromDir(const QString &dir, const QString &ext) {
    if (!DirExists(dir))
        return;
    QString extension = ext;
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    QStringList files;
    FindFiles(QStringLiteral("*.") + extension, dir, &files, {}, 0);
    for (const QString &file : files) {
        if (!IsReadableLanguageFile(file))
            continue;
        const IniFile ini(file);
        const QString display = ini.readString(SectionWithDisplayName, DisplayNameID, QString());
        if (display.isEmpty())
            continue;
        TLangIniListItem &item = Add();
        item.FileName = file;
        item.DisplayName = display;
        item.LangName_InEnglish =
            ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), QString());
        item.LangName_Native =
            ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), QString());
    }
}

const TLangIniListItem *TLangIniList::GetItemByDisplayName(const QString &name) const {
    const QString wanted = name.trimmed().toUpper();
    for (const TLangIniListItem &item : m_items) {
        if (item.DisplayName.trimmed().toUpper() == wanted)
            return &item;
    }
    return nullptr;
}

const TLangIniListItem *TLangIniList::GetItemByShortFileName(const QString &name) const {
    const QString wanted = name.trimmed().toUpper();
    for (const TLangIniListItem &item : m_items) {
        if (QFileInfo(item.FileName).fileName().trimmed().toUpper() == wanted)
            return &item;
    }
    return nullptr;
}

TLangIniListItem &TLangIniList::Add() {
    m_items.append(TLangIniListItem{});
    return m_items.last();
}

void PrepareLangIniList(const QString &langDir) {
    LangIniList = TLangIniList{};
    LangIniList.AddIniFilesFromDir(langDir, QStringLiteral("ini"));
}
