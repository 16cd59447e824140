#pragma once
// The language files a user can pick: every file of the language folder whose INFO section names
// its language in English.

#include <QList>
#include <QString>

struct TLangIniListItem {
    QString FileName; // full path
    QString LangName_InEnglish;
    QString LangName_Native;
    QString DisplayName; // the key DisplayNameID of SectionWithDisplayName
};

class TLangIniList {
public:
    QString SectionWithDisplayName = QStringLiteral("INFO");
    QString DisplayNameID = QStringLiteral("LangName_InEnglish");

    // Appends the files "*.<ext>" directly in `dir` (a leading dot of `ext` is dropped) that carry a
    // display name, in the order the folder lists them. Anything that is not a plain, reasonably
    // small file (a folder, a pipe, a runaway download) is passed over unread.
    void AddIniFilesFromDir(const QString &dir, const QString &ext);
    // First item whose display name / file name without folder equals `name`, letter case and
    // surrounding blanks ignored; nullptr when none does.
    const TLangIniListItem *GetItemByDisplayName(const QString &name) const;
    const TLangIniListItem *GetItemByShortFileName(const QString &name) const;

    TLangIniListItem &Add();
    const TLangIniListItem &Items(int index) const { return m_items.at(index); }
    int count() const { return int(m_items.size()); }
    void clear() { m_items.clear(); }

private:
    QList<TLangIniListItem> m_items;
};

// The list the options window offers; rebuilt by PrepareLangIniList.
extern TLangIniList LangIniList;

// Rebuilds LangIniList from the "*.ini" files of `langDir`.
void PrepareLangIniList(const QString &langDir);

// Largest file read as a language file; the biggest real one is a few dozen kilobytes.
constexpr qint64 kMaxLanguageFileSize = 4 * 1024 * 1024;
// Whether `path` is a plain file small enough to be read as a language file.
bool IsReadableLanguageFile(const QString &path);
