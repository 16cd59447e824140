/*
 * Checks how the program decides between a portable layout, with every file beside the executable,
 * and an installed one, with shipped files under a prefix and user files in XDG folders. It also
 * checks which paths each layout yields. locateAppFiles takes the executable's folder and an
 * environment and returns an AppLocations record whose getters give the settings file, profiles,
 * languages, styles, data, tools, icon and start folder; initAppParams copies such a record into
 * AppParams. Most tests build their layout under a temporary root with HOME set to root/home, so
 * only the password-database and build-tree tests look outside it.
 */
#include "config/AppParams.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// Folder layouts under a temporary root; `appDir` and every path below are relative to it.
struct LayoutCase {
    const char *name;
    QStringList dirs;  // created
    QStringList files; // created, empty
    const char *appDir;
    bool installed;
};

class AppLocationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    // An empty relative path stands for the root itself; anything else is joined under it.
    QString at(const QString &relative) const {
        return relative.isEmpty() ? m_root.path() : m_root.filePath(relative);
    }
    void make(const LayoutCase &c) {
        for (const QString &d : c.dirs)
            ASSERT_TRUE(QDir().mkpath(at(d)));
        for (const QString &f : c.files)
            ASSERT_TRUE(testsupport::writeAll(at(f), QByteArray()));
    }
    // Starts from an empty environment with only HOME set, so the caller's real XDG variables
    // never reach a test.
    QProcessEnvironment env() const {
        QProcessEnvironment e;
        e.insert(q("HOME"), at(q("home")));
        return e;
    }

    QTemporaryDir m_root;
};

// A layout is expected to be installed only when the executable's folder is named bin, its parent
// holds share/sondrik as a folder, and no Sondrik.ini file sits beside the executable. A folder
// named Sondrik.ini does not count as that file.
TEST_F(AppLocationsTest, ModeFollowsTheFoldersBesideTheExecutable) {
    const LayoutCase cases[] = {
        {"build tree", {q("build/bin/lang")}, {}, "build/bin", false},
        {"folder copy", {q("Sondrik/lang")}, {}, "Sondrik", false},
        {"prefix", {q("usr/bin"), q("usr/share/sondrik/lang")}, {}, "usr/bin", true},
        {"prefix with settings beside the program stays portable",
         {q("usr/bin"), q("usr/share/sondrik")},
         {q("usr/bin/Sondrik.ini")},
         "usr/bin",
         false},
        {"bin without share/sondrik", {q("opt/bin"), q("opt/share/other")}, {}, "opt/bin", false},
        {"share/sondrik beside a folder not named bin",
         {q("p/app"), q("p/share/sondrik")},
         {},
         "p/app",
         false},
        {"share/sondrik is a file", {q("x/bin"), q("x/share")}, {q("x/share/sondrik")}, "x/bin", false},
        {"settings folder instead of a settings file",
         {q("y/bin/Sondrik.ini"), q("y/share/sondrik")},
         {},
         "y/bin",
         true},
    };
    // Layouts are made one after another in the same root. The two usr layouts pass only in this
    // order, because the settings file created by the second would make the first portable.
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        make(c);
        const QString appDir = at(q(c.appDir));
        const AppLocations l = locateAppFiles(appDir, env());
        EXPECT_EQ(l.installed, c.installed);
        EXPECT_EQ(l.appDir, appDir);
        if (!c.installed) {
            // Everything beside the executable, exactly as a portable copy always had it.
            EXPECT_EQ(l.iniName(), appDir + q("/Sondrik.ini"));
            EXPECT_EQ(l.lastProfileFile(), appDir + q("/profiles/__Last.ini"));
            EXPECT_EQ(l.langDirs(), QStringList{appDir + q("/lang")});
            EXPECT_EQ(l.stylesDirs(), QStringList{appDir + q("/styles")});
            EXPECT_EQ(l.dataDir(), appDir + q("/data"));
            EXPECT_EQ(l.toolsDir, appDir + q("/tools"));
            EXPECT_EQ(l.startDir, appDir);
            EXPECT_EQ(l.desktopIcon(), appDir + q("/icons/sondrik-256.png"));
            EXPECT_TRUE(l.userDataDir.isEmpty());
        }
    }
}

// XDG_CONFIG_HOME is given with a trailing slash and the expected paths have none, so the value is
// cleaned. The config folder gets "Sondrik" while the data folder gets lower-case "sondrik".
TEST_F(AppLocationsTest, InstalledProgramUsesThePrefixAndTheXdgFolders) {
    make({"prefix", {q("usr/bin"), q("usr/share/sondrik")}, {}, "usr/bin", true});
    QProcessEnvironment e = env();
    e.insert(q("XDG_CONFIG_HOME"), at(q("cfg/")));
    e.insert(q("XDG_DATA_HOME"), at(q("dat")));
    const AppLocations l = locateAppFiles(at(q("usr/bin")), e);
    ASSERT_TRUE(l.installed);
    EXPECT_EQ(l.iniName(), at(q("cfg/Sondrik/Sondrik.ini")));
    EXPECT_EQ(l.profilesDir(), at(q("cfg/Sondrik/profiles")));
    EXPECT_EQ(l.lastProfileFile(), at(q("cfg/Sondrik/profiles/__Last.ini")));
    EXPECT_EQ(l.langDir(), at(q("usr/share/sondrik/lang")));
    EXPECT_EQ(l.dataDir(), at(q("usr/share/sondrik/data")));
    // The shipped folder first, the user's own after it.
    EXPECT_EQ(l.langDirs(), (QStringList{at(q("usr/share/sondrik/lang")), at(q("dat/sondrik/lang"))}));
    EXPECT_EQ(l.stylesDirs(), (QStringList{at(q("usr/share/sondrik/styles")), at(q("dat/sondrik/styles"))}));
    EXPECT_EQ(l.toolsDir, at(q("dat/sondrik/tools")));
    EXPECT_EQ(l.startDir, at(q("home")));
    // programPath is the lower-case name sondrik inside the app folder, and the icon is the bare
    // name "sondrik" rather than a file path as in the portable case.
    EXPECT_EQ(l.programPath(), at(q("usr/bin/sondrik")));
    EXPECT_EQ(l.desktopIcon(), q("sondrik"));
}

