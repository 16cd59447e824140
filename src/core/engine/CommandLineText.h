#pragma once
// The text of the command-line window: the FFmpeg command that converting one file would run, with
// placeholders for the names that are not known yet. It is written from the very argument list the
// conversion runs, each argument quoted for a POSIX shell where it needs it, so that pasting it into
// a terminal runs exactly that, whatever the file names hold.

#include "engine/EncoderSettings.h"

#include <QString>
#include <QStringList>

struct AppParams;
struct VideoFileInfo;

inline QString inputFilePlaceholder() {
    return QStringLiteral("<input_file>");
}
inline QString outputFilePlaceholder() {
    return QStringLiteral("<output_file>");
}

// `program` and `args` as one line: file names (an argument with a "/") and placeholders are always
// quoted, other arguments only when the shell would change them. Double quotes where they are enough,
// else single quotes.
QString commandLineText(const QString &program, const QStringList &args);

// The command for `input` (empty: the input placeholder) probed as `info`, written to the output
// placeholder with the extension of the chosen format ("<output_file.mp3>"). With invalid settings
// nothing would run: the text then shows the arguments as text, the error mark in place of the audio
// part.
QString commandLineWindowText(const EncoderSettings &settings, const VideoFileInfo &info,
                              const AppParams &app, const QString &input);
