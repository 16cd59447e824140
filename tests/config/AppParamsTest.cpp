/*
 * Checks that initAppParams rebuilds an AppParams from a program directory: it derives every tool,
 * data and profile path from that directory and resets colours and run options to start-up values.
 * It also checks that the FFmpeg and FFplay lookups pick an executable in this order: the
 * configured path, then the copy under tools/FFmpeg, then PATH, and otherwise an empty string. The
 * ToolResolution fixture gives each test a fresh temporary program directory and a PATH that names
 * no real directory. Programs are therefore found only where a test creates them.
 */
#include "config/AppParams.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

using testsupport::ScopedEnv;

// An executable file at `path`, parents created.
void makeProgram(const QString &path) {
    // Creates missing parent directories, so a nested name such as "tools/FFmpeg/ffmpeg" can be
    // written inside a fresh temporary directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(testsupport::writeAll(path, "#!/bin/sh\nexit 0\n"));
    // Keeps the existing permissions and adds the owner execute bit, so the lookups treat the file
    // as a runnable program.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

TEST(InitAppParams, EverythingLivesBesideTheExecutable) {
    AppParams p;
    // These values are set before the call to prove that it overwrites them: ffplay, languageIni
    // and batPreview come back empty, and autoClose comes back false.
    p.ffplay = q("/somewhere/ffplay"); // start-up values replace whatever was there
    p.languageIni = q("Polish.ini");
    p.batPreview = q("x");
    p.runParams.autoClose = true;
    initAppParams(p, q("/opt/sondrik"));
    EXPECT_EQ(p.files.appDir, q("/opt/sondrik"));
    EXPECT_EQ(p.toolsDir, q("/opt/sondrik/tools"));
    EXPECT_EQ(p.langDir, q("/opt/sondrik/lang"));
    EXPECT_EQ(p.dataDir, q("/opt/sondrik/data"));
    EXPECT_EQ(p.stylesDir, q("/opt/sondrik/styles"));
    EXPECT_EQ(p.ffmpeg, q("/opt/sondrik/tools/FFmpeg/ffmpeg"));
    EXPECT_EQ(p.ffplay, QString());
    EXPECT_EQ(p.mediaInfoDll, q("/opt/sondrik/tools/MediaInfo/libmediainfo.so.0"));
    EXPECT_EQ(p.lastDir, q("/opt/sondrik"));
    EXPECT_EQ(p.languageIni, QString());
    EXPECT_EQ(p.iniName, q("/opt/sondrik/Sondrik.ini"));
    EXPECT_EQ(p.audioBitratesFile, q("/opt/sondrik/data/audio_bitrates.txt"));
    EXPECT_EQ(p.profilesDir, q("/opt/sondrik/profiles"));
    EXPECT_EQ(p.lastProfileFile, q("/opt/sondrik/profiles/__Last.ini"));
    EXPECT_EQ(p.batPreview, QString());
    EXPECT_FALSE(p.acceptAllMediaFiles);
    EXPECT_TRUE(p.dragAcceptDirectories);

    // Colours keep red in the lowest byte. For example, 6831917 is 0x683F2D, and the check further
    // down turns it into the QColor with red 0x2D, green 0x3F and blue 0x68.
    EXPECT_EQ(p.colorProgressDark, 6831917u);
    EXPECT_EQ(p.colorProgressLight, 0xFF0000u); // blue, in the red-lowest convention
    EXPECT_EQ(p.colorOk, 0xFF0000u);
    EXPECT_EQ(p.colorError, 0x0000FFu);
    EXPECT_EQ(p.panelProfile.colorItemFocused, 9607579u);
    EXPECT_TRUE(isSystemColor(p.panelProfile.colorPanelBackground));
    EXPECT_EQ(p.panelProfile.colorItem1, 0xFFFFFFu);
    EXPECT_EQ(p.panelProfile.colorFont, 0u);
    EXPECT_EQ(toQColor(p.colorProgressDark), QColor(0x2D, 0x3F, 0x68));

    const RunParams &r = p.runParams;
    EXPECT_FALSE(r.autoConvert);
    EXPECT_FALSE(r.autoClose);
    EXPECT_EQ(r.overwrite, opRename);
    EXPECT_FALSE(r.overwriteGiven);
    EXPECT_TRUE(r.outFile.isEmpty());
    EXPECT_TRUE(r.outDir.isEmpty());
    EXPECT_EQ(r.silent, 0);
    EXPECT_TRUE(r.saveHtml);
}

TEST(InitAppParams, ExecutableInTheRootDirectory) {
    AppParams p;
    // An empty directory makes every path start at the root with a single slash, as "/tools",
    // never "tools" or "//tools".
    initAppParams(p, QString());
    EXPECT_EQ(p.toolsDir, q("/tools"));
    EXPECT_EQ(p.iniName, q("/Sondrik.ini"));
    EXPECT_EQ(p.ffmpeg, q("/tools/FFmpeg/ffmpeg"));
    EXPECT_EQ(p.lastProfileFile, q("/profiles/__Last.ini"));
}

TEST(InitAppParams, DefaultIsTheProgramDirectory) {
    AppParams p;
    initAppParams(p);
    // The default is the running test binary's directory. The paths are compared canonically,
    // because the two strings may reach the same place by different routes. With no trailing
    // slash, appending "/Sondrik.ini" gives exactly one separator.
    EXPECT_FALSE(p.files.appDir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(p.files.appDir).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    EXPECT_EQ(p.iniName, p.files.appDir + q("/Sondrik.ini"));
}

class ToolResolution : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Fixture members are constructed before SetUp runs, so PATH already points nowhere when
        // the parameters are initialised.
        initAppParams(m_params, m_dir.path());
    }
    QString path(const char *relative) const { return m_dir.filePath(q(relative)); }

    QTemporaryDir m_dir;
    AppParams m_params;
    // Nothing on PATH unless a test puts it there.
    ScopedEnv m_emptyPath{"PATH", QByteArray("/nonexistent-sondrik-path")};
};

