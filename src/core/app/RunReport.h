#pragma once
// The results file of an unattended run ("-report=FILE"): one JSON object per line per file, written
// whole at the end of the run (also an aborted one), so a reader never sees half a report.
//
// Fields: "input", "output" (null when none was planned), "status" (converted, skipped, failed,
// refused, aborted, planned for a dry run, unusable for a named file that could not be listed),
// "statusText" (as the terminal shows it), "reason" (null when none), "seconds" (time spent on the
// file), "outputSeconds" and "outputBytes" (of a converted output; null otherwise).

#include <QList>
#include <QString>

struct RunRecord {
    QString input;
    QString output;
    QString status;
    QString statusText;
    QString reason;
    double seconds = -1;       // -1: not measured
    double outputSeconds = -1; // -1: no output
    qint64 outputBytes = -1;
};

// Why `fileName` cannot take a report: no name, a folder, or a folder that does not exist or may not
// be written. Creates nothing; empty when it can.
QString reportFileError(const QString &fileName);

// The record's line, without the line break.
QByteArray runRecordJson(const RunRecord &record);

class RunReport {
public:
    void add(const RunRecord &record) { m_records << record; }
    // Writes every record through a temporary file that replaces `fileName` only when complete.
    bool save(const QString &fileName, QString *error) const;

private:
    QList<RunRecord> m_records;
};
