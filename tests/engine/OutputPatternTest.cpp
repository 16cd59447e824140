/*
 * Checks file-name patterns. expandNamePattern fills {field} placeholders from PatternTags into a
 * relative path, cleaning tag values so they cannot add folders, hidden names or a way up, and in
 * safe mode also removing what Windows refuses. namePatternError reports why a pattern is refused,
 * and a refused pattern expands to an empty path. Parts are cut to a byte length, and planOutput
 * puts the expanded path below whichever output folder the options choose.
 */
#include "engine/OutputPattern.h"
#include "engine/OutputPathRules.h"

#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// Every field is filled; the colon in the album and the question mark in the title are what safe
// mode replaces.
PatternTags fullTags() {
    PatternTags t;
    t.artist = q("The Band");
    t.albumArtist = q("Various");
    t.album = q("Live: Vol. 2");
    t.title = q("Song?");
    t.track = 3;
    t.disc = 1;
    t.year = q("1999");
    t.genre = q("Rock");
    t.name = q("track03");
    return t;
}

// One pattern with its tags and safe flag, plus the relative path and error text expected.
struct ExpandCase {
    const char *name;
    const char *pattern;
    PatternTags tags;
    // When true, characters and names Windows refuses are also replaced, as the Windows rows show.
    bool safe;
    const char *expected; // relative path; "" when refused
    const char *error;    // a part of the reason
};

// GoogleTest uses this to print a parameter, so failures show the case name instead of raw bytes.
void PrintTo(const ExpandCase &c, std::ostream *os) {
    *os << c.name;
}

// Tags with only the name set, so every other field falls back to its default.
PatternTags only(const char *name) {
    PatternTags t;
    t.name = q(name);
    return t;
}

PatternTags withArtist(const QString &artist) {
    PatternTags t = only("a");
    t.artist = artist;
    return t;
}

class PatternTable : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(PatternTable, Expands) {
    const ExpandCase &c = GetParam();
    const PatternName n = expandNamePattern(q(c.pattern), c.tags, c.safe);
    EXPECT_EQ(n.relativePath, q(c.expected));
    // An empty expected error means the expansion must report none.
    if (*c.error)
        EXPECT_TRUE(n.error.contains(q(c.error))) << n.error.toStdString();
    else
        EXPECT_TRUE(n.error.isEmpty()) << n.error.toStdString();
}

