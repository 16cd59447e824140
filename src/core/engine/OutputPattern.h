#pragma once
// Output names built from a source's tags: "{artist}/{album}/{track:02} {title}". Each "/" of the
// pattern makes a folder below the output folder; nothing a tag holds can make one, climb out of it
// or hide a file.

#include <QString>
#include <QStringList>

// The tag values a pattern may use; empty (0 for the numbers) when the source has none.
struct PatternTags {
    QString artist;
    QString albumArtist;
    QString album;
    QString title;
    int track = 0;
    int disc = 0;
    QString year;
    QString genre;
    QString name; // the source's file name without its extension
};

// The fields a pattern knows, without braces.
QStringList namePatternFields();

// Why the pattern cannot be used (empty, too long, absolute, a "." or ".." part, an unknown field, a
// brace left open, an empty folder part); empty when it can.
QString namePatternError(const QString &pattern);

struct PatternName {
    QString relativePath; // folders and file name below the output folder, without an extension
    QString error;        // not empty: this source gets no name from the pattern, for this reason
};

// Expands a pattern that namePatternError accepts. A missing field takes the word after "|" in its
// braces ("{genre|Unknown}"), else: {albumartist} the artist, {title} the source's name, {artist},
// {album}, {genre} and {year} "Unknown", {track} and {disc} nothing. Every part is cut to 255 bytes on
// a character boundary; the file name leaves `reservedBytes` for the extension and a rename number.
// `safeNames` also replaces \ : * ? " < > |, ends without dots or blanks and avoids device names.
PatternName expandNamePattern(const QString &pattern, const PatternTags &tags, bool safeNames,
                              int reservedBytes = 0);

// One name part made fit for a file name: NUL, "/" and control characters become "_", blanks at either
// end go, a leading "." becomes "_" (no hidden files, no "..") and, with `safeNames`, the characters and
// names that Windows refuses are replaced too.
QString sanitizeNamePart(const QString &part, bool safeNames);

// The longest start of `text` whose UTF-8 form has at most `maxBytes` bytes; never splits a character.
QString cutToUtf8Bytes(const QString &text, int maxBytes);

// The tags of a source file as the pattern reads them; fields the file does not hold stay empty.
PatternTags readPatternTags(const QString &input);
