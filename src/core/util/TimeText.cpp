/*
 * Converts between time texts and numbers: parseTimeText reads "H:M:S.f" text into seconds, and
 * the other functions write milliseconds or seconds as padded clock fields, as a
 * seconds-dot-milliseconds text or as a short clock. Each field comes from integer division and
 * remainder. No function keeps state, so any of them can be called in any order.
 */
#include "util/TimeText.h"

#include "util/TextUtils.h"

double parseTimeText(const QString &text) {
    QString t = text;
    // Replacing the comma lets "00:00:01,5" read as 1.5 seconds, and removing blanks lets "1 : 02
    // : 03" parse; this step must come before the colon search.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QLatin1Char(' '));
    // FFmpeg prints times before the first sample with a sign in front ("-00:00:00.05"): the sign is
    // the whole value's, not the hours'.
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    const QString hText = t.left(colon);
    // An hours field that fails the integer test counts as 0 and parsing goes on, so "x:01:02"
    // gives 62.
    const int64_t h = isIntegerText(hText) ? hText.toInt() : 0;
    t = t.mid(colon + 1);
    colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return double(negative ? -h * 3600 : h * 3600);
    const QString mText = t.left(colon);
    const int m = isIntegerText(mText) ? mText.toInt() : 0;
    const QString sText = t.mid(colon + 1);
    // Because commas were turned into dots above, the dot-only float test accepts "03,45" as 3.45.
    const double s = isFloatText(sText) ? sText.toDouble() : 0.0;
    // The whole minutes and hours as a 32-bit value; a huge field wraps instead of overflowing.
    const double value = double(int32_t(h * 3600 + int64_t(m) * 60)) + s;
    return negative ? -value : value;
}

QString msToTimeStr(int ms) {
    if (ms <= 0)
        return QStringLiteral("00:00:00.000");
    const int h = ms / 3600000;
    const int m = (ms / 60000) % 60;
    const int s = (ms / 1000) % 60;
    const int rest = ms % 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(rest, 3, 10, QLatin1Char('0'));
}

QString secToTimeStr(int seconds) {
    if (seconds <= 0)
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString msToSecStr(int64_t ms, int width) {
    const int64_t whole = ms / 1000;
    const int64_t rest = ms % 1000;
    // 83450 gives whole 83 and rest 450, so the result is "83.450"; with width 5 it is
    // "00083.450".
    const QString sec = padLeft(QString::number(whole), width, QLatin1Char('0'));
    return sec + QLatin1Char('.') + padLeft(QString::number(rest < 0 ? -rest : rest), 3, QLatin1Char('0'));
}

int64_t secToMs(int64_t seconds) {
    return seconds * 1000;
}

QString clockText(int64_t ms) {
    const int64_t hours = ms / 3600000;
    // Minutes and seconds fit in an int after % 60, while hours stay 64-bit.
    const int minutes = int(ms / 60000 % 60);
    const int seconds = int(ms / 1000 % 60);
    const QChar zero(u'0');
    QString text =
        hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero)
                  : QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, zero);
    // 12250 gives "0:12.250", and 12000 gives just "0:12".
    if (ms % 1000 != 0)
        text += QStringLiteral(".%1").arg(int(ms % 1000), 3, 10, zero);
    return text;
}