// In the Defaults row there is no track, so "{track:02} {title}" leaves only the title, which
// falls back to the name, giving "rec 1". A ".." value becomes "_." and a leading dot becomes "_",
// so no part can name a parent or hidden folder.
INSTANTIATE_TEST_SUITE_P(
    Fields, PatternTable,
    ::testing::Values(
        ExpandCase{"AllFields", "{artist}/{album}/{disc}-{track:02} {title}", fullTags(), false,
                   "The Band/Live: Vol. 2/1-03 Song?", ""},
        ExpandCase{"OtherFields", "{albumartist} {year} {genre} {name} {track}", fullTags(), false,
                   "Various 1999 Rock track03 3", ""},
        ExpandCase{"FieldNamesIgnoreCase", "{Artist}", fullTags(), false, "The Band", ""},
        ExpandCase{"SafeNames", "{artist}/{album}/{title}", fullTags(), true, "The Band/Live_ Vol. 2/Song_",
                   ""},
        // Fallbacks: stated word, else the defaults.
        ExpandCase{"StatedWord", "{genre|No genre}/{title}", only("x"), false, "No genre/x", ""},
        ExpandCase{"Defaults", "{artist}/{album}/{albumartist}/{track:02} {title}", only("rec 1"), false,
                   "Unknown/Unknown/Unknown/rec 1", ""},
        ExpandCase{"AlbumArtistFromArtist", "{albumartist}", withArtist(q("Solo")), false, "Solo", ""},
        ExpandCase{"EmptyFileNameTakesName", "{track}", only("rec"), false, "rec", ""},
        ExpandCase{"EmptyFolderRefused", "{track}/{title}", only("rec"), false, "", "empty folder name"},
        // Tag values never make folders, hidden files or a way up.
        ExpandCase{"SlashInValue", "{artist}/x", withArtist(q("AC/DC")), false, "AC_DC/x", ""},
        ExpandCase{"DotDotValue", "{artist}/x", withArtist(q("..")), false, "_./x", ""},
        ExpandCase{"HiddenValue", "{artist}", withArtist(q(".hidden")), false, "_hidden", ""},
        ExpandCase{"ControlChars", "{artist}", withArtist(QString(q("a")) + QChar(0) + q("b\nc\x7f")), false,
                   "a_b_c_", ""},
        ExpandCase{"Blanks", "{artist}", withArtist(q("  padded  ")), false, "padded", ""},
        // Windows: characters, trailing dots and blanks, device names.
        ExpandCase{"WindowsChars", "{artist}", withArtist(q("a\\b:c*d?e\"f<g>h|i")), true,
                   "a_b_c_d_e_f_g_h_i", ""},
        ExpandCase{"TrailingDots", "{artist}/x", withArtist(q("Mr. X...")), true, "Mr. X/x", ""},
        ExpandCase{"TrailingDotsKeptOnLinux", "{artist}/x", withArtist(q("Mr. X...")), false, "Mr. X.../x",
                   ""},
        ExpandCase{"DeviceName", "{artist}/{title}", withArtist(q("con")), true, "_con/a", ""},
        ExpandCase{"DeviceWithDot", "{artist}", withArtist(q("LPT1.live")), true, "_LPT1.live", ""},
        ExpandCase{"DeviceNameOnLinux", "{artist}", withArtist(q("CON")), false, "CON", ""}),
    [](const ::testing::TestParamInfo<ExpandCase> &info) { return std::string(info.param.name); });

// The pattern is a QString so TooLong can be built at run time.
struct BadPattern {
    const char *name;
    QString pattern;
    const char *error;
};

void PrintTo(const BadPattern &c, std::ostream *os) {
    *os << c.name;
}

class BadPatternTable : public ::testing::TestWithParam<BadPattern> {};

