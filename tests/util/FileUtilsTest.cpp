/*
 * Checks the file helpers in util/FileUtils.h against real files in throwaway temporary
 * directories: path trimming, size text, size and existence probes, forced deletion, unique names,
 * wildcard masks and the special folders. Each test sets up its files, then runs a table of inputs
 * and expected results through one helper, streaming the input into the failure message. The
 * folder tests point HOME, XDG_CONFIG_HOME and TMPDIR at a temporary home through ScopedEnv, so
 * nothing depends on the machine's own user directories.
 */
#include "util/FileUtils.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::ScopedEnv;
using testsupport::writeAll;

namespace {

QString str(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

// Only one trailing "/" or "/." is dropped: "/music//" keeps a slash and ".." is kept. The root
// "/" trims to an empty string.
TEST(FileUtils, RemoveTrailingBackslash) {
    const char *cases[][2] = {
        {"/music/", "/music"},
        {"/music/.", "/music"},
        {"/music/./", "/music"},
        {"/music", "/music"},
        {"/", ""},
        {"/.", ""},
        {"", ""},
        {"/music//", "/music/"},
        {"/music/..", "/music/.."},
        {"rel/", "rel"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(removeTrailingBackslash(str(c[0])), str(c[1])) << c[0];
}

TEST(FileUtils, FileSizeText) {
    const struct {
        int64_t size;
        const char *text;
    } cases[] = {
        {0, " 0 bytes"},
        {5, " 5 bytes"},
        {512, "512 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {5497558138880, "5120.00 GB"},
    };
    // The expected texts use "." under a German default, so the output must not follow the locale.
    // The saved default is restored afterwards so later tests see the usual locale; EXPECT
    // failures do not stop the loop before that.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "," would be its decimal point
    for (const auto &c : cases)
        EXPECT_EQ(getFileSizeStr(c.size), str(c.text)) << c.size;
    QLocale::setDefault(saved);
}

TEST(FileUtils, FileSizeAndExistence) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(str("three.bin"));
    const QString empty = dir.filePath(str("empty.bin"));
    const QString fifo = dir.filePath(str("pipe"));
    const QString dangling = dir.filePath(str("dangling"));
    ASSERT_TRUE(writeAll(file, "abc"));
    ASSERT_TRUE(writeAll(empty, QByteArray()));
    // A FIFO exists but has no readable size, and opening it for reading could block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath(str("gone")), dangling));

    EXPECT_EQ(getFileSizeInt64(file), 3);
    EXPECT_EQ(getFileSizeInt64(empty), 0);
    // A missing file, a dangling link and an empty path all count as size 0, while the directory
    // and the FIFO give -1.
    EXPECT_EQ(getFileSizeInt64(dir.filePath(str("missing"))), 0);
    EXPECT_EQ(getFileSizeInt64(dangling), 0);
    EXPECT_EQ(getFileSizeInt64(QString()), 0);
    EXPECT_EQ(getFileSizeInt64(dir.path()), -1); // exists, but is no file to read
    EXPECT_EQ(getFileSizeInt64(fifo), -1);       // and must not block

    EXPECT_TRUE(dirExists(dir.path()));
    EXPECT_TRUE(dirExists(dir.path() + str("/")));
    EXPECT_FALSE(dirExists(file));
    EXPECT_FALSE(dirExists(QString()));
    EXPECT_FALSE(dirExists(dir.filePath(str("missing"))));

    const QString readOnly = dir.filePath(str("readonly.mp3"));
    ASSERT_TRUE(writeAll(readOnly, "x"));
    // With the owner limited to read access, deleteFileForce must still remove the file.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    deleteFileForce(readOnly);
    deleteFileForce(file);
    deleteFileForce(dir.filePath(str("missing"))); // nothing to do, nothing reported
    EXPECT_FALSE(QFileInfo::exists(readOnly));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(FileUtils, UniqueFileName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&dir](const char *name) { return dir.filePath(str(name)); };
    // mkpath creates "x.y" first so that the nested name can be written.
    for (const char *name : {"song.mp3", "song_001.mp3", "notes", "archive.tar.gz", "x.y/notes", "taken.mp3"})
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(name)).path()) && writeAll(path(name), "x")) << name;
    ASSERT_TRUE(QDir().mkdir(path("folder.mp3")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("link.mp3")));

    // The counter goes before the last dot of the file name, so "archive.tar.gz" becomes
    // "archive.tar_001.gz". Directories and dangling links count as taken names.
    const char *cases[][2] = {
        {"free.mp3", "free.mp3"},
        {"song.mp3", "song_002.mp3"}, // _001 is taken as well
        {"notes", "notes_001"},
        {"archive.tar.gz", "archive.tar_001.gz"},
        {"x.y/notes", "x.y/notes_001"}, // a dot in the directory is no extension
        {"folder.mp3", "folder_001.mp3"},
        {"link.mp3", "link_001.mp3"}, // writing through a dangling link would create its target
    };
    for (const auto &c : cases)
        EXPECT_EQ(getUniqueFileName(path(c[0]), str("_"), 3), path(c[1])) << c[0];
    // A width of 0 gives an unpadded number, so the first free name is "taken - 1.mp3".
    EXPECT_EQ(getUniqueFileName(path("taken.mp3"), str(" - "), 0), path("taken - 1.mp3"));
}

// Matching ignores case, including "Ä" against "ä". "*.*" also matches names with no dot, and an
// empty mask matches nothing.
TEST(FileUtils, FileMasks) {
    const struct {
        const char *name, *mask;
        bool match;
    } cases[] = {
        {"a.ini", "*.ini", true},
        {"German.INI", "*.ini", true},
        {"x.ini.bak", "*.ini", false},
        {"README", "*.*", true},
        {".hidden", "*.*", true},
        {"foo", "foo.*", true},
        {"foo.txt", "foo.*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"song.mp3", "s*g.mp?", true},
        {"ab", "*b*b", false},
        {"abcb", "*b*b", true},
        {"a.b.c", "*.c", true},
        {"Ärger.vsf", "ä*.VSF", true},
        {"", "*", true},
        {"x", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesFileMask(str(c.name), str(c.mask)), c.match) << c.name << " ~ " << c.mask;
}

TEST(FileUtils, SpecialDirectories) {
    const QString appDir = getAppDir();
    EXPECT_EQ(appDir, QFileInfo(QCoreApplication::applicationFilePath()).path());
    EXPECT_FALSE(appDir.endsWith(QLatin1Char('/')));

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        ScopedEnv tmp("TMPDIR", QFile::encodeName(home.path()));
        // The temp folder carries a trailing "/", unlike getAppDir.
        EXPECT_EQ(getTempDir(), home.path() + QLatin1Char('/'));
    }

    ASSERT_TRUE(QDir(home.path()).mkpath(str("config")));
    ASSERT_TRUE(
        writeAll(home.filePath(str("config/user-dirs.dirs")), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"));
    ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
    ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(str("config"))));
    EXPECT_EQ(getDesktopDir(), home.filePath(str("Schreibtisch")));

    // The default output folder: the music folder the user has, else home, never a missing one.
    ASSERT_TRUE(writeAll(home.filePath(str("config/user-dirs.dirs")), "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"));
    EXPECT_EQ(getDefaultOutputDir(), QDir(home.path()).absolutePath());
    ASSERT_TRUE(QDir(home.path()).mkpath(str("Musik")));
    EXPECT_EQ(getDefaultOutputDir(), home.filePath(str("Musik")));
}
