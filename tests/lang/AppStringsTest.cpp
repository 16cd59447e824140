/*
 * Checks the English defaults held by AppStrings against the table that maps each section and key
 * to a field, and the helpers that turn stored texts into shown messages. Every AppStringDef
 * reaches its field in a given AppStrings object through def.field(strings), so the tests can walk
 * appStringTable() and compare two objects field by field. The worked cases show how formatMsg
 * fills "%s" from left to right and expands backslash escapes. They also show that messageText
 * only expands escapes, leaving the arguments to QString::arg.
 */
#include "lang/AppStrings.h"
#include "config/WebAddresses.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Pairs a section name, as the table spells it, with the number of QString fields in that
// section's module struct.
struct SectionSize {
    const char *section;
    size_t fields;
};

} // namespace

// A field missing from the table would stay empty after setEnglish and never be translated.
TEST(AppStrings, TableCoversEveryFieldOnce) {
    // Each count is sizeof(struct) / sizeof(QString), which equals the field count only while a
    // module struct holds nothing but QString members.
    const SectionSize sizes[] = {
        {"MAIN", sizeof(MainModuleStrings) / sizeof(QString)},
        {"Errors", sizeof(ErrorsModuleStrings) / sizeof(QString)},
        {"FileInfo", sizeof(FileInfoModuleStrings) / sizeof(QString)},
        {"Options", sizeof(OptionsModuleStrings) / sizeof(QString)},
        {"Progress", sizeof(ProgressModuleStrings) / sizeof(QString)},
        {"About", sizeof(AboutModuleStrings) / sizeof(QString)},
    };
    // Pins the MAIN count, so adding or removing a field in MainModuleStrings fails here until
    // this number is changed with it.
    EXPECT_EQ(sizes[0].fields, 155u);
    size_t total = 0;
    for (const auto &size : sizes) {
        QSet<QString> keys;
        QSet<const QString *> fields;
        // A fresh AppStrings per section gives fixed field addresses to collect; two table entries
        // pointing at one field then show up as a smaller address set.
        AppStrings strings;
        for (const AppStringDef &def : appStringTable()) {
            if (qstrcmp(def.section, size.section) != 0)
                continue;
            // Keys are folded to lower case, so two entries that differ only in case count once
            // and make this section's count fall short.
            keys.insert(QString::fromLatin1(def.key).toLower());
            // Collects addresses rather than texts, because several fields may share the same
            // English text.
            fields.insert(&def.field(strings));
        }
        EXPECT_EQ(size_t(keys.size()), size.fields) << size.section;
        EXPECT_EQ(size_t(fields.size()), size.fields) << size.section;
        total += size.fields;
    }
    // The table total must equal the sum of the six sections, so no entry may name a section
    // outside this list.
    EXPECT_EQ(appStringTable().size(), total);
}

TEST(AppStrings, EnglishTexts) {
    AppStrings strings;
    for (const AppStringDef &def : appStringTable()) {
        const QString key = QString::fromLatin1(def.key);
        // Only ExtractAudioStream has empty English text. Only it and UAuto have readFromFile
        // false, so no language file can change these two.
        EXPECT_EQ(def.field(strings).isEmpty(), key == QLatin1String("ExtractAudioStream")) << def.key;
        EXPECT_EQ(def.readFromFile,
                  key != QLatin1String("ExtractAudioStream") && key != QLatin1String("UAuto"))
            << def.key;
    }
    EXPECT_EQ(strings.LanguageName, QStringLiteral("English"));
    EXPECT_EQ(strings.Main.Auto, QStringLiteral("Auto"));
    EXPECT_EQ(strings.Main.UAuto, QStringLiteral("AUTO"));
    EXPECT_EQ(strings.Main.actExploreDirectory, QStringLiteral("Open directory \"%s\""));
    EXPECT_EQ(strings.Errors.Caption, QStringLiteral("Errors"));
    EXPECT_EQ(strings.Progress.Caption, QStringLiteral("Conversion"));
    EXPECT_EQ(strings.About.Donation, QStringLiteral("DONATION"));
    // The stored text keeps backslash-n as two characters; they become line breaks only when
    // formatMsg or messageText expands them. The domain is appended after the last "%s".
    EXPECT_EQ(strings.Main.FFmpegNotExists,
              QStringLiteral(
                  "Could not find FFmpeg encoder!\\n\\nInstall FFmpeg from your distribution (for example: "
                  "%s), or start the program with -ffmpeg=FILE naming the ffmpeg program, or with "
                  "-tools=FOLDER for a folder holding FFmpeg/ffmpeg.\\n\\nYou can download the latest "
                  "version of %s from ") +
                  WebAddresses::domain() + QLatin1Char('.'));

    // setEnglish restores what a language file changed.
    strings.Main.Error = QStringLiteral("Fehler");
    // Clearing LanguageName shows that setEnglish sets the name itself, rather than leaving it as
    // it was.
    strings.LanguageName.clear();
    strings.setEnglish();
    EXPECT_EQ(strings.Main.Error, QStringLiteral("Error"));
    EXPECT_EQ(strings.LanguageName, QStringLiteral("English"));
}