TEST_P(BadPatternTable, RefusedWithReason) {
    const BadPattern &c = GetParam();
    EXPECT_TRUE(namePatternError(c.pattern).contains(q(c.error)))
        << namePatternError(c.pattern).toStdString();
    // A refused pattern expands to an empty path even with every tag set.
    EXPECT_TRUE(expandNamePattern(c.pattern, fullTags(), false).relativePath.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, BadPatternTable,
    ::testing::Values(BadPattern{"Empty", q(" "), "empty"},
                      BadPattern{"Absolute", q("/etc/{title}"), "absolute"},
                      BadPattern{"DotDot", q("{artist}/../{title}"), "\"..\""},
                      BadPattern{"Dot", q("./{title}"), "\".\""},
                      BadPattern{"DoubleSlash", q("{artist}//{title}"), "empty folder or file name"},
                      BadPattern{"TrailingSlash", q("{artist}/"), "empty folder or file name"},
                      BadPattern{"Unknown", q("{artist}/{composer}"), "unknown field {composer}"},
                      BadPattern{"Open", q("{artist"), "without its \"}\""},
                      BadPattern{"Close", q("artist}"), "without its \"{\""},
                      BadPattern{"WidthOnText", q("{title:02}"), "only {track} and {disc}"},
                      BadPattern{"BadWidth", q("{track:x}"), "a width is one digit"},
                      BadPattern{"Control", q("a\tb"), "control character"},
                      BadPattern{"TooLong", QString(10000, QLatin1Char('a')), "longer than 1024"}),
    [](const ::testing::TestParamInfo<BadPattern> &info) { return std::string(info.param.name); });

// Each part is cut to 255 bytes without splitting a character; the file name leaves room for the rest.
TEST(OutputPattern, LongPartsCutOnCharacterBoundary) {
    PatternTags t = only("x");
    // The artist is cut to 255 bytes, which is 85 characters of 3 bytes each.
    t.artist = QString(200, QChar(0x97F3)); // 3 bytes each in UTF-8: 600 bytes
    t.title = QString(100, QChar(0x66F2)) + QString::fromUcs4(U"\U0001F3B5"); // ends in a 4-byte character
    // The title is 100 × 3 + 4 = 304 bytes. With 12 bytes held back for the rest of the name, the
    // limit is 243 bytes, which is 81 characters, so the 4-byte character is dropped whole.
    const PatternName n = expandNamePattern(q("{artist}/{title}"), t, false, 12);
    ASSERT_TRUE(n.error.isEmpty());
    const QStringList parts = n.relativePath.split(QLatin1Char('/'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QString(85, QChar(0x97F3))); // 255 bytes
    EXPECT_EQ(parts[1], QString(81, QChar(0x66F2))); // 243 bytes
    // "a" plus a 4-byte character is 5 bytes, so a limit of 4 keeps only "a" and a limit of 5
    // keeps both.
    EXPECT_EQ(cutToUtf8Bytes(QString::fromUcs4(U"a\U0001F3B5"), 4), q("a"));
    EXPECT_EQ(cutToUtf8Bytes(QString::fromUcs4(U"a\U0001F3B5"), 5), QString::fromUcs4(U"a\U0001F3B5"));
}

// The pattern's path goes below the output folder, below the kept subfolder, or below the input's folder.
TEST(OutputPattern, PlannedUnderEveryOutputChoice) {
    // Default RunParams, so the options alone choose the folder; the expanded path is joined below
    // /out and its folder becomes treeDirectory.
    RunParams run;
    BatchOutputOptions options;
    options.outDirIsInDir = false;
    options.outDir = q("/out");
    OutputTarget t =
        planOutput(q("/music/a/b.m4a"), q(".mp3"), run, options, QString(), q("Artist/Album/01 T"));
    EXPECT_EQ(t.output, q("/out/Artist/Album/01 T.mp3"));
    EXPECT_EQ(t.treeDirectory, q("/out/Artist/Album"));

    options.keepFolderStructure = true;
    // The kept subfolder a comes first, then the pattern's folders.
    t = planOutput(q("/music/a/b.m4a"), q(".mp3"), run, options, q("/music"), q("Artist/01 T"));
    EXPECT_EQ(t.output, q("/out/a/Artist/01 T.mp3"));
    EXPECT_EQ(t.treeDirectory, q("/out/a/Artist"));

    // A pattern with no folder leaves no tree directory to make, and the extension is appended
    // after "Vol. 2" instead of replacing ". 2".
    t = planOutput(q("/music/b.m4a"), q(".mp3"), run, options, q("/music"), q("Vol. 2"));
    EXPECT_EQ(t.output, q("/out/Vol. 2.mp3"));
    EXPECT_TRUE(t.treeDirectory.isEmpty());

    options.outDirIsInDir = true;
    // The path goes below the input's own folder, which is also directoryToMake.
    t = planOutput(q("/music/a/b.m4a"), q(".mp3"), run, options, QString(), q("Artist/T"));
    EXPECT_EQ(t.output, q("/music/a/Artist/T.mp3"));
    EXPECT_EQ(t.directoryToMake, q("/music/a"));

    // The command line's output file names the output itself.
    run.autoConvert = true;
    run.outFile = q("x.mp3");
    options.namePatternOn = true;
    options.namePattern = q("{title}");
    // An output file named on the command line of an unattended run turns the pattern off;
    // clearing it brings the pattern back.
    EXPECT_TRUE(effectiveNamePattern(run, options).isEmpty());
    run.outFile.clear();
    EXPECT_EQ(effectiveNamePattern(run, options), q("{title}"));
}

} // namespace
