/*
 * Checks how the settings file is read, written and rewritten. loadSettingsFromIni fills the
 * main-window record and the path parameters from MAIN, loadProgressSettings reads PROGRESS,
 * loadSimultaneousConversions puts the job count into an encoder record, and saveSettingsToIni
 * writes all of them back while keeping lines it does not own. Every test runs in a fresh
 * temporary tree built by SettingsDir, whose fake program folder holds tool files so that path
 * keys can name files that exist. Table cases start from currentSettings() and name only the
 * fields a file should change, so any other field that moves fails the comparison.
 */
#include "app/Settings.h"

#include "support/TestSupport.h"
#include "util/IniFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Screen size passed to the loader. The Left and Top rows show which positions are kept: -1920 to
// 1920 across and 0 to 1080 down. Anything outside those ranges resets to 0, e.g. Left=5000 or
// Left=-1921 both give 0.
const QSize kScreen(1920, 1080);

// A settings record unlike the defaults, so kept values are told from reset ones.
AppSettings currentSettings() {
    AppSettings s;
    s.maximized = false;
    s.left = 100;
    s.top = 50;
    s.width = 800;
    s.height = 600;
    s.cbOutputExists = 1;
    s.cbAfterConversion = 1;
    s.outIn = false;
    s.outDir = QStringLiteral("/out");
    s.keepFolderStructure = true;
    // Out-of-range column widths come back as 120, 120 and 60 for columns 2, 3 and 5, which differ
    // from these values, so a reset width is told from a kept one.
    s.lvColumns = {41, 121, 122, 61, 62};
    s.gridLines = true;
    s.lastDir = QStringLiteral("/last");
    s.styleName = QStringLiteral("Dark");
    s.cpOutputCollapsed = true;
    s.cpProfileCollapsed = true;
    s.cpAudioCollapsed = true;
    s.cpAdditionalCollapsed = false;
    s.closeAfterConversion = false;
    s.progressLeft = 7;
    s.progressTop = 8;
    s.progressWidth = 640;
    s.progressHeight = 200;
    return s;
}

// Replaces each {T} with the temporary folder so an ini text can name absolute paths that exist;
// e.g. "ffmpeg={T}/bin/ff" with tmp "/tmp/x" becomes "ffmpeg=/tmp/x/bin/ff".
QString expand(const char *text, const QString &tmp) {
    return QString::fromUtf8(text).replace(QLatin1String("{T}"), tmp);
}

// Builds a fresh temporary tree for each test and points m_params at its "app" folder, so
// file-existence checks made while loading run against known files.
class SettingsDir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_tmp = m_dir.path();
        // Parent folders are made before each write. The app/tools files are the copies that
        // missing ffmpeg and MediaInfoDll values fall back to, and bin/ff is a second existing
        // file for keys that name one.
        for (const char *f : {"app/tools/FFmpeg/ffmpeg", "app/tools/MediaInfo/libmediainfo.so.0", "bin/ff"}) {
            const QString path = m_tmp + QLatin1Char('/') + QLatin1String(f);
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(testsupport::writeAll(path, "x"));
        }
        // tools2 and styles2 are folders that ToolsDir and StylesDir rows may name; app/styles is
        // the folder a fresh save writes as StylesDir.
        for (const char *d : {"tools2", "styles2", "app/styles"})
            ASSERT_TRUE(QDir().mkpath(m_tmp + QLatin1Char('/') + QLatin1String(d)));
        // initAppParams runs only after the tree exists. acceptAllMediaFiles is then set opposite
        // to its default of false, so a load that resets it is visible.
        initAppParams(m_params, m_tmp + QStringLiteral("/app"));
        m_params.acceptAllMediaFiles = true;
    }

    // Writes the text, with {T} expanded, as UTF-8 to the settings file named by the parameters,
    // replacing any earlier content.
    void writeIni(const char *text) {
        ASSERT_TRUE(testsupport::writeAll(m_params.iniName, expand(text, m_tmp).toUtf8()));
    }

    QTemporaryDir m_dir;
    QString m_tmp;
    AppParams m_params;
};

// One table row: an ini text plus a function that edits the expected parameters and settings;
// nullptr means the file must change nothing.
struct LoadCase {
    const char *name;
    const char *ini;
    std::function<void(AppParams &, AppSettings &, const QString &tmp)> expectChange;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const LoadCase &c, std::ostream *os) {
    *os << c.name;
}

