/*
 * Checks FileListModel as a table model: rows added by path, path cleaning and acceptance rules,
 * duplicate refusal, the status, track, duration and size columns, check marks and their counts,
 * removal with renumbering, row swapping and header texts. Most tests wrap the model in
 * CheckedModel so Qt's model checker watches every signal, and read results back through the small
 * helpers names, numbers and checks. Rows are filled by fill() with paths under /nowhere that need
 * not exist. WithoutReadAnyFile lets the unreadable-file test work when the tests run as root by
 * dropping read-override capabilities for the calling thread.
 */
#include "filelist/FileListModel.h"

#include "filelist/ModelCheck.h"
#include "lang/AppStrings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using testsupport::writeAll;

namespace {

// A model with Qt's consistency checker attached: every insert, remove, reset and change signal is
// verified against what the model reports.
struct CheckedModel {
    // Declared before check, so the model is constructed first and outlives the checker that holds
    // its address.
    FileListModel model;
    ModelCheck check{&model};
};

// Reads the display text of one cell through data(), the same path a view takes.
QString text(const FileListModel &m, int row, int column) {
    return m.data(m.index(row, column)).toString();
}

QStringList names(const FileListModel &m) {
    QStringList out;
    for (int row = 0; row < m.count(); ++row)
        out << m.rec(row).fileName;
    return out;
}

// The ColNo texts are expected to be 1-based and to be renumbered after removals and swaps.
QStringList numbers(const FileListModel &m) {
    QStringList out;
    for (int row = 0; row < m.count(); ++row)
        out << text(m, row, FileListModel::ColNo);
    return out;
}

// Encodes each row's column-0 check state as "x" or "-", so a whole list of marks compares as one
// string.
QStringList checks(const FileListModel &m) {
    QStringList out;
    for (int row = 0; row < m.count(); ++row)
        out << (m.data(m.index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("x")
                                                                                   : QStringLiteral("-"));
    return out;
}

// Rows "1.m4a" ... "n.m4a" that need not exist; `checked` gives each row's mark.
void fill(FileListModel &m, const QString &checkedMarks) {
    // Example: "-x-" adds 1.m4a unchecked, 2.m4a checked, 3.m4a unchecked; rows start checked and
    // setChecked then sets the mark. An ASSERT failure here returns only from this helper.
    for (int i = 0; i < checkedMarks.size(); ++i) {
        ASSERT_TRUE(m.addToList(QStringLiteral("/nowhere/%1.m4a").arg(i + 1)));
        m.setChecked(m.count() - 1, checkedMarks.at(i) == QLatin1Char('x'));
    }
}

// Root (CI) reads any file. For this thread and the object's lifetime, root gives up the two
// capabilities that override read permission, so the permission bits bind it as they bind a user.
class WithoutReadAnyFile {
public:
    // Reads the thread's capability sets first; if that fails, m_changed stays false and the
    // destructor changes nothing.
    WithoutReadAnyFile() {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct bound[2] = {m_saved[0], m_saved[1]};
        // Both capabilities are numbered below 32, so they live in the first data word; only the
        // effective set is lowered, the permitted set keeps them so the destructor can raise them
        // again.
        bound[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, bound) == 0;
    }
    // Restores the saved sets only when the constructor really changed them.
    ~WithoutReadAnyFile() {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // Copying is removed so the saved sets are restored at most once.
    WithoutReadAnyFile(const WithoutReadAnyFile &) = delete;
    WithoutReadAnyFile &operator=(const WithoutReadAnyFile &) = delete;

private:
    // Version 3 of the interface uses two data words, matching m_saved; pid 0 means the calling
    // thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

} // namespace

TEST(FileListModel, AddToListFillsTheRow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Song Ä.M4A"));
    // 1536 bytes is 1.5 KiB, shown with two decimals as "1.50 KB".
    ASSERT_TRUE(writeAll(path, QByteArray(1536, 'x')));
    CheckedModel t;
    ASSERT_TRUE(t.model.addToList(path));
    ASSERT_EQ(t.model.count(), 1);
    EXPECT_EQ(t.model.rec(0).fileName, QStringLiteral("Song Ä.M4A"));
    EXPECT_EQ(t.model.rec(0).directory, QDir::cleanPath(dir.path()));
    EXPECT_EQ(t.model.rec(0).size, QStringLiteral("1.50 KB"));
    EXPECT_EQ(t.model.rec(0).status.text(), appStrings.Main.Ready);
    EXPECT_EQ(t.model.rec(0).status.text(), QStringLiteral("Ready"));
    EXPECT_TRUE(t.model.isChecked(0));
    EXPECT_EQ(text(t.model, 0, FileListModel::ColNo), QStringLiteral("1"));
    EXPECT_EQ(text(t.model, 0, FileListModel::ColFile), QStringLiteral("Song Ä.M4A"));
    EXPECT_EQ(text(t.model, 0, FileListModel::ColSize), QStringLiteral("1.50 KB"));
    EXPECT_EQ(t.model.filePath(0), QDir::cleanPath(path));
    EXPECT_EQ(t.model.lastFileDirectory(), QDir::cleanPath(dir.path()));
}

TEST(FileListModel, PathsAreExpandedAndCleaned) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = QDir::cleanPath(dir.path());
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("sub")));
    testsupport::CurrentDirGuard cwd(base);
    ASSERT_EQ(QDir::current(), QDir(base));
    CheckedModel t;
    // Relative names resolve against the current directory, "sub/../sub/./x.mp4" cleans to
    // sub/x.mp4, and doubled slashes collapse.
    ASSERT_TRUE(t.model.addToList(QStringLiteral("bare.m4a")));
    ASSERT_TRUE(t.model.addToList(QStringLiteral("sub/../sub/./x.mp4")));
    ASSERT_TRUE(t.model.addToList(QStringLiteral("/root.aac")));
    ASSERT_TRUE(t.model.addToList(base + QStringLiteral("//sub//y.m4b")));
    EXPECT_EQ(t.model.rec(0).directory, base);
    EXPECT_EQ(t.model.rec(1).directory, base + QStringLiteral("/sub"));
    EXPECT_EQ(t.model.rec(1).fileName, QStringLiteral("x.mp4"));
    // A file in the root keeps the root as its directory and its path stays absolute.
    EXPECT_EQ(t.model.rec(2).directory, QStringLiteral("/"));
    EXPECT_EQ(t.model.filePath(2), QStringLiteral("/root.aac"));
    EXPECT_EQ(t.model.filePath(3), base + QStringLiteral("/sub/y.m4b"));
    // Missing files are added, with the size of an absent file.
    EXPECT_EQ(t.model.rec(0).size, QStringLiteral(" 0 bytes"));
}

