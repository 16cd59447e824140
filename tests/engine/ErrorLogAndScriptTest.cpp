/*
 * Checks ErrorLog, which turns each error text into numbered, framed lines, and BatchScript, which
 * renders its commands as a Windows batch file or a POSIX shell script. The shell-script tests
 * save the script and run it under /bin/sh with printf or true in place of ffmpeg, so the exact
 * arguments each command receives and the folders it creates can be checked. The batch-file tests
 * compare rendered lines, including CR LF endings and padding.
 */
#include "engine/BatchScript.h"
#include "engine/ErrorLog.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A fixed time so the date line does not depend on the clock.
const QDateTime kWhen(QDate(2013, 12, 5), QTime(16, 7, 31));
}

TEST(ErrorLog, EntriesAreNumberedAndClearedPerBatch) {
    ErrorLog log;
    // The caller numbers entries by incrementing m_errorCount first. An entry is a heading, ten
    // dashes, the date, one line per CR LF-ended text line and 69 dashes, so two text lines give 6
    // lines and one gives 5.
    log.addEntry(QStringLiteral("ExitCode: 1\r\nfirst\r\n"), ++log.m_errorCount, kWhen);
    log.addEntry(QStringLiteral("ExitCode: 2\r\n"), ++log.m_errorCount, kWhen);
    const QStringList &l = log.lines();
    ASSERT_EQ(l.size(), 6 + 5);
    EXPECT_EQ(l[0], QStringLiteral("Error # 1"));
    EXPECT_EQ(l[1], QString(10, QLatin1Char('-')));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("Date & Time: ")));
    EXPECT_TRUE(l[2].contains(QStringLiteral(" / ")));
    EXPECT_EQ(l[3], QStringLiteral("ExitCode: 1"));
    EXPECT_EQ(l[4], QStringLiteral("first"));
    EXPECT_EQ(l[5], QString(69, QLatin1Char('-')));
    EXPECT_EQ(l[6], QStringLiteral("Error # 2"));

    // Clear log in the window keeps the batch's numbering; a new batch starts at 1.
    log.clearText();
    log.addEntry(QStringLiteral("ExitCode: 3"), ++log.m_errorCount, kWhen);
    EXPECT_EQ(log.lines().first(), QStringLiteral("Error # 3"));
    log.clear();
    log.addEntry(QStringLiteral("ExitCode: 1"), ++log.m_errorCount, kWhen);
    EXPECT_EQ(log.lines().first(), QStringLiteral("Error # 1"));
}

TEST(ErrorLog, EntryWithoutNumberHasNoHeading) {
    // Number 0 drops the heading and its dashes: date, text and closing dashes make 3 lines.
    const QStringList l = ErrorLog::entryLines(QStringLiteral("ExitCode: 1\r\n"), 0, kWhen);
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Date & Time: ")));
    EXPECT_EQ(l[1], QStringLiteral("ExitCode: 1"));
}

TEST(ErrorLog, EntryNamesItsFileAfterTheDate) {
    const QString file = QStringLiteral("/music/Book one/t0007 'x'.m4a");
    // With a file, its line sits right after the date: 2 heading lines, date, file, 2 text lines
    // and dashes make 7.
    const QStringList l = ErrorLog::entryLines(QStringLiteral("ExitCode: 1\r\nbad\r\n"), 2, kWhen, file);
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0], QStringLiteral("Error # 2"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("Date & Time: ")));
    EXPECT_EQ(l[3], QStringLiteral("File: ") + file);
    EXPECT_EQ(l[4], QStringLiteral("ExitCode: 1"));
    EXPECT_EQ(l[5], QStringLiteral("bad"));
}

namespace {
// The numbers 1 and 3 are the files' own numbers, not positions. The second path holds ', $HOME, a
// backquote and double quotes, which sh would otherwise read as syntax.
BatchScript twoFileScript() {
    BatchScript s;
    s.m_ffmpegPath = QStringLiteral("/usr/bin/ffmpeg");
    s.m_commands << ScriptCommand{1,
                                  QStringLiteral("-y  -i \"/a/in.mp4\" -vn -sn  \"/a/in.mp3\""),
                                  {QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("/a/in.mp4"),
                                   QStringLiteral("/a/in.mp3")}};
    s.m_commands << ScriptCommand{
        3, QStringLiteral("x"), {QStringLiteral("-i"), QStringLiteral("/a/it's $HOME `id` \"q\".mp4")}};
    return s;
}
} // namespace

