// The program as the install rules lay it out in a prefix, run without a display and with HOME and
// the XDG folders in a temporary directory: it converts, keeps the user's files in the XDG folders
// and writes nothing under the prefix.

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// Every entry under `dir` with its kind, size and modification time.
QStringList snapshot(const QString &dir) {
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QDir(dir).relativeFilePath(info.filePath()) + (info.isDir() ? q("/") : QString()) +
                       q(" %1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

class InstalledProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        const auto install = testsupport::runTool(
            q(SONDRIK_CMAKE_COMMAND), {q("--install"), q(SONDRIK_BUILD_DIR), q("--prefix"), prefix()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString() << install.errors.toStdString();
        ASSERT_TRUE(QDir().mkpath(path("work")));
        ASSERT_TRUE(QDir().mkpath(path("home")));
    }
    QString path(const char *relative) const { return m_tmp.filePath(q(relative)); }
    QString prefix() const { return path("prefix"); }

    testsupport::ToolResult run(const QStringList &args, const QProcessEnvironment &env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(path("work"));
        p.start(prefix() + q("/bin/sondrik"), args);
        p.waitForFinished(300000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    // A user's environment with no display: HOME and, when asked, the XDG folders in the temporary
    // directory.
    QProcessEnvironment userEnv(bool withXdg) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.remove(q(name));
        env.insert(q("HOME"), path("home"));
        // The program speaks the session's language: an English session, so its words are known here
        // whatever locale the suite runs under.
        env.remove(q("LANGUAGE"));
        env.insert(q("LANG"), q("C.UTF-8"));
        env.insert(q("LC_ALL"), q("C.UTF-8"));
        if (withXdg) {
            env.insert(q("XDG_CONFIG_HOME"), path("config"));
            env.insert(q("XDG_DATA_HOME"), path("data"));
            env.insert(q("XDG_CACHE_HOME"), path("cache"));
            env.insert(q("XDG_STATE_HOME"), path("state"));
        }
        return env;
    }

    QTemporaryDir m_tmp;
};

TEST_F(InstalledProgramTest, LaysOutTheDesktopFiles) {
    const char *expected[] = {
        "bin/sondrik",
        "share/sondrik/lang/English.ini",
        "share/sondrik/styles/",
        "share/sondrik/data/",
        "share/sondrik/data/README.md", // Help > Home page without a configured home page
        "share/sondrik/profiles/Podcast.ini",
        "share/sondrik/profiles/Audiobook.ini",
        "share/sondrik/profiles/HighQualityV0.ini",
        "share/applications/sondrik.desktop",
        "share/metainfo/org.example.sondrik.Sondrik.metainfo.xml",
        "share/icons/hicolor/scalable/apps/sondrik.svg",
        "share/icons/hicolor/16x16/apps/sondrik.png",
        "share/icons/hicolor/48x48/apps/sondrik.png",
        "share/icons/hicolor/256x256/apps/sondrik.png",
        "share/man/man1/sondrik.1.gz",
        "share/doc/sondrik/copyright",
        "share/doc/sondrik/changelog.gz",
    };
    for (const char *name : expected) {
        const QFileInfo info(prefix() + q("/") + q(name));
        EXPECT_TRUE(q(name).endsWith(QLatin1Char('/')) ? info.isDir() : info.isFile()) << name;
    }
    EXPECT_TRUE(QFileInfo(prefix() + q("/bin/sondrik")).isExecutable());
    // Nothing of a portable copy beside the installed program.
    EXPECT_EQ(QDir(prefix() + q("/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{q("sondrik")});

    // The desktop's own checkers accept the menu entry and the AppStream file, without a warning.
    const auto entry = testsupport::runTool(q("desktop-file-validate"),
                                            {prefix() + q("/share/applications/sondrik.desktop")});
    EXPECT_EQ(entry.exitCode, 0);
    EXPECT_EQ(entry.output + entry.errors, QByteArray());
    const auto appstream = testsupport::runTool(
        q("appstreamcli"), {q("validate"), q("--no-net"),
                            prefix() + q("/share/metainfo/org.example.sondrik.Sondrik.metainfo.xml")});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString() << appstream.errors.toStdString();

    const auto version = run({q("--version")}, userEnv(true));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(version.output).trimmed(), q("Sondrik " SONDRIK_VERSION));
}

TEST_F(InstalledProgramTest, ConvertsWithTheUsersSettingsAndWritesNothingUnderThePrefix) {
    const QString src = path("work/talk.m4a");
    ASSERT_TRUE(testsupport::makeTone(src, 1.0, {q("-c:a"), q("aac")}));
    // The user's profile and settings, where an installed program keeps them.
    ASSERT_TRUE(QDir().mkpath(path("config/Sondrik/profiles")));
    ASSERT_TRUE(testsupport::writeAll(path("config/Sondrik/profiles/Mono.ini"),
                                      "[AUDIO]\r\nOutputFormat=WAV\r\nAudioChannels=1\r\n"));
    const QByteArray settings = "[MAIN]\r\ncbOutputExists=2\r\n"; // skip outputs that exist
    ASSERT_TRUE(testsupport::writeAll(path("config/Sondrik/Sondrik.ini"), settings));
    const QStringList before = snapshot(prefix());

    const QStringList args{q("-autoconvert"),  q("-autoclose"),  q("-silent"),
                           q("-profile=Mono"), q("-outdir=out"), src};
    auto r = run(args, userEnv(true));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const auto probe = testsupport::runTool(q("ffprobe"), {q("-v"), q("error"), q("-show_entries"),
                                                           q("stream=codec_name,channels"), q("-of"),
                                                           q("csv=p=0"), path("work/out/talk.wav")});
    EXPECT_EQ(QString::fromUtf8(probe.output).trimmed(), q("pcm_s16le,1"));

    // The settings file says "skip": a second run leaves the output alone instead of renaming.
    r = run(args, userEnv(true));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("Skipped")) << r.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("work/out/talk_001.wav")));

    EXPECT_EQ(testsupport::readAll(path("config/Sondrik/Sondrik.ini")), settings);
    EXPECT_EQ(snapshot(prefix()), before);
    EXPECT_FALSE(QFileInfo::exists(path("home/.config")));
}

TEST_F(InstalledProgramTest, ShippedProfileWorksOnAFreshInstall) {
    // No profiles folder of the user's yet: -profile=Podcast is the one shipped with the program.
    const QString src = path("work/talk.m4a");
    ASSERT_TRUE(testsupport::makeTone(src, 1.0, {q("-c:a"), q("aac"), q("-ac"), q("2")}));
    const QStringList before = snapshot(prefix());
    const auto r =
        run({q("-autoconvert"), q("-autoclose"), q("-silent"), q("-profile=Podcast"), src}, userEnv(true));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const auto probe = testsupport::runTool(q("ffprobe"), {q("-v"), q("error"), q("-show_entries"),
                                                           q("stream=codec_name,channels,bit_rate"), q("-of"),
                                                           q("csv=p=0"), path("work/talk.mp3")});
    EXPECT_EQ(QString::fromUtf8(probe.output).trimmed(), q("mp3,1,64000"));
    EXPECT_EQ(snapshot(prefix()), before);
    EXPECT_FALSE(QFileInfo::exists(path("config/Sondrik/profiles"))); // an unattended run makes no folders
}

TEST_F(InstalledProgramTest, WithoutXdgVariablesTheFoldersAreUnderHome) {
    const QString src = path("work/a.m4a");
    ASSERT_TRUE(testsupport::makeTone(src, 0.5, {q("-c:a"), q("aac")}));
    // The profile is found in the default configuration folder.
    ASSERT_TRUE(QDir().mkpath(path("home/.config/Sondrik/profiles")));
    ASSERT_TRUE(testsupport::writeAll(path("home/.config/Sondrik/profiles/Wav.ini"),
                                      "[AUDIO]\r\nOutputFormat=WAV\r\n"));
    const QStringList before = snapshot(prefix());
    const auto r =
        run({q("-autoconvert"), q("-autoclose"), q("-silent"), q("-profile=Wav"), src}, userEnv(false));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("work/a.wav")));
    EXPECT_EQ(snapshot(prefix()), before);
}

