#pragma once
// Tolerant number tests and conversions for text that comes from outside (FFmpeg output, INI values,
// MediaInfo): callers test before they convert, and a failed test leaves their field unchanged.

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

// True when the text is a signed 32-bit decimal integer (blanks around it allowed).
bool isIntegerText(const QString &text);
// The value of an integer text, or `def` when isIntegerText rejects it.
int strToIntDef(const QString &text, int def);
// True when the text is a decimal number; "." is the decimal separator here.
bool isFloatText(const QString &text);
// Accepts both "," and "." as the decimal separator; `def` on any failure.
double textToFloatDef(const QString &text, double def);
// Nearest integer, ties to even.
int64_t roundHalfEven(double value);

// 1234567 with ' ' gives "1 234 567".
QString intToStrSep(int64_t value, QChar separator);
QString padLeft(const QString &text, int width, QChar fill);
// Appends the trimmed pieces between delimiters; "a, b,,c, " gives a, b, "", c.
void splitText(const QString &text, const QString &delimiter, QStringList *list);
// Trims blanks and control characters (code points up to 32) at both ends, as the list rules do.
QString trimText(const QString &text);

// Orders names the way people number things: runs of digits compare by value ("t2" before "t10"),
// the rest ignoring letter case; names equal that way fall back to fewer leading zeros first, then to
// plain case-sensitive order, so the result never depends on the locale. Negative, 0 or positive.
int naturalCompare(const QString &a, const QString &b);

// The text for a terminal line: each control character (C0, DEL, C1) as "\xNN", so a file name can
// neither start a line of its own nor send the terminal a command.
QString printableText(const QString &text);
