#include "app/ConsoleBatchObserver.h"

#include "engine/BatchProgress.h"
#include "engine/BatchProgressText.h"
#include "engine/ErrorLog.h"
#include "engine/OutputMonitor.h"
#include "util/TextUtils.h"

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

ConsoleBatchObserver::ConsoleBatchObserver(const ErrorLog &log, QTextStream &err, bool progressLines)
    : m_log(log), m_err(err), m_progressLines(progressLines) {}

void ConsoleBatchObserver::endProgressLine() {
    if (m_progressShown) {
        m_err << "\n";
        m_progressShown = false;
    }
    if (!m_batchLine.isEmpty()) {
        // Wiped rather than ended: the lines above stay the per-file record, and the next report
        // draws the batch line again below them.
        m_err << "\r" << QString(textColumns(m_batchLine), QLatin1Char(' ')) << "\r";
        m_batchLine.clear();
    }
}

int ConsoleBatchObserver::columns() const {
    if (m_columns > 0)
        return m_columns;
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("COLUMNS", &ok);
    if (ok && fromEnv > 0)
        return fromEnv;
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void ConsoleBatchObserver::setInputFile(const QString &) {
    m_lastPercent = -1;
}

void ConsoleBatchObserver::showProgress(const ProgressDisplay &display) {
    // On a terminal the status line is rewritten in place; in a log file it would only be noise.
    if (!m_progressLines || m_batchRuns || display.percent <= 0 || display.percent == m_lastPercent)
        return;
    m_lastPercent = display.percent;
    m_err << "\r" << display.statusText;
    if (!display.timeText.isEmpty())
        m_err << "  " << display.timeText;
    m_err.flush();
    m_progressShown = true;
}

void ConsoleBatchObserver::showBatchProgress(const BatchProgress &progress) {
    // Without a terminal the per-file lines are the whole record.
    if (!m_progressLines || m_batchEnded)
        return;
    if (!m_batchRuns) {
        endProgressLine();
        m_batchRuns = true;
    }
    // The last column stays free: a terminal may wrap a line that fills it, and "\r" would then
    // return to the wrapped part.
    // A COLUMNS far beyond any screen would only flood the terminal with blanks.
    const int width = std::clamp(columns() - 1, 1, 1000);
    const QString line = batchConsoleLine(progress, width);
    const QString padded = line + QString(std::max(width - textColumns(line), 0), QLatin1Char(' '));
    if (padded == m_batchLine)
        return;
    m_err << "\r" << padded;
    m_err.flush();
    m_batchLine = padded;
}

void ConsoleBatchObserver::fileFinished(int, const QString &input, const QString &output,
                                        const QString &status, uint32_t exitCode) {
    endProgressLine();
    m_err << printableText(status) << ": " << printableText(input);
    if (!output.isEmpty())
        m_err << " -> " << printableText(output);
    m_err << "\n";
    if (exitCode != 0) {
        // The entry the driver has just logged: FFmpeg's own words about the failure.
        const QStringList &lines = m_log.lines();
        for (int i = m_logLinesShown; i < lines.size(); ++i)
            m_err << "  " << printableText(lines.at(i)) << "\n";
        m_logLinesShown = int(lines.size());
    }
    m_err.flush();
}

void ConsoleBatchObserver::batchFinished(const QString &, bool) {
    // What follows (the run's own last line) starts on a clean line.
    endProgressLine();
    m_err.flush();
    m_batchRuns = false;
    // A report arriving after the end would stay on the line the run's last words are printed on.
    m_batchEnded = true;
}

void ConsoleBatchObserver::showErrorLog(bool) {
    // Each failure was printed as it happened.
    m_err.flush();
}

void ConsoleBatchObserver::warning(const QString &message) {
    endProgressLine();
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Its own line breaks stay; a name inside cannot add any.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        m_err << (i == 0 ? "sondrik: " : "") << printableText(lines.at(i)) << "\n";
    m_err.flush();
    ++m_warnings;
}
