/*
 * Checks two string rules for profile display names. The first expands literal backslash-n and
 * backslash-t into CR LF and a tab. The second splits an item text at its first [clb=...] or
 * [clf=...] tag into the visible text and optional background and font colours. The colour cases
 * run as one parameterised suite named after each case.
 */
#include "app/ProfileDisplayName.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileDisplayName, EscapesBecomeLineBreakAndTab) {
    EXPECT_EQ(expandDisplayNameEscapes(QStringLiteral("Fast MP3\\n\\tlow quality")),
              QStringLiteral("Fast MP3\r\n\tlow quality"));
    // Each escape is handled on its own, so doubled and trailing escapes expand too; a lone n or
    // t, or any other backslash, stays as written.
    EXPECT_EQ(expandDisplayNameEscapes(QStringLiteral("a\\n\\nb\\t")), QStringLiteral("a\r\n\r\nb\t"));
    // Other backslashes and lone letters stay as written.
    EXPECT_EQ(expandDisplayNameEscapes(QStringLiteral("C:\\x n t\\")), QStringLiteral("C:\\x n t\\"));
}

struct LookCase {
    const char *name;
    const char *itemText;
    const char *visible;
    std::optional<Color> background;
    std::optional<Color> font;
};

// gtest calls this to print a parameter, so failure output shows the case name rather than raw
// bytes.
void PrintTo(const LookCase &c, std::ostream *os) {
    *os << c.name;
}

class ProfileItemLookTest : public ::testing::TestWithParam<LookCase> {};

// The visible text keeps its leading spaces but drops the space before a tag. A bad digit in any
// of the three fields drops that colour, yet the tag still cuts the text.
TEST_P(ProfileItemLookTest, SplitsTextAndColours) {
    const LookCase &c = GetParam();
    const ProfileItemLook look = parseProfileItemText(QString::fromUtf8(c.itemText));
    EXPECT_EQ(look.text, QString::fromUtf8(c.visible));
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.font, c.font);
}

// Case names become the test names, so each must be unique and usable as an identifier. In
// LowEightBits, 300 keeps 44 (300 − 256), 256 gives 0, and 511 gives 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileItemLookTest,
    ::testing::Values(
        LookCase{"NoTags", "  Plain name ", "  Plain name ", std::nullopt, std::nullopt},
        LookCase{"BothTags", "Fast MP3\r\n\tlow quality [clb=255,224,192][clf=000,000,128]",
                 "Fast MP3\r\n\tlow quality", rgbColor(255, 224, 192), rgbColor(0, 0, 128)},
        LookCase{"FontOnly", "Voice[clf=128,000,000]", "Voice", std::nullopt, rgbColor(128, 0, 0)},
        // The first tag of either kind ends the visible text; text after a tag is never shown.
        LookCase{"FontBeforeBackground", " A [clf=001,002,003] hidden [clb=004,005,006] also", "A",
                 rgbColor(4, 5, 6), rgbColor(1, 2, 3)},
        LookCase{"BadFieldStillCut", "Name [clb=2x5,000,000]", "Name", std::nullopt, std::nullopt},
        LookCase{"BadLastField", "Name[clf=001,002,0z3]", "Name", std::nullopt, std::nullopt},
        LookCase{"LowEightBits", "N[clb=300,256,511]", "N", rgbColor(44, 0, 255), std::nullopt},
        LookCase{"SeparatorsNotChecked", "N[clb=010;020x030)", "N", rgbColor(10, 20, 30), std::nullopt},
        LookCase{"TruncatedTag", "N[clb=010,020", "N", std::nullopt, std::nullopt},
        LookCase{"TagAtStart", "[clf=000,000,255]", "", std::nullopt, rgbColor(0, 0, 255)},
        // Tag names are matched as written.
        LookCase{"UpperCaseTagIsText", "N[CLB=010,020,030]", "N[CLB=010,020,030]", std::nullopt,
                 std::nullopt}),
    [](const ::testing::TestParamInfo<LookCase> &p) { return std::string(p.param.name); });

} // namespace