class SettingsLoadTest : public SettingsDir, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, ReadsMainSection) {
    const LoadCase &c = GetParam();
    // The working folder is the temporary root for the test, so a relative value such as
    // "ffmpeg=bin/ff" resolves to {T}/bin/ff.
    testsupport::CurrentDirGuard cwd(m_tmp);
    writeIni(c.ini);

    AppParams expectedParams = m_params;
    expectedParams.acceptAllMediaFiles = false; // its default is false, not the current value
    AppSettings expected = currentSettings();
    if (c.expectChange)
        c.expectChange(expectedParams, expected, m_tmp);

    // Loading starts from the same non-default record as the expectation, so any field the file
    // does not set must come out unchanged.
    AppSettings settings = currentSettings();
    loadSettingsFromIni(m_params, settings, kScreen);
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(m_params.acceptAllMediaFiles, expectedParams.acceptAllMediaFiles);
    EXPECT_EQ(m_params.ffmpeg, expectedParams.ffmpeg);
    EXPECT_EQ(m_params.mediaInfoDll, expectedParams.mediaInfoDll);
    EXPECT_EQ(m_params.toolsDir, expectedParams.toolsDir);
    EXPECT_EQ(m_params.stylesDir, expectedParams.stylesDir);
    EXPECT_EQ(m_params.languageIni, expectedParams.languageIni);
    EXPECT_EQ(m_params.dragAcceptDirectories, expectedParams.dragAcceptDirectories);
}

using P = AppParams;
using S = AppSettings;

