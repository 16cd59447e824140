/*
 * Builds the list of language files a user can pick and the label each gets in the language list.
 * prepareLangIniList scans each folder into a fresh LangIniList with addIniFilesFromDir, which
 * reads only plain files under the size cap and keeps those that carry a display name. It then
 * merges them into g_langIniList by short file name, so a file of a later folder takes the place
 * of an earlier one. Lookups compare trimmed, upper-cased names and return the first match.
 * languageListLabel turns each name into one short line and wraps right-to-left names in direction
 * isolates.
 */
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
    // Dropping the leading dot means "ini" and ".ini" both give the pattern "*.ini".
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    QStringList files;
    findFiles(QStringLiteral("*.") + extension, dir, &files, {}, 0);
    for (const QString &file : files) {
        if (!isReadableLanguageFile(file))
            continue;
        const IniFile ini(file);
        const QString display = ini.readString(m_sectionWithDisplayName, displayNameId, QString());
        // By default the display name is the INFO key LangName_InEnglish, so a file without that
        // key cannot be offered and is skipped.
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
    // Both sides are trimmed and upper-cased, so " german" matches "German".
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
    // The reference stays valid only until the list is changed again.
    return m_items.last();
}

void prepareLangIniList(const QString &langDir) {
    prepareLangIniList(QStringList{langDir});
}

void prepareLangIniList(const QStringList &langDirs) {
    // Starting empty means a file deleted since the last build drops out of the list.
    g_langIniList = LangIniList{};
    for (const QString &dir : langDirs) {
        // Each folder is scanned on its own so its files can be merged by short name; for example,
        // German.ini in a later folder replaces German.ini from an earlier one.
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
            // The item is replaced in place, so it keeps the position it had from the first
            // folder.
            existing = item;
            return;
        }
    }
    m_items.append(item);
}

namespace {

// One line, no control characters, at most `limit` characters.
QString listName(const QString &name, int limit) {
    QString clean;
    for (const QChar c : name) {
        // A line break or tab separates words; other invisible characters are dropped.
        if (c.category() == QChar::Other_Control)
            clean += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Format)
            clean += c;
    }
    clean = clean.simplified();
    if (clean.size() > limit)
        clean = clean.left(limit - 1).trimmed() + QChar(0x2026);
    return clean;
}

// Keeps a name's direction to itself, so the dash and the other name stay where they belong.
QString isolated(const QString &text) {
    // U+2067 (right-to-left isolate) and U+2069 (pop directional isolate) keep an RTL name from
    // reordering the dash and the other name.
    return text.isRightToLeft() ? QChar(0x2067) + text + QChar(0x2069) : text;
}

} // namespace

QString languageListLabel(const LangIniListItem &item) {
    constexpr int kLimit = 40;
    const QString fileBase = listName(QFileInfo(item.fileName).completeBaseName(), kLimit);
    QString english = listName(item.langNameInEnglish, kLimit);
    // Without an English name, the display name is used instead.
    if (english.isEmpty())
        english = listName(item.displayName, kLimit);
    QString native = listName(item.langNameNative, kLimit);
    if (native.isEmpty())
        native = fileBase;
    if (english.isEmpty())
        return isolated(native);
    // A native name that differs from the English one only in letter case is shown once.
    if (native.isEmpty() || native.compare(english, Qt::CaseInsensitive) == 0)
        return isolated(english);
    return isolated(native) + QStringLiteral(" \u2014 ") + isolated(english);
}
