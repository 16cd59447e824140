#include "util/TextFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::writeAll;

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
        {"a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},  // LF CR is two breaks
        {"a\r\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"", {}},
        {"\r\n", {QString()}},
        {"only", {QStringLiteral("only")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextFile::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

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
            EXPECT_EQ(bytes, text.toUtf8());
        }
        TextFile::Encoding found = TextFile::Encoding::Utf8Bom;
        EXPECT_EQ(TextFile::decode(bytes, &found), text);
        EXPECT_EQ(found, c.encoding);
    }
    // Little-endian UTF-16 as the bytes a Windows editor saves.
    EXPECT_EQ(TextFile::decode(QByteArray("\xFF\xFE" "A\0\xE9\0", 6)), QStringLiteral("Aé"));
}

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

    ASSERT_TRUE(writeAll(path, QByteArray("\xFE\xFF\0x\0\n\0y", 8)));
    TextFile::Encoding encoding = TextFile::Encoding::Utf8;
    ASSERT_TRUE(TextFile::readLines(path, &read, &encoding));
    EXPECT_EQ(read, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(encoding, TextFile::Encoding::Utf16BE);

    read = QStringList{QStringLiteral("stale")};
    EXPECT_FALSE(TextFile::readLines(dir.filePath(QStringLiteral("missing.lst")), &read));
    EXPECT_TRUE(read.isEmpty());
    EXPECT_FALSE(TextFile::writeLines(dir.filePath(QStringLiteral("no/such/dir/x.lst")), lines));
}