// Each row becomes one test instance named by its first field. ffmpeg and MediaInfoDll are kept
// only when they name an existing file, after being cleaned and made absolute against the current
// folder; otherwise they fall back to the relative copy under tools. ToolsDir is made absolute and
// loses its trailing slash, StylesDir is kept as written, and either is ignored when the folder is
// missing. Combo values outside their lists become -1, and cbAfterConversion=2 is never restored.
const LoadCase kLoadCases[] = {
    {"EmptyFile", "", nullptr},
    {"OtherSectionOnly", "[PROGRESS]\nWidth=1\n[OTHER]\nLeft=5000\n", nullptr},
    {"AcceptAllMediaFiles", "[MAIN]\nAcceptAllMediaFiles=1\n",
     [](P &p, S &, auto) { p.acceptAllMediaFiles = true; }},

    {"FFmpegExisting", "[MAIN]\nffmpeg={T}/bin/ff\n",
     [](P &p, S &, const QString &t) { p.ffmpeg = t + QStringLiteral("/bin/ff"); }},
    {"FFmpegCleaned", "[MAIN]\nffmpeg={T}/app/../bin/ff\n",
     [](P &p, S &, const QString &t) { p.ffmpeg = t + QStringLiteral("/bin/ff"); }},
    {"FFmpegRelativeToCurrentDir", "[MAIN]\nffmpeg=bin/ff\n",
     [](P &p, S &, const QString &t) { p.ffmpeg = t + QStringLiteral("/bin/ff"); }},
    {"FFmpegMissingFallsBackToRelativeCopy", "[MAIN]\nffmpeg={T}/none\n",
     [](P &p, S &, auto) { p.ffmpeg = QStringLiteral("tools/FFmpeg/ffmpeg"); }},
    {"FFmpegEmpty", "[MAIN]\nffmpeg=\n",
     [](P &p, S &, auto) { p.ffmpeg = QStringLiteral("tools/FFmpeg/ffmpeg"); }},
    {"MediaInfoExisting", "[MAIN]\nMediaInfoDll={T}/bin/ff\n",
     [](P &p, S &, const QString &t) { p.mediaInfoDll = t + QStringLiteral("/bin/ff"); }},
    {"MediaInfoMissing", "[MAIN]\nMediaInfoDll=nothing.so\n",
     [](P &p, S &, auto) { p.mediaInfoDll = QStringLiteral("tools/MediaInfo/libmediainfo.so.0"); }},
    {"ToolsDirExpanded", "[MAIN]\nToolsDir=tools2/\n",
     [](P &p, S &, const QString &t) { p.toolsDir = t + QStringLiteral("/tools2"); }},
    {"ToolsDirMissingIgnored", "[MAIN]\nToolsDir={T}/none\n", nullptr},
    {"StylesDirNotExpanded", "[MAIN]\nStylesDir=styles2\n",
     [](P &p, S &, auto) { p.stylesDir = QStringLiteral("styles2"); }},
    {"StylesDirMissingIgnored", "[MAIN]\nStylesDir={T}/none\n", nullptr},
    {"LanguageIni", "[MAIN]\nLanguageIni=Polish.ini\n",
     [](P &p, S &, auto) { p.languageIni = QStringLiteral("Polish.ini"); }},
    {"DragAcceptDirectoriesOff", "[MAIN]\nDragAcceptDirectories=0\n",
     [](P &p, S &, auto) { p.dragAcceptDirectories = false; }},

    {"LeftFarRight", "[MAIN]\nLeft=5000\n", [](P &, S &s, auto) { s.left = 0; }},
    {"LeftScreenWidth", "[MAIN]\nLeft=1920\n", [](P &, S &s, auto) { s.left = 1920; }},
    {"LeftMinusScreenWidth", "[MAIN]\nLeft=-1920\n", [](P &, S &s, auto) { s.left = -1920; }},
    {"LeftFarLeft", "[MAIN]\nLeft=-1921\n", [](P &, S &s, auto) { s.left = 0; }},
    {"LeftUnparsableKeeps", "[MAIN]\nLeft=abc\n", nullptr},
    {"TopNegative", "[MAIN]\nTop=-20\n", [](P &, S &s, auto) { s.top = 0; }},
    {"TopScreenHeight", "[MAIN]\nTop=1080\n", [](P &, S &s, auto) { s.top = 1080; }},
    {"TopBelowScreen", "[MAIN]\nTop=1081\n", [](P &, S &s, auto) { s.top = 0; }},
    {"SizeAsIs", "[MAIN]\nWidth=300\nHeight=0x64\n",
     [](P &, S &s, auto) {
         // Numbers may be written in hex, so Height=0x64 reads as 100; sizes are taken as written,
         // without the screen checks that Left and Top get.
         s.width = 300;
         s.height = 100;
     }},
    {"Maximized", "[MAIN]\nMaximized=1\n", [](P &, S &s, auto) { s.maximized = true; }},
    {"MaximizedWordKeeps", "[MAIN]\nMaximized=yes\n", nullptr},

    {"OutputExistsSkip", "[MAIN]\ncbOutputExists=2\n", [](P &, S &s, auto) { s.cbOutputExists = 2; }},
    {"OutputExistsOutOfRange", "[MAIN]\ncbOutputExists=3\n", [](P &, S &s, auto) { s.cbOutputExists = -1; }},
    {"OutputExistsNone", "[MAIN]\ncbOutputExists=-1\n", [](P &, S &s, auto) { s.cbOutputExists = -1; }},
    {"AfterConversionNothing", "[MAIN]\ncbAfterConversion=0\n",
     [](P &, S &s, auto) { s.cbAfterConversion = 0; }},
    {"AfterConversionPowerOffNotRestored", "[MAIN]\ncbAfterConversion=2\n",
     [](P &, S &s, auto) { s.cbAfterConversion = -1; }},
    {"AfterConversionNone", "[MAIN]\ncbAfterConversion=-1\n",
     [](P &, S &s, auto) { s.cbAfterConversion = -1; }},

    {"OutputFolder", "[MAIN]\nOutIn=1\nOutDir={T}/Wyjście ü\n",
     [](P &, S &s, const QString &t) {
         // An OutDir with non-ASCII letters shows the file is read as UTF-8, the same encoding
         // writeIni uses.
         s.outIn = true;
         s.outDir = t + QStringLiteral("/Wyjście ü");
     }},
    {"KeepFolderStructure", "[MAIN]\nKeepFolderStructure=1\n",
     [](P &, S &s, auto) { s.keepFolderStructure = true; }},
    {"Columns", "[MAIN]\nlvColumn1=800\nlvColumn2=0\nlvColumn3=801\nlvColumn4=1\nlvColumn5=-5\n",
     [](P &, S &s, auto) {
         // Widths 800 and 1 are kept, while 0, 801 and -5 are replaced, so the kept range runs
         // from 1 to 800.
         s.lvColumns = {800, 120, 120, 1, 60};
     }},
    {"ColumnUnparsableKeeps", "[MAIN]\nlvColumn2=wide\n", nullptr},
    {"ListAndDialog", "[MAIN]\nGridLines=0\nLastDir={T}/music\nStyleName=Carbon\n",
     [](P &, S &s, const QString &t) {
         // LastDir is taken even though {T}/music was never created, unlike the ffmpeg and
         // ToolsDir paths.
         s.gridLines = false;
         s.lastDir = t + QStringLiteral("/music");
         s.styleName = QStringLiteral("Carbon");
     }},
    {"Panels",
     "[MAIN]\ncpOutputCollapsed=0\ncpProfileCollapsed=0\ncpAudioCollapsed=0\ncpAdditionalCollapsed=1\n",
     [](P &, S &s, auto) {
         // Each collapse flag is flipped from its starting value, so every one of the four keys is
         // seen to be read.
         s.cpOutputCollapsed = false;
         s.cpProfileCollapsed = false;
         s.cpAudioCollapsed = false;
         s.cpAdditionalCollapsed = true;
     }},
    {"NamesIgnoreCase", "[main]\nLEFT=10\nwidth=700\nstylename=Carbon\n",
     [](P &, S &s, auto) {
         // Section and key names match without regard to case: [main], LEFT, width and stylename
         // all count.
         s.left = 10;
         s.width = 700;
         s.styleName = QStringLiteral("Carbon");
     }},
    {"ProgressKeysAreNotMain", "[MAIN]\nCloseAfterConversion=1\n", nullptr},
};

