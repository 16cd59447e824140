#pragma once
// The language files a user can pick: every file of the language folder whose INFO section names
// its language in English.

#include <QList>
#include <QString>
#include <QStringList>

struct LangIniListItem {
    QString fileName; // full path
    QString langNameInEnglish;
    QString langNameNative;
    QString displayName; // the key displayNameId of m_sectionWithDisplayName
};

class LangIniList {
public:
    QString m_sectionWithDisplayName = QStringLiteral("INFO");
    QString displayNameId = QStringLiteral("LangName_InEnglish");

    // Appends the files "*.<ext>" directly in `dir` (a leading dot of `ext` is dropped) that carry a
    // display name, in the order the folder lists them. Anything that is not a plain, reasonably
    // small file (a folder, a pipe, a runaway download) is passed over unread.
    void addIniFilesFromDir(const QString &dir, const QString &ext);
    // First item whose display name / file name without folder equals `name`, letter case and
    // surrounding blanks ignored; nullptr when none does.
    const LangIniListItem *getItemByDisplayName(const QString &name) const;
    const LangIniListItem *getItemByShortFileName(const QString &name) const;

    LangIniListItem &add();
    // Puts `item` in the place of the item whose file has the same name, else appends it.
    void addOrReplace(const QString &shortName, const LangIniListItem &item);
    const LangIniListItem &items(int index) const { return m_items.at(index); }
    int count() const { return int(m_items.size()); }
    void clear() { m_items.clear(); }

private:
    QList<LangIniListItem> m_items;
};

// How the list of languages shows `item`: its own name with the English one beside it ("Deutsch —
// German"); the file name stands in for a missing own name, and one name is shown once. Each name is
// cut to a sensible length and kept in its own writing direction, so a right-to-left name leaves
// the order of the line alone.
QString languageListLabel(const LangIniListItem &item);

// The list the options window offers; rebuilt by prepareLangIniList.
extern LangIniList g_langIniList;

// Rebuilds g_langIniList from the "*.ini" files of `langDir`.
void prepareLangIniList(const QString &langDir);
// The same from several folders; a file of a later folder takes the place of one of the same name.
void prepareLangIniList(const QStringList &langDirs);

// Largest file read as a language file; the biggest real one is a few dozen kilobytes.
constexpr qint64 kMaxLanguageFileSize = 4 * 1024 * 1024;
// Whether `path` is a plain file small enough to be read as a language file.
bool isReadableLanguageFile(const QString &path);
