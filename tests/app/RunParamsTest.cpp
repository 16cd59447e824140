/*
 * Drives parseRunParams with argument lists and checks three results: the AppParams fields it
 * sets, the calls it makes on a RunParamsRecorder in order, and the problems it reports as switch
 * errors or file errors. Each parameterised case runs with a fresh temporary folder as the current
 * directory. That folder holds media files, a list file, tool files and a profiles folder, and
 * "{T}" in any text of a case becomes its path. Separate tests cover effectiveJobCount,
 * resolveProfileArgument, decodeArgument with argumentForDisplay, and a file whose name is not
 * valid UTF-8.
 */
#include "app/RunParams.h"

#include "RunParamsRecorder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

namespace {

// "{T}" in a case stands for the temporary folder.
QString expand(const char *text, const QString &tmp) {
    // QString::replace replaces every occurrence, so an argument or message may name the folder
    // more than once.
    return QString::fromUtf8(text).replace(QLatin1String("{T}"), tmp);
}

struct Case {
    const char *name;
    // Passed to the parser in this order after {T} is expanded; blanks and quotes are left for the
    // parser to handle.
    std::vector<const char *> args;
    std::function<void(AppParams &, const QString &tmp)> expectChange; // from the start values
    // Expected recorder entries in order, e.g. "add:{T}/a.m4a". Files and profiles produce calls,
    // while switches only change AppParams.
    std::vector<const char *> calls;
    // Expected reports: "S:" a switch that could not be used, "F:" a file; the rest is the message.
    std::vector<const char *> problems = {};
};

// Prints a failing parameter by its name; gtest finds this by argument-dependent lookup.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class RunParamsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test before the body runs if the folder could not be made.
        ASSERT_TRUE(m_dir.isValid());
        m_tmp = m_dir.path();
        // " b.m4a" and "b.m4a " sit beside "b.m4a", so a name kept with its blanks finds its own
        // file. Both.ini exists both here and in app/profiles, to show which place is searched
        // first.
        const QStringList files = {QStringLiteral("a.m4a"),
                                   QStringLiteral("b.m4a"),
                                   QStringLiteral("with blank.m4a"),
                                   QStringLiteral("list.LST"),
                                   QStringLiteral("Local.ini"),
                                   QStringLiteral("Both.ini"),
                                   QStringLiteral("bin/myffmpeg"),
                                   QStringLiteral("bin/myffplay"),
                                   QStringLiteral("bin/mi.so"),
                                   QStringLiteral("tools/FFmpeg/ffmpeg"),
                                   QStringLiteral("tools/MediaInfo/libmediainfo.so.0"),
                                   QStringLiteral("app/profiles/Podcast.ini"),
                                   QStringLiteral("app/profiles/Both.ini"),
                                   QStringLiteral("app/profiles/x.ini"),
                                   QStringLiteral("app/profiles/Voice.ini.ini"),
                                   QStringLiteral("app/profiles/Voice.mp3.ini"),
                                   QStringLiteral("app/profiles/Dotted.INI"),
                                   QStringLiteral(" b.m4a"),
                                   QStringLiteral("b.m4a ")};
        for (const QString &f : files) {
            // Creates each file's parent folder first, for names such as bin/myffmpeg.
            QDir().mkpath(QFileInfo(m_tmp + QLatin1Char('/') + f).path());
            ASSERT_TRUE(testsupport::writeAll(m_tmp + QLatin1Char('/') + f, "x"));
        }
        // A folder whose name ends in .m4a, so the cases show that being a folder, not the
        // extension, leads to the folder call.
        QDir().mkpath(m_tmp + QStringLiteral("/a folder.m4a"));
        // A FIFO in the profiles folder, for the case that expects a profile that is not a regular
        // file to be refused.
        ASSERT_EQ(
            ::mkfifo(QFile::encodeName(m_tmp + QStringLiteral("/app/profiles/Fifo.ini")).constData(), 0600),
            0);
    }

    QTemporaryDir m_dir;
    QString m_tmp;
};

