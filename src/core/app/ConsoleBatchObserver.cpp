#include "app/ConsoleBatchObserver.h"

#include "engine/ErrorLog.h"
#include "engine/OutputMonitor.h"

ConsoleBatchObserver::ConsoleBatchObserver(const ErrorLog &log, QTextStream &err, bool progressLines)
    : m_log(log), m_err(err), m_progressLines(progressLines) {}

void ConsoleBatchObserver::endProgressLine() {
    if (m_progressShown) {
        m_err << "\n";
        m_progressShown = false;
    }
}

void ConsoleBatchObserver::setInputFile(const QString &) {
    m_lastPercent = -1;
}

void ConsoleBatchObserver::showProgress(const ProgressDisplay &display) {
    // On a terminal the status line is rewritten in place; in a log file it would only be noise.
    if (!m_progressLines || display.percent <= 0 || display.percent == m_lastPercent)
        return;
    m_lastPercent = display.percent;
    m_err << "\r" << display.statusText;
    if (!display.timeText.isEmpty())
        m_err << "  " << display.timeText;
    m_err.flush();
    m_progressShown = true;
}

void ConsoleBatchObserver::fileFinished(int, const QString &input, const QString &output,
                                        const QString &status, uint32_t exitCode) {
    endProgressLine();
    m_err << status << ": " << input;
    if (!output.isEmpty())
        m_err << " -> " << output;
    m_err << "\n";
    if (exitCode != 0) {
        // The entry the driver has just logged: FFmpeg's own words about the failure.
        const QStringList &lines = m_log.lines();
        for (int i = m_logLinesShown; i < lines.size(); ++i)
            m_err << "  " << lines.at(i) << "\n";
        m_logLinesShown = int(lines.size());
    }
    m_err.flush();
}

void ConsoleBatchObserver::showErrorLog(bool) {
    // Each failure was printed as it happened.
    m_err.flush();
}

void ConsoleBatchObserver::warning(const QString &message) {
    endProgressLine();
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_err << "sondrik: " << text << "\n";
    m_err.flush();
    ++m_warnings;
}
