// The language list, the start-up choice and a change of language.

#include "lang/LanguageChoice.h"
#include "config/AppParams.h"
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::writeAll;

namespace {

// Decodes UTF-8, so the Arabic and Polish literals in these tests come through intact.
QString str(const char *text) {
    return QString::fromUtf8(text);
}

// Builds a minimal language file whose INFO section gives the same text for the English and the
// native name, followed by any sections passed in body.
QByteArray languageFile(const char *englishName, const QByteArray &body = {}) {
    return QByteArray("[INFO]\nLangName_InEnglish=") + englishName + "\nLangName_Native=" + englishName +
           "\n" + body;
}

// Bytes that hold no line a reader could take for a section or key: what a broken download or a
// wrong file renamed to .ini looks like.
QByteArray garbage() {
    // Produces 4096 bytes; they are meant to be rejected by prepareLangIniList and to leave every
    // text English in loadLanguage.
    QByteArray bytes;
    // A fixed seed makes the bytes the same on every run, so a failure can be repeated.
    quint32 x = 12345;
    for (int i = 0; i < 4096; ++i) {
        // A linear congruential step; bits 16 to 23 of each state become one byte.
        x = x * 1103515245u + 12345u;
        char c = char((x >> 16) & 0xFF);
        // CR and LF are replaced by NUL, so the whole buffer is a single line with no break.
        if (c == '\n' || c == '\r')
            c = '\0';
        bytes.append(c);
    }
    return bytes;
}

class LanguageChoiceTest : public ::testing::Test {
protected:
    // initAppParams points every path, langDir included, into the temporary directory. The global
    // appStrings is reset because all tests in the process share it.
    void SetUp() override {
        initAppParams(m_params, m_app.path());
        QDir().mkpath(m_params.langDir);
        appStrings.setEnglish();
    }
    // Resetting the global here keeps a language loaded by one test from reaching the next.
    void TearDown() override { appStrings.setEnglish(); }

    void addLanguage(const QString &name, const QByteArray &content) {
        ASSERT_TRUE(writeAll(m_params.langDir + QLatin1Char('/') + name, content));
    }

    AppParams m_params;

private:
    // The QTemporaryDir destructor removes the directory, with the settings and language files
    // written under it.
    QTemporaryDir m_app;
};

} // namespace