TEST_P(RunParamsTest, AppliesArguments) {
    const Case &c = GetParam();
    testsupport::CurrentDirGuard cwd(m_tmp); // relative names resolve in the temporary folder

    AppParams params;
    // With m_tmp/app given here, profile names resolve under m_tmp/app/profiles in the expected
    // calls and messages.
    initAppParams(params, m_tmp + QStringLiteral("/app"));
    // Copied before parsing, so each case's lambda edits only what it expects to change.
    AppParams expected = params;
    if (c.expectChange)
        c.expectChange(expected, m_tmp);

    QStringList args;
    for (const char *a : c.args)
        args << expand(a, m_tmp);
    RunParamsRecorder recorder;
    const RunParamsReport report = parseRunParams(args, params, recorder);

    QStringList calls;
    for (const char *a : c.calls)
        calls << expand(a, m_tmp);
    // Comparing whole lists checks both which actions ran and their order.
    EXPECT_EQ(recorder.m_calls, calls);
    QStringList problems;
    for (const QString &e : report.switchErrors)
        problems << QStringLiteral("S:") + e;
    for (const QString &e : report.fileErrors)
        problems << QStringLiteral("F:") + e;
    QStringList expectedProblems;
    for (const char *a : c.problems)
        expectedProblems << expand(a, m_tmp);
    EXPECT_EQ(problems, expectedProblems);

    // Compared field by field, so a failure names the field that differs.
    EXPECT_EQ(params.ffmpeg, expected.ffmpeg);
    EXPECT_EQ(params.ffplay, expected.ffplay);
    EXPECT_EQ(params.mediaInfoDll, expected.mediaInfoDll);
    EXPECT_EQ(params.toolsDir, expected.toolsDir);
    const RunParams &run = params.runParams;
    const RunParams &want = expected.runParams;
    EXPECT_EQ(run.autoConvert, want.autoConvert);
    EXPECT_EQ(run.autoClose, want.autoClose);
    EXPECT_EQ(run.overwrite, want.overwrite);
    EXPECT_EQ(run.overwriteGiven, want.overwriteGiven);
    EXPECT_EQ(run.outFile, want.outFile);
    EXPECT_EQ(run.outDir, want.outDir);
    EXPECT_EQ(run.silent, want.silent);
    EXPECT_EQ(run.saveHtml, want.saveHtml);
    EXPECT_EQ(run.keepTree, want.keepTree);
    EXPECT_EQ(run.jobs, want.jobs);
    EXPECT_EQ(run.outputFormat, want.outputFormat);
}

void overwrite(AppParams &p, OverwriteParams policy) {
    // Every accepted -overwrite value also sets overwriteGiven, so the helper sets both together.
    p.runParams.overwriteGiven = true;
    p.runParams.overwrite = policy;
}

