/*
 * Renders a BatchScript's FFmpeg path and per-file commands either as a Windows batch file or as a
 * POSIX sh script, and writes the chosen one to disk. save() picks the format from the target
 * name, renders it, writes the bytes and, for sh, adds the executable bits.
 */
#include "engine/BatchScript.h"

#include "util/TextFile.h"

#include <QDir>
#include <QFile>

QString BatchScript::fileRemark(int fileNo) {
    // The remark's width grows with the number's digits: file 3 gives "//////// file 3 " followed
    // by 93 slashes.
    return QStringLiteral("//////// file %1 ").arg(fileNo) + QString(93, QLatin1Char('/'));
}

QString shellQuote(const QString &arg) {
    QString quoted = arg;
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's turns into
    // 'it'\''s'; an empty argument still yields '' and stays one argument.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QByteArray BatchScript::renderBat() const {
    // The path sits in double quotes inside the variable, so every %ffmpeg% expands to the quoted
    // path.
    QStringList lines{QStringLiteral("@echo off"), QStringLiteral("set ffmpeg=\"%1\"").arg(m_ffmpegPath)};
    for (const ScriptCommand &c : m_commands) {
        lines << QStringLiteral("rem ") + fileRemark(c.fileNo);
        if (!c.makeDirectory.isEmpty()) {
            const QString dir = QDir::toNativeSeparators(c.makeDirectory);
            lines << QStringLiteral("if not exist \"%1\" mkdir \"%1\"").arg(dir);
        }
        // paramsOnePass goes in as it is, unlike the sh form, which quotes each of runArgs.
        lines << QStringLiteral("%ffmpeg% ") + c.paramsOnePass;
    }
    lines << QString() << QStringLiteral("pause");
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text.toLocal8Bit();
}

QByteArray BatchScript::renderSh() const {
    QStringList lines{QStringLiteral("#!/bin/sh"), QStringLiteral("ffmpeg=") + shellQuote(m_ffmpegPath)};
    for (const ScriptCommand &c : m_commands) {
        lines << QStringLiteral("# ") + fileRemark(c.fileNo);
        if (!c.makeDirectory.isEmpty())
            lines << QStringLiteral("mkdir -p -- ") + shellQuote(c.makeDirectory);
        QString command = QStringLiteral("\"$ffmpeg\"");
        for (const QString &arg : c.runArgs)
            command += QLatin1Char(' ') + shellQuote(arg);
        lines << command;
    }
    lines << QString();
    // The empty last element plus the added LF makes the script end with a blank line.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

bool BatchScript::isBatName(const QString &fileName) {
    return fileName.endsWith(QStringLiteral(".bat"), Qt::CaseInsensitive);
}

bool BatchScript::save(const QString &fileName, QString *error) const {
    const bool bat = isBatName(fileName);
    if (!TextFile::writeBytes(fileName, bat ? renderBat() : renderSh())) {
        // `error` is only touched on a failed write.
        if (error)
            *error = QStringLiteral("Could not write \"%1\".").arg(fileName);
        return false;
    }
    if (!bat) {
        QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    return true;
}