// The name lambda gives each instance its row name, e.g.
// Keys/SettingsLoadTest.ReadsMainSection/EmptyFile; gtest needs these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase> &p) {
                             return std::string(p.param.name);
                         });

// With no file at all, neither loader changes anything. acceptAllMediaFiles even keeps its true
// value, instead of falling back to false as it does when a file exists.
TEST_F(SettingsDir, MissingFileReadsNothing) {
    const AppParams before = m_params;
    AppSettings settings = currentSettings();
    loadSettingsFromIni(m_params, settings, kScreen);
    EXPECT_EQ(settings, currentSettings());
    EXPECT_TRUE(m_params.acceptAllMediaFiles);
    EXPECT_EQ(m_params.ffmpeg, before.ffmpeg);

    loadProgressSettings(m_params.iniName, settings);
    EXPECT_EQ(settings, currentSettings());
}

// Height=999 is ignored and progressHeight stays 200, while Left, Top and Height are all present
// in the file.
TEST_F(SettingsDir, ProgressWindowReadsOnlyWidthAndCheckBox) {
    writeIni("[PROGRESS]\nLeft=1\nTop=2\nWidth=700\nHeight=999\nCloseAfterConversion=1\n");
    AppSettings settings = currentSettings();
    loadProgressSettings(m_params.iniName, settings);
    AppSettings expected = currentSettings();
    expected.progressWidth = 700;
    expected.closeAfterConversion = true;
    EXPECT_EQ(settings, expected);
}

// checkIniFile returns false only when a MAIN section holds a Left that parses to 0; hex 0x0 and a
// lower-case section and key count too. A missing file or key, 5, -3, a word, or Left under
// another section all give true.
TEST_F(SettingsDir, CheckIniFileFollowsLeft) {
    struct Row {
        const char *ini; // nullptr: no file
        bool useSystemLanguage;
    };
    const Row rows[] = {
        {nullptr, true},
        {"", true},
        {"[MAIN]\nTop=0\n", true},
        {"[MAIN]\nLeft=0\n", false},
        {"[main]\nleft=0x0\n", false},
        {"[MAIN]\nLeft=5\n", true},
        {"[MAIN]\nLeft=-3\n", true},
        {"[MAIN]\nLeft=zero\n", true},
        {"[OTHER]\nLeft=0\n", true},
    };
    for (const Row &row : rows) {
        // Removed before each row, so a nullptr row sees a truly absent file rather than the
        // previous row's text.
        QFile::remove(m_params.iniName);
        if (row.ini)
            writeIni(row.ini);
        // The message names the row's ini text, or "no file", so a failing row can be identified
        // inside the loop.
        EXPECT_EQ(checkIniFile(m_params.iniName), row.useSystemLanguage) << (row.ini ? row.ini : "no file");
    }
}

