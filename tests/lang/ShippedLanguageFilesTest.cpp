// Every language file we ship against the string table: a missing key shows English, an unknown
// one is a typo nobody sees, and a placeholder lost or added in translation prints garbage or
// breaks the message it belongs to.

#include "lang/AppStrings.h"
#include "util/IniFile.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString str(const char *text) {
    return QString::fromUtf8(text);
}

// The placeholders of a text and how often each occurs: "%s", "%d", "%1" and the like ("50 %" and
// "100%%" are none).
QHash<QString, int> placeholders(const QString &text) {
    static const QRegularExpression re(QStringLiteral(R"(%(?:[sdiuxXfgc]|\d))"));
    QHash<QString, int> found;
    QString t = text;
    t.replace(QLatin1String("%%"), QString());
    auto it = re.globalMatch(t);
    while (it.hasNext())
        ++found[it.next().captured(0)];
    return found;
}

QStringList shippedFiles() {
    const QDir dir(str(SONDRIK_SOURCE_DIR "/resources/lang"));
    QStringList files;
    for (const QString &name : dir.entryList({str("*.ini")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

TEST(ShippedLanguageFiles, MatchTheStringTable) {
    const QStringList files = shippedFiles();
    ASSERT_FALSE(files.isEmpty());
    AppStrings english;

    QHash<QString, QStringList> expectedKeys; // folded section -> keys a file must hold
    QHash<QString, QString> sectionNames;
    for (const AppStringDef &def : appStringTable()) {
        const QString section = str(def.section);
        sectionNames.insert(section.toLower(), section);
        if (def.readFromFile)
            expectedKeys[section.toLower()] << str(def.key);
    }

    QHash<QString, QString> englishNames; // langNameInEnglish -> file
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        IniFile ini;
        ASSERT_TRUE(ini.load(file));

        const QString inEnglish = ini.readString(str("INFO"), str("LangName_InEnglish"), QString());
        EXPECT_FALSE(inEnglish.isEmpty()) << "INFO/LangName_InEnglish";
        EXPECT_FALSE(ini.readString(str("INFO"), str("LangName_Native"), QString()).isEmpty())
            << "INFO/LangName_Native";
        EXPECT_FALSE(englishNames.contains(inEnglish.toUpper()))
            << "language name also in " << englishNames.value(inEnglish.toUpper()).toStdString();
        englishNames.insert(inEnglish.toUpper(), file);

        for (const QString &section : ini.sections()) {
            const QString folded = section.toLower();
            if (folded == QLatin1String("info"))
                continue;
            EXPECT_TRUE(sectionNames.contains(folded)) << "unknown section " << section.toStdString();
            const QStringList allowed = expectedKeys.value(folded);
            for (const QString &key : ini.keys(section)) {
                const bool known = std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString &k) {
                    return k.compare(key, Qt::CaseInsensitive) == 0;
                });
                EXPECT_TRUE(known) << "unknown key " << section.toStdString() << "/" << key.toStdString();
            }
        }

        for (const AppStringDef &def : appStringTable()) {
            if (!def.readFromFile)
                continue;
            const QString where = str(def.section) + QLatin1Char('/') + str(def.key);
            if (!ini.valueExists(str(def.section), str(def.key))) {
                ADD_FAILURE() << "missing " << where.toStdString();
                continue;
            }
            const QString text = ini.readString(str(def.section), str(def.key), QString());
            const QString &englishText = def.field(english);
            // Text in another encoding than UTF-8 (or the one its byte-order mark names) reads as U+FFFD.
            EXPECT_FALSE(text.contains(QChar(QChar::ReplacementCharacter)))
                << "not UTF-8: " << where.toStdString();
            if (!englishText.isEmpty()) {
                EXPECT_FALSE(text.isEmpty()) << "empty " << where.toStdString();
            }
            EXPECT_EQ(placeholders(text), placeholders(englishText))
                << where.toStdString() << ": \"" << text.toStdString() << "\"";
        }
    }
}

// The counting itself, on the kinds of slip a translator makes.
TEST(ShippedLanguageFiles, PlaceholderCount) {
    const struct {
        const char *text;
        int s;
        int d;
        int numbered; // %1, %2, %3 each
    } cases[] = {
        {"Cannot create \"%s\"!", 1, 0, 0},
        {"%s and %s", 2, 0, 0},
        {"100%% done, %d files", 0, 1, 0},
        {"100 % des fichiers", 0, 0, 0},
        {"50 % done", 0, 0, 0},
        {"no placeholder", 0, 0, 0},
        {"%3 ignorés, %1 convertis, %2 en échec", 0, 0, 1},
        {"%1 converted, %2 failed, %3 skipped", 0, 0, 1},
    };
    for (const auto &c : cases) {
        const QHash<QString, int> found = placeholders(str(c.text));
        EXPECT_EQ(found.value(str("%s")), c.s) << c.text;
        EXPECT_EQ(found.value(str("%d")), c.d) << c.text;
        for (const char *n : {"%1", "%2", "%3"})
            EXPECT_EQ(found.value(str(n)), c.numbered) << c.text << " " << n;
    }
    // A translation that drops or doubles a numbered placeholder differs from English.
    EXPECT_NE(placeholders(str("%1 convertis, %2 en échec")), placeholders(str("%1 a, %2 b, %3 c")));
    EXPECT_NE(placeholders(str("%1 a, %1 b, %3 c")), placeholders(str("%1 a, %2 b, %3 c")));
}

// The missing-FFmpeg message tells a Linux user how to get FFmpeg here, in every language: no archive
// to unpack and no Windows files, but the switches that point the program at an FFmpeg.
TEST(ShippedLanguageFiles, FFmpegMissingMessageFitsLinux) {
    const QStringList files = shippedFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        IniFile ini(file);
        const QString text = ini.readString(str("MAIN"), str("FFmpegNotExists"), QString());
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(text.isEmpty());
        for (const char *windowsOnly : {"ZIP", "EXE", "DLL", ".zip", ".exe", ".dll"})
            EXPECT_FALSE(text.contains(str(windowsOnly))) << windowsOnly;
        for (const char *switchName : {"-ffmpeg=", "-tools=", "FFmpeg/ffmpeg"})
            EXPECT_TRUE(text.contains(str(switchName))) << switchName;
    }
}
