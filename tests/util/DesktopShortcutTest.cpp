// The desktop shortcut: a freedesktop entry in the XDG desktop directory that the desktop's own
// validator accepts, whatever the program's path holds.

#include "util/DesktopShortcut.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ScopedEnv;
using testsupport::writeAll;

namespace {

QString str(const char *text) {
    return QString::fromUtf8(text);
}

// A home of its own whose XDG desktop directory is `desktopName` (not created).
class DesktopShortcutTest : public ::testing::Test {
protected:
    DesktopShortcutTest()
        : m_home("HOME", QFile::encodeName(m_dir.path())),
          m_config("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(str(".config")))) {
        QDir().mkpath(m_dir.filePath(str(".config")));
        writeAll(m_dir.filePath(str(".config/user-dirs.dirs")), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    }
    QString desktop() const { return m_dir.filePath(str("Schreibtisch")); }
    QString entry() const { return desktop() + str("/Sondrik.desktop"); }
    QString home() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_config;
};

} // namespace

TEST_F(DesktopShortcutTest, CreateValidateDelete) {
    ASSERT_EQ(shellFolderPath(str("Desktop")), desktop());
    const QString desktop = str("Desktop");
    EXPECT_FALSE(shortcutExists(desktop, shortcutFileName()));

    // Names that break naive quoting in Exec: blanks, quotes, $, backticks, backslashes, %, other
    // scripts, a leading dash.
    const char *targets[] = {
        "/opt/sondrik/sondrik",
        "/opt/my apps/sondrik",
        "/opt/it's \"ours\"/sondrik",
        "/opt/$HOME`id`/sondrik",
        "/opt/back\\slash/sondrik",
        "/opt/100%/sondrik",
        "/opt/Programme/ソンドリク/sondrik",
        "/opt/-x/sondrik",
    };
    for (const char *target : targets) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(createShortcut(str("Sondrik"), str(target), desktop, shortcutFileName()));
        EXPECT_TRUE(shortcutExists(desktop, shortcutFileName()));
        EXPECT_TRUE(QFileInfo(entry()).permissions() & QFileDevice::ExeOwner);
        const testsupport::ToolResult check = testsupport::runTool(str("desktop-file-validate"), {entry()});
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
        const QByteArray text = testsupport::readAll(entry());
        EXPECT_TRUE(text.contains("\nName=Sondrik\n"));
        EXPECT_TRUE(text.contains(
            "\nPath=" + QFileInfo(str(target)).absolutePath().replace(str("\\"), str("\\\\")).toUtf8() +
            "\n"));
    }

    deleteShortcut(desktop, shortcutFileName());
    EXPECT_FALSE(QFileInfo::exists(entry()));
    EXPECT_FALSE(shortcutExists(desktop, shortcutFileName()));
    deleteShortcut(desktop, shortcutFileName()); // nothing there: nothing happens
}

TEST_F(DesktopShortcutTest, ExecQuoting) {
    const struct {
        const char *target;
        const char *exec;
    } cases[] = {
        {"/opt/a b/sondrik", R"(Exec="/opt/a b/sondrik")"},
        {"/opt/\"q\"/sondrik", R"(Exec="/opt/\\"q\\"/sondrik")"},
        {"/opt/$x`y`/sondrik", R"(Exec="/opt/\\$x\\`y\\`/sondrik")"},
        {"/opt/a\\b/sondrik", R"(Exec="/opt/a\\\\b/sondrik")"},
        {"/opt/50%/sondrik", R"(Exec="/opt/50%%/sondrik")"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(desktopEntryText(str("Sondrik"), str(c.target)).contains(QByteArray(c.exec) + "\n"))
            << c.target;
}

TEST_F(DesktopShortcutTest, NothingOutsideTheDesktopFolder) {
    // Only the desktop is a known folder; names with a folder part are refused.
    EXPECT_FALSE(createShortcut(str("Sondrik"), str("/opt/sondrik"), str("Start Menu"), shortcutFileName()));
    EXPECT_FALSE(
        createShortcut(str("Sondrik"), str("/opt/sondrik"), str("Desktop"), str("../Sondrik.desktop")));
    EXPECT_FALSE(QFileInfo::exists(home() + str("/Sondrik.desktop")));

    // A file where the desktop directory should be: no shortcut, and the file stays.
    ASSERT_TRUE(writeAll(desktop(), "not a folder"));
    EXPECT_FALSE(createShortcut(str("Sondrik"), str("/opt/sondrik"), str("Desktop"), shortcutFileName()));
    EXPECT_EQ(testsupport::readAll(desktop()), QByteArray("not a folder"));

    // A folder of the shortcut's name is not a shortcut and is not removed.
    QFile::remove(desktop());
    QDir().mkpath(entry());
    EXPECT_FALSE(shortcutExists(str("Desktop"), shortcutFileName()));
    deleteShortcut(str("Desktop"), shortcutFileName());
    EXPECT_TRUE(QFileInfo(entry()).isDir());
}