TEST(FileListModel, AcceptanceFollowsTheOption) {
    CheckedModel t;
    EXPECT_TRUE(t.model.addToList(QStringLiteral("/m/song.M4A")));
    EXPECT_FALSE(t.model.addToList(QStringLiteral("/m/song.mp3")));
    EXPECT_FALSE(t.model.addToList(QStringLiteral("/m/song")));
    t.model.setAcceptAllMediaFiles(true);
    EXPECT_TRUE(t.model.addToList(QStringLiteral("/m/song.mp3")));
    EXPECT_FALSE(t.model.addToList(QStringLiteral("/m/song.txt")));
    const QStringList batch{QStringLiteral("/m/a.flac"), QStringLiteral("/m/b.doc"),
                            QStringLiteral("/m/c.mkv")};
    // With the option on, a.flac and c.mkv are accepted and b.doc is not, so two of three are
    // added and numbering continues 3, 4.
    EXPECT_EQ(t.model.addFiles(batch), 2);
    EXPECT_EQ(names(t.model), (QStringList{QStringLiteral("song.M4A"), QStringLiteral("song.mp3"),
                                           QStringLiteral("a.flac"), QStringLiteral("c.mkv")}));
    EXPECT_EQ(numbers(t.model), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("4")}));
}

// A file already in the list is not added again, however its name is spelled; the skips are counted
// for the window to say. Once its row is gone, the file may come back.
TEST(FileListModel, SameFileTwiceGivesOneRow) {
    CheckedModel t;
    EXPECT_TRUE(t.model.addToList(QStringLiteral("/m/a.m4a")));
    EXPECT_FALSE(t.model.addToList(QStringLiteral("/m/a.m4a")));
    // Cleaned, the first path equals /m/a.m4a and b.m4a appears twice: two skips here plus one
    // above make the three counted, while b and c are added.
    EXPECT_EQ(t.model.addFiles({QStringLiteral("/m/./x/../a.m4a"), QStringLiteral("/m/b.m4a"),
                                QStringLiteral("/m/b.m4a"), QStringLiteral("/c.m4a")}),
              2);
    EXPECT_EQ(t.model.count(), 3);
    EXPECT_EQ(t.model.getCheckedCount(true), 3);
    // Taking the count resets it, so the second call returns 0.
    EXPECT_EQ(t.model.takeDuplicatesSkipped(), 3);
    EXPECT_EQ(t.model.takeDuplicatesSkipped(), 0);

    // Removing row 0 (a.m4a) and then the checked b.m4a leaves only c.m4a, so a and b may be added
    // again and c may not.
    t.model.removeRowsAt({0});
    t.model.setChecked(0, true);
    t.model.setChecked(1, false);
    t.model.removeChecked(); // b.m4a
    EXPECT_TRUE(t.model.addToList(QStringLiteral("/m/a.m4a")));
    EXPECT_TRUE(t.model.addToList(QStringLiteral("/m/b.m4a")));
    EXPECT_FALSE(t.model.addToList(QStringLiteral("/c.m4a")));
    EXPECT_EQ(names(t.model),
              (QStringList{QStringLiteral("c.m4a"), QStringLiteral("a.m4a"), QStringLiteral("b.m4a")}));
    t.model.clearList();
    EXPECT_EQ(t.model.count(), 0);
    EXPECT_EQ(t.model.getCheckedCount(true), 0);
    EXPECT_TRUE(t.model.addToList(QStringLiteral("/c.m4a")));
}

