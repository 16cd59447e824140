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
        EXPECT_EQ(IsIntegerText(QString::fromLatin1(c.text)), c.isInt) << c.text;
        EXPECT_EQ(IsFloatText(QString::fromLatin1(c.text)), c.isFloat) << c.text;
    }
    EXPECT_DOUBLE_EQ(TextToFloatDef(QStringLiteral("3,25"), -1), 3.25);
    EXPECT_DOUBLE_EQ(TextToFloatDef(QStringLiteral("x"), -1), -1);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

TEST(TextUtils, SeparatorsPaddingAndSplitting) {
    EXPECT_EQ(IntToStrSep(999, QLatin1Char(' ')), QStringLiteral("999"));
    EXPECT_EQ(IntToStrSep(1000, QLatin1Char(' ')), QStringLiteral("1 000"));
    EXPECT_EQ(IntToStrSep(123456, QLatin1Char(' ')), QStringLiteral("123 456"));
    EXPECT_EQ(IntToStrSep(1234567, QLatin1Char(' ')), QStringLiteral("1 234 567"));
    EXPECT_EQ(IntToStrSep(0, QLatin1Char(' ')), QStringLiteral("0"));
    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    EXPECT_EQ(PadLeft(QStringLiteral("1234"), 3, QLatin1Char('0')), QStringLiteral("1234"));

    QStringList items;
    SplitText(QStringLiteral("a, b,,c, "), QStringLiteral(","), &items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    items.clear();
    SplitText(QString(), QStringLiteral(","), &items);
    EXPECT_TRUE(items.isEmpty());
    SplitText(QStringLiteral("x"), QStringLiteral(","), nullptr); // no list: nothing happens
}

TEST(TimeText, Texts) {
    EXPECT_DOUBLE_EQ(ParseTimeText(QStringLiteral("00:03:25.67")), 205.67);
    EXPECT_DOUBLE_EQ(ParseTimeText(QStringLiteral("01:02:03,5")), 3723.5);
    EXPECT_DOUBLE_EQ(ParseTimeText(QStringLiteral("1:30")), 3600);
    EXPECT_DOUBLE_EQ(ParseTimeText(QStringLiteral("N/A")), 0);
    EXPECT_DOUBLE_EQ(ParseTimeText(QStringLiteral("00:2147483647:00")), double(int32_t(2147483647LL * 60)));
    EXPECT_EQ(MsToTimeStr(((1 * 60 + 2) * 60 + 3) * 1000 + 4), QStringLiteral("01:02:03.004"));
    EXPECT_EQ(MsToTimeStr(-5), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(MsToTimeStr(100 * 3600 * 1000), QStringLiteral("100:00:00.000"));
    EXPECT_EQ(SecToTimeStr(59), QStringLiteral("00:00:59"));
    EXPECT_EQ(SecToTimeStr(0), QString());
    EXPECT_EQ(MsToSecStr(83450, 0), QStringLiteral("83.450"));
    EXPECT_EQ(MsToSecStr(90000, 4), QStringLiteral("0090.000"));
    EXPECT_EQ(MsToSecStr(1, 0), QStringLiteral("0.001"));
}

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
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(NaturalCompare(a, b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(NaturalCompare(b, a)), -c.sign) << c.b << " / " << c.a;
    }
}
