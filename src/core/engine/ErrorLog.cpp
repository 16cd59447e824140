/*
 * Builds the error log as a list of lines, one block per failure, and joins them with CR LF for
 * display and saving. entryLines formats a block without touching any state, so it can be used on
 * its own. addEntry appends that block. clear empties the lines and also resets the error counter.
 */
#include "engine/ErrorLog.h"

#include <QLocale>
#include <QRegularExpression>

QStringList ErrorLog::entryLines(const QString &text, int n, const QDateTime &now, const QString &file) {
    QStringList lines;
    // A number of 0 or below leaves out the heading and its underline.
    if (n > 0) {
        lines << QStringLiteral("Error # %1").arg(n) << QString(10, QLatin1Char('-'));
    }
    // The date uses the system locale's short format and the time its long format.
    const QLocale locale = QLocale::system();
    lines << QStringLiteral("Date & Time: %1 / %2")
                 .arg(locale.toString(now.date(), QLocale::ShortFormat),
                      locale.toString(now.time(), QLocale::LongFormat));
    if (!file.isEmpty())
        lines << QStringLiteral("File: %1").arg(file);
    // A text ending in a line break does not add an empty line of its own.
    QStringList textLines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The size check keeps an empty text as one empty line; "a\nb\n" splits into "a", "b", "" and
    // drops the last.
    if (textLines.size() > 1 && textLines.last().isEmpty())
        textLines.removeLast();
    lines += textLines;
    lines << QString(69, QLatin1Char('-'));
    return lines;
}

void ErrorLog::addEntry(const QString &text, int n, const QDateTime &now, const QString &file) {
    m_lines += entryLines(text, n, now, file);
}

void ErrorLog::clear() {
    m_lines.clear();
    // Unlike clearText, this also restarts the numbering the batch driver takes from the counter.
    m_errorCount = 0;
}

QString ErrorLog::text() const {
    QString out;
    for (const QString &line : m_lines)
        out += line + QStringLiteral("\r\n");
    return out;
}