// Statuses are kept as what they mean: a language change re-renders every row's text.
TEST(FileListModel, StatusTextFollowsTheLanguage) {
    CheckedModel t;
    fill(t.model, QStringLiteral("xxx"));
    t.model.setStatus(1, RowStatus::failed(1));
    t.model.setStatus(2, RowStatus::failed());
    EXPECT_EQ(text(t.model, 1, FileListModel::ColStatus), QStringLiteral("Error (1)"));
    EXPECT_EQ(text(t.model, 2, FileListModel::ColStatus), QStringLiteral("Error"));
    // The string table is global; it is saved and restored so later tests see the English texts.
    const AppStrings saved = appStrings;
    appStrings.Main.Error = QStringLiteral("エラー");
    appStrings.Main.Ready = QStringLiteral("準備完了");
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    t.model.setLang();
    ASSERT_EQ(changed.count(), 1);
    // One dataChanged covers the status column from row 0 to row 2, the whole range in a single
    // signal.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), t.model.index(0, FileListModel::ColStatus));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), t.model.index(2, FileListModel::ColStatus));
    EXPECT_EQ(text(t.model, 0, FileListModel::ColStatus), QStringLiteral("準備完了"));
    EXPECT_EQ(text(t.model, 1, FileListModel::ColStatus), QStringLiteral("エラー (1)"));
    appStrings = saved;
    // Restoring the table changes the text without setLang, so the text is produced from the kind
    // when data() is read.
    EXPECT_EQ(text(t.model, 1, FileListModel::ColStatus), QStringLiteral("Error (1)"));
}

// The track chosen and the playing time found belong to the file: they move with it.
TEST(FileListModel, TrackAndDurationColumns) {
    CheckedModel t;
    fill(t.model, QStringLiteral("xx"));
    EXPECT_EQ(text(t.model, 0, FileListModel::ColTrack), QString());
    EXPECT_EQ(text(t.model, 0, FileListModel::ColDuration), QString());
    t.model.setAudioTrack(0, 2);
    // Seconds are rounded to the nearest whole second: 754.6 becomes 755 = 12:35; 3723 = 1 h 2 min
    // 3 s gains an hour field.
    for (const auto &[seconds, shown] : {std::pair{5.4, "0:05"}, std::pair{754.6, "12:35"},
                                         std::pair{3723.0, "1:02:03"}, std::pair{0.0, "0:00"}}) {
        t.model.setDuration(0, seconds);
        EXPECT_EQ(text(t.model, 0, FileListModel::ColDuration), QLatin1String(shown)) << seconds;
    }
    EXPECT_EQ(text(t.model, 0, FileListModel::ColTrack), QStringLiteral("2"));
    // Swapping rows 0 and 1 moves the track with the file, and rowsOfFile then finds
    // /nowhere/1.m4a at row 1.
    t.model.replaceRows(0, 1);
    EXPECT_EQ(t.model.rec(1).audioTrack, 2);
    EXPECT_EQ(t.model.rec(0).audioTrack, 0);
    EXPECT_EQ(t.model.rowsOfFile(QStringLiteral("/nowhere/1.m4a")), QList<int>{1});
    EXPECT_TRUE(t.model.rowsOfFile(QStringLiteral("/nowhere/9.m4a")).isEmpty());
    EXPECT_EQ(t.model.headerData(FileListModel::ColTrack, Qt::Horizontal).toString(),
              QStringLiteral(" Track"));
}

