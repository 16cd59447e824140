/*
 * Checks the number and text helpers and the time formatting of TimeText. It covers integer and
 * float text checks, decimal commas, rounding half to even, digit grouping, padding, splitting,
 * parsing and formatting of time texts, and the natural order of file names.
 */
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <gtest/gtest.h>

TEST(TextUtils, IntegerAndFloatTests) {
    struct Case {
        const char *text;
        bool isInt;
        bool isFloat;
    };
    const Case cases[] = {
        {"42", true, true},    {"-7", true, true}, {"2147483648", false, true}, {"12.5", false, true},
        {"abc", false, false}, {"", false, false}, {"N/A", false, false},       {"0x10", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isIntegerText(QString::fromLatin1(c.text)), c.isInt) << c.text;
        EXPECT_EQ(isFloatText(QString::fromLatin1(c.text)), c.isFloat) << c.text;
    }
    EXPECT_DOUBLE_EQ(textToFloatDef(QStringLiteral("3,25"), -1), 3.25);
    EXPECT_DOUBLE_EQ(textToFloatDef(QStringLiteral("x"), -1), -1);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
}

TEST(TextUtils, SeparatorsPaddingAndSplitting) {
    EXPECT_EQ(intToStrSep(999, QLatin1Char(' ')), QStringLiteral("999"));
    // Digits are grouped in threes from the right, so 1234567 becomes "1 234 567".
    EXPECT_EQ(intToStrSep(1000, QLatin1Char(' ')), QStringLiteral("1 000"));
    EXPECT_EQ(intToStrSep(123456, QLatin1Char(' ')), QStringLiteral("123 456"));
    EXPECT_EQ(intToStrSep(1234567, QLatin1Char(' ')), QStringLiteral("1 234 567"));
    EXPECT_EQ(intToStrSep(0, QLatin1Char(' ')), QStringLiteral("0"));
    EXPECT_EQ(padLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    // Text already longer than the width is returned unchanged, never cut.
    EXPECT_EQ(padLeft(QStringLiteral("1234"), 3, QLatin1Char('0')), QStringLiteral("1234"));

    QStringList items;
    // Items are trimmed. The empty item between ",," is kept, but the blank after the last comma
    // gives no item.
    splitText(QStringLiteral("a, b,,c, "), QStringLiteral(","), &items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    items.clear();
    // Empty text gives no items at all, not one empty item.
    splitText(QString(), QStringLiteral(","), &items);
    EXPECT_TRUE(items.isEmpty());
    splitText(QStringLiteral("x"), QStringLiteral(","), nullptr); // no list: nothing happens
}

TEST(TimeText, Texts) {
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("00:03:25.67")), 205.67);
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("01:02:03,5")), 3723.5);
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("1:30")), 3600);
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("N/A")), 0);
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("-00:00:00.05")), -0.05);
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("-01:02:03.5")), -3723.5);
    EXPECT_DOUBLE_EQ(parseTimeText(QStringLiteral("00:2147483647:00")), double(int32_t(2147483647LL * 60)));
    // Times are formatted as hh:mm:ss.mmm. Negative input is clamped to zero, and hours may run
    // past two digits.
    EXPECT_EQ(msToTimeStr(((1 * 60 + 2) * 60 + 3) * 1000 + 4), QStringLiteral("01:02:03.004"));
    EXPECT_EQ(msToTimeStr(-5), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(msToTimeStr(100 * 3600 * 1000), QStringLiteral("100:00:00.000"));
    EXPECT_EQ(secToTimeStr(59), QStringLiteral("00:00:59"));
    // Zero seconds gives an empty string, not "00:00:00".
    EXPECT_EQ(secToTimeStr(0), QString());
    // The second argument pads the whole seconds to that many digits, so 90000 with 4 gives
    // "0090.000", and 0 means no padding.
    EXPECT_EQ(msToSecStr(83450, 0), QStringLiteral("83.450"));
    EXPECT_EQ(msToSecStr(90000, 4), QStringLiteral("0090.000"));
    EXPECT_EQ(msToSecStr(1, 0), QStringLiteral("0.001"));
    // Hours are shown only when nonzero, and milliseconds only when nonzero: 12250 gives
    // "0:12.250".
    EXPECT_EQ(clockText(5000), QStringLiteral("0:05"));
    EXPECT_EQ(clockText(((1 * 60 + 2) * 60 + 3) * 1000), QStringLiteral("1:02:03"));
    EXPECT_EQ(clockText(12250), QStringLiteral("0:12.250"));
}

// Digit runs compare by numeric value whatever their length, and letters compare ignoring case.
// Each case is also checked in reverse, so the order must be antisymmetric. In the last case, a
// space sorts before '.'.
TEST(TextUtils, NaturalOrder) {
    struct Case {
        const char *a;
        const char *b;
        int sign;
    };
    const Case cases[] = {
        {"t2.m4a", "t10.m4a", -1},
        {"t0007.m4a", "t1169.m4a", -1},
        {"Track 9", "track 10", -1},
        {"a", "B", -1},
        {"x1y2", "x1y10", -1},
        {"t007", "t7", 1}, // same value: fewer zeros first
        {"abc", "abc1", -1},
        {"", "a", -1},
        {"99999999999999999999a", "100000000000000000000a", -1}, // longer than any integer type
        {"same", "same", 0},
        {"Same", "same", -1}, // only case differs: a fixed order
        {"t1.m4a", "t1 .m4a", 1},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        // naturalCompare may return any magnitude, so only the sign is compared.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(naturalCompare(a, b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(naturalCompare(b, a)), -c.sign) << c.b << " / " << c.a;
    }
}