TEST(AppStrings, FormatMsg) {
    const AppStrings en;
    struct Case {
        QString text, arg1, arg2, expected;
    };
    // Worked cases: a null second argument still replaces the second "%s" ("1 and "). A third "%s"
    // stays as it is. Backslash-t becomes a tab and backslash-n becomes CR LF. Upper-case %S and
    // \N are left alone, and a null text stays null.
    const Case cases[] = {
        {en.Main.CantCreateDirectory, QStringLiteral("/music/out"), QString(),
         QStringLiteral("Couldn't create directory \"/music/out\" !")},
        {en.Main.AudioBitrateMustBeInteger, QStringLiteral("12a"), QString(),
         QStringLiteral("Audio bitrate: 12a\r\nBitrate must be an integer value!")},
        {en.Main.StartFrom_Percent, QStringLiteral("30%"), QString(), QStringLiteral("Start from 30%")},
        // The second argument fills the first "%s" left after the first replacement, even one the
        // first argument brought in.
        {QStringLiteral("a %s b"), QStringLiteral("x%sy"), QStringLiteral("Z"), QStringLiteral("a xZy b")},
        {QStringLiteral("%s and %s"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 and 2")},
        {QStringLiteral("%s and %s"), QStringLiteral("1"), QString(), QStringLiteral("1 and ")},
        {QStringLiteral("%s %s %s"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 2 %s")},
        {QStringLiteral("no args\\tTab\\n"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("no args\tTab\r\n")},
        {QStringLiteral("%S stays, \\N stays"), QStringLiteral("1"), QString(),
         QStringLiteral("%S stays, \\N stays")},
        {QString(), QStringLiteral("1"), QStringLiteral("2"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatMsg(c.text, c.arg1, c.arg2), c.expected) << c.text.toStdString();

    // FFmpegNotExists has two "%s": the first takes the install example and the second takes the
    // program name.
    const QString ffmpeg =
        formatMsg(en.Main.FFmpegNotExists, QStringLiteral("apt install"), QStringLiteral("Sondrik"));
    EXPECT_TRUE(ffmpeg.startsWith(QStringLiteral("Could not find FFmpeg encoder!\r\n\r\nInstall")));
    EXPECT_TRUE(ffmpeg.contains(QStringLiteral("(for example: apt install),")));
    EXPECT_TRUE(ffmpeg.endsWith(QStringLiteral("version of Sondrik from ") + WebAddresses::domain() +
                                QLatin1Char('.')));
}

// Texts filled in with QString::arg: escapes expand before the arguments go in, so a file name holding
// a backslash-n or "%2" stays as it is.
TEST(AppStrings, MessageText) {
    // messageText gives a QString that still holds "%1"-style markers for arg, so the file name is
    // inserted after escapes are expanded and is never expanded itself.
    const AppStrings en;
    const struct {
        QString text, expected;
    } cases[] = {
        {messageText(en.Main.PreviewFailed).arg(QStringLiteral("a\\n%2.m4a"), QStringLiteral("bad")),
         QStringLiteral("The preview of \"a\\n%2.m4a\" could not play. ffplay said:\n\nbad")},
        {messageText(en.Main.ConfirmShutDown),
         QStringLiteral(
             "The computer will be shut down when the conversion has ended.\n\nShut it down then?")},
        {messageText(QStringLiteral("a\\tb\\\\n")), QStringLiteral("a\tb\\\n")},
        {messageText(QStringLiteral("%S \\N")), QStringLiteral("%S \\N")},
    };
    // Unlike formatMsg, messageText turns backslash-n into a bare LF. A doubled backslash is no
    // escape of its own: in a\tb\\n, the second backslash and the n still make a line break after
    // a kept backslash.
    for (const auto &c : cases)
        EXPECT_EQ(c.text, c.expected) << c.expected.toStdString();
}

TEST(AppStrings, FFmpegMissingMessage) {
    // ffmpegNotExistsText fills in both placeholders itself, so no "%s" may be left in the text it
    // returns.
    const QString text = ffmpegNotExistsText();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Could not find FFmpeg encoder!\r\n\r\nInstall FFmpeg from your "
                                       "distribution (for example: sudo apt install ffmpeg), or")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("You can download the latest version of Sondrik from ") +
                              WebAddresses::domain() + QStringLiteral(".")));
    EXPECT_FALSE(text.contains(QStringLiteral("%s")));
}
