#include "app/RunParams.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records what the command line asked of the main window, in order.
class Recorder : public RunParamsActions {
public:
    QStringList calls;
    void setDefaultEncoderSettings() override { calls << QStringLiteral("defaults"); }
    void loadProfile(const QString &f) override { calls << QStringLiteral("profile:") + f; }
    void addFile(const QString &f) override { calls << QStringLiteral("add:") + f; }
    void loadFileList(const QString &f) override { calls << QStringLiteral("list:") + f; }
    void addFolder(const QString &f) override { calls << QStringLiteral("folder:") + f; }
};

// "{T}" in a case stands for the temporary folder.
QString expand(const char *text, const QString &tmp)
{
    return QString::fromUtf8(text).replace(QLatin1String("{T}"), tmp);
}

struct Case {
    const char *name;
    std::vector<const char *> args;
    std::function<void(TAppParams &, const QString &tmp)> expectChange;  // from the start values
    std::vector<const char *> calls;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class RunParamsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_tmp = m_dir.path();
        const QStringList files = {
            QStringLiteral("a.m4a"), QStringLiteral("b.m4a"), QStringLiteral("with blank.m4a"),
            QStringLiteral("list.LST"), QStringLiteral("Local.ini"), QStringLiteral("Both.ini"),
            QStringLiteral("bin/myffmpeg"), QStringLiteral("bin/myffplay"), QStringLiteral("bin/mi.so"),
            QStringLiteral("tools/FFmpeg/ffmpeg"), QStringLiteral("tools/MediaInfo/libmediainfo.so.0"),
            QStringLiteral("app/profiles/Podcast.ini"), QStringLiteral("app/profiles/Both.ini"),
            QStringLiteral("app/profiles/x.ini"), QStringLiteral("app/profiles/Voice.ini.ini"), QStringLiteral("app/profiles/Voice.mp3.ini"),
            QStringLiteral("app/profiles/Dotted.INI")};
        for (const QString &f : files) {
            QDir().mkpath(QFileInfo(m_tmp + QLatin1Char('/') + f).path());
            ASSERT_TRUE(testsupport::writeAll(m_tmp + QLatin1Char('/') + f, "x"));
        }
        QDir().mkpath(m_tmp + QStringLiteral("/a folder.m4a"));
    }

    QTemporaryDir m_dir;
    QString m_tmp;
};

TEST_P(RunParamsTest, AppliesArguments)
{
    const Case &c = GetParam();
    testsupport::CurrentDirGuard cwd(m_tmp);  // relative names resolve in the temporary folder

    TAppParams params;
    InitAppParams(params, m_tmp + QStringLiteral("/app"));
    TAppParams expected = params;
    if (c.expectChange)
        c.expectChange(expected, m_tmp);

    QStringList args;
    for (const char *a : c.args)
        args << expand(a, m_tmp);
    Recorder recorder;
    ParseRunParams(args, params, recorder);

    QStringList calls;
    for (const char *a : c.calls)
        calls << expand(a, m_tmp);
    EXPECT_EQ(recorder.calls, calls);

    EXPECT_EQ(params.ffmpeg, expected.ffmpeg);
    EXPECT_EQ(params.ffplay, expected.ffplay);
    EXPECT_EQ(params.MediaInfoDll, expected.MediaInfoDll);
    EXPECT_EQ(params.ToolsDir, expected.ToolsDir);
    const TRunParams &run = params.RunParams;
    const TRunParams &want = expected.RunParams;
    EXPECT_EQ(run.bAutoConvert, want.bAutoConvert);
    EXPECT_EQ(run.bAutoClose, want.bAutoClose);
    EXPECT_EQ(run.Overwrite, want.Overwrite);
    EXPECT_EQ(run.bOverwriteParams, want.bOverwriteParams);
    EXPECT_EQ(run.OutFile, want.OutFile);
    EXPECT_EQ(run.OutDir, want.OutDir);
    EXPECT_EQ(run.Silent, want.Silent);
    EXPECT_EQ(run.bSaveHtml, want.bSaveHtml);
    EXPECT_EQ(run.keepTree, want.keepTree);
}

void overwrite(TAppParams &p, TOverwriteParams policy)
{
    p.RunParams.bOverwriteParams = true;
    p.RunParams.Overwrite = policy;
}

