#pragma once
// The batch observer of an unattended run without windows: what the windows would show goes to
// standard error as text.

#include "app/AfterBatchActions.h"
#include "engine/BatchObserver.h"

#include <QTextStream>

class ErrorLog;

class ConsoleBatchObserver : public BatchObserver, public AfterBatchActions {
public:
    // `progressLines`: standard error is a terminal, where a status line can be rewritten in place.
    ConsoleBatchObserver(const ErrorLog &log, QTextStream &err, bool progressLines);

    void showProgress(const ProgressDisplay &display) override;
    void showBatchProgress(const BatchProgress &progress) override;
    void fileFinished(int row, const QString &input, const QString &output, const QString &status,
                      uint32_t exitCode) override;
    void batchFinished(const QString &summary, bool allWell) override;
    void showErrorLog(bool modal) override;
    void warning(const QString &message) override;
    void setInputFile(const QString &path) override;

    int warnings() const { return m_warnings; }
    // The terminal's width for the batch line; 0 (the default) asks COLUMNS, then the terminal,
    // and takes 80 when neither answers.
    void setColumns(int columns) { m_columns = columns; }

private:
    void endProgressLine();
    int columns() const;

    const ErrorLog &m_log;
    QTextStream &m_err;
    bool m_progressLines;
    bool m_progressShown = false;
    int m_lastPercent = -1;
    int m_logLinesShown = 0;
    int m_warnings = 0;
    int m_columns = 0;
    // Several files convert at once: the batch line replaces the per-file status line.
    bool m_batchRuns = false;
    bool m_batchEnded = false;
    // The batch line on screen (padded), to be wiped before any other line is written.
    QString m_batchLine;
};
