/*
 * Tests how AppStrings::loadFromFile reads a language file over the English texts, and how
 * languageListLabel names a file in the language list. A file changes only the readable keys it
 * names, each under its own section. Section and key names match without regard to case, and
 * values are trimmed. The shipped English.ini must equal the table. A missing file or a directory
 * changes nothing, and loadFromFile returns false for them.
 */
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"
#include "util/IniFile.h"

#include "support/TestSupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::writeAll;

namespace {

QString str(const char *text) {
    return QString::fromUtf8(text);
}

// Loads `content` as a language file into English texts.
AppStrings loaded(const QByteArray &content) {
    // The temporary directory is removed when this function returns, after loadFromFile has read
    // it. EXPECT is used instead of ASSERT because the function returns a value.
    QTemporaryDir dir;
    const QString path = dir.filePath(str("Test.ini"));
    EXPECT_TRUE(writeAll(path, content));
    AppStrings strings;
    EXPECT_TRUE(strings.loadFromFile(path));
    return strings;
}

} // namespace

// The shipped English file is the translators' template: it must hold exactly the keys a language file
// can change, each with the program's own English text.
TEST(LanguageFile, EnglishFileMatchesTheTable) {
    IniFile ini;
    // The file is read from the source tree, so this test checks the English.ini that is shipped.
    ASSERT_TRUE(ini.load(str(SONDRIK_SOURCE_DIR "/resources/lang/English.ini")));
    AppStrings en;

    // INFO is added by hand because no table entry belongs to it. Sections are compared as sets,
    // so their order in the file is free.
    QSet<QString> sections{str("INFO")};
    for (const AppStringDef &def : appStringTable())
        sections.insert(str(def.section));
    const QStringList fileSections = ini.sections();
    EXPECT_EQ(QSet<QString>(fileSections.cbegin(), fileSections.cend()), sections);
    EXPECT_EQ(ini.keys(str("INFO")), (QStringList{str("LangName_InEnglish"), str("LangName_Native")}));
    EXPECT_EQ(ini.readString(str("INFO"), str("LangName_InEnglish"), QString()), str("English"));

    for (const QString &section : sections) {
        if (section == QLatin1String("INFO"))
            continue;
        QStringList expectedKeys;
        for (const AppStringDef &def : appStringTable()) {
            if (str(def.section) != section || !def.readFromFile)
                continue;
            expectedKeys.append(str(def.key));
            // The "<missing>" default cannot equal any English text, so an absent key fails here
            // as well as in the key-list check.
            EXPECT_EQ(ini.readString(section, str(def.key), str("<missing>")), def.field(en))
                << def.section << "/" << def.key;
        }
        // Keys are compared as ordered lists, so each section must list its readable keys in table
        // order, without UAuto or ExtractAudioStream.
        EXPECT_EQ(ini.keys(section), expectedKeys) << section.toStdString();
    }

    // Loading it over emptied texts gives English back.
    AppStrings blank;
    // Only readable fields are cleared, because the file cannot restore the others.
    for (const AppStringDef &def : appStringTable())
        if (def.readFromFile)
            def.field(blank).clear();
    blank.LanguageName.clear();
    ASSERT_TRUE(blank.loadFromFile(str(SONDRIK_SOURCE_DIR "/resources/lang/English.ini")));
    for (const AppStringDef &def : appStringTable())
        EXPECT_EQ(def.field(blank), def.field(en)) << def.key;
    EXPECT_EQ(blank.LanguageName, str("English"));
}

// A file with a single MAIN key must change that one field. Every other field keeps its English
// text.
TEST(LanguageFile, OnlyGivenKeysChange) {
    AppStrings en;
    AppStrings only = loaded("[MAIN]\nError=Fehler\n");
    EXPECT_EQ(only.Main.Error, str("Fehler"));
    EXPECT_TRUE(only.LanguageName.isEmpty()); // no INFO section
    for (const AppStringDef &def : appStringTable()) {
        if (qstrcmp(def.key, "Error") != 0 || qstrcmp(def.section, "MAIN") != 0) {
            EXPECT_EQ(def.field(only), def.field(en)) << def.section << "/" << def.key;
        }
    }
}