TEST_F(InstalledProgramTest, AnUnattendedRunWithoutAUsableHomeCreatesNoFolders) {
    const QString src = path("work/a.m4a");
    ASSERT_TRUE(testsupport::makeTone(src, 0.5, {q("-c:a"), q("aac")}));
    const passwd *entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const QString userConfig = QFile::decodeName(entry->pw_dir) + q("/.config/Sondrik");
    const bool hadUserConfig = QFileInfo::exists(userConfig);
    struct HomeCase {
        const char *name;
        const char *home; // nullptr: unset, as "env -i" leaves it
    };
    const HomeCase cases[] = {
        {"unset", nullptr}, {"relative", "relhome"}, {"usable, but unattended", nullptr}};
    for (const HomeCase &c : cases) {
        QProcessEnvironment env;
        env.insert(q("PATH"), qEnvironmentVariable("PATH"));
        if (c.home)
            env.insert(q("HOME"), q(c.home));
        if (QByteArray(c.name).startsWith("usable"))
            env = userEnv(false);
        QFile::remove(path("work/a.mp3"));
        const auto r =
            run({q("-autoconvert"), q("-autoclose"), q("-silent"), q("-overwrite=overwrite"), src}, env);
        EXPECT_EQ(r.exitCode, 0) << c.name << r.errors.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path("work/a.mp3"))) << c.name;
        EXPECT_EQ(QDir(path("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{q("a.m4a"), q("a.mp3")}))
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(path("home/.config"))) << c.name;
        if (!hadUserConfig) {
            EXPECT_FALSE(QFileInfo::exists(userConfig)) << c.name;
        }
    }
}