TEST_F(ToolResolution, ConfiguredPathWins) {
    makeProgram(path("mine/ffmpeg"));
    makeProgram(path("tools/FFmpeg/ffmpeg"));
    m_params.ffmpeg = path("mine/ffmpeg");
    EXPECT_EQ(getFFmpegExe(m_params), path("mine/ffmpeg"));
}

TEST_F(ToolResolution, RelativePathAgainstCurrentDirectory) {
    makeProgram(path("mine/ffmpeg"));
    testsupport::CurrentDirGuard cd(m_dir.path());
    ASSERT_EQ(QDir::current(), QDir(m_dir.path()));
    m_params.ffmpeg = q("mine/ffmpeg");
    // A relative configured path is resolved against the current directory, and the returned name
    // is absolute.
    EXPECT_EQ(getFFmpegExe(m_params), QDir(QDir::currentPath()).filePath(q("mine/ffmpeg")));
}

TEST_F(ToolResolution, MissingConfiguredFallsBackToToolsCopy) {
    makeProgram(path("tools/FFmpeg/ffmpeg"));
    makeProgram(path("tools/FFmpeg/ffplay"));
    m_params.ffmpeg = path("gone/ffmpeg");
    EXPECT_EQ(getFFmpegExe(m_params), path("tools/FFmpeg/ffmpeg"));
    // ffplay is never configured at start-up.
    EXPECT_EQ(getFFplayExe(m_params), path("tools/FFmpeg/ffplay"));
}

TEST_F(ToolResolution, DirectoryIsNotAProgram) {
    QDir().mkpath(path("tools/FFmpeg/ffmpeg"));
    m_params.ffmpeg = path("tools");
    // A directory is not a program, and the tools copy here is a directory too, so no candidate
    // remains and the result is empty.
    EXPECT_EQ(getFFmpegExe(m_params), QString());
}

TEST_F(ToolResolution, NothingAnywhereGivesEmpty) {
    m_params.ffmpeg = path("gone/ffmpeg");
    EXPECT_EQ(getFFmpegExe(m_params), QString());
    EXPECT_EQ(getFFplayExe(m_params), QString());
}

TEST_F(ToolResolution, ProgramOnPathAsLastResort) {
    makeProgram(path("bin/ffmpeg"));
    makeProgram(path("bin/ffplay"));
    ScopedEnv onPath("PATH", path("bin").toLocal8Bit());
    EXPECT_EQ(getFFmpegExe(m_params), path("bin/ffmpeg"));
    EXPECT_EQ(getFFplayExe(m_params), path("bin/ffplay"));
    // A tool dropped into the tools directory while running is found by the next call.
    makeProgram(path("tools/FFmpeg/ffmpeg"));
    // The lookup is redone on every call, and the tools copy outranks PATH, so the new file wins
    // at once.
    EXPECT_EQ(getFFmpegExe(m_params), path("tools/FFmpeg/ffmpeg"));
}

TEST(AppParams, PreviewScriptInTempDirectory) {
    QTemporaryDir tmp;
    // TMPDIR is given with a trailing slash, yet the expected name has a single separator, so the
    // result must not double it.
    ScopedEnv env("TMPDIR", (tmp.path() + q("/")).toLocal8Bit());
    EXPECT_EQ(getPreviewBatName(), tmp.path() + q("/sondrik_preview.bat"));
}

} // namespace
