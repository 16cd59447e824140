#pragma once
// The job as a script of FFmpeg commands, one per converted file, so a conversion can be repeated
// outside the program. Two formats: a POSIX sh script (the native one here) and a Windows batch file,
// chosen by the ".bat" extension of the target name.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ScriptCommand {
    int fileNo = 0;        // 1-based number of the file in the batch
    QString paramsOnePass; // the display form of the arguments (batch-file format)
    QStringList runArgs;   // the argument list that actually runs (sh format)
    QString makeDirectory; // a folder to create before the command; empty for none
};

class BatchScript {
public:
    QString m_ffmpegPath;
    QList<ScriptCommand> m_commands;

    // "@echo off", the ffmpeg variable, per file a rem line and the command, an empty line, "pause";
    // CR LF after every line, in the locale's 8-bit encoding.
    QByteArray renderBat() const;
    // "#!/bin/sh", the ffmpeg variable, per file a comment line and the command with every argument
    // single-quoted, then an empty line; LF line ends, UTF-8.
    QByteArray renderSh() const;

    static bool isBatName(const QString &fileName);
    // Writes the format the name asks for, atomically; an sh script gets the executable bit.
    bool save(const QString &fileName, QString *error = nullptr) const;

    static QString fileRemark(int fileNo); // "//////// file N" and 93 slashes
};

// Quotes one argument for POSIX sh so the shell passes it through unchanged.
QString shellQuote(const QString &arg);
