/*
 * Checks TextFile in four areas. Text is split on CRLF, LF and CR. Four encodings are told apart
 * by byte-order mark on encode and decode. Line lists are written with CRLF and read back. Files
 * are read and written under set rules. readBytes and readLines accept only regular files,
 * following symlinks, up to a byte bound. A refused read clears its outputs and puts the reason in
 * the error text. writeBytes replaces a regular file or writes through a link to one, and leaves
 * any other kind of entry as it was.
 */
#include "util/TextFile.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

using testsupport::readAll;
using testsupport::writeAll;

// CRLF is one break, and a bare LF or CR is one break each. A final break adds no trailing empty
// line, while breaks next to each other leave empty lines. For example, "a\r\r\nb" is a CR plus a
// CRLF, which gives "a", "", "b".
TEST(TextFile, SplitsEveryLineEnd) {
    struct Case {
        const char *text;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\rb\r", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\n\r\nb\r\n", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}}, // LF CR is two breaks
        {"a\r\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"", {}},
        {"\r\n", {QString()}},
        {"only", {QStringLiteral("only")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextFile::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

// Every encoding except plain Utf8 starts with a byte-order mark. found starts as Utf8Bom, so the
// plain Utf8 case proves that decode overwrites it.
TEST(TextFile, ByteOrderMarksSelectTheEncoding) {
    const QString text = QStringLiteral("Grüße ✓\r\nzwei");
    struct Case {
        TextFile::Encoding encoding;
        QByteArray bom;
    };
    const Case cases[] = {
        {TextFile::Encoding::Utf8, QByteArray()},
        {TextFile::Encoding::Utf8Bom, QByteArray("\xEF\xBB\xBF")},
        {TextFile::Encoding::Utf16LE, QByteArray("\xFF\xFE")},
        {TextFile::Encoding::Utf16BE, QByteArray("\xFE\xFF")},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = TextFile::encode(text, c.encoding);
        EXPECT_TRUE(bytes.startsWith(c.bom));
        if (c.bom.isEmpty()) {
            // With no byte-order mark, the bytes are exactly the plain UTF-8 form.
            EXPECT_EQ(bytes, text.toUtf8());
        }
        TextFile::Encoding found = TextFile::Encoding::Utf8Bom;
        EXPECT_EQ(TextFile::decode(bytes, &found), text);
        EXPECT_EQ(found, c.encoding);
    }
    // Little-endian UTF-16 as the bytes a Windows editor saves.
    EXPECT_EQ(TextFile::decode(QByteArray("\xFF\xFE"
                                          "A\0\xE9\0",
                                          6)),
              QStringLiteral("Aé"));
}

// writeLines writes UTF-8 and ends every line, the last one included, with CRLF. The trailing CRLF
// does not make readLines return an extra empty line.
TEST(TextFile, WritesCrLfAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.lst"));
    const QStringList lines{QStringLiteral("/music/ä b.m4a"), QString(), QStringLiteral("last")};
    ASSERT_TRUE(TextFile::writeLines(path, lines));
    EXPECT_EQ(readAll(path), QByteArray("/music/\xC3\xA4 b.m4a\r\n\r\nlast\r\n"));
    QStringList read;
    ASSERT_TRUE(TextFile::readLines(path, &read));
    EXPECT_EQ(read, lines);

    // The length is given because the bytes contain NULs. FE FF marks UTF-16BE, in which "\0\n" is
    // one LF.
    ASSERT_TRUE(writeAll(path, QByteArray("\xFE\xFF\0x\0\n\0y", 8)));
    // encoding starts as Utf8, so the Utf16BE result below can only come from detection.
    TextFile::Encoding encoding = TextFile::Encoding::Utf8;
    ASSERT_TRUE(TextFile::readLines(path, &read, &encoding));
    EXPECT_EQ(read, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(encoding, TextFile::Encoding::Utf16BE);

    // A failed read empties the list rather than leaving the old content in it.
    read = QStringList{QStringLiteral("stale")};
    EXPECT_FALSE(TextFile::readLines(dir.filePath(QStringLiteral("missing.lst")), &read));
    EXPECT_TRUE(read.isEmpty());
    // Directories that do not exist are not created; the write just fails.
    EXPECT_FALSE(TextFile::writeLines(dir.filePath(QStringLiteral("no/such/dir/x.lst")), lines));
}

// Only regular files within the bound are read; a FIFO or a device is refused before any read, so the
// call returns at once even when nothing will ever write to the FIFO.
TEST(TextFile, ReadsOnlyRegularFilesWithinTheBound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&dir](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    ASSERT_TRUE(writeAll(at("small.ini"), "[A]\r\nk=v\r\n")); // 10 bytes
    // 16 and 17 bytes lie on either side of the 16-byte bound used below: exactly the bound is
    // accepted, and one byte more is refused.
    ASSERT_TRUE(writeAll(at("sixteen.lst"), QByteArray(16, 'x')));
    ASSERT_TRUE(writeAll(at("seventeen.lst"), QByteArray(17, 'x')));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("small.ini"), at("link.ini")));
    ASSERT_TRUE(QFile::link(at("fifo.ini"), at("link-to-fifo.ini")));
    // The link points nowhere, so following it reports ENOENT, just as for a missing file.
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling.ini")));
    ASSERT_TRUE(QDir().mkpath(at("folder.ini")));

    const QString notRegular = QStringLiteral("not a regular file");
    const QString missing = testsupport::errnoText(ENOENT);
    struct Case {
        QString path;
        bool read;
        QByteArray bytes; // what an accepted file reads as
        QString reason;   // part of a refusal's text
    };
    const Case cases[] = {
        {at("small.ini"), true, "[A]\r\nk=v\r\n", {}},
        {at("link.ini"), true, "[A]\r\nk=v\r\n", {}},
        {at("sixteen.lst"), true, QByteArray(16, 'x'), {}},
        {at("seventeen.lst"), false, {}, QStringLiteral("larger than 16 bytes")},
        {at("fifo.ini"), false, {}, notRegular},
        {at("link-to-fifo.ini"), false, {}, notRegular},
        {at("folder.ini"), false, {}, notRegular},
        {QStringLiteral("/dev/zero"), false, {}, notRegular},
        {QStringLiteral("/dev/null"), false, {}, notRegular},
        {at("dangling.ini"), false, {}, missing},
        {at("missing.ini"), false, {}, missing},
    };
    // The outputs start as "stale", so each case shows that a refusal clears the bytes and lines
    // and a success replaces them. On success the error text is either untouched or empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QByteArray bytes("stale");
        QString error = QStringLiteral("stale");
        EXPECT_EQ(TextFile::readBytes(c.path, 16, &bytes, &error), c.read);
        EXPECT_EQ(bytes, c.bytes);
        if (c.read)
            EXPECT_TRUE(error == QStringLiteral("stale") || error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(!c.reason.isEmpty() && error.contains(c.reason)) << error.toStdString();
        QStringList lines{QStringLiteral("stale")};
        // readLines applies the same rules and the same 16-byte bound, and accepts nullptr for the
        // encoding it would report.
        EXPECT_EQ(TextFile::readLines(c.path, &lines, nullptr, 16), c.read);
        EXPECT_EQ(lines, c.read ? TextFile::splitLines(QString::fromUtf8(c.bytes)) : QStringList());
    }
    // With no output buffer, only the result is returned.
    EXPECT_EQ(TextFile::readBytes(at("small.ini"), 16, nullptr), true);
}

// The default bound of the readers: a settings-sized file passes, a file one byte over the bound does
// not (sparse, so the test writes almost nothing).
TEST(TextFile, DefaultBoundsForIniAndListFiles) {
    // resize makes each file sparse, so sizes near the bound take almost no disk space or time.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        qint64 bound;
        qint64 size;
        bool read;
    };
    const Case cases[] = {
        {TextFile::kMaxIniFileBytes, TextFile::kMaxIniFileBytes, true},
        {TextFile::kMaxIniFileBytes, TextFile::kMaxIniFileBytes + 1, false},
        {TextFile::kMaxListFileBytes, TextFile::kMaxListFileBytes + 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QStringLiteral("big"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        QByteArray bytes;
        EXPECT_EQ(TextFile::readBytes(path, c.bound, &bytes), c.read);
        // On refusal nothing is handed back, not even the first bound's worth of bytes.
        EXPECT_EQ(bytes.size(), c.read ? c.size : 0);
    }
}

// Each case writes "new" through a name. Regular files, new or existing, get the bytes, and so
// does the regular file behind a link. A FIFO, a link to a FIFO and a directory are refused.
TEST(TextFile, SavesOnlyOverRegularFiles) {
    QTemporaryDir dir;
    const auto p = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    writeAll(p("old.txt"), "old");
    writeAll(p("target.txt"), "target");
    ASSERT_TRUE(QFile::link(p("target.txt"), p("link.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(p("fifo")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(p("fifo"), p("link-to-fifo")));
    ASSERT_TRUE(QDir().mkpath(p("folder")));
    struct Case {
        const char *name;
        bool saved;
        const char *readBack; // through the name afterwards; nullptr: not a regular file any more
    };
    const Case cases[] = {
        {"new.txt", true, "new"}, {"old.txt", true, "new"},         {"link.txt", true, "new"},
        {"fifo", false, nullptr}, {"link-to-fifo", false, nullptr}, {"folder", false, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextFile::writeBytes(p(c.name), "new"), c.saved) << c.name;
        if (c.readBack) {
            EXPECT_EQ(readAll(p(c.name)), QByteArray(c.readBack)) << c.name;
        }
    }
    // What was not a regular file still is what it was.
    struct stat st {};
    // lstat looks at the entry itself, so this confirms that the FIFO was not replaced by a
    // regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(p("fifo")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(p("link-to-fifo")).isSymLink());
    EXPECT_TRUE(QFileInfo(p("folder")).isDir());
    EXPECT_TRUE(QFileInfo(p("link.txt")).isSymLink()) << "a link to a regular file is saved through";
}
