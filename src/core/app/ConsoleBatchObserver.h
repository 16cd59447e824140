#pragma once
// The batch observer of an unattended run without windows: what the windows would show goes to
// standard error as text.

#include "engine/BatchObserver.h"

#include <QTextStream>

class ErrorLog;

class ConsoleBatchObserver : public BatchObserver {
public:
    ConsoleBatchObserver(const ErrorLog &log, QTextStream &err, bool progressLines);

    void showProgress(const ProgressDisplay &display) override;
    void fileFinished(int row, const QString &input, const QString &output, const QString &status,
                      uint32_t exitCode) override;
    void showErrorLog(bool modal) override;
    void warning(const QString &message) override;
    void setInputFile(const QString &path) override;

    int warnings() const { return m_warnings; }

private:
    void endProgressLine();

    const ErrorLog &m_log;
    QTextStream &m_err;
    bool m_progressLines;
    bool m_progressShown = false;
    int m_lastPercent = -1;
    int m_logLinesShown = 0;
    int m_warnings = 0;
};
