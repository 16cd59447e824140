#pragma once
// Tolerant number tests and conversions for text that comes from outside (FFmpeg output, INI values,
// MediaInfo): callers test before they convert, and a failed test leaves their field unchanged.

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

// True when the text is a signed 32-bit decimal integer (blanks around it allowed).
bool IsIntegerText(const QString &text);
// The value of an integer text, or `def` when IsIntegerText rejects it.
int StrToIntDef(const QString &text, int def);
// True when the text is a decimal number; "." is the decimal separator here.
bool IsFloatText(const QString &text);
// Accepts both "," and "." as the decimal separator; `def` on any failure.
double TextToFloatDef(const QString &text, double def);
// Nearest integer, ties to even.
int64_t RoundHalfEven(double value);

// 1234567 with ' ' gives "1 234 567".
QString IntToStrSep(int64_t value, QChar separator);
QString PadLeft(const QString &text, int width, QChar fill);
// Appends the trimmed pieces between delimiters; "a, b,,c, " gives a, b, "", c.
void SplitText(const QString &text, const QString &delimiter, QStringList *list);
// Trims blanks and control characters (code points up to 32) at both ends, as the list rules do.
QString TrimText(const QString &text);

// Orders names the way people number things: runs of digits compare by value ("t2" before "t10"),
// the rest ignoring letter case; names equal that way fall back to fewer leading zeros first, then to
// plain case-sensitive order, so the result never depends on the locale. Negative, 0 or positive.
int NaturalCompare(const QString &a, const QString &b);