TEST(LanguageFile, KeysAndSections) {
    // The three leading bytes are the UTF-8 byte order mark, which must be skipped before
    // "[info]". Lower-case section and key names still match. A key that cannot be read from
    // files, a MAIN key under ERRORS and a line starting with ";" are all ignored.
    const AppStrings s = loaded("\xEF\xBB\xBF"
                                "[info]\n"
                                "langname_inenglish = Polish \n"
                                "[main]\n"
                                "ACTCONVERT=  Konwertuj zaznaczone pliki...  \n"
                                "Ready=\n"
                                "UAuto=AUTOMAT\n"
                                "ExtractAudioStream=wyodrębnij\n"
                                "CantCreateDirectory=Nie można utworzyć katalogu \"%s\"!\\nKoniec\n"
                                "[ERRORS]\n"
                                "Caption=Błędy\n"
                                "Done=not a key of this section\n"
                                "[Progress]\n"
                                "; Caption=commented out\n"
                                "btnAbort=Przerwij\n");
    EXPECT_EQ(s.LanguageName, str("Polish"));
    EXPECT_EQ(s.Main.actConvert, str("Konwertuj zaznaczone pliki..."));
    EXPECT_EQ(s.Main.Ready, QString());   // present and empty: the control shows nothing
    EXPECT_EQ(s.Main.UAuto, str("AUTO")); // never read
    EXPECT_EQ(s.Main.ExtractAudioStream, QString());
    EXPECT_EQ(s.Main.CantCreateDirectory,
              str("Nie można utworzyć katalogu \"%s\"!\\nKoniec")); // not expanded yet
    // Expansion happens in formatMsg: backslash-n becomes CR LF and "%s" takes the argument.
    EXPECT_EQ(formatMsg(s.Main.CantCreateDirectory, str("/x")),
              str("Nie można utworzyć katalogu \"/x\"!\r\nKoniec"));
    EXPECT_EQ(s.Errors.Caption, str("Błędy"));
    EXPECT_EQ(s.Main.Done, str("Done")); // a MAIN key under another section changes nothing
    EXPECT_EQ(s.Progress.Caption, str("Conversion"));
    EXPECT_EQ(s.Progress.btnAbort, str("Przerwij"));
}

TEST(LanguageFile, MissingFileChangesNothing) {
    AppStrings strings;
    strings.Main.Error = str("Fehler");
    strings.LanguageName = str("German");
    EXPECT_FALSE(strings.loadFromFile(str("/nonexistent/dir/German.ini")));
    QTemporaryDir dir;
    // A directory passed as the path also returns false and keeps the previous texts and name.
    EXPECT_FALSE(strings.loadFromFile(dir.path())); // a directory is not a language file
    EXPECT_EQ(strings.Main.Error, str("Fehler"));
    EXPECT_EQ(strings.LanguageName, str("German"));
}

// How the list of languages shows a file: its own name with the English one, the file name for a
// missing own name, one name once, long names cut, right-to-left names kept to themselves.
TEST(LanguageFile, ListLabel) {
    // U+2067 and U+2069 are the Unicode right-to-left isolate and pop-directional-isolate marks.
    // They wrap a right-to-left native name so it does not reorder the " — English" part after it.
    const QString rtlOpen = QString(QChar(0x2067));
    const QString rtlClose = QString(QChar(0x2069));
    const struct {
        const char *file;
        const char *english;
        const char *native;
        QString label;
    } cases[] = {
        {"/l/German.ini", "German", "Deutsch", str("Deutsch — German")},
        {"/l/English.ini", "English", "English", str("English")},
        {"/l/Klingon.ini", "Klingon", "", str("Klingon")}, // no own name: the file name, shown once
        {"/l/tlh.ini", "Klingon", "", str("tlh — Klingon")},
        {"/l/Arabic.ini", "Arabic", "العربية", rtlOpen + str("العربية") + rtlClose + str(" — Arabic")},
        {"/l/Odd.ini", "Odd", "Line\nbreak\tand\x01 control", str("Line break and control — Odd")},
        {"/l/Huge.ini", "Huge", "", str("Huge")},
    };
    // The label is "native — English" when the two differ, and a single name when they are equal.
    // An empty native name takes the file's base name: Klingon.ini shows "Klingon" once, while
    // tlh.ini shows "tlh — Klingon". Control characters become single spaces.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        LangIniListItem item;
        item.fileName = str(c.file);
        item.langNameInEnglish = item.displayName = str(c.english);
        item.langNameNative = str(c.native);
        EXPECT_EQ(languageListLabel(item), c.label);
    }
    // With 500-character names, the native part is cut and ends in an ellipsis before the
    // separator, and the English part follows it.
    LangIniListItem huge;
    huge.fileName = str("/l/Huge.ini");
    huge.displayName = huge.langNameInEnglish = QString(500, QLatin1Char('E'));
    huge.langNameNative = QString(500, QLatin1Char('n'));
    const QString label = languageListLabel(huge);
    // Only an upper bound on the length is checked, so the exact split between the two names may
    // vary.
    EXPECT_LE(label.size(), 85);
    EXPECT_TRUE(label.startsWith(str("nnnn")));
    EXPECT_TRUE(label.contains(str("… — EEE")));
}