// Switch names match in any case and may have blanks around them, and a value may be quoted. The
// last valid value of a repeated switch wins, while an invalid one is reported and leaves the
// earlier value. A non-switch argument is tried as a path: a .lst file (any case) loads a list, a
// folder is searched, another existing file is added, and a missing one is reported as a file
// error.
const Case kCases[] = {
    {"NoArguments", {}, nullptr, {}},
    {"AutoConvertLowerCase",
     {"-autoconvert"},
     [](AppParams &p, auto) { p.runParams.autoConvert = true; },
     {}},
    {"AutoCloseMixedCase", {" -AutoClose "}, [](AppParams &p, auto) { p.runParams.autoClose = true; }, {}},
    {"AutoConvertWithValueIsNoSwitch",
     {"-autoconvert=1"},
     nullptr,
     {},
     {"S:\"-autoconvert=1\": unknown switch, and no such file"}},

    {"SilentAlone", {"-SILENT"}, [](AppParams &p, auto) { p.runParams.silent = 1; }, {}},
    {"SilentTrue", {"-silent=true"}, [](AppParams &p, auto) { p.runParams.silent = 1; }, {}},
    {"SilentNoErrors", {"-SILENT=NOERRORS"}, [](AppParams &p, auto) { p.runParams.silent = 2; }, {}},
    {"SilentTwo", {"-silent=2"}, [](AppParams &p, auto) { p.runParams.silent = 2; }, {}},
    {"SilentBackToZero", {"-silent", "-Silent=False"}, nullptr, {}},
    {"SilentThreeIgnored", {"-SILENT=3"}, nullptr, {}, {"S:\"-SILENT=3\": invalid value"}},
    {"SilentThreeKeepsEarlier",
     {"-silent=2", "-SILENT=3"},
     [](AppParams &p, auto) { p.runParams.silent = 2; },
     {},
     {"S:\"-SILENT=3\": invalid value"}},

    {"OverwriteRename", {"-overwrite=rename"}, [](AppParams &p, auto) { overwrite(p, opRename); }, {}},
    {"OverwriteZero", {"-OVERWRITE=0"}, [](AppParams &p, auto) { overwrite(p, opRename); }, {}},
    {"OverwriteFalse", {"-OVERWRITE=false"}, [](AppParams &p, auto) { overwrite(p, opRename); }, {}},
    {"OverwriteOne", {"-OVERWRITE=1"}, [](AppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteTrue", {"-overwrite=TRUE"}, [](AppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteWord", {"-Overwrite=Overwrite"}, [](AppParams &p, auto) { overwrite(p, opOverwrite); }, {}},
    {"OverwriteTwo", {"-OVERWRITE=2"}, [](AppParams &p, auto) { overwrite(p, opSkip); }, {}},
    {"OverwriteSkip", {"-overwrite=skip"}, [](AppParams &p, auto) { overwrite(p, opSkip); }, {}},
    {"OverwriteLastWins",
     {"-OVERWRITE=SKIP", "-OVERWRITE=1"},
     [](AppParams &p, auto) { overwrite(p, opOverwrite); },
     {}},
    {"OverwriteBadValueIgnored", {"-OVERWRITE=5"}, nullptr, {}, {"S:\"-OVERWRITE=5\": invalid value"}},
    {"OverwriteMisspelt", {"-overwrite=overwite"}, nullptr, {}, {"S:\"-overwrite=overwite\": invalid value"}},

    {"OutDirQuotedWithBlankAndSlash",
     {"-OUTDIR=\"{T}/Out Dir/\""},
     [](AppParams &p, const QString &t) { p.runParams.outDir = t + QStringLiteral("/Out Dir"); },
     {}},
    {"OutDirKeepsCaseAndIsNotChecked",
     {"-outdir=/No/Such Dir"},
     [](AppParams &p, auto) { p.runParams.outDir = QStringLiteral("/No/Such Dir"); },
     {}},
    {"OutDirQuotesInside",
     {"-OutDir=/a\"b\"/c/."},
     [](AppParams &p, auto) { p.runParams.outDir = QStringLiteral("/ab/c"); },
     {}},
    {"OutFile",
     {"-OUTFILE=\"My Out.mp3\""},
     [](AppParams &p, auto) { p.runParams.outFile = QStringLiteral("My Out.mp3"); },
     {}},
    {"OutFileLastWins",
     {"-outfile=a.mp3", "-outfile=b.mp3"},
     [](AppParams &p, auto) { p.runParams.outFile = QStringLiteral("b.mp3"); },
     {}},

    {"FFmpegExisting",
     {"-ffmpeg={T}/bin/myffmpeg"},
     [](AppParams &p, const QString &t) { p.ffmpeg = t + QStringLiteral("/bin/myffmpeg"); },
     {}},
    {"FFmpegQuotedRelative",
     {"-FFMPEG=\"bin/myffmpeg\""},
     [](AppParams &p, auto) { p.ffmpeg = QStringLiteral("bin/myffmpeg"); },
     {}},
    {"FFmpegMissingKeepsPath",
     {"-ffmpeg={T}/bin/none"},
     nullptr,
     {},
     {"S:\"-ffmpeg={T}/bin/none\": no such file"}},
    {"FFmpegDirectoryIsNoFile", {"-ffmpeg={T}/bin"}, nullptr, {}, {"S:\"-ffmpeg={T}/bin\": no such file"}},
    {"FFplayExisting",
     {"-FFplay={T}/bin/myffplay"},
     [](AppParams &p, const QString &t) { p.ffplay = t + QStringLiteral("/bin/myffplay"); },
     {}},
    {"FFplayMissing", {"-ffplay={T}/bin/none"}, nullptr, {}, {"S:\"-ffplay={T}/bin/none\": no such file"}},
    {"MediaInfoExisting",
     {"-MediaInfo={T}/bin/mi.so"},
     [](AppParams &p, const QString &t) { p.mediaInfoDll = t + QStringLiteral("/bin/mi.so"); },
     {}},
    {"MediaInfoMissing",
     {"-mediainfo={T}/bin/none"},
     nullptr,
     {},
     {"S:\"-mediainfo={T}/bin/none\": no such file"}},
    {"ToolsTakesTheCopiesThatExist",
     {"-TOOLS={T}/tools/"},
     [](AppParams &p, const QString &t) {
         // The trailing slash is dropped, and ffmpeg and the MediaInfo library move to the copies
         // inside. ffplay stays unchanged because the tools folder holds no ffplay.
         p.toolsDir = t + QStringLiteral("/tools");
         p.ffmpeg = t + QStringLiteral("/tools/FFmpeg/ffmpeg");
         p.mediaInfoDll = t + QStringLiteral("/tools/MediaInfo/libmediainfo.so.0");
     },
     {}},
    {"ToolsMissingChangesNothing",
     {"-tools={T}/none"},
     nullptr,
     {},
     {"S:\"-tools={T}/none\": no such folder"}},
    {"ToolsThenExplicitFFmpeg",
     {"-tools={T}/tools", "-ffmpeg={T}/bin/myffmpeg"},
     [](AppParams &p, const QString &t) {
         // The later -ffmpeg replaces the tools folder's copy, while the MediaInfo path from
         // -tools stays.
         p.toolsDir = t + QStringLiteral("/tools");
         p.ffmpeg = t + QStringLiteral("/bin/myffmpeg");
         p.mediaInfoDll = t + QStringLiteral("/tools/MediaInfo/libmediainfo.so.0");
     },
     {}},

    {"ProfileDefault", {"-PROFILE=default"}, nullptr, {"defaults"}},
    {"ProfileDefaultQuoted", {"-profile=\"DEFAULT\""}, nullptr, {"defaults"}},
    {"ProfileByNameFromProfilesDir", {"-profile=Podcast"}, nullptr, {"profile:{T}/app/profiles/Podcast.ini"}},
    {"ProfileNameWithExtension", {"-PROFILE=Podcast.ini"}, nullptr, {"profile:{T}/app/profiles/Podcast.ini"}},
    {"ProfileUpperExtensionKept", {"-PROFILE=Dotted.INI"}, nullptr, {"profile:{T}/app/profiles/Dotted.INI"}},
    {"ProfileOtherExtensionGetsIni",
     {"-PROFILE=Voice.mp3"},
     nullptr,
     {"profile:{T}/app/profiles/Voice.mp3.ini"}},
    {"ProfileIniNotDoubled",
     {"-PROFILE=Voice.ini"},
     nullptr,
     {},
     {"S:\"-PROFILE=Voice.ini\": no such profile, here or in {T}/app/profiles"}},
    {"ProfileCurrentDirFirst", {"-PROFILE=Both"}, nullptr, {"profile:Both.ini"}},
    {"ProfileCurrentDirOnly", {"-Profile=\"Local\""}, nullptr, {"profile:Local.ini"}},
    {"ProfileFullPath", {"-PROFILE={T}/app/profiles/x"}, nullptr, {"profile:{T}/app/profiles/x.ini"}},
    {"ProfileWithDirNotInProfilesDir",
     {"-PROFILE={T}/p/x"},
     nullptr,
     {},
     {"S:\"-PROFILE={T}/p/x\": no such profile, here or in {T}/app/profiles"}},
    {"ProfileMissing",
     {"-PROFILE=Nothing"},
     nullptr,
     {},
     {"S:\"-PROFILE=Nothing\": no such profile, here or in {T}/app/profiles"}},
    {"ProfileThatIsAFifo",
     {"-profile=Fifo"},
     nullptr,
     {},
     {"S:\"-profile=Fifo\": {T}/app/profiles/Fifo.ini is not a regular file"}},
    {"ProfilesInOrder",
     {"-profile=Podcast", "-profile=default"},
     nullptr,
     {"profile:{T}/app/profiles/Podcast.ini", "defaults"}},

    {"FileAdded", {"{T}/a.m4a"}, nullptr, {"add:{T}/a.m4a"}},
    {"FileRelative", {"b.m4a"}, nullptr, {"add:b.m4a"}},
    // Blanks around a name belong to it: another file, or none, never the trimmed name's.
    {"FileWithLeadingBlank", {" b.m4a"}, nullptr, {"add: b.m4a"}},
    {"FileWithTrailingBlank", {"b.m4a "}, nullptr, {"add:b.m4a "}},
    {"FileWithBlanksAroundIsNotTrimmed", {"  b.m4a\t"}, nullptr, {}, {"F:\"  b.m4a\t\": no such file"}},
    {"OutFileKeepsTrailingBlank",
     {" -outfile=a.mp3 "},
     [](AppParams &p, auto) { p.runParams.outFile = QStringLiteral("a.mp3 "); },
     {}},
    {"FileWithBlank", {"{T}/with blank.m4a"}, nullptr, {"add:{T}/with blank.m4a"}},
    {"FileQuotedWithBlank", {"\"{T}/with blank.m4a\""}, nullptr, {"add:{T}/with blank.m4a"}},
    {"ListFileLoaded", {"{T}/list.LST"}, nullptr, {"list:{T}/list.LST"}},
    {"FilesInOrder", {"b.m4a", "list.LST", "a.m4a"}, nullptr, {"add:b.m4a", "list:list.LST", "add:a.m4a"}},
    {"MissingFileReported",
     {"{T}/missing.m4a", "a.m4a"},
     nullptr,
     {"add:a.m4a"},
     {"F:\"{T}/missing.m4a\": no such file"}},
    {"MissingListReported", {"gone.lst"}, nullptr, {}, {"F:\"gone.lst\": no such file"}},
    {"FolderSearched", {"{T}/a folder.m4a"}, nullptr, {"folder:{T}/a folder.m4a"}, {}},
    {"QuotedFolderSearched", {"\"{T}/a folder.m4a\""}, nullptr, {"folder:{T}/a folder.m4a"}, {}},
    {"KeepTree", {"-KeepTree"}, [](AppParams &p, auto) { p.runParams.keepTree = true; }, {}, {}},
    {"JobsCount", {"-jobs=4"}, [](AppParams &p, auto) { p.runParams.jobs = 4; }, {}},
    {"JobsLimits", {"-JOBS=16", "-Jobs=1"}, [](AppParams &p, auto) { p.runParams.jobs = 1; }, {}},
    {"JobsAuto", {"-jobs=4", "-Jobs=\"Auto\""}, [](AppParams &p, auto) { p.runParams.jobs = 0; }, {}},
    {"JobsBadValuesReportedAndKeepEarlier",
     {"-jobs=3", "-jobs=0", "-jobs=17", "-jobs=", "-jobs=two", "-jobs=-1", "-jobs=4x", "-jobs=99999999999"},
     [](AppParams &p, auto) { p.runParams.jobs = 3; },
     {},
     {"S:\"-jobs=0\": invalid value (1 to 16, or auto)", "S:\"-jobs=17\": invalid value (1 to 16, or auto)",
      "S:\"-jobs=\": invalid value (1 to 16, or auto)", "S:\"-jobs=two\": invalid value (1 to 16, or auto)",
      "S:\"-jobs=-1\": invalid value (1 to 16, or auto)", "S:\"-jobs=4x\": invalid value (1 to 16, or auto)",
      "S:\"-jobs=99999999999\": invalid value (1 to 16, or auto)"}},
    {"FormatOpus", {"-format=opus"}, [](AppParams &p, auto) { p.runParams.outputFormat = 2; }, {}},
    {"FormatNamesAndAliases",
     {"-FORMAT=\"FLAC\"", "-Format=m4a"},
     [](AppParams &p, auto) { p.runParams.outputFormat = 4; },
     {}},
    {"FormatLaterWins",
     {"-format=aac", "-format=ogg", "-format=vorbis"},
     [](AppParams &p, auto) { p.runParams.outputFormat = 5; },
     {}},
    {"FormatMp3AndWav",
     {"-format=wav", "-format=MP3"},
     [](AppParams &p, auto) { p.runParams.outputFormat = 0; },
     {}},
    {"FormatBadValuesReportedAndKeepEarlier",
     {"-format=wav", "-format=", "-format=mp4", "-format=6"},
     [](AppParams &p, auto) { p.runParams.outputFormat = 1; },
     {},
     {"S:\"-format=\": invalid value (mp3, wav, opus, flac, m4a or ogg)",
      "S:\"-format=mp4\": invalid value (mp3, wav, opus, flac, m4a or ogg)",
      "S:\"-format=6\": invalid value (mp3, wav, opus, flac, m4a or ogg)"}},
    {"EmptyArgumentIgnored", {"", "   "}, nullptr, {}},
    {"UnknownSwitchesReported",
     {"-foo=bar", "-", "--outdir=x"},
     nullptr,
     {},
     {"S:\"-foo=bar\": unknown switch, and no such file", "S:\"-\": unknown switch, and no such file",
      "S:\"--outdir=x\": unknown switch, and no such file"}},

    {"Mixed",
     {"-autoconvert", "-autoclose", "-silent=noerrors", "-overwrite=skip", "-outdir={T}/out/", "a.m4a"},
     [](AppParams &p, const QString &t) {
         // Switches of every kind and one file in a single run; only the file reaches the
         // recorder.
         p.runParams.autoConvert = true;
         p.runParams.autoClose = true;
         p.runParams.silent = 2;
         overwrite(p, opSkip);
         p.runParams.outDir = t + QStringLiteral("/out");
     },
     {"add:a.m4a"}},
};

// Names each instance after Case::name, so failures read
// Switches/RunParamsTest.AppliesArguments/<name>.
INSTANTIATE_TEST_SUITE_P(Switches, RunParamsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

// The command line's count replaces the setting for the run; a setting outside 1..16 is Auto.
TEST(RunParamsJobs, EffectiveJobCount) {
    struct JobsCase {
        int commandLine; // -1 not given
        int setting;
        int expected;
    };
    // For example, {-1, 17, 0}: with no command-line count, a setting of 17 is outside 1..16 and
    // gives Auto (0). {0, 5, 0}: -jobs=auto on the command line gives 0 even though the setting is
    // 5.
    const JobsCase cases[] = {{-1, 0, 0}, {-1, 5, 5}, {-1, 17, 0}, {-1, -3, 0},
                              {0, 5, 0},  {2, 5, 2},  {16, 0, 16}};
    for (const JobsCase &c : cases) {
        RunParams run;
        run.jobs = c.commandLine;
        // The streamed pair identifies the failing case, since the loop body is shared.
        EXPECT_EQ(effectiveJobCount(run, c.setting), c.expected) << c.commandLine << " " << c.setting;
    }
}

TEST(RunParamsProfileLookup, EmptyProfilesDirAndNoFile) {
    // With a profiles folder that does not exist and no matching file found, the result is Nothing
    // rather than a path.
    const ProfileArgument a = resolveProfileArgument(QStringLiteral("none"), QStringLiteral("/nonexistent"));
    EXPECT_EQ(a.kind, ProfileArgument::Nothing);
}

// Names arrive as bytes. Valid UTF-8 decodes as usual; any other byte is kept, shown as \xNN.
TEST(RunParamsArguments, UndecodableBytesAreKeptAndShown) {
    struct ByteCase {
        QByteArray bytes;
        QString decoded; // for valid names
        // Expected argumentForDisplay text, given as UTF-8 with each invalid byte written as a
        // backslash, "x" and two hex digits.
        const char *shown;
    };
    // A U+FFFD already present in the input is valid and shown as itself, while an invalid byte is
    // shown escaped. The last case shows that a valid sequence after an invalid byte still
    // decodes.
    const ByteCase cases[] = {
        {QByteArray("plain.m4a"), QStringLiteral("plain.m4a"), "plain.m4a"},
        {QByteArray("\xC3\xBC \xF0\x9F\x8E\xB5.m4a"), QStringLiteral("ü 🎵.m4a"), "ü 🎵.m4a"},
        {QByteArray("\xEF\xBF\xBD.m4a"), QStringLiteral("\uFFFD.m4a"), "\xEF\xBF\xBD.m4a"},
        {QByteArray("caf\xE9.m4a"), QString(), "caf\\xE9.m4a"},       // Latin-1
        {QByteArray("a\xE2\x82.m4a"), QString(), "a\\xE2\\x82.m4a"},  // cut short
        {QByteArray("\xC0\xAF"), QString(), "\\xC0\\xAF"},            // overlong "/"
        {QByteArray("\xED\xA0\x80x"), QString(), "\\xED\\xA0\\x80x"}, // encoded surrogate
        {QByteArray("\xFF\xC3\xBC"), QString(), "\\xFFü"},
    };
    for (const ByteCase &c : cases) {
        SCOPED_TRACE(c.shown);
        const QString arg = decodeArgument(c.bytes);
        // A null decoded value marks input that is not valid UTF-8. For those cases only the
        // displayed form is checked.
        if (!c.decoded.isNull()) {
            EXPECT_EQ(arg, c.decoded);
        }
        // The escapes in the shown text are plain ASCII, so fromUtf8 keeps them literally.
        EXPECT_EQ(argumentForDisplay(arg), QString::fromUtf8(c.shown));
    }
}

// A file whose name is not UTF-8 is reported by name, even when a look-alike name exists.
TEST(RunParamsArguments, FileNameThatIsNotUtf8IsReportedNotReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Paths are built as bytes so the name that is not UTF-8 reaches the file system unchanged.
    const QByteArray base = QFile::encodeName(dir.path());
    // The second name is the look-alike: the first name with its invalid byte replaced by the
    // UTF-8 bytes of U+FFFD, as in the previous test's third case.
    const QByteArray names[] = {QByteArray("/caf\xE9.m4a"), QByteArray("/caf\xEF\xBF\xBD.m4a")};
    // Qt cannot name the Latin-1 file to delete it with its folder: removed here by its bytes.
    const auto removeNames = qScopeGuard([&] {
        for (const QByteArray &name : names)
            std::remove((base + name).constData());
    });
    for (const QByteArray &name : names) {
        // Created with fopen on the raw bytes so the exact byte name becomes the file's name.
        FILE *f = std::fopen((base + name).constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    AppParams params;
    initAppParams(params, dir.path());
    RunParamsRecorder recorder;
    // Two arguments: the file name that is not UTF-8, and an -outdir value holding the same
    // invalid byte.
    const RunParamsReport report = parseRunParams(
        {decodeArgument(base + "/caf\xE9.m4a"), decodeArgument("-outdir=/tmp/\xE9")}, params, recorder);
    // No add call at all, so the look-alike file was not added in place of the named one.
    EXPECT_TRUE(recorder.m_calls.isEmpty()) << recorder.m_calls.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(report.fileErrors.size(), 1);
    // The report shows the invalid byte escaped and gives the reason the name was refused.
    EXPECT_TRUE(report.fileErrors[0].contains(QStringLiteral("/caf\\xE9.m4a\": the name is not valid UTF-8")))
        << report.fileErrors[0].toStdString();
    // The -outdir value is refused as a switch error, and outDir stays empty.
    ASSERT_EQ(report.switchErrors.size(), 1);
    EXPECT_TRUE(params.runParams.outDir.isEmpty());
}

} // namespace