// Reads a file as UTF-8 and drops every carriage return, so a file written with CRLF line ends
// compares against literals that use only \n.
std::string fileText(const QString &path) {
    return QString::fromUtf8(testsupport::readAll(path)).remove(QLatin1Char('\r')).toStdString();
}

// A first save writes MAIN keys in a fixed order, then a blank line, then PROGRESS. The
// name-pattern keys appear although currentSettings() does not set them, StylesDir comes from the
// parameters, and the last argument 5 becomes SimultaneousConversions.
TEST_F(SettingsDir, NewFileHoldsKeysInOrder) {
    m_params.languageIni = QStringLiteral("Polish.ini");
    ASSERT_TRUE(saveSettingsToIni(m_params, currentSettings(), true, 5));
    EXPECT_EQ(
        fileText(m_params.iniName),
        expand(
            "[MAIN]\nLanguageIni=Polish.ini\nMaximized=0\nLeft=100\nTop=50\nWidth=800\nHeight=600\n"
            "cbOutputExists=1\ncbAfterConversion=1\nOutIn=0\nOutDir=/out\nKeepFolderStructure=1\n"
            "NamePatternOn=0\nNamePattern={artist}/{album}/{track:02} {title}\nSafeNames=0\n"
            "lvColumn1=41\nlvColumn2=121\n"
            "lvColumn3=122\nlvColumn4=61\nlvColumn5=62\nGridLines=1\nLastDir=/last\n"
            "DragAcceptDirectories=1\nStylesDir={T}/app/styles\nStyleName=Dark\ncpOutputCollapsed=1\n"
            "cpProfileCollapsed=1\ncpAudioCollapsed=1\ncpAdditionalCollapsed=0\nSimultaneousConversions=5\n\n"
            "[PROGRESS]\nCloseAfterConversion=0\nLeft=7\nTop=8\nWidth=640\nHeight=200\n",
            m_tmp)
            .toStdString());
}

// When the record is maximized, the save keeps the file's 10, 20, 30 and 40 instead of writing
// 100, 50, 800 and 600, so the normal-size geometry survives; only Maximized is written as true.
TEST_F(SettingsDir, MaximizedKeepsLastNormalGeometry) {
    writeIni("[MAIN]\nLeft=10\nTop=20\nWidth=30\nHeight=40\n");
    AppSettings s = currentSettings();
    s.maximized = true;
    ASSERT_TRUE(saveSettingsToIni(m_params, s, false, 0));
    // Keys are read back through IniFile with -1 as the default, so a dropped key would show as -1
    // and fail.
    const IniFile ini(m_params.iniName);
    const QString main = QStringLiteral("MAIN");
    EXPECT_TRUE(ini.readBool(main, QStringLiteral("Maximized"), false));
    EXPECT_EQ(ini.readInteger(main, QStringLiteral("Left"), -1), 10);
    EXPECT_EQ(ini.readInteger(main, QStringLiteral("Top"), -1), 20);
    EXPECT_EQ(ini.readInteger(main, QStringLiteral("Width"), -1), 30);
    EXPECT_EQ(ini.readInteger(main, QStringLiteral("Height"), -1), 40);
}

TEST_F(SettingsDir, SaveKeepsLinesItDoesNotOwn) {
    writeIni("; hand-edited\n[main]\nffmpeg=/opt/ff\nMy Key=mine\nleft=3\n[PROGRESS]\nWidth=5\nExtra=1\n"
             "[Tools]\nx=y\n");
    ASSERT_TRUE(saveSettingsToIni(m_params, currentSettings(), false, 0));
    const std::string text = fileText(m_params.iniName);
    // rfind at position 0 checks a prefix. The comment, the lower-case section name, ffmpeg and
    // the unknown My Key keep their places, and only left is rewritten to 100, still spelled in
    // lower case.
    EXPECT_EQ(text.rfind("; hand-edited\n[main]\nffmpeg=/opt/ff\nMy Key=mine\nleft=100\n", 0), 0u) << text;
    // Without a progress window its section stays as it was.
    EXPECT_NE(text.find("[PROGRESS]\nWidth=5\nExtra=1\n"), std::string::npos) << text;
    // Sections the program does not know survive the save untouched.
    EXPECT_NE(text.find("[Tools]\nx=y\n"), std::string::npos) << text;
    // Keys that are only read are never added.
    EXPECT_EQ(text.find("MediaInfoDll"), std::string::npos) << text;
    EXPECT_EQ(text.find("ToolsDir"), std::string::npos) << text;
    EXPECT_EQ(text.find("AcceptAllMediaFiles"), std::string::npos) << text;
}

