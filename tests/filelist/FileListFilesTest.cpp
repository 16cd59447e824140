// Adding folder trees, drops and list files: everything that reaches the model through the file system.

#include "filelist/FileListModel.h"

#include "filelist/ModelCheck.h"
#include "support/TestSupport.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

QStringList names(const FileListModel &m) {
    QStringList out;
    for (int row = 0; row < m.count(); ++row)
        out << m.rec(row).fileName;
    return out;
}

class FileListFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString base() const { return QDir::cleanPath(m_dir.path()); }
    // Creates any missing parent folders, then writes a 3-byte file; the returned full path is the
    // exact text later written into list files or dropped.
    QString touch(const QString &relative) {
        const QString path = base() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeAll(path, QByteArray(3, 'x')));
        return path;
    }

    // Members are built in declaration order, so m_model exists before m_check takes its address;
    // each test starts with an empty model and a fresh temporary directory.
    QTemporaryDir m_dir;
    FileListModel m_model;
    ModelCheck m_check{&m_model};
};

} // namespace

// Expected order: files in the searched folder first, then subfolders "A", "b", "d" without regard
// to case; notes.txt is not accepted and the folder fake.m4a adds no row.
TEST_F(FileListFiles, FolderTreeIsSearchedTwentyLevelsDeep) {
    QString chain;
    QStringList expected{QStringLiteral("top.m4a"), QStringLiteral("y.m4a"), QStringLiteral("x.m4a")};
    touch(QStringLiteral("top.m4a"));
    touch(QStringLiteral("notes.txt"));
    touch(QStringLiteral("b/x.m4a"));
    touch(QStringLiteral("A/y.m4a"));
    QDir().mkpath(base() + QStringLiteral("/fake.m4a")); // a directory is never a row
    // Each pass adds one "d/" segment, so f1.mp4 lies one level down and f21.mp4 twenty-one levels
    // down; only f1 to f20 are expected, giving 3 + 20 = 23 rows.
    for (int level = 1; level <= 21; ++level) {
        chain += QStringLiteral("d/");
        touch(chain + QStringLiteral("f%1.mp4").arg(level));
        if (level <= 20)
            expected << QStringLiteral("f%1.mp4").arg(level);
    }
    EXPECT_EQ(m_model.addFolder(base()), 23);
    // Directories in sorted order, without regard to case; level 21 is beyond the search.
    EXPECT_EQ(names(m_model), expected);
    // Row 22 is f20.mp4; chain now holds 21 "d/" segments, and dropping its last three characters
    // ("/d/") leaves 20 "d" segments, the folder of f20.
    EXPECT_EQ(m_model.rec(22).directory, base() + QLatin1Char('/') + chain.left(chain.size() - 3));
    EXPECT_EQ(m_model.lastAddedFolder(), base());
    EXPECT_EQ(m_model.addFolderStartDir(), base());
}

// The callback answers false on its first call, and the search is expected to end before any row
// is added.
TEST_F(FileListFiles, FolderSearchStopsWhenAsked) {
    touch(QStringLiteral("a/1.m4a"));
    touch(QStringLiteral("b/2.m4a"));
    EXPECT_EQ(m_model.addFolder(base(), [] { return false; }), 0);
    EXPECT_EQ(m_model.count(), 0);
}

TEST_F(FileListFiles, DroppedPathsAreSortedAndDispatched) {
    const QString a = touch(QStringLiteral("drop/A.m4a"));
    const QString b = touch(QStringLiteral("drop/b.m4a"));
    const QString inFolder = touch(QStringLiteral("folder/in.m4a"));
    touch(QStringLiteral("album.m4a/track.m4a"));
    const QString list = base() + QStringLiteral("/LIST.LST");
    // The list names in.m4a and A.m4a, one per CR LF line, so the second drop adds a file through
    // a list and meets one duplicate.
    ASSERT_TRUE(writeAll(list, (inFolder + QStringLiteral("\r\n") + a + QStringLiteral("\r\n")).toUtf8()));

    // Folders not accepted: "folder" is refused, "album.m4a" is added by its name like a file.
    EXPECT_TRUE(m_model.addDroppedPaths(
        {b, QString(), base() + QStringLiteral("/folder"), a, base() + QStringLiteral("/album.m4a")}, false));
    EXPECT_EQ(names(m_model),
              (QStringList{QStringLiteral("album.m4a"), QStringLiteral("A.m4a"), QStringLiteral("b.m4a")}));
    EXPECT_EQ(m_model.rec(0).size, QString()); // a directory has no readable size
    EXPECT_TRUE(m_model.lastAddedFolder().isEmpty());

    // With folders accepted, "folder" is searched and LIST.LST, an upper-case extension, is read
    // as a list; in.m4a arrives from the folder first and the list's copy is counted as one skip.
    FileListModel second;
    EXPECT_TRUE(second.addDroppedPaths({base() + QStringLiteral("/folder"), list}, true));
    // The list names in.m4a again: it is in the list already and is not added twice.
    EXPECT_EQ(names(second), (QStringList{QStringLiteral("in.m4a"), QStringLiteral("A.m4a")}));
    EXPECT_EQ(second.takeDuplicatesSkipped(), 1);
    EXPECT_EQ(second.lastAddedFolder(), base() + QStringLiteral("/folder"));
}