TEST(BatchScript, BatFormat) {
    const QByteArray bat = twoFileScript().renderBat();
    const QList<QByteArray> lines = bat.split('\n');
    // 2 head lines + 2 per file + empty line + pause, each ended by CR LF (so one empty piece at the end).
    ASSERT_EQ(lines.size(), 2 + 2 * 2 + 2 + 1);
    EXPECT_EQ(lines[0], "@echo off\r");
    EXPECT_EQ(lines[1], "set ffmpeg=\"/usr/bin/ffmpeg\"\r");
    EXPECT_EQ(lines[2], "rem //////// file 1 " + QByteArray(93, '/') + "\r");
    // The bat line takes the command's display text as it is, double spaces included, after
    // %ffmpeg%.
    EXPECT_EQ(lines[3], "%ffmpeg% -y  -i \"/a/in.mp4\" -vn -sn  \"/a/in.mp3\"\r");
    EXPECT_EQ(lines[4], "rem //////// file 3 " + QByteArray(93, '/') + "\r");
    EXPECT_EQ(lines[6], "\r");
    EXPECT_EQ(lines[7], "pause\r");
    EXPECT_TRUE(lines[8].isEmpty());
}

TEST(BatchScript, ShScriptPassesEveryArgumentUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.sh"));
    BatchScript s = twoFileScript();
    // Let the script run a printer instead of ffmpeg, so we can see what each command received.
    s.m_ffmpegPath = QStringLiteral("printf");
    // Prepending "[%s]" makes it printf's format; printf reuses it for every argument, so each
    // prints in its own brackets and a split or changed argument shows.
    for (ScriptCommand &c : s.m_commands)
        c.runArgs.prepend(QStringLiteral("[%s]"));
    ASSERT_TRUE(s.save(path));
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ExeOwner);
    const QByteArray text = testsupport::readAll(path);
    // The sh script uses LF only, keeps ffmpeg in a single-quoted variable and ends with a blank
    // line.
    EXPECT_TRUE(text.startsWith("#!/bin/sh\nffmpeg='printf'\n# //////// file 1 "));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_TRUE(text.endsWith("\n\n"));

    const auto r = testsupport::runTool(QStringLiteral("/bin/sh"), {path});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.output),
              QStringLiteral("[-y][-i][/a/in.mp4][/a/in.mp3][-i][/a/it's $HOME `id` \"q\".mp4]"));
}

TEST(BatchScript, ScriptsMakeTheFoldersTheyWriteInto) {
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("out/it's $HOME/Album"));
    BatchScript s;
    // true does nothing and exits 0, so the run only shows what the script does around each
    // command.
    s.m_ffmpegPath = QStringLiteral("true");
    s.m_commands << ScriptCommand{1, QStringLiteral("x"), {}, tree}
                 << ScriptCommand{2, QStringLiteral("y"), {}, {}};

    const QString path = dir.filePath(QStringLiteral("job.sh"));
    ASSERT_TRUE(s.save(path));
    // Running the script must create the folder, even with ' and $HOME in its name.
    ASSERT_EQ(testsupport::runTool(QStringLiteral("/bin/sh"), {path}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(tree).isDir());

    const QList<QByteArray> bat = s.renderBat().split('\n');
    // echo, set, then per file a remark, its mkdir line if any and its command; a blank line, pause and
    // the empty rest after the last line end.
    ASSERT_EQ(bat.size(), 2 + 3 + 2 + 3);
    // The mkdir line comes between the file's remark and its command, and only when a folder is
    // given.
    EXPECT_EQ(bat[3], "if not exist \"" + tree.toLocal8Bit() + "\" mkdir \"" + tree.toLocal8Bit() + "\"\r");
    EXPECT_EQ(bat[4], "%ffmpeg% x\r");
    EXPECT_TRUE(bat[5].startsWith("rem ")) << bat[5].toStdString();
    EXPECT_EQ(bat[6], "%ffmpeg% y\r"); // no folder, no mkdir line
}

TEST(BatchScript, SaveFailsCleanlyIntoMissingDirectory) {
    QString error;
    // The directory does not exist, so save returns false and fills the error text.
    EXPECT_FALSE(twoFileScript().save(QStringLiteral("/nonexistent-dir/x.sh"), &error));
    EXPECT_FALSE(error.isEmpty());
}