// Rows no folder search found keep their folders below the deepest folder the checked files share.
TEST(FileListModel, CommonFolderOfTheCheckedRows) {
    // Folders are compared by whole path segments: "/m/ab" and "/m/a" share only "/m", not the
    // text prefix "/m/a"; an empty set gives an empty string.
    const struct {
        QStringList dirs;
        const char *common;
    } cases[] = {
        {{}, ""},
        {{QStringLiteral("/m/a")}, "/m/a"},
        {{QStringLiteral("/m/a/x"), QStringLiteral("/m/a/y/z"), QStringLiteral("/m/a")}, "/m/a"},
        {{QStringLiteral("/m/ab"), QStringLiteral("/m/a")}, "/m"},
        {{QStringLiteral("/m"), QStringLiteral("/n")}, "/"},
        {{QStringLiteral("/"), QStringLiteral("/n")}, "/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(deepestCommonFolder(c.dirs), QLatin1String(c.common))
            << c.dirs.join(QLatin1Char(',')).toStdString();

    CheckedModel t;
    t.model.addFiles({QStringLiteral("/music/Band/CD1/1.m4a"), QStringLiteral("/music/Band/CD2/1.m4a"),
                      QStringLiteral("/music/Other/x.m4a")});
    t.model.addFiles({QStringLiteral("/music/Band/CD3/y.m4a")}, QStringLiteral("/music/Band/CD3"));
    // Checked folders CD1, CD2, Other and CD3 share only /music; unchecking the row in Other
    // narrows it to /music/Band.
    EXPECT_EQ(t.model.checkedCommonFolder(), QStringLiteral("/music"));
    t.model.setChecked(2, false);
    EXPECT_EQ(t.model.checkedCommonFolder(), QStringLiteral("/music/Band"));
    const QString common = t.model.checkedCommonFolder();
    // Row 0 was added without a base folder and takes the common folder; row 3 keeps the base
    // folder it was added with.
    EXPECT_EQ(treeBaseFolder(t.model, 0, common), QStringLiteral("/music/Band"));
    EXPECT_EQ(treeBaseFolder(t.model, 3, common), QStringLiteral("/music/Band/CD3"));
}

TEST(FileListModel, UnreadableFileGetsEmptySize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("locked.m4a"));
    ASSERT_TRUE(writeAll(path, QByteArray(10, 'x')));
    // Removes every permission bit; the capability guard then makes those bits apply to root too.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    WithoutReadAnyFile bound;
    QFile probe(path);
    // If the file still opens, the test cannot show an unreadable file and is skipped rather than
    // failed.
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this process reads a file without read permission even without its capabilities";
    CheckedModel t;
    ASSERT_TRUE(t.model.addToList(path));
    // An unreadable file gets an empty size, unlike an absent file, which shows " 0 bytes".
    EXPECT_EQ(t.model.rec(0).size, QString());
}

TEST(FileListModel, RemoveCheckedRenumbers) {
    CheckedModel t;
    fill(t.model, QStringLiteral("-x-x-"));
    t.model.removeChecked();
    EXPECT_EQ(names(t.model),
              (QStringList{QStringLiteral("1.m4a"), QStringLiteral("3.m4a"), QStringLiteral("5.m4a")}));
    EXPECT_EQ(numbers(t.model), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(t.model.getCheckedCount(true), 0);
}

TEST(FileListModel, RemoveCheckedWithManyScatteredRuns) {
    CheckedModel t;
    QString marks;
    for (int i = 0; i < 300; ++i)
        marks += (i % 3 == 1) ? QLatin1Char('-') : QLatin1Char('x'); // 100 unchecked between runs
    fill(t.model, marks);
    t.model.removeChecked();
    ASSERT_EQ(t.model.count(), 100);
    for (int row = 0; row < 100; ++row) {
        EXPECT_EQ(t.model.rec(row).fileName, QStringLiteral("%1.m4a").arg(3 * row + 2));
        EXPECT_EQ(text(t.model, row, 0), QString::number(row + 1));
    }
    EXPECT_EQ(t.model.getCheckedCount(true), 0);
}

TEST(FileListModel, ReplaceLvItemsSwapsTextsNotChecks) {
    CheckedModel t;
    fill(t.model, QStringLiteral("x-x-"));
    t.model.setStatus(0, {RowStatus::Kind::Done});
    // Swapping rows 0 and 3 exchanges files and statuses, while check marks and row numbers stay
    // with their positions.
    t.model.replaceRows(0, 3);
    EXPECT_EQ(names(t.model), (QStringList{QStringLiteral("4.m4a"), QStringLiteral("2.m4a"),
                                           QStringLiteral("3.m4a"), QStringLiteral("1.m4a")}));
    EXPECT_EQ(t.model.rec(3).status.text(), QStringLiteral("Done"));
    EXPECT_EQ(t.model.rec(0).status.text(), QStringLiteral("Ready"));
    EXPECT_EQ(checks(t.model).join(QString()), QStringLiteral("x-x-"));
    EXPECT_EQ(numbers(t.model).join(QLatin1Char(',')), QStringLiteral("1,2,3,4"));

    const QStringList before = names(t.model);
    // Negative and out-of-range pairs, and a pair naming the same row, are each expected to leave
    // the list unchanged.
    for (const auto &[a, b] : {std::pair{-1, 0}, std::pair{0, 4}, std::pair{4, 4}, std::pair{2, -7}})
        t.model.replaceRows(a, b);
    EXPECT_EQ(names(t.model), before);
}

TEST(FileListModel, CheckCountsFollowEveryChange) {
    CheckedModel t;
    QSignalSpy spy(&t.model, &FileListModel::checkedCountChanged);
    fill(t.model, QStringLiteral("xx-x-"));
    EXPECT_EQ(t.model.getCheckedCount(true), 3);
    EXPECT_EQ(t.model.getCheckedCount(false), 0);
    EXPECT_EQ(spy.last().at(0).toInt(), 3);

    EXPECT_TRUE(t.model.setData(t.model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(t.model.getCheckedCount(true), 4);
    // Only column 0 carries a check box, so setting a check state on column 1 is refused.
    EXPECT_FALSE(t.model.setData(t.model.index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(t.model.flags(t.model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(t.model.flags(t.model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(t.model.flags(t.model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    // Before inverting, row 2 was checked, giving "xxxx-"; inverting yields "----x".
    t.model.invertChecks();
    EXPECT_EQ(checks(t.model).join(QString()), QStringLiteral("----x"));
    EXPECT_EQ(t.model.getCheckedCount(true), 1);
    t.model.checkAll();
    EXPECT_EQ(t.model.getCheckedCount(true), 5);
    EXPECT_EQ(spy.last().at(0).toInt(), 5);

    // Windows re-evaluate their controls from the row signals: the count must already be current there.
    QList<int> seen;
    QObject::connect(&t.model, &QAbstractItemModel::rowsInserted,
                     [&] { seen << t.model.getCheckedCount(true); });
    QObject::connect(&t.model, &QAbstractItemModel::rowsRemoved,
                     [&] { seen << t.model.getCheckedCount(true); });
    ASSERT_TRUE(t.model.addToList(QStringLiteral("/m/6.m4a")));
    t.model.setChecked(2, false);
    t.model.removeChecked();
    // The sixth row arrives checked (6); with row 3 unchecked, removal takes the lower run 4-6
    // first (2 left) and then rows 1-2 (0 left), updating the count before each signal.
    EXPECT_EQ(seen, (QList<int>{6, 2, 0})); // rows 4-6 go first, then rows 1-2
    EXPECT_EQ(t.model.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 0);
}

TEST(FileListModel, HeadersComeFromTheStringTable) {
    FileListModel model;
    // Header texts come from the string table with a leading space.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral(" No"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral(" Video file"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral(" Status"));
    QSignalSpy spy(&model, &QAbstractItemModel::headerDataChanged);
    const QString saved = appStrings.Main.lvColumn_Size;
    appStrings.Main.lvColumn_Size = QStringLiteral("Größe");
    // A language change emits a single headerDataChanged and the new size header is read at once.
    model.setLang();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral(" Größe"));
    appStrings.Main.lvColumn_Size = saved;
}