TEST_F(InstalledProgramTest, CopyWithItsOwnSettingsStaysPortable) {
    // A settings file beside the executable keeps it portable even in a prefix layout.
    ASSERT_TRUE(testsupport::writeAll(prefix() + q("/bin/Sondrik.ini"), "[MAIN]\r\n"));
    const QString src = path("work/a.m4a");
    ASSERT_TRUE(testsupport::makeTone(src, 0.5, {q("-c:a"), q("aac")}));
    const auto r = run({q("-autoconvert"), q("-autoclose"), q("-silent"), src}, userEnv(true));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // An unattended run makes no folders; the settings beside it were the ones read.
    EXPECT_FALSE(QFileInfo::exists(prefix() + q("/bin/profiles")));
    EXPECT_FALSE(QFileInfo::exists(path("config")));
}

} // namespace

namespace {

class UserLanguageTest : public InstalledProgramTest {};

TEST_F(UserLanguageTest, ALanguageFileInTheUserDataFolderIsUsed) {
    // Without FFmpeg anywhere, the run says so in the chosen language.
    ASSERT_TRUE(QDir().mkpath(path("nothing")));
    const QString src = path("work/a.m4a");
    ASSERT_TRUE(testsupport::makeTone(src, 0.5, {q("-c:a"), q("aac")}));
    struct LanguageCase {
        const char *file;
        const char *expected; // on standard error
    };
    const LanguageCase cases[] = {
        {"Mine.ini", "MY OWN WORDS"},
        {"German.ini", "MY GERMAN"}, // the user's file wins over the shipped one of that name
    };
    for (const LanguageCase &c : cases) {
        ASSERT_TRUE(QDir().mkpath(path("data/sondrik/lang")));
        ASSERT_TRUE(testsupport::writeAll(path("data/sondrik/lang/") + q(c.file),
                                          QByteArray("[INFO]\nLangName_InEnglish=") + c.file +
                                              "\n[MAIN]\nFFmpegNotExists=" + c.expected + " %s %s\n"));
        ASSERT_TRUE(QDir().mkpath(path("config/Sondrik")));
        ASSERT_TRUE(testsupport::writeAll(path("config/Sondrik/Sondrik.ini"),
                                          QByteArray("[MAIN]\r\nLanguageIni=") + c.file + "\r\n"));
        QProcessEnvironment env = userEnv(true);
        env.insert(q("PATH"), path("nothing"));
        const auto r = run({q("-autoconvert"), q("-autoclose"), q("-silent"), src}, env);
        EXPECT_EQ(r.exitCode, 2) << c.file;
        EXPECT_TRUE(r.errors.contains(c.expected)) << c.file << ": " << r.errors.toStdString();
    }
}

} // namespace
