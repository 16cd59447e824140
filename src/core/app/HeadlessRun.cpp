#include "app/HeadlessRun.h"

#include "app/AfterBatchActions.h"
#include "app/ConsoleBatchObserver.h"
#include "app/RunParams.h"
#include "app/StartUp.h"
#include "engine/BatchDriver.h"
#include "engine/ErrorLog.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "util/TextUtils.h"

#include <QCoreApplication>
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
    runStartUp(appDir, arguments, list, state);
    // Nobody is there to close a window: the run always ends by itself.
    g_appParams.runParams.autoConvert = true;
    g_appParams.runParams.autoClose = true;

    const RunParamsReport &named = state.commandLine;
    for (const QString &e : named.switchErrors + named.fileErrors)
        err << "sondrik: " << printableText(e) << "\n";
    // A switch that did not take would convert with other settings or tools than asked for.
    if (!named.switchErrors.isEmpty()) {
        err << "sondrik: nothing converted; correct the switches above (see sondrik --help)\n";
        return HeadlessExit::NotStarted;
    }
    if (list.getCheckedCount(true) == 0) {
        if (!named.fileErrors.isEmpty())
            return HeadlessExit::Failed;
        err << "sondrik: no input files to convert (see sondrik --help)\n";
        return HeadlessExit::NotStarted;
    }

    ErrorLog log;
    ConsoleBatchObserver observer(log, err, isatty(fileno(stderr)) != 0);
    BatchDriver driver(g_appParams, list, log, observer);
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
        carryOutAfterBatch(driver.lastResult(), driver.appParams().runParams,
                           driver.outputOptions().afterConversion, observer);
        if (outcome == BatchDriver::Outcome::Aborted) {
            err << "sondrik: aborted\n";
        } else if (outcome == BatchDriver::Outcome::Finished) {
            err << QStringLiteral("sondrik: ")
                << batchSummaryText(driver.convertedCount(), driver.errorCount(), driver.skippedCount());
            if (!named.fileErrors.isEmpty())
                err << QStringLiteral(", %1 named on the command line could not be used")
                           .arg(named.fileErrors.size());
            err << "\n";
        }
        status = batchExitStatus(outcome, driver.errorCount(), !named.fileErrors.isEmpty());
        QCoreApplication::exit(status);
    });
    driver.start();
    QCoreApplication::exec();
    return status;
}
