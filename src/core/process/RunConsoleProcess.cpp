#include "process/RunConsoleProcess.h"

#include "process/ConsoleProcess.h"
#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

ChildProcessInfo g_childProcessInfo;

namespace {
ConsoleOutputMonitor &outputMonitor() {
    static ConsoleOutputMonitor monitor;
    return monitor;
}
} // namespace

ConsoleProcessError::ConsoleProcessError(const QString &program_, const QString &systemText_)
    : std::runtime_error((program_ + QStringLiteral(": ") + systemText_).toStdString()), m_program(program_),
      m_systemText(systemText_) {}

QString ConsoleProcessError::message() const {
    return m_program + QStringLiteral(": ") + m_systemText;
}

void setConsoleOutputMonitor(ConsoleOutputMonitor monitor) {
    outputMonitor() = std::move(monitor);
}

QString consoleWorkingDir() {
    const QString dir = getAppDir();
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

uint32_t runConsoleProcess(const QString &exePath, const QStringList &args, QStringList *lines) {
    g_childProcessInfo = {};
    auto child = std::make_unique<ConsoleProcess>();
    ConsoleProcess *proc = child.get();
    QEventLoop loop;
    QObject::connect(proc, &ConsoleProcess::lineReady, proc, [proc, lines](const ConsoleLine &line) {
        if (lines)
            addConsoleLine(*lines, line);
        // Copy: the monitor may replace itself while it runs.
        const ConsoleOutputMonitor monitor = outputMonitor();
        if (monitor)
            monitor(proc->processId(), line.text);
    });
    QObject::connect(proc, &ConsoleProcess::finished, &loop, &QEventLoop::quit);

    if (!proc->start(exePath, args, consoleWorkingDir())) {
        g_childProcessInfo = {};
        throw ConsoleProcessError(exePath, proc->errorString());
    }
    g_childProcessInfo = {proc, proc->processId()};
    if (!proc->isFinished())
        loop.exec();
    g_childProcessInfo = {};

    const uint32_t exitCode = proc->exitCode();
    if (proc->isRunning()) {
        // It closed its output but goes on: leave it to end by itself and be reaped then.
        child.release()->deleteWhenEnded();
    }
    return exitCode;
}

bool writeToConsoleProcess(const QString &text) {
    if (!g_childProcessInfo.process || !g_childProcessInfo.process->isInputOpen())
        return false;
    return g_childProcessInfo.process->write(text.toLocal8Bit());
}
