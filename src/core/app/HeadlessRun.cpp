#include "app/HeadlessRun.h"

#include "app/AfterBatchActions.h"
#include "app/ConsoleBatchObserver.h"
#include "app/RunParams.h"
#include "app/RunReport.h"
#include "app/StartUp.h"
#include "engine/BatchDriver.h"
#include "engine/ErrorLog.h"
#include "engine/OutputAudioCheck.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "util/TextUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The switches that decide the kind of run, read the way the full parser reads them.
RunParams runParamsOf(const QStringList &arguments) {
    class NoActions : public RunParamsActions {
        void setDefaultEncoderSettings() override {}
        void loadProfile(const QString &) override {}
        void addFile(const QString &) override {}
        void loadFileList(const QString &) override {}
        void addFolder(const QString &) override {}
    } none;
    AppParams scratch;
    parseRunParams(arguments, scratch, none);
    return scratch.runParams;
}

// The console observer that also keeps a record per file for "-report=", and for "-dryrun" prints
// each file's plan on standard output.
class RecordingObserver : public ConsoleBatchObserver {
public:
    RecordingObserver(const ErrorLog &log, QTextStream &err, bool progressLines, QTextStream *dryRunOut)
        : ConsoleBatchObserver(log, err, progressLines), m_log(log), m_dryRunOut(dryRunOut) {}

    void fileStarted(int row, const QString &input) override {
        ConsoleBatchObserver::fileStarted(row, input);
        m_clocks[row].start();
    }

    void fileFinished(int row, const QString &input, const QString &output, const QString &status,
                      uint32_t exitCode) override {
        RunRecord r;
        r.input = input;
        r.output = output;
        r.statusText = status;
        const QStringList &lines = m_log.lines();
        QStringList reason;
        if (exitCode != 0) {
            for (int i = m_logLinesSeen; i < lines.size(); ++i) {
                if (!lines.at(i).trimmed().isEmpty())
                    reason << lines.at(i).trimmed();
            }
        }
        m_logLinesSeen = int(lines.size());
        r.reason = reason.join(QLatin1Char('\n'));
        if (exitCode == BatchDriver::RefusedExitCode)
            r.status = QStringLiteral("refused");
        else if (status == appStrings.Main.Aborted)
            r.status = QStringLiteral("aborted");
        else if (exitCode != 0)
            r.status = QStringLiteral("failed");
        else if (status == appStrings.Main.Skipped)
            r.status = QStringLiteral("skipped");
        else
            r.status = m_dryRunOut ? QStringLiteral("planned") : QStringLiteral("converted");
        if (m_clocks.contains(row))
            r.seconds = double(m_clocks.value(row).elapsed()) / 1000.0;
        if (r.status == QLatin1String("converted") && QFileInfo(output).isFile()) {
            r.outputBytes = QFileInfo(output).size();
            r.outputSeconds = outputAudioSeconds(output);
        }
        m_report.add(r);
        if (m_dryRunOut) {
            // The plan is the output of a dry run; the reasons of refusals stay on standard error too.
            QTextStream &out = *m_dryRunOut;
            if (r.status == QLatin1String("planned"))
                out << printableText(input) << " -> " << printableText(output) << "\n";
            else if (r.status == QLatin1String("skipped"))
                out << printableText(input) << " -> " << printableText(output) << " (skipped: it exists)\n";
            else
                out << printableText(input) << ": " << r.status << ": "
                    << printableText(QString(r.reason).replace(QLatin1Char('\n'), QLatin1String("; ")))
                    << "\n";
            out.flush();
            return;
        }
        ConsoleBatchObserver::fileFinished(row, input, output, status, exitCode);
    }

    RunReport &report() { return m_report; }

private:
    const ErrorLog &m_log;
    QTextStream *m_dryRunOut;
    RunReport m_report;
    QHash<int, QElapsedTimer> m_clocks;
    int m_logLinesSeen = 0;
};

// Writes the report when one was asked for; false (with the reason on standard error) when it failed.
bool saveReport(const CommandLineExtras &run, RunReport &report, const RunParamsReport &named,
                QTextStream &err) {
    if (run.reportFile.isEmpty())
        return true;
    // Files named on the command line that could not be listed are part of the record too.
    for (const QString &e : named.fileErrors) {
        RunRecord r;
        r.status = QStringLiteral("unusable");
        r.reason = e;
        report.add(r);
    }
    QString error;
    if (report.save(run.reportFile, &error))
        return true;
    err << "sondrik: " << printableText(error) << "\n";
    return false;
}

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) {
    g_interrupted = 1;
}

} // namespace