// Chinese maps to the simplified file and Portuguese to the Brazilian one. Catalan, C and
// AnyLanguage fall back to English.ini, as English itself does.
TEST(LanguageFileForSystemLanguage, MapsToTheSameFileNames) {
    const struct {
        QLocale::Language language;
        const char *file;
    } cases[] = {
        {QLocale::German, "German.ini"},
        {QLocale::Polish, "Polish.ini"},
        {QLocale::Chinese, "Chinese_Simplified.ini"},
        {QLocale::Portuguese, "Portuguese_BR.ini"},
        {QLocale::NorwegianBokmal, "Norwegian.ini"},
        {QLocale::Japanese, "Japanese.ini"},
        {QLocale::Korean, "Korean.ini"},
        {QLocale::Ukrainian, "Ukrainian.ini"},
        {QLocale::Vietnamese, "Vietnamese.ini"},
        {QLocale::Arabic, "Arabic.ini"},
        {QLocale::English, "English.ini"},
        {QLocale::Catalan, "English.ini"},
        {QLocale::C, "English.ini"},
        {QLocale::AnyLanguage, "English.ini"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageFileForSystemLanguage(c.language), str(c.file)) << c.file;
}

// Of all these entries, only German.ini and Second.INI are listed. Nameless has no INFO name,
// Garbage has no readable lines, notes.txt has the wrong extension, Folder.ini and Pipe.ini are
// not plain files, and Huge.ini is over the size limit.
TEST_F(LanguageChoiceTest, ListHoldsNamedPlainFilesOnly) {
    addLanguage(str("German.ini"), languageFile("German"));
    addLanguage(str("Second.INI"), languageFile("german")); // same name, other case: listed, never picked
    addLanguage(str("Nameless.ini"), "[MAIN]\nError=Fehler\n");
    addLanguage(str("Garbage.ini"), garbage());
    addLanguage(str("notes.txt"), languageFile("Notes"));
    QDir(m_params.langDir).mkdir(str("Folder.ini"));
    // mkfifo is the POSIX call that creates a named pipe; opening one for reading waits for a
    // writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_params.langDir + str("/Pipe.ini")).constData(), 0600), 0);
    QFile huge(m_params.langDir + str("/Huge.ini"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(languageFile("Huge"));
    // resize pads with zero bytes past the limit while the valid INFO header stays at the start,
    // so only the size can exclude this file.
    ASSERT_TRUE(huge.resize(kMaxLanguageFileSize + 1));
    huge.close();

    prepareLangIniList(m_params.langDir); // the pipe would block, the huge file would be read whole
    ASSERT_EQ(g_langIniList.count(), 2);
    // Lookup by display name ignores case and surrounding spaces. Of the two files named German in
    // some case, the name finds German.ini.
    const LangIniListItem *german = g_langIniList.getItemByDisplayName(str("  GERMAN "));
    ASSERT_NE(german, nullptr);
    EXPECT_TRUE(german->fileName.endsWith(str("/German.ini")));
    EXPECT_EQ(german->langNameInEnglish, str("German"));
    EXPECT_EQ(german->langNameNative, str("German"));
    // Lookup by short file name also ignores case.
    EXPECT_EQ(g_langIniList.getItemByShortFileName(str("second.ini"))->displayName, str("german"));
    EXPECT_EQ(g_langIniList.getItemByDisplayName(str("Nameless")), nullptr);
    EXPECT_EQ(g_langIniList.getItemByShortFileName(str("Garbage.ini")), nullptr);

    // A missing directory leaves the list empty rather than keeping the previous entries.
    prepareLangIniList(m_params.langDir + str("/missing"));
    EXPECT_EQ(g_langIniList.count(), 0);
}

// useSystem decides whether the system language chooses the file on a first run. When settings are
// given, their LanguageIni value is used, even if it names a file that is not there.
TEST_F(LanguageChoiceTest, StartUpChoice) {
    addLanguage(str("German.ini"), languageFile("German", "[MAIN]\nmnuFile=Datei\n"));
    addLanguage(str("Polish.ini"), languageFile("Polish", "[MAIN]\nmnuFile=Plik\n"));
    const struct {
        const char *name;
        bool useSystem;
        QLocale::Language system;
        QByteArray settings; // empty: no settings file
        const char *languageIni;
        const char *mnuFile;
    } cases[] = {
        {"first run, file of the system language", true, QLocale::German, {}, "German.ini", "Datei"},
        {"first run, no file for it", true, QLocale::French, {}, "", "File"},
        {"first run, English system", true, QLocale::English, {}, "", "File"},
        {"saved choice wins", false, QLocale::German, "[MAIN]\nLeft=0\nLanguageIni=Polish.ini\n",
         "Polish.ini", "Plik"},
        {"saved file gone: English, name kept", false, QLocale::German,
         "[MAIN]\nLeft=0\nLanguageIni=Czech.ini\n", "Czech.ini", "File"},
        {"saved empty", false, QLocale::German, "[MAIN]\nLeft=0\n", "", "File"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is removed first, so one case's file cannot carry over into the next.
        QFile::remove(m_params.iniName);
        if (!c.settings.isEmpty()) {
            ASSERT_TRUE(writeAll(m_params.iniName, c.settings));
        }
        // Clearing languageIni and resetting the texts makes each case start like a fresh program
        // start.
        m_params.languageIni.clear();
        appStrings.setEnglish();
        // initLang also builds the language list, which is why the count is 2 in every case. An
        // English system maps to English.ini, but that file is absent here, so the name stays
        // empty.
        initLang(m_params, c.useSystem, c.system);
        EXPECT_EQ(m_params.languageIni, str(c.languageIni));
        EXPECT_EQ(appStrings.Main.mnuFile, str(c.mnuFile));
        EXPECT_EQ(g_langIniList.count(), 2);
    }
}

// changeLanguage looks up the display name without regard to case, resets every text to English,
// loads the file and stores its short name in languageIni.
TEST_F(LanguageChoiceTest, ChangeStartsFromEnglishEachTime) {
    addLanguage(str("German.ini"), languageFile("German", "[MAIN]\nmnuFile=Datei\nmnuHelp=Hilfe\n"));
    addLanguage(str("Partial.ini"), languageFile("Partial", "[MAIN]\nmnuFile=Fichier\n"));
    prepareLangIniList(m_params.langDir);

    ASSERT_TRUE(changeLanguage(m_params, str("German")));
    EXPECT_EQ(m_params.languageIni, str("German.ini"));
    EXPECT_EQ(appStrings.Main.mnuHelp, str("Hilfe"));
    EXPECT_EQ(appStrings.LanguageName, str("German"));

    // A key the new file lacks shows English, not the previous language.
    ASSERT_TRUE(changeLanguage(m_params, str("partial")));
    EXPECT_EQ(m_params.languageIni, str("Partial.ini"));
    EXPECT_EQ(appStrings.Main.mnuFile, str("Fichier"));
    EXPECT_EQ(appStrings.Main.mnuHelp, str("Help"));

    // An unknown name returns false and changes neither languageIni nor the loaded texts.
    EXPECT_FALSE(changeLanguage(m_params, str("Klingon")));
    EXPECT_EQ(m_params.languageIni, str("Partial.ini"));
    EXPECT_EQ(appStrings.Main.mnuFile, str("Fichier"));
}

// The garbage file yields no keys and no INFO section, so every field keeps its English text and
// LanguageName stays empty.
TEST_F(LanguageChoiceTest, GarbageFileLeavesEnglish) {
    addLanguage(str("German.ini"), garbage());
    m_params.languageIni = str("German.ini");
    loadLanguage(m_params);
    AppStrings english;
    for (const AppStringDef &def : appStringTable())
        EXPECT_EQ(def.field(appStrings), def.field(english)) << def.key;
    EXPECT_TRUE(appStrings.LanguageName.isEmpty());
}

// "Arabic" gets an Arabic text for every readable key, while "ArabicFew" changes only two keys.
// The direction turns right-to-left only for the first, because it follows what most texts use.
TEST_F(LanguageChoiceTest, TextDirectionFollowsMostTexts) {
    QByteArray all = languageFile("Arabic", "[MAIN]\n");
    QByteArray few = languageFile("ArabicFew", "[MAIN]\nmnuFile=ملف\nmnuHelp=مساعدة\n");
    QByteArray section = "MAIN";
    for (const AppStringDef &def : appStringTable()) {
        if (!def.readFromFile)
            continue;
        // A header is written only when the section changes. This assumes each section's entries
        // are adjacent in the table, with MAIN first, as the opening "[MAIN]" line expects.
        if (section != def.section) {
            section = def.section;
            all += "[" + section + "]\n";
        }
        all += QByteArray(def.key) + "=نص " + def.key + "\n";
    }
    addLanguage(str("Arabic.ini"), all);
    addLanguage(str("ArabicFew.ini"), few);
    prepareLangIniList(m_params.langDir);

    EXPECT_EQ(textDirectionOfStrings(), Qt::LeftToRight);
    ASSERT_TRUE(changeLanguage(m_params, str("Arabic")));
    EXPECT_EQ(textDirectionOfStrings(), Qt::RightToLeft);
    ASSERT_TRUE(changeLanguage(m_params, str("ArabicFew")));
    EXPECT_EQ(textDirectionOfStrings(), Qt::LeftToRight);
}