// The paths are taken in sorted order (a.m4a, missing.lst, z.m4a), so a.m4a is added before the
// unreadable list stops the drop and z.m4a never is.
TEST_F(FileListFiles, UnreadableDroppedListStopsTheDrop) {
    const QString a = touch(QStringLiteral("a.m4a"));
    const QString z = touch(QStringLiteral("z.m4a"));
    QString error;
    EXPECT_FALSE(m_model.addDroppedPaths({z, base() + QStringLiteral("/missing.lst"), a}, true, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(names(m_model), QStringList{QStringLiteral("a.m4a")});
}

namespace {

// Which byte-order mark, if any, encode() writes before the text.
enum class Bom { None, Utf8, Utf16Le, Utf16Be };

// The UTF-16 encoders are built without Qt's write-BOM flag, so each mark appears once, written by
// hand in the matching byte order.
QByteArray encode(const QString &text, Bom bom) {
    switch (bom) {
    case Bom::None:
        return text.toUtf8();
    case Bom::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Bom::Utf16Le: {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(enc(text));
    }
    case Bom::Utf16Be: {
        QStringEncoder enc(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(enc(text));
    }
    }
    // Reached only with a value outside the four enumerators; it gives the function a defined
    // return on every path.
    return {};
}

} // namespace

TEST_F(FileListFiles, LoadFileListReadsEveryEncodingAndLineEnd) {
    const QString song = touch(QStringLiteral("Ünï/曲 ß.m4a"));
    touch(QStringLiteral("bare.m4a"));
    // Makes base() the current directory, so the bare name "bare.m4a" resolves to the file touched
    // there.
    testsupport::CurrentDirGuard cwd(base());
    ASSERT_EQ(QDir::current(), QDir(base()));
    // Six lines, three rows: the empty line, skip.mp3 (not accepted by default) and "trail.m4a "
    // (a trailing space is not trimmed) add nothing, while missing.mp4 is added though absent.
    const QStringList lines{song,
                            QString(),
                            base() + QStringLiteral("/missing.mp4"),
                            base() + QStringLiteral("/skip.mp3"),
                            QStringLiteral("bare.m4a"),
                            QStringLiteral("trail.m4a ")};
    // Four marks times three line ends give twelve cases; finalEol varies whether the last line is
    // terminated.
    const struct {
        Bom bom;
        const char *eol;
        bool finalEol;
    } cases[] = {
        {Bom::None, "\r\n", true},    {Bom::None, "\n", false},    {Bom::None, "\r", true},
        {Bom::Utf8, "\r\n", false},   {Bom::Utf8, "\n", true},     {Bom::Utf8, "\r", false},
        {Bom::Utf16Le, "\r\n", true}, {Bom::Utf16Le, "\n", true},  {Bom::Utf16Le, "\r", false},
        {Bom::Utf16Be, "\r\n", true}, {Bom::Utf16Be, "\n", false}, {Bom::Utf16Be, "\r", true},
    };
    for (const auto &c : cases) {
        const QString eol = QString::fromLatin1(c.eol);
        QString text = lines.join(eol);
        if (c.finalEol)
            text += eol;
        const QString list = base() + QStringLiteral("/case.lst");
        // Each case overwrites the same file and loads it into a new model, so no case sees rows
        // of another.
        ASSERT_TRUE(writeAll(list, encode(text, c.bom)));
        FileListModel m;
        QString error;
        ASSERT_TRUE(m.loadFileList(list, &error)) << error.toStdString();
        const QString label = QStringLiteral("bom %1 eol %2").arg(int(c.bom)).arg(eol.size());
        ASSERT_EQ(names(m), (QStringList{QStringLiteral("曲 ß.m4a"), QStringLiteral("missing.mp4"),
                                         QStringLiteral("bare.m4a")}))
            << label.toStdString();
        EXPECT_EQ(m.rec(0).directory, base() + QStringLiteral("/Ünï"));
        // An absent file still becomes a row, with the size text of an empty file.
        EXPECT_EQ(m.rec(1).size, QStringLiteral(" 0 bytes"));
        EXPECT_EQ(m.rec(2).directory, base()); // a bare name is taken from the current directory
        EXPECT_EQ(m.getCheckedCount(true), 3);
    }
}

// Loading into a model that already has rows appends after them; the second load's two files are
// already present and counted as two skips.
TEST_F(FileListFiles, LoadFileListAppendsAndFailsCleanly) {
    const QString list = base() + QStringLiteral("/l.lst");
    ASSERT_TRUE(writeAll(list, "/m/a.m4a\r\n/m/b.m4a\r\n"));
    ASSERT_TRUE(m_model.addToList(QStringLiteral("/m/first.aac")));
    ASSERT_TRUE(m_model.loadFileList(list));
    // Loaded again, the list adds nothing: its files are in the list already.
    ASSERT_TRUE(m_model.loadFileList(list));
    EXPECT_EQ(names(m_model),
              (QStringList{QStringLiteral("first.aac"), QStringLiteral("a.m4a"), QStringLiteral("b.m4a")}));
    EXPECT_EQ(m_model.takeDuplicatesSkipped(), 2);
    QString error;
    // A failed load reports a message and leaves the three rows untouched.
    EXPECT_FALSE(m_model.loadFileList(base() + QStringLiteral("/none.lst"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(m_model.count(), 3);
}

// Only paths are saved: the unchecked mark on row 1 and the Done status on row 0 do not survive,
// and every loaded row is checked and Ready.
TEST_F(FileListFiles, SaveAndLoadRoundTrip) {
    const QString one = touch(QStringLiteral("Müsik/Ünïcødé 曲.m4a"));
    const QString two = touch(QStringLiteral("Müsik/two.mp4"));
    ASSERT_TRUE(m_model.addToList(one));
    ASSERT_TRUE(m_model.addToList(two));
    ASSERT_TRUE(m_model.addToList(QStringLiteral("/root.m4b")));
    m_model.setChecked(1, false);
    m_model.setStatus(0, {RowStatus::Kind::Done});

    const QString list = base() + QStringLiteral("/saved.lst");
    QString error;
    ASSERT_TRUE(m_model.saveFileList(list, &error)) << error.toStdString();
    // No byte-order mark, CR LF after every line, the last one included.
    EXPECT_EQ(readAll(list),
              (one + QStringLiteral("\r\n") + two + QStringLiteral("\r\n/root.m4b\r\n")).toUtf8());

    FileListModel loaded;
    ASSERT_TRUE(loaded.loadFileList(list));
    ASSERT_EQ(loaded.count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(loaded.rec(row).fileName, m_model.rec(row).fileName);
        EXPECT_EQ(loaded.rec(row).directory, m_model.rec(row).directory);
        EXPECT_EQ(loaded.rec(row).status.text(), QStringLiteral("Ready"));
        EXPECT_TRUE(loaded.isChecked(row));
    }
    // A file in the root keeps "/" as its directory through saving and loading.
    EXPECT_EQ(loaded.rec(2).directory, QStringLiteral("/"));
}

TEST_F(FileListFiles, SavingEmptyListAndFailedSave) {
    const QString list = base() + QStringLiteral("/empty.lst");
    ASSERT_TRUE(writeAll(list, "old content\r\n"));
    // Saving an empty list replaces the old content with an empty file rather than leaving it.
    ASSERT_TRUE(m_model.saveFileList(list));
    EXPECT_TRUE(QFile::exists(list));
    EXPECT_EQ(readAll(list), QByteArray());

    ASSERT_TRUE(m_model.addToList(QStringLiteral("/m/a.m4a")));
    QString error;
    // The parent folder does not exist, so saving fails with a message.
    EXPECT_FALSE(m_model.saveFileList(base() + QStringLiteral("/no/such/dir/x.lst"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FileListFiles, RowsRememberTheFolderTheyWereFoundUnder) {
    touch(QStringLiteral("Music/A/Album/01.m4a"));
    touch(QStringLiteral("Music/B/01.m4a"));
    touch(QStringLiteral("Other/B/01.m4a"));
    const QString single = touch(QStringLiteral("single.m4a"));
    const QString list = base() + QStringLiteral("/l.lst");
    ASSERT_TRUE(writeAll(list, (single + QStringLiteral("\r\n")).toUtf8()));
    {
        testsupport::CurrentDirGuard cwd(base());
        ASSERT_EQ(QDir::current(), QDir(base()));
        // The relative "Music/" is resolved against the current directory and stored without its
        // trailing separator, as base()/Music.
        ASSERT_EQ(m_model.addFolder(QStringLiteral("Music/")), 2); // relative, trailing separator
    }
    ASSERT_TRUE(m_model.addDroppedPaths({base() + QStringLiteral("/Other/B")}, true));
    ASSERT_TRUE(m_model.addToList(single));
    ASSERT_TRUE(m_model.loadFileList(list)); // names `single` again: nothing is added

    const QString music = base() + QStringLiteral("/Music");
    // Expected base folders: the two Music rows from the folder search, Other/B from the dropped
    // folder, and none for the file added on its own.
    const QStringList expected{music, music, base() + QStringLiteral("/Other/B"), QString()};
    ASSERT_EQ(m_model.count(), expected.size());
    for (int row = 0; row < m_model.count(); ++row)
        EXPECT_EQ(m_model.rec(row).baseFolder, expected[row]) << row;

    // The folder belongs to the file, so it moves with the row.
    m_model.replaceRows(0, 3);
    EXPECT_EQ(m_model.rec(0).baseFolder, QString());
    EXPECT_EQ(m_model.rec(3).baseFolder, music);
}

// A list file that is no regular file, or is far larger than any list, is refused with its name and
// the reason, at once (a FIFO without a writer would otherwise block for ever), and adds nothing.
TEST_F(FileListFiles, ListFilesThatAreNoRegularFilesOrTooLargeAreRefused) {
    // Five kinds of refused list file: a FIFO, a symbolic link to it, a directory named like a
    // list, a device, and a sparse file one byte over TextFile::kMaxListFileBytes.
    const QString fifo = base() + QStringLiteral("/fifo.lst");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = base() + QStringLiteral("/link.lst");
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString folder = base() + QStringLiteral("/folder.lst");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString huge = base() + QStringLiteral("/huge.lst");
    {
        QFile f(huge); // sparse: the bound is checked before a byte is read
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TextFile::kMaxListFileBytes + 1));
    }
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {fifo, "not a regular file"},   {link, "not a regular file"},
        {folder, "not a regular file"}, {QStringLiteral("/dev/zero"), "not a regular file"},
        {huge, "larger than"},
    };
    // One row up front, so each refusal is shown to leave the existing list at exactly one row.
    ASSERT_TRUE(m_model.addToList(QStringLiteral("/m/first.m4a")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(m_model.loadFileList(c.path, &error));
        EXPECT_TRUE(error.startsWith(c.path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // /dev/zero has no .lst extension, so a drop would not treat it as a list; only the others
        // are dropped too.
        if (c.path.endsWith(QLatin1String(".lst"))) { // a drop loads only what is named as a list
            error.clear();
            EXPECT_FALSE(m_model.addDroppedPaths({c.path}, true, {}, &error));
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        }
        EXPECT_EQ(m_model.count(), 1);
    }
}

// A line that names no file the system can hold is skipped like one with an extension that is not
// accepted: a NUL would cut the name, bytes that are not UTF-8 would decode to a look-alike with U+FFFD
// (which may be another file), a lone surrogate has no encoding. Lines around it still count.
TEST_F(FileListFiles, LinesThatNameNoFileAreSkipped) {
    // The look-alike file really exists, so the Latin-1 cases prove that a decoded U+FFFD is not
    // allowed to match it.
    const QByteArray a = touch(QStringLiteral("a.m4a")).toUtf8();
    const QByteArray lookAlike = touch(QStringLiteral("caf\uFFFD.m4a")).toUtf8();
    const QByteArray dir = base().toUtf8();
    QStringEncoder toUtf16(QStringEncoder::Utf16BE);
    const QString loneSurrogate = base() + QStringLiteral("/x") + QChar(0xDB75) + QStringLiteral(".m4a");
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList rows;
    } cases[] = {
        {"NUL inside a name", a + QByteArray("\0b.m4a\r\n", 8) + a + "\r\n", {QString::fromUtf8(a)}},
        {"Latin-1 byte", dir + "/caf\xE9.m4a\n" + a, {QString::fromUtf8(a)}},
        {"Latin-1 byte after a UTF-8 mark",
         "\xEF\xBB\xBF" + dir + "/caf\xE9.m4a\r" + a + "\r",
         {QString::fromUtf8(a)}},
        {"the real U+FFFD name", lookAlike + "\r\n", {QString::fromUtf8(lookAlike)}},
        {"lone surrogate in UTF-16",
         "\xFE\xFF" + QByteArray(toUtf16(loneSurrogate + QStringLiteral("\r\n") + QString::fromUtf8(a))),
         {QString::fromUtf8(a)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FileListModel m;
        // The return is the number of rows added and fileListLines() gives their full paths, so
        // both the count and which line survived are checked.
        EXPECT_EQ(m.addFileListBytes(c.bytes), c.rows.size());
        EXPECT_EQ(m.fileListLines(), c.rows);
    }
    // addToList refuses the same unrepresentable names directly, not only when they come from a
    // list.
    EXPECT_FALSE(m_model.addToList(QString::fromUtf8(a) + QChar(0) + QStringLiteral("b.m4a")));
    EXPECT_FALSE(m_model.addToList(loneSurrogate));
}