const Case kCases[] = {
    {"NoArguments", {}, nullptr, {}},
    {"AutoConvertLowerCase", {"-autoconvert"}, [](TAppParams &p, auto) { p.RunParams.bAutoConvert = true; }, {}},
    {"AutoCloseMixedCase", {" -AutoClose "}, [](TAppParams &p, auto) { p.RunParams.bAutoClose = true; }, {}},
    {"AutoConvertWithValueIsNoSwitch", {"-autoconvert=1"}, nullptr, {}},

    {"SilentAlone", {"-SILENT"}, [](TAppParams &p, auto) { p.RunParams.Silent = 1; }, {}},
    {"SilentTrue", {"-silent=true"}, [](TAppParams &p, auto) { p.RunParams.Silent = 1; }, {}},
    {"SilentNoErrors", {"-SILENT=NOERRORS"}, [](TAppParams &p, auto) { p.RunParams.Silent = 2; }, {}},
    {"SilentTwo", {"-silent=2"}, [](TAppParams &p, auto) { p.RunParams.Silent = 2; }, {}},
    {"SilentBackToZero", {"-silent", "-Silent=False"}, nullptr, {}},
    {"SilentThreeIgnored", {"-SILENT=3"}, nullptr, {}},
    {"SilentThreeKeepsEarlier", {"-silent=2", "-SILENT=3"}, [](TAppParams &p, auto) { p.RunParams.Silent = 2; }, {}},

    {"OverwriteRename", {"-overwrite=rename"}, [](TAppParams &p, auto) { overwrite(p, opRename); }, {}},
    {"OverwriteZero", {"-OVERWRITE=0"}, [](TAppParams &p, auto) { overwrite(p, opRename); }, {}},
    {"OverwriteFalse", {"-OVERWRITE=false"}, [](TAppParams &p, auto) { overwrite(p, opRename); }, {}},
    {"OverwriteOne", {"-OVERWRITE=1"}, [](TAppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteTrue", {"-overwrite=TRUE"}, [](TAppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteWord", {"-Overwrite=Overwrite"}, [](TAppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteTwo", {"-OVERWRITE=2"}, [](TAppParams &p, auto) { overwrite(p, opSkip); }, {}},
    {"OverwriteSkip", {"-overwrite=skip"}, [](TAppParams &p, auto) { overwrite(p, opSkip); }, {}},
    {"OverwriteLastWins", {"-OVERWRITE=SKIP", "-OVERWRITE=1"}, [](TAppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteBadValueIgnored", {"-OVERWRITE=5"}, nullptr, {}},

    {"OutDirQuotedWithBlankAndSlash", {"-OUTDIR=\"{T}/Out Dir/\""},
     [](TAppParams &p, const QString &t) { p.RunParams.OutDir = t + QStringLiteral("/Out Dir"); }, {}},
    {"OutDirKeepsCaseAndIsNotChecked", {"-outdir=/No/Such Dir"},
     [](TAppParams &p, auto) { p.RunParams.OutDir = QStringLiteral("/No/Such Dir"); }, {}},
    {"OutDirQuotesInside", {"-OutDir=/a\"b\"/c/."},
     [](TAppParams &p, auto) { p.RunParams.OutDir = QStringLiteral("/ab/c"); }, {}},
    {"OutFile", {"-OUTFILE=\"My Out.mp3\""},
     [](TAppParams &p, auto) { p.RunParams.OutFile = QStringLiteral("My Out.mp3"); }, {}},
    {"OutFileLastWins", {"-outfile=a.mp3", "-outfile=b.mp3"},
     [](TAppParams &p, auto) { p.RunParams.OutFile = QStringLiteral("b.mp3"); }, {}},

    {"FFmpegExisting", {"-ffmpeg={T}/bin/myffmpeg"},
     [](TAppParams &p, const QString &t) { p.ffmpeg = t + QStringLiteral("/bin/myffmpeg"); }, {}},
    {"FFmpegQuotedRelative", {"-FFMPEG=\"bin/myffmpeg\""},
     [](TAppParams &p, auto) { p.ffmpeg = QStringLiteral("bin/myffmpeg"); }, {}},
    {"FFmpegMissingKeepsPath", {"-ffmpeg={T}/bin/none"}, nullptr, {}},
    {"FFmpegDirectoryIsNoFile", {"-ffmpeg={T}/bin"}, nullptr, {}},
    {"FFplayExisting", {"-FFplay={T}/bin/myffplay"},
     [](TAppParams &p, const QString &t) { p.ffplay = t + QStringLiteral("/bin/myffplay"); }, {}},
    {"FFplayMissing", {"-ffplay={T}/bin/none"}, nullptr, {}},
    {"MediaInfoExisting", {"-MediaInfo={T}/bin/mi.so"},
     [](TAppParams &p, const QString &t) { p.MediaInfoDll = t + QStringLiteral("/bin/mi.so"); }, {}},
    {"MediaInfoMissing", {"-mediainfo={T}/bin/none"}, nullptr, {}},
    {"ToolsTakesTheCopiesThatExist", {"-TOOLS={T}/tools/"},
     [](TAppParams &p, const QString &t) {
         p.ToolsDir = t + QStringLiteral("/tools");
         p.ffmpeg = t + QStringLiteral("/tools/FFmpeg/ffmpeg");
         p.MediaInfoDll = t + QStringLiteral("/tools/MediaInfo/libmediainfo.so.0");
     },
     {}},
    {"ToolsMissingChangesNothing", {"-tools={T}/none"}, nullptr, {}},
    {"ToolsThenExplicitFFmpeg", {"-tools={T}/tools", "-ffmpeg={T}/bin/myffmpeg"},
     [](TAppParams &p, const QString &t) {
         p.ToolsDir = t + QStringLiteral("/tools");
         p.ffmpeg = t + QStringLiteral("/bin/myffmpeg");
         p.MediaInfoDll = t + QStringLiteral("/tools/MediaInfo/libmediainfo.so.0");
     },
     {}},

    {"ProfileDefault", {"-PROFILE=default"}, nullptr, {"defaults"}},
    {"ProfileDefaultQuoted", {"-profile=\"DEFAULT\""}, nullptr, {"defaults"}},
    {"ProfileByNameFromProfilesDir", {"-profile=Podcast"}, nullptr, {"profile:{T}/app/profiles/Podcast.ini"}},
    {"ProfileNameWithExtension", {"-PROFILE=Podcast.ini"}, nullptr, {"profile:{T}/app/profiles/Podcast.ini"}},
    {"ProfileUpperExtensionKept", {"-PROFILE=Dotted.INI"}, nullptr, {"profile:{T}/app/profiles/Dotted.INI"}},
    {"ProfileOtherExtensionGetsIni", {"-PROFILE=Voice.mp3"}, nullptr, {"profile:{T}/app/profiles/Voice.mp3.ini"}},
    {"ProfileIniNotDoubled", {"-PROFILE=Voice.ini"}, nullptr, {}},
    {"ProfileCurrentDirFirst", {"-PROFILE=Both"}, nullptr, {"profile:Both.ini"}},
    {"ProfileCurrentDirOnly", {"-Profile=\"Local\""}, nullptr, {"profile:Local.ini"}},
    {"ProfileFullPath", {"-PROFILE={T}/app/profiles/x"}, nullptr, {"profile:{T}/app/profiles/x.ini"}},
    {"ProfileWithDirNotInProfilesDir", {"-PROFILE={T}/p/x"}, nullptr, {}},
    {"ProfileMissing", {"-PROFILE=Nothing"}, nullptr, {}},
    {"ProfilesInOrder", {"-profile=Podcast", "-profile=default"}, nullptr,
     {"profile:{T}/app/profiles/Podcast.ini", "defaults"}},

    {"FileAdded", {"{T}/a.m4a"}, nullptr, {"add:{T}/a.m4a"}},
    {"FileTrimmedAndRelative", {"  b.m4a\t"}, nullptr, {"add:b.m4a"}},
    {"FileWithBlank", {"{T}/with blank.m4a"}, nullptr, {"add:{T}/with blank.m4a"}},
    {"FileQuotedWithBlank", {"\"{T}/with blank.m4a\""}, nullptr, {"add:{T}/with blank.m4a"}},
    {"ListFileLoaded", {"{T}/list.LST"}, nullptr, {"list:{T}/list.LST"}},
    {"FilesInOrder", {"b.m4a", "list.LST", "a.m4a"}, nullptr, {"add:b.m4a", "list:list.LST", "add:a.m4a"}},
    {"MissingFileIgnored", {"{T}/missing.m4a"}, nullptr, {}},
    {"FolderSearched", {"{T}/a folder.m4a"}, nullptr, {"folder:{T}/a folder.m4a"}},
    {"QuotedFolderSearched", {"\"{T}/a folder.m4a\""}, nullptr, {"folder:{T}/a folder.m4a"}},
    {"KeepTree", {"-KeepTree"}, [](TAppParams &p, auto) { p.RunParams.keepTree = true; }, {}},
    {"EmptyArgumentIgnored", {"", "   "}, nullptr, {}},
    {"UnknownSwitchIgnored", {"-foo=bar", "-"}, nullptr, {}},

    {"Mixed", {"-autoconvert", "-autoclose", "-silent=noerrors", "-overwrite=skip", "-outdir={T}/out/", "a.m4a"},
     [](TAppParams &p, const QString &t) {
         p.RunParams.bAutoConvert = true;
         p.RunParams.bAutoClose = true;
         p.RunParams.Silent = 2;
         overwrite(p, opSkip);
         p.RunParams.OutDir = t + QStringLiteral("/out");
     },
     {"add:a.m4a"}},
};

INSTANTIATE_TEST_SUITE_P(Switches, RunParamsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

TEST(RunParamsProfileLookup, EmptyProfilesDirAndNoFile)
{
    const ProfileArgument a = ResolveProfileArgument(QStringLiteral("none"), QStringLiteral("/nonexistent"));
    EXPECT_EQ(a.kind, ProfileArgument::Nothing);
}

}  // namespace
