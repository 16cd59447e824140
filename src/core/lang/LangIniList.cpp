#include "lang/LangIniList.h"

#include "util/FileUtils.h"
#include "util/IniFile.h"

#include <QFileInfo>

LangIniList g_langIniList;

bool isReadableLanguageFile(const QString &path) {
    const QFileInfo info(path);
    // isFile() is false for pipes and devices, which would block or never end when read.
    return info.isFile() && info.size() <= kMaxLanguageFileSize;
}

void LangIniList::addIniFilesFromDir(const QString &dir, const QString &ext) {
    if (!dirExists(dir))
        return;
    QString extension = ext;
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    QStringList files;
    findFiles(QStringLiteral("*.") + extension, dir, &files, {}, 0);
    for (const QString &file : files) {
        if (!isReadableLanguageFile(file))
            continue;
        const IniFile ini(file);
        const QString display = ini.readString(m_sectionWithDisplayName, displayNameId, QString());
        if (display.isEmpty())
            continue;
        LangIniListItem &item = add();
        item.fileName = file;
        item.displayName = display;
        item.langNameInEnglish =
            ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), QString());
        item.langNameNative =
            ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), QString());
    }
}

const LangIniListItem *LangIniList::getItemByDisplayName(const QString &name) const {
    const QString wanted = name.trimmed().toUpper();
    for (const LangIniListItem &item : m_items) {
        if (item.displayName.trimmed().toUpper() == wanted)
            return &item;
    }
    return nullptr;
}

const LangIniListItem *LangIniList::getItemByShortFileName(const QString &name) const {
    const QString wanted = name.trimmed().toUpper();
    for (const LangIniListItem &item : m_items) {
        if (QFileInfo(item.fileName).fileName().trimmed().toUpper() == wanted)
            return &item;
    }
    return nullptr;
}

LangIniListItem &LangIniList::add() {
    m_items.append(LangIniListItem{});
    return m_items.last();
}

void prepareLangIniList(const QString &langDir) {
    prepareLangIniList(QStringList{langDir});
}

void prepareLangIniList(const QStringList &langDirs) {
    g_langIniList = LangIniList{};
    for (const QString &dir : langDirs) {
        LangIniList found;
        found.addIniFilesFromDir(dir, QStringLiteral("ini"));
        for (int i = 0; i < found.count(); ++i) {
            const QString shortName = QFileInfo(found.items(i).fileName).fileName();
            g_langIniList.addOrReplace(shortName, found.items(i));
        }
    }
}

void LangIniList::addOrReplace(const QString &shortName, const LangIniListItem &item) {
    const QString wanted = shortName.trimmed().toUpper();
    for (LangIniListItem &existing : m_items) {
        if (QFileInfo(existing.fileName).fileName().trimmed().toUpper() == wanted) {
            existing = item;
            return;
        }
    }
    m_items.append(item);
}
