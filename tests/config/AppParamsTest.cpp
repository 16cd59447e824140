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

class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString &dir) : old_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~ScopedCurrentDir() { QDir::setCurrent(old_); }

private:
    QString old_;
};

// An executable file at `path`, parents created.
void makeProgram(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(testsupport::writeAll(path, "#!/bin/sh\nexit 0\n"));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

TEST(InitAppParams, EverythingLivesBesideTheExecutable) {
    TAppParams p;
    p.ffplay = q("/somewhere/ffplay"); // start-up values replace whatever was there
    p.LanguageIni = q("Polish.ini");
    p.BatPreview = q("x");
    p.RunParams.bAutoClose = true;
    InitAppParams(p, q("/opt/sondrik"));
    EXPECT_EQ(AppFiles.appDir, q("/opt/sondrik"));
    EXPECT_EQ(p.ToolsDir, q("/opt/sondrik/tools"));
    EXPECT_EQ(p.LangDir, q("/opt/sondrik/lang"));
    EXPECT_EQ(p.DataDir, q("/opt/sondrik/data"));
    EXPECT_EQ(p.StylesDir, q("/opt/sondrik/styles"));
    EXPECT_EQ(p.ffmpeg, q("/opt/sondrik/tools/FFmpeg/ffmpeg"));
    EXPECT_EQ(p.ffplay, QString());
    EXPECT_EQ(p.MediaInfoDll, q("/opt/sondrik/tools/MediaInfo/libmediainfo.so.0"));
    EXPECT_EQ(p.LastDir, q("/opt/sondrik"));
    EXPECT_EQ(p.LanguageIni, QString());
    EXPECT_EQ(p.IniName, q("/opt/sondrik/Sondrik.ini"));
    EXPECT_EQ(p.AudioBitratesFile, q("/opt/sondrik/data/audio_bitrates.txt"));
    EXPECT_EQ(p.ProfilesDir, q("/opt/sondrik/profiles"));
    EXPECT_EQ(p.LastProfileFile, q("/opt/sondrik/profiles/__Last.ini"));
    EXPECT_EQ(p.BatPreview, QString());
    EXPECT_FALSE(p.AcceptAllMediaFiles);
    EXPECT_TRUE(p.DragAcceptDirectories);

    EXPECT_EQ(p.ColorProgressDark, 6831917u);
    EXPECT_EQ(p.ColorProgressLight, 0xFF0000u); // blue, in the red-lowest convention
    EXPECT_EQ(p.ColorOK, 0xFF0000u);
    EXPECT_EQ(p.ColorError, 0x0000FFu);
    EXPECT_EQ(p.PanelProfile.ColorItemFocused, 9607579u);
    EXPECT_TRUE(IsSystemColor(p.PanelProfile.ColorPanelBackground));
    EXPECT_EQ(p.PanelProfile.ColorItem1, 0xFFFFFFu);
    EXPECT_EQ(p.PanelProfile.ColorFont, 0u);
    EXPECT_EQ(ToQColor(p.ColorProgressDark), QColor(0x2D, 0x3F, 0x68));

    const TRunParams &r = p.RunParams;
    EXPECT_FALSE(r.bAutoConvert);
    EXPECT_FALSE(r.bAutoClose);
    EXPECT_EQ(r.Overwrite, opRename);
    EXPECT_FALSE(r.bOverwriteParams);
    EXPECT_TRUE(r.OutFile.isEmpty());
    EXPECT_TRUE(r.OutDir.isEmpty());
    EXPECT_EQ(r.Silent, 0);
    EXPECT_TRUE(r.bSaveHtml);
}

TEST(InitAppParams, ExecutableInTheRootDirectory) {
    TAppParams p;
    InitAppParams(p, QString());
    EXPECT_EQ(p.ToolsDir, q("/tools"));
    EXPECT_EQ(p.IniName, q("/Sondrik.ini"));
    EXPECT_EQ(p.ffmpeg, q("/tools/FFmpeg/ffmpeg"));
    EXPECT_EQ(p.LastProfileFile, q("/profiles/__Last.ini"));
}

TEST(InitAppParams, DefaultIsTheProgramDirectory) {
    TAppParams p;
    InitAppParams(p);
    EXPECT_FALSE(AppFiles.appDir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(AppFiles.appDir).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    EXPECT_EQ(p.IniName, AppFiles.appDir + q("/Sondrik.ini"));
}

class ToolResolution : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        InitAppParams(params, dir.path());
    }
    QString path(const char *relative) const { return dir.filePath(q(relative)); }

    QTemporaryDir dir;
    TAppParams params;
    // Nothing on PATH unless a test puts it there.
    ScopedEnv emptyPath{"PATH", QByteArray("/nonexistent-sondrik-path")};
};

TEST_F(ToolResolution, ConfiguredPathWins) {
    makeProgram(path("mine/ffmpeg"));
    makeProgram(path("tools/FFmpeg/ffmpeg"));
    params.ffmpeg = path("mine/ffmpeg");
    EXPECT_EQ(GetFFmpegExe(params), path("mine/ffmpeg"));
}

TEST_F(ToolResolution, RelativePathAgainstCurrentDirectory) {
    makeProgram(path("mine/ffmpeg"));
    ScopedCurrentDir cd(dir.path());
    params.ffmpeg = q("mine/ffmpeg");
    EXPECT_EQ(GetFFmpegExe(params), QDir(QDir::currentPath()).filePath(q("mine/ffmpeg")));
}

TEST_F(ToolResolution, MissingConfiguredFallsBackToToolsCopy) {
    makeProgram(path("tools/FFmpeg/ffmpeg"));
    makeProgram(path("tools/FFmpeg/ffplay"));
    params.ffmpeg = path("gone/ffmpeg");
    EXPECT_EQ(GetFFmpegExe(params), path("tools/FFmpeg/ffmpeg"));
    // ffplay is never configured at start-up.
    EXPECT_EQ(GetFFplayExe(params), path("tools/FFmpeg/ffplay"));
}

TEST_F(ToolResolution, DirectoryIsNotAProgram) {
    QDir().mkpath(path("tools/FFmpeg/ffmpeg"));
    params.ffmpeg = path("tools");
    EXPECT_EQ(GetFFmpegExe(params), QString());
}

TEST_F(ToolResolution, NothingAnywhereGivesEmpty) {
    params.ffmpeg = path("gone/ffmpeg");
    EXPECT_EQ(GetFFmpegExe(params), QString());
    EXPECT_EQ(GetFFplayExe(params), QString());
}

TEST_F(ToolResolution, ProgramOnPathAsLastResort) {
    makeProgram(path("bin/ffmpeg"));
    makeProgram(path("bin/ffplay"));
    ScopedEnv onPath("PATH", path("bin").toLocal8Bit());
    EXPECT_EQ(GetFFmpegExe(params), path("bin/ffmpeg"));
    EXPECT_EQ(GetFFplayExe(params), path("bin/ffplay"));
    // A tool dropped into the tools directory while running is found by the next call.
    makeProgram(path("tools/FFmpeg/ffmpeg"));
    EXPECT_EQ(GetFFmpegExe(params), path("tools/FFmpeg/ffmpeg"));
}

TEST(AppParams, PreviewScriptInTempDirectory) {
    QTemporaryDir tmp;
    ScopedEnv env("TMPDIR", (tmp.path() + q("/")).toLocal8Bit());
    EXPECT_EQ(GetPreviewBatName(), tmp.path() + q("/sondrik_preview.bat"));
}

} // namespace