bool argumentsAskForAutoConvert(const QStringList &arguments) {
    return runParamsOf(arguments).autoConvert;
}

bool argumentsAskForSilentRun(const QStringList &arguments) {
    const RunParams run = runParamsOf(arguments);
    return run.autoConvert && run.autoClose && run.silent >= 1;
}

int runHeadless(const QString &appDir, const QStringList &arguments) {
    // A reader of standard error that went away ("| head -1") must not kill the batch mid-file: the
    // writes fail and the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
    QTextStream err(stderr);
    FileListModel list;
    StartUpState state;
    AppParams params;
    runStartUp(appDir, arguments, params, list, state);
    // Nobody is there to close a window: the run always ends by itself.
    params.runParams.autoConvert = true;
    params.runParams.autoClose = true;

    const RunParamsReport &named = state.commandLine;
    for (const QString &e : named.switchErrors + named.fileErrors)
        err << "sondrik: " << printableText(e) << "\n";
    // A switch that did not take would convert with other settings or tools than asked for.
    if (!named.switchErrors.isEmpty()) {
        err << "sondrik: nothing converted; correct the switches above (see sondrik --help)\n";
        return HeadlessExit::NotStarted;
    }
    if (list.getCheckedCount(true) == 0) {
        if (!named.fileErrors.isEmpty()) {
            RunReport report;
            saveReport(state.extras, report, named, err);
            return HeadlessExit::Failed;
        }
        err << "sondrik: no input files to convert (see sondrik --help)\n";
        return HeadlessExit::NotStarted;
    }

    ErrorLog log;
    const CommandLineExtras run = state.extras;
    QTextStream out(stdout);
    RecordingObserver observer(log, err, isatty(fileno(stderr)) != 0 && !run.dryRun,
                               run.dryRun ? &out : nullptr);
    BatchDriver driver(params, list, log, observer);
    setUpBatchDriver(driver, state);
    // No windows to repaint between probes.
    driver.setProbePauseMs(0);

    // Ctrl+C stops the batch the way the Abort button does: FFmpeg is stopped, its unfinished output removed.
    g_interrupted = 0;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // A closed terminal stops the run the same way, so the file being converted is cleaned up; so
    // does Ctrl+\, which would otherwise leave a core dump and the temporaries behind.
    std::signal(SIGHUP, onInterrupt);
    std::signal(SIGQUIT, onInterrupt);
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, [&driver] {
        if (g_interrupted) {
            g_interrupted = 0;
            driver.requestAbort();
        }
    });
    interruptPoll.start(100);

    int status = HeadlessExit::NotStarted;
    QObject::connect(&driver, &BatchDriver::finished, [&](BatchDriver::Outcome outcome) {
        interruptPoll.stop();
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        if (!run.dryRun) // a dry run ends nothing and powers nothing off
            carryOutAfterBatch(driver.lastResult(), driver.appParams().runParams,
                               driver.outputOptions().afterConversion, observer);
        if (outcome == BatchDriver::Outcome::Aborted) {
            err << "sondrik: aborted\n";
        } else if (outcome == BatchDriver::Outcome::Finished && run.dryRun) {
            err << QStringLiteral(
                       "sondrik: dry run: %1 would be converted, %2 refused, %3 skipped; nothing was "
                       "converted or created")
                       .arg(driver.plannedCount())
                       .arg(driver.errorCount())
                       .arg(driver.skippedCount());
            if (!named.fileErrors.isEmpty())
                err << QStringLiteral(", %1 named on the command line could not be used")
                           .arg(named.fileErrors.size());
            err << "\n";
        } else if (outcome == BatchDriver::Outcome::Finished) {
            err << QStringLiteral("sondrik: ")
                << batchSummaryText(driver.convertedCount(), driver.errorCount(), driver.skippedCount());
            if (!named.fileErrors.isEmpty())
                err << QStringLiteral(", %1 named on the command line could not be used")
                           .arg(named.fileErrors.size());
            err << "\n";
        }
        status = batchExitStatus(outcome, driver.errorCount(), !named.fileErrors.isEmpty());
        if (outcome != BatchDriver::Outcome::NotStarted && !saveReport(run, observer.report(), named, err) &&
            status == HeadlessExit::Converted)
            status = HeadlessExit::Failed;
        QCoreApplication::exit(status);
    });
    driver.start();
    QCoreApplication::exec();
    return status;
}
