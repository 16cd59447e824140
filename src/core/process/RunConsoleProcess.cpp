#include "process/RunConsoleProcess.h"

#include "process/ConsoleProcess.h"
#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

TChildProcessInfo ChildProcessInfo;

namespace {
ConsoleOutputMonitor &outputMonitor() {
    static ConsoleOutputMonitor monitor;
    return monitor;
}
} // namespace

ConsoleProcessError::ConsoleProcessError(const QString &program_, const QString &systemText_)
    : std::runtime_error((program_ + QStringLiteral(": ") + systemText_).toStdString()), program(program_),
      systemText(systemText_) {}

QString ConsoleProcessError::message() const {
    return program + QStringLiteral(": ") + systemText;
}

void SetConsoleOutputMonitor(ConsoleOutputMonitor monitor) {
    outputMonitor() = std::move(monitor);
}

QString ConsoleWorkingDir() {
    const QString dir = GetAppDir();
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

uint32_t RunConsoleProcess(const QString &exePath, const QStringList &args, QStringList *lines) {
    ChildProcessInfo = {};
    auto child = std::make_unique<ConsoleProcess>();
    ConsoleProcess *proc = child.get();
    QEventLoop loop;
    QObject::connect(proc, &ConsoleProcess::lineReady, proc, [proc, lines](const ConsoleLine &line) {
        if (lines)
            AddConsoleLine(*lines, line);
        // Copy: the monitor may replace itself while it runs.
        const ConsoleOutputMonitor monitor = outputMonitor();
        if (monitor)
            monitor(proc->processId(), line.text);
    });
    QObject::connect(proc, &ConsoleProcess::finished, &loop, &QEventLoop::quit);

    if (!proc->start(exePath, args, ConsoleWorkingDir())) {
        ChildProcessInfo = {};
        throw ConsoleProcessError(exePath, proc->errorString());
    }
    ChildProcessInfo = {proc, proc->processId()};
    if (!proc->isFinished())
        loop.exec();
    ChildProcessInfo = {};

    const uint32_t exitCode = proc->exitCode();
    if (proc->isRunning()) {
        // It closed its output but goes on: leave it to end by itself and be reaped then.
        child.release()->deleteWhenEnded();
    }
    return exitCode;
}

bool WriteToConsoleProcess(const QString &text) {
    if (!ChildProcessInfo.process || !ChildProcessInfo.process->isInputOpen())
        return false;
    return ChildProcessInfo.process->write(text.toLocal8Bit());
}
