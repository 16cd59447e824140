#pragma once
// The error log of a batch: numbered, dated entries holding FFmpeg's exit code and filtered output.
// It lives in memory; the window shows it and the user may save it.

#include <QDateTime>
#include <QStringList>

class ErrorLog {
public:
    // Appends one entry. N above 0 adds the "Error # N" heading; `now` is the entry's time stamp; a
    // `file` adds the line "File: <path>" after the date, so among many failures each names its input.
    void addEntry(const QString &text, int n, const QDateTime &now = QDateTime::currentDateTime(),
                  const QString &file = QString());
    // Empties the log and resets the batch's error counter.
    void clear();
    // Empties the text only; the counter goes on (the window's Clear log).
    void clearText() { m_lines.clear(); }

    const QStringList &lines() const { return m_lines; }
    // Every line followed by CR LF, as the log file is written.
    QString text() const;

    // Failed files counted since the last clear(); the batch driver increments it before adding.
    int m_errorCount = 0;

    // The lines one entry adds, without touching any log.
    static QStringList entryLines(const QString &text, int n, const QDateTime &now,
                                  const QString &file = QString());

private:
    QStringList m_lines;
};