// Saves a record and loads it into fresh parameters and a default record, so every compared field
// must come from the file. Non-ASCII letters in OutDir and cbAfterConversion=0 must survive the
// round trip.
TEST_F(SettingsDir, RoundTrip) {
    AppSettings saved = currentSettings();
    saved.outDir = m_tmp + QStringLiteral("/Zielordner ä/ñ");
    saved.cbAfterConversion = 0;
    m_params.languageIni = QStringLiteral("German.ini");
    m_params.dragAcceptDirectories = false;
    ASSERT_TRUE(saveSettingsToIni(m_params, saved, true, 0));

    // params is built anew from the same program folder, so languageIni and dragAcceptDirectories
    // can match only through the file.
    AppParams params;
    initAppParams(params, m_tmp + QStringLiteral("/app"));
    AppSettings loaded;
    loadSettingsFromIni(params, loaded, kScreen);
    loadProgressSettings(params.iniName, loaded);
    AppSettings expected = saved;
    // The progress window does not read its position and height.
    expected.progressLeft = AppSettings().progressLeft;
    expected.progressTop = AppSettings().progressTop;
    expected.progressHeight = AppSettings().progressHeight;
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(params.languageIni, QStringLiteral("German.ini"));
    EXPECT_FALSE(params.dragAcceptDirectories);
    EXPECT_EQ(params.stylesDir, m_params.stylesDir);
}

// The count lives in the encoder record; a missing key keeps it, anything but 0..16 reads as Auto.
TEST_F(SettingsDir, SimultaneousConversionsReadsValidCountsOnly) {
    struct JobsCase {
        const char *ini;
        int expected; // from 6
    };
    // An empty value counts as a present key and becomes 0. A key under ADDITIONAL is not read
    // here, so its 3 leaves the starting 6.
    const JobsCase cases[] = {
        {"", 6},
        {"[MAIN]\nOther=1\n", 6},
        {"[MAIN]\nSimultaneousConversions=4\n", 4},
        {"[main]\nsimultaneousconversions=16\n", 16},
        {"[MAIN]\nSimultaneousConversions=1\n", 1},
        {"[MAIN]\nSimultaneousConversions=0\n", 0},
        {"[MAIN]\nSimultaneousConversions=17\n", 0},
        {"[MAIN]\nSimultaneousConversions=-2\n", 0},
        {"[MAIN]\nSimultaneousConversions=four\n", 0},
        {"[MAIN]\nSimultaneousConversions=\n", 0},
        {"[ADDITIONAL]\nSimultaneousConversions=3\n", 6},
    };
    for (const JobsCase &c : cases) {
        // Prints the row's ini text with any failure raised inside the loop.
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        EncoderSettings encoder;
        // Preset to 6 for every row, a value that no valid row produces, so a kept count is told
        // from a read one.
        encoder.simultaneousConversions = 6;
        loadSimultaneousConversions(m_params.iniName, encoder);
        EXPECT_EQ(encoder.simultaneousConversions, c.expected);
    }
}

TEST_F(SettingsDir, SimultaneousConversionsRoundTrip) {
    // Each count is saved and read straight back into a record preset to 3, which none of the
    // tried counts equals, so a read that does nothing fails.
    for (const int jobs : {0, 1, 9, 16}) {
        ASSERT_TRUE(saveSettingsToIni(m_params, currentSettings(), false, jobs));
        EncoderSettings encoder;
        encoder.simultaneousConversions = 3;
        loadSimultaneousConversions(m_params.iniName, encoder);
        EXPECT_EQ(encoder.simultaneousConversions, jobs);
    }
    // A value the box cannot show is stored as Auto.
    ASSERT_TRUE(saveSettingsToIni(m_params, currentSettings(), false, 40));
    // Read straight from the file with -1 as the default, which shows that 40 was written as 0
    // rather than dropped.
    EXPECT_EQ(IniFile(m_params.iniName)
                  .readInteger(QStringLiteral("MAIN"), QStringLiteral("SimultaneousConversions"), -1),
              0);
}

