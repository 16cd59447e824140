#include "util/FileUtils.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::writeAll;

namespace {

QString str(const char *text) {
    return QString::fromUtf8(text);
}

// root/
//   a.ini  B.INI  c.txt  .hidden.ini  NoExt
//   alpha/     x.ini
//   Beta/      b.ini   .h/ y.ini       (a hidden directory)
//   gamma/d1/d2/ z.ini                (three levels down)
//   loop   -> .                       (symbolic links back up the tree)
//   alpha/up -> ..
class FindFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + str("/root");
        for (const char *d : {"alpha", "Beta/.h", "gamma/d1/d2"})
            ASSERT_TRUE(QDir(m_root).mkpath(str(d)));
        for (const char *f : {"a.ini", "B.INI", "c.txt", ".hidden.ini", "NoExt", "alpha/x.ini", "Beta/b.ini",
                              "Beta/.h/y.ini", "gamma/d1/d2/z.ini"})
            ASSERT_TRUE(writeAll(m_root + QLatin1Char('/') + str(f), "x"));
        ASSERT_TRUE(QFile::link(str("."), m_root + str("/loop")));
        ASSERT_TRUE(QFile::link(str(".."), m_root + str("/alpha/up")));
    }

    QStringList find(const char *mask, int depth, const FindContinueCallback &callback = {}) const {
        QStringList list;
        findFiles(str(mask), m_root, &list, callback, depth);
        return list;
    }
    // Relative to root, for readable expectations.
    QStringList relative(const QStringList &paths) const {
        QStringList out;
        for (const QString &p : paths)
            out.append(p.mid(m_root.size() + 1));
        return out;
    }
    static QSet<QString> set(const QStringList &list) { return QSet<QString>(list.cbegin(), list.cend()); }

    QTemporaryDir m_dir;
    QString m_root;
};

QStringList names(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *i : items)
        out.append(str(i));
    return out;
}

} // namespace

TEST_F(FindFilesTest, DepthLimitsTheLevels) {
    const QStringList depth0 = relative(find("*.ini", 0));
    EXPECT_EQ(set(depth0), set(names({"a.ini", "B.INI", ".hidden.ini"})));

    const QStringList depth1 = relative(find("*.ini", 1));
    EXPECT_EQ(set(depth1), set(names({"a.ini", "B.INI", ".hidden.ini", "alpha/x.ini", "Beta/b.ini"})));

    const QStringList depth2 = relative(find("*.ini", 2));
    EXPECT_EQ(set(depth2),
              set(names({"a.ini", "B.INI", ".hidden.ini", "alpha/x.ini", "Beta/b.ini", "Beta/.h/y.ini"})));

    // Deep enough for everything; the links back up add nothing and every file comes once.
    const QStringList depth20 = relative(find("*.ini", 20));
    EXPECT_EQ(depth20.size(), 7);
    EXPECT_EQ(set(depth20), set(names({"a.ini", "B.INI", ".hidden.ini", "alpha/x.ini", "Beta/b.ini",
                                       "Beta/.h/y.ini", "gamma/d1/d2/z.ini"})));

    EXPECT_EQ(set(relative(find("*.*", 0))), set(names({"a.ini", "B.INI", "c.txt", ".hidden.ini", "NoExt"})));
    EXPECT_TRUE(find("*.mp3", 20).isEmpty());
}

TEST_F(FindFilesTest, DirectoriesInCaseInsensitiveOrder) {
    // Files group by directory; directories in the order root, alpha, Beta, Beta/.h, gamma/...: a
    // byte-wise order would put "Beta" before "alpha".
    const QStringList found = relative(find("*.ini", 20));
    ASSERT_EQ(found.size(), 7);
    QStringList dirs;
    for (const QString &f : found) {
        const QString d = QFileInfo(f).path();
        if (dirs.isEmpty() || dirs.constLast() != d)
            dirs.append(d);
    }
    EXPECT_EQ(dirs, names({".", "alpha", "Beta", "Beta/.h", "gamma/d1/d2"}));

    // A trailing "/" on the directory changes nothing.
    QStringList withSlash;
    findFiles(str("*.ini"), m_root + QLatin1Char('/'), &withSlash, {}, 20);
    EXPECT_EQ(relative(withSlash), found);
}

TEST_F(FindFilesTest, CallbackStopsTheSearch) {
    int calls = 0;
    // Stops before the first directory is searched: nothing is found.
    EXPECT_TRUE(find("*.ini", 0, [&calls] { return ++calls > 1; }).isEmpty());
    EXPECT_EQ(calls, 1);

    // Depth 1: one call per directory searched; stopping at the second leaves the root's files.
    calls = 0;
    EXPECT_EQ(set(relative(find("*.ini", 1, [&calls] { return ++calls < 2; }))),
              set(names({"a.ini", "B.INI", ".hidden.ini"})));
    EXPECT_EQ(calls, 2);

    // Deeper: the walk of the levels asks too, and stopping there finds nothing at all.
    calls = 0;
    EXPECT_TRUE(find("*.ini", 3, [&calls] { return ++calls < 2; }).isEmpty());

    // Always continuing: once per directory of the levels walked below the first, once per directory
    // searched.
    calls = 0;
    EXPECT_EQ(find("*.ini", 20,
                   [&calls] {
                       ++calls;
                       return true;
                   })
                  .size(),
              7);
    EXPECT_EQ(calls, 6 + 7); // alpha, Beta, gamma, .h, d1, d2 walked; root and 6 directories searched
}

TEST(FindFilesRoot, RootDirectoryPaths) {
    QStringList dirs;
    findSubDirs(str("/*"), &dirs);
    ASSERT_FALSE(dirs.isEmpty());
    for (const QString &d : dirs)
        EXPECT_FALSE(d.startsWith(str("//"))) << d.toStdString();

    // A search from the root reaches a file this test put in its own folder, under its plain path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir::cleanPath(dir.path());
    const QString name = QFileInfo(folder).fileName() + str("-found.txt");
    ASSERT_TRUE(testsupport::writeAll(folder + QLatin1Char('/') + name, "x"));
    QStringList files;
    findFiles(name, str("/"), &files, {}, int(folder.count(QLatin1Char('/'))));
    EXPECT_EQ(files, QStringList{folder + QLatin1Char('/') + name});
}