// An unset, empty or relative XDG value is replaced by .config and .local/share under HOME.
TEST_F(AppLocationsTest, XdgVariablesThatCannotBeUsedFallBackToTheHomeFolder) {
    make({"prefix", {q("usr/bin"), q("usr/share/sondrik")}, {}, "usr/bin", true});
    struct XdgCase {
        const char *name;
        const char *value; // nullptr: unset
    };
    const XdgCase cases[] = {{"unset", nullptr}, {"empty", ""}, {"relative", "relative/config"}};
    for (const XdgCase &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment e = env();
        if (c.value) {
            e.insert(q("XDG_CONFIG_HOME"), q(c.value));
            e.insert(q("XDG_DATA_HOME"), q(c.value));
        }
        const AppLocations l = locateAppFiles(at(q("usr/bin")), e);
        EXPECT_EQ(l.configDir, at(q("home/.config/Sondrik")));
        EXPECT_EQ(l.userDataDir, at(q("home/.local/share/sondrik")));
    }
}

TEST_F(AppLocationsTest, HomeThatCannotBeUsedFallsBackToThePasswordDatabase) {
    make({"prefix", {q("usr/bin"), q("usr/share/sondrik")}, {}, "usr/bin", true});
    // The expected home comes from the running user's password entry, cleaned the same way the
    // compared paths are.
    const passwd *entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const QString home = QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    struct HomeCase {
        const char *name;
        const char *value; // nullptr: unset
    };
    const HomeCase cases[] = {{"unset", nullptr}, {"empty", ""}, {"relative", "relhome"}};
    // HOME is removed first, so only the row's value, if any, is seen. In every row both the
    // config folder and the start folder use the password-database home.
    for (const HomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment e = env();
        e.remove(q("HOME"));
        if (c.value)
            e.insert(q("HOME"), q(c.value));
        const AppLocations l = locateAppFiles(at(q("usr/bin")), e);
        EXPECT_EQ(l.configDir, home + q("/.config/Sondrik"));
        EXPECT_EQ(l.startDir, home);
    }
}

// Without XDG_DATA_HOME, tools and ffmpeg land under home/.local/share/sondrik, while the audio
// bitrates file comes from the shipped data folder.
TEST_F(AppLocationsTest, ParametersOfAnInstalledProgram) {
    make({"prefix", {q("usr/bin"), q("usr/share/sondrik")}, {}, "usr/bin", true});
    QProcessEnvironment e = env();
    e.insert(q("XDG_CONFIG_HOME"), at(q("cfg")));
    AppParams p;
    initAppParams(p, locateAppFiles(at(q("usr/bin")), e));
    EXPECT_EQ(p.files.appDir, at(q("usr/bin")));
    EXPECT_TRUE(p.files.installed);
    EXPECT_EQ(p.iniName, at(q("cfg/Sondrik/Sondrik.ini")));
    EXPECT_EQ(p.profilesDir, at(q("cfg/Sondrik/profiles")));
    EXPECT_EQ(p.lastProfileFile, at(q("cfg/Sondrik/profiles/__Last.ini")));
    EXPECT_EQ(p.langDir, at(q("usr/share/sondrik/lang")));
    EXPECT_EQ(p.stylesDir, at(q("usr/share/sondrik/styles")));
    EXPECT_EQ(p.audioBitratesFile, at(q("usr/share/sondrik/data/audio_bitrates.txt")));
    EXPECT_EQ(p.toolsDir, at(q("home/.local/share/sondrik/tools")));
    EXPECT_EQ(p.ffmpeg, at(q("home/.local/share/sondrik/tools/FFmpeg/ffmpeg")));
    EXPECT_EQ(p.files.startDir, at(q("home")));

    // A portable start afterwards forgets all of it.
    initAppParams(p, at(q("elsewhere")));
    EXPECT_FALSE(p.files.installed);
    EXPECT_EQ(p.iniName, at(q("elsewhere/Sondrik.ini")));
}

// An empty folder string acts as the root directory, giving paths such as /Sondrik.ini and /lang.
TEST_F(AppLocationsTest, ProgramInTheRootDirectoryIsPortable) {
    const AppLocations l = locateAppFiles(QString(), env());
    EXPECT_FALSE(l.installed);
    EXPECT_EQ(l.iniName(), q("/Sondrik.ini"));
    EXPECT_EQ(l.langDir(), q("/lang"));
}

} // namespace

namespace {

// Uses the real build output folder named by SONDRIK_BIN_DIR. It must be portable and already hold
// the shipped English.ini and the desktop icon file.
TEST(AppLocations, TheBuildTreeIsPortable) {
    const AppLocations l = locateAppFiles(QString::fromUtf8(SONDRIK_BIN_DIR));
    EXPECT_FALSE(l.installed);
    EXPECT_EQ(l.iniName(), QString::fromUtf8(SONDRIK_BIN_DIR "/Sondrik.ini"));
    EXPECT_TRUE(QFileInfo(l.langDir() + QStringLiteral("/English.ini")).isFile());
    EXPECT_TRUE(QFileInfo(l.desktopIcon()).isFile());
}

} // namespace