// A file the program wrote, read back and written again with nothing changed, keeps every byte: key
// order, the spelling of names, comments and other sections included.
TEST_F(SettingsDir, RewritingWhatWasReadChangesNoByte) {
    // The file spells keys in its own case and order, lists MAIN keys out of the order a fresh
    // save uses, and carries a comment, an ffmpeg line, name-pattern keys and an extra section;
    // the save must reproduce all of it.
    writeIni("; mine\n[main]\nstylename=Dark\nGridLines=1\nlvColumn5=62\nlvColumn4=61\nlvColumn3=122\n"
             "lvColumn2=121\nlvColumn1=41\nmaximized=0\nLEFT=100\nTop=50\nWidth=800\nHeight=600\n"
             "cbOutputExists=2\ncbAfterConversion=1\nOutIn=0\nOutDir={T}/Ausgabe ö\nKeepFolderStructure=1\n"
             "NamePatternOn=1\nNamePattern={genre}/{title}\nSafeNames=1\n"
             "LastDir=/last\nffmpeg=/elsewhere/ffmpeg\nDragAcceptDirectories=0\nStylesDir={T}/styles2\n"
             "cpOutputCollapsed=1\ncpProfileCollapsed=0\ncpAudioCollapsed=1\ncpAdditionalCollapsed=0\n"
             "LanguageIni=Polish.ini\nSimultaneousConversions=3\n\n[PROGRESS]\nLeft=7\nTop=8\nWidth=640\n"
             "Height=200\nCloseAfterConversion=0\n\n[Other]\nWidth=1\n");
    // Line ends as the program writes them.
    const QByteArray before = testsupport::readAll(m_params.iniName).replace("\n", "\r\n");
    // The CRLF form replaces the file, so the bytes compared at the end are exactly those that
    // were read.
    ASSERT_TRUE(testsupport::writeAll(m_params.iniName, before));

    // Loading starts from a default record, so every value written back must have come from the
    // file.
    AppSettings settings = AppSettings();
    loadSettingsFromIni(m_params, settings, kScreen);
    loadProgressSettings(m_params.iniName, settings);
    EncoderSettings encoder;
    loadSimultaneousConversions(m_params.iniName, encoder);
    // The progress window keeps the position it was created at; these are what the file holds.
    settings.progressLeft = 7;
    settings.progressTop = 8;
    settings.progressHeight = 200;
    // Passing true writes the PROGRESS section. The count read above is passed back, so
    // SimultaneousConversions=3 is rewritten unchanged.
    ASSERT_TRUE(saveSettingsToIni(m_params, settings, true, encoder.simultaneousConversions));
    EXPECT_EQ(testsupport::readAll(m_params.iniName), before);
}

// "MAIN" and "PROGRESS" share key names (Left, Top, Width, Height); each reader takes only its own.
TEST_F(SettingsDir, SectionsSharingKeyNamesStayApart) {
    // Each section holds the same five keys with different values and MAIN comes second, so a
    // reader that took the last Left regardless of section would get 11 for the progress window
    // and fail; CloseAfterConversion=0 under MAIN must also be ignored.
    writeIni("[PROGRESS]\nLeft=1\nTop=2\nWidth=701\nHeight=3\nCloseAfterConversion=1\n"
             "[MAIN]\nLeft=11\nTop=12\nWidth=801\nHeight=13\nCloseAfterConversion=0\n");
    AppSettings settings = currentSettings();
    loadSettingsFromIni(m_params, settings, kScreen);
    loadProgressSettings(m_params.iniName, settings);
    AppSettings expected = currentSettings();
    expected.left = 11;
    expected.top = 12;
    expected.width = 801;
    expected.height = 13;
    expected.progressWidth = 701;
    expected.closeAfterConversion = true;
    EXPECT_EQ(settings, expected);
}

TEST_F(SettingsDir, UnwritableLocationFailsQuietly) {
    m_params.iniName = m_tmp + QStringLiteral("/missing/Sondrik.ini");
    EXPECT_FALSE(saveSettingsToIni(m_params, currentSettings(), true, 0));
    // No file appears at the path whose parent folder is missing.
    EXPECT_FALSE(QFileInfo::exists(m_params.iniName));

    // A folder in the way is left alone.
    m_params.iniName = m_tmp + QStringLiteral("/tools2");
    EXPECT_FALSE(saveSettingsToIni(m_params, currentSettings(), true, 0));
    EXPECT_TRUE(QFileInfo(m_params.iniName).isDir());
}

} // namespace
