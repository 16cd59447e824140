#pragma once
// The time texts of FFmpeg command lines and of the windows. Integer arithmetic truncates toward zero.

#include <QString>

#include <cstdint>

// "01:02:03.45" gives 3723.45 seconds; text without ":" gives 0; "1:30" gives 3600.
double parseTimeText(const QString &text);
// "HH:MM:SS.mmm"; "00:00:00.000" for 0 or less.
QString msToTimeStr(int ms);
// "HH:MM:SS"; empty for 0 or less.
QString secToTimeStr(int seconds);
// Whole seconds padded to `width` digits (0: no padding), ".", milliseconds in 3 digits: "83.450".
QString msToSecStr(int64_t ms, int width);
int64_t secToMs(int64_t seconds);
// As a person writes a time: "0:05", "1:02:03", "0:12.250" (milliseconds only when there are some).
QString clockText(int64_t ms);
