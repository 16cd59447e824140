/*
 * Checks the IniFile reader and writer: parsing text in any of four encodings and three line-end
 * styles, section and key lookup that ignores letter case, typed reads that fall back to the
 * caller's default, and writes that edit lines in place while keeping every other line. Tests
 * either load bytes through parse() or load a real path, then query with the read methods and
 * compare toBytes() or the bytes on disk. The save tests check three things: the encoding found at
 * load is kept, a missing file is created, and a failed save leaves the old file alone with
 * nothing beside it. The last test checks that a FIFO or an oversized file loads as if missing,
 * while the object still keeps its path.
 */
#include "util/IniFile.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Lets a test describe a file as a literal, without touching the disk.
IniFile parse(const char *text) {
    IniFile ini;
    ini.load(QByteArray(text));
    return ini;
}

// The section, key and value arguments are QStrings, and some literals hold non-ASCII characters,
// so they are decoded as UTF-8.
QString str(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

// The 4 encodings are crossed with the 3 line ends, giving 12 loads. Each load must report its
// encoding back and give the same values. The space after the directory value is trimmed, names
// match whatever their letter case, and keys() keeps file order and the file's own spelling.
TEST(IniFile, EncodingsAndLineEnds) {
    const QString text = QStringLiteral("; comment\n[Main]\nOutDir = /home/zoë/Musik \nLeft=7\n");
    const TextFile::Encoding encodings[] = {TextFile::Encoding::Utf8, TextFile::Encoding::Utf8Bom,
                                            TextFile::Encoding::Utf16LE, TextFile::Encoding::Utf16BE};
    const char *lineEnds[] = {"\r\n", "\n", "\r"};
    for (const TextFile::Encoding encoding : encodings) {
        for (const char *lineEnd : lineEnds) {
            QString t = text;
            // Every LF becomes the chosen line end, so the "\r" run feeds the loader a file with
            // bare CRs that it must still split into lines.
            t.replace(QLatin1Char('\n'), QString::fromLatin1(lineEnd));
            IniFile ini;
            ini.load(TextFile::encode(t, encoding));
            EXPECT_EQ(ini.encoding(), encoding);
            EXPECT_EQ(ini.readString(str("MAIN"), str("OutDir"), str("def")),
                      QStringLiteral("/home/zoë/Musik"));
            EXPECT_EQ(ini.readInteger(str("main"), str("LEFT"), -1), 7);
            EXPECT_EQ(ini.keys(str("main")), (QStringList{str("OutDir"), str("Left")}));
        }
    }
}

TEST(IniFile, LookupRules) {
    // Holds lines the parser must skip or handle specially. A key before any header belongs to no
    // section, spaces inside brackets are trimmed, ';' lines are comments even when indented, and
    // a line without '=' is no key. A second "[main]" header continues the first section instead
    // of adding one.
    const IniFile ini = parse("Orphan=before any section\n"
                              "[ MAIN ]\n"
                              ";Commented=1\n"
                              "  ; Indented=1\n"
                              "no equals sign here\n"
                              "Formula = a = b \n"
                              "Empty=\n"
                              "Twice=first\n"
                              "twice=second\n"
                              "[Other]\n"
                              "Key=other\n"
                              "[main]\n"
                              "Later=from the second part\n");
    struct Case {
        const char *section, *key, *expected;
    };
    // Of two keys that differ only in case, the first wins ("Twice" gives "first"). "Key" under
    // MAIN gives the default, so a lookup never reaches into the following section.
    const Case cases[] = {
        {"MAIN", "Formula", "a = b"}, // everything after the first '=', trimmed
        {"Main", "formula", "a = b"},
        {"MAIN", "Empty", ""}, // present but empty is not missing
        {"MAIN", "Twice", "first"},
        {"MAIN", "Later", "from the second part"},
        {"MAIN", "Commented", "<def>"},
        {"MAIN", "Indented", "<def>"},
        {"MAIN", "no equals sign here", "<def>"},
        {"MAIN", "Orphan", "<def>"},
        {"MAIN", "Key", "<def>"},
        {"OTHER", "KEY", "other"},
        {"Missing", "Key", "<def>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(str(c.section), str(c.key), str("<def>")), str(c.expected))
            << c.section << "/" << c.key;
    // The orphan key does not create a section under its own name or any other.
    EXPECT_TRUE(ini.sectionExists(str("main")));
    EXPECT_TRUE(ini.sectionExists(str("OTHER")));
    EXPECT_FALSE(ini.sectionExists(str("Orphan")));
    EXPECT_TRUE(ini.valueExists(str("Main"), str("EMPTY")));
    EXPECT_FALSE(ini.valueExists(str("Main"), str("Commented")));
    // Each section is listed once, with the spelling of its first header ("MAIN", not "main").
    EXPECT_EQ(ini.sections(), (QStringList{str("MAIN"), str("Other")}));
    // "twice" is left out, since the first spelling stands for both duplicates, and comment lines
    // and the line without '=' give no keys.
    EXPECT_EQ(ini.keys(str("MAIN")), (QStringList{str("Formula"), str("Empty"), str("Twice"), str("Later")}));
    EXPECT_TRUE(ini.keys(str("Missing")).isEmpty());
}

// The same stored text goes through readInteger, readBool and readFloat. Integers take decimal
// with surrounding spaces, or hex with a 0x or 0X prefix. Hex up to 0xFFFFFFFF is read as a signed
// 32-bit value (-1), while 0x100000000 gives the default. 2147483648 is past the int range, so
// only readFloat reads it. readBool follows readInteger: nonzero is true, zero is false, and even
// "true" gives the default. readFloat accepts a decimal comma but not hex.
TEST(IniFile, NumbersFallBackToTheDefault) {
    struct Case {
        const char *value;
        int integer; // default -99
        int boolean; // 1/0, or -1 when the default (both ways) comes back
        double real; // default -0.5
    };
    const Case cases[] = {
        {"42", 42, 1, 42},
        {" -7 ", -7, 1, -7},
        {"0", 0, 0, 0},
        {"0x1F", 31, 1, -0.5},
        {"0X10", 16, 1, -0.5},
        {"0x0", 0, 0, -0.5},
        {"0xFFFFFFFF", -1, 1, -0.5},
        {"0x100000000", -99, -1, -0.5},
        {"0x", -99, -1, -0.5},
        {"0xG1", -99, -1, -0.5},
        {"12abc", -99, -1, -0.5},
        {"2147483648", -99, -1, 2147483648.0},
        {"1.5", -99, -1, 1.5},
        {"1,5", -99, -1, 1.5},
        {"true", -99, -1, -0.5},
        {"", -99, -1, -0.5},
    };
    for (const Case &c : cases) {
        IniFile ini;
        // Builds "[S]\nV=<value>\n"; for "" the key exists but holds no number, so every read
        // returns its default.
        ini.load(QByteArray("[S]\nV=") + c.value + "\n");
        EXPECT_EQ(ini.readInteger(str("S"), str("V"), -99), c.integer) << c.value;
        // When the default is expected, the read runs twice with opposite defaults, so a reader
        // returning a fixed true or false cannot pass.
        if (c.boolean < 0) {
            EXPECT_TRUE(ini.readBool(str("S"), str("V"), true)) << c.value;
            EXPECT_FALSE(ini.readBool(str("S"), str("V"), false)) << c.value;
        } else {
            // The default passed is the opposite of the expected answer (true when 0 is expected),
            // so a pass proves the value came from the text.
            EXPECT_EQ(ini.readBool(str("S"), str("V"), c.boolean == 0), c.boolean == 1) << c.value;
        }
        EXPECT_DOUBLE_EQ(ini.readFloat(str("S"), str("V"), -0.5), c.real) << c.value;
    }
    // An object that never loaded anything answers every typed read with the default.
    const IniFile empty;
    EXPECT_EQ(empty.readInteger(str("S"), str("V"), 5), 5);
    EXPECT_TRUE(empty.readBool(str("S"), str("V"), true));
    EXPECT_DOUBLE_EQ(empty.readFloat(str("S"), str("V"), 2.5), 2.5);
}

// Writing edits the parsed lines. An existing key's line is rewritten as "Key=value", with the
// file's spelling of the key and no spaces around '='. A new key goes right after the section's
// last key, ahead of its comment and blank line. A new section is added at the end after a blank
// line. Comments, blank lines and the later duplicate are untouched, and every line ends with
// CRLF.
TEST(IniFile, WritingKeepsEveryOtherLine) {
    IniFile ini = parse("; Sondrik settings\r\n"
                        "[MAIN]\r\n"
                        "Left = 10\r\n"
                        "HandAdded=keep me\r\n"
                        "; a note\r\n"
                        "\r\n"
                        "[PROGRESS]\r\n"
                        "Width=300\r\n"
                        "twice=1\r\n"
                        "TWICE=2\r\n");
    ini.writeInteger(str("main"), str("LEFT"), -20);                    // existing key, other letter case
    ini.writeBool(str("Main"), str("Maximized"), true);                 // new key: end of its section
    ini.writeBool(str("PROGRESS"), str("Twice"), false);                // only the first of duplicates
    ini.writeString(str("Extra"), str("OutDir"), str("/a\nb\r[MAIN]")); // new section; no line breaks
    ini.writeString(str("Progress"), str("CloseAfterConversion"), str("1"));
    // In the new section's value, the '\n' and the '\r' each became one space, so "[MAIN]" stays
    // inside the value and cannot open a section.
    EXPECT_EQ(ini.toBytes(), QByteArray("; Sondrik settings\r\n"
                                        "[MAIN]\r\n"
                                        "Left=-20\r\n"
                                        "HandAdded=keep me\r\n"
                                        "Maximized=1\r\n"
                                        "; a note\r\n"
                                        "\r\n"
                                        "[PROGRESS]\r\n"
                                        "Width=300\r\n"
                                        "twice=0\r\n"
                                        "TWICE=2\r\n"
                                        "CloseAfterConversion=1\r\n"
                                        "\r\n"
                                        "[Extra]\r\n"
                                        "OutDir=/a b [MAIN]\r\n"));
    // A written value is also visible to lookups, not only in the bytes.
    EXPECT_EQ(ini.readInteger(str("MAIN"), str("Left"), 0), -20);
    EXPECT_EQ(ini.sections(), (QStringList{str("MAIN"), str("PROGRESS"), str("Extra")}));

    // With no loaded text, the first section starts without a blank line before it, and each later
    // section is preceded by one.
    IniFile fresh;
    fresh.writeString(str("MAIN"), str("AppName"), str("Sondrik"));
    fresh.writeString(str("AUDIO"), str("OutputFormat"), str("MP3"));
    EXPECT_EQ(fresh.toBytes(),
              QByteArray("[MAIN]\r\nAppName=Sondrik\r\n\r\n[AUDIO]\r\nOutputFormat=MP3\r\n"));
}

// A file loaded as UTF-16LE is saved again as UTF-16LE. Its LF line ends are written back as CRLF,
// and the new key is appended within its section.
TEST(IniFile, SaveKeepsTheFileEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(str("lang.ini"));
    const QByteArray utf16 =
        TextFile::encode(str("[INFO]\nLangName_InEnglish=Polish\n"), TextFile::Encoding::Utf16LE);
    ASSERT_TRUE(writeAll(path, utf16));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(str("info"), str("langname_inenglish"), QString()), str("Polish"));
    ini.writeString(str("INFO"), str("LangName_Native"), str("Polski – ąę"));
    ASSERT_TRUE(ini.save());
    // Only the encoding is kept from the loaded file: every line end in the saved text is CRLF.
    EXPECT_EQ(readAll(path),
              TextFile::encode(str("[INFO]\r\nLangName_InEnglish=Polish\r\nLangName_Native=Polski – ąę\r\n"),
                               TextFile::Encoding::Utf16LE));

    const QString created = dir.filePath(str("new.ini"));
    IniFile missing;
    // The load fails on a missing file, but the object still keeps the path, so the save below
    // creates it, as UTF-8 with no byte-order mark.
    EXPECT_FALSE(missing.load(created));
    missing.writeString(str("MAIN"), str("OutDir"), str("/home/zoë"));
    ASSERT_TRUE(missing.save());
    EXPECT_EQ(readAll(created), QByteArray("[MAIN]\r\nOutDir=/home/zo\xC3\xAB\r\n"));
    EXPECT_FALSE(IniFile().save()); // no file name
}

namespace {

// Saves over `path` while writing cannot succeed and checks that the old file and nothing else remains.
void expectFailedSaveKeepsOldFile(const QString &dirPath, const QString &path, const QByteArray &old) {
    // Loads the old file through its path, so save() targets the same name.
    IniFile ini(path);
    // 200 characters take the new text well past the 64-byte file-size limit set by the first
    // caller.
    ini.writeString(str("MAIN"), str("Long"), QString(200, QLatin1Char('x')));
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(readAll(path), old);
    // The listing includes hidden entries and must hold only the original name, so no partial or
    // extra file stays in the directory.
    EXPECT_EQ(QDir(dirPath).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

} // namespace

// An RLIMIT_FSIZE of 64 bytes makes any write past 64 bytes fail. The old file is 16 bytes, so it
// was written before the limit and stays within it.
TEST(IniFile, FailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(str("Sondrik.ini"));
    const QByteArray old("[MAIN]\r\nLeft=1\r\n");
    ASSERT_TRUE(writeAll(path, old));

    // A write that fails half-way (the disk is full, a quota is reached): here a file-size limit.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    // Under POSIX, exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With
    // the signal ignored, the write fails with an error that save() must report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectFailedSaveKeepsOldFile(dir.path(), path, old);
    // The limit and the handler are put back so that later tests can write freely.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

TEST(IniFile, SaveIntoReadOnlyDirectoryLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(str("Sondrik.ini"));
    const QByteArray old("[MAIN]\r\nLeft=1\r\n");
    ASSERT_TRUE(writeAll(path, old));
    // Only the directory is made unwritable, not the file. The test still expects save() to fail
    // and to leave the old bytes.
    testsupport::Unwritable readOnly(dir.path());
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make a directory unwritable here (neither permissions nor chattr +i)";
    expectFailedSaveKeepsOldFile(dir.path(), path, old);
}

// Settings, profiles and language files go through the same bounded reader: a FIFO or a file past the
// bound reads as missing (the caller's defaults) and returns at once.
TEST(IniFile, SpecialOrHugeFilesReadAsMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // No process ever opens the FIFO for writing, and opening a FIFO for reading blocks until a
    // writer appears. The test therefore only finishes if load() refuses the file before opening
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("[Main]\r\nLeft=7\r\n") > 0);
        // resize pads with zero bytes up to one byte past the bound, so a valid header at the
        // start does not save the file from being refused.
        ASSERT_TRUE(f.resize(TextFile::kMaxIniFileBytes + 1));
    }
    for (const QString &path : {fifo, huge}) {
        SCOPED_TRACE(path.toStdString());
        IniFile ini;
        EXPECT_FALSE(ini.load(path));
        EXPECT_EQ(ini.readInteger(str("Main"), str("Left"), -1), -1);
        // The path is kept even when loading fails, so a later save() goes to that same name.
        EXPECT_EQ(ini.fileName(), path);
    }
}
