/*
 * Runs a ConsoleProcess to its end while the caller waits in a local QEventLoop. Lines are
 * collected as they arrive, and finished quits the loop. The exit code is read afterwards. A child
 * that outlives its output is released from the unique_ptr and left to delete itself once it has
 * ended.
 */
#include "process/RunConsoleProcess.h"

#include <QEventLoop>

#include <memory>

ConsoleProcessError::ConsoleProcessError(const QString &program_, const QString &systemText_)
    : std::runtime_error((program_ + QStringLiteral(": ") + systemText_).toStdString()), m_program(program_),
      m_systemText(systemText_) {}

QString ConsoleProcessError::message() const {
    return m_program + QStringLiteral(": ") + m_systemText;
}

uint32_t runConsoleProcess(const QString &exePath, const QStringList &args, QStringList *lines) {
    auto child = std::make_unique<ConsoleProcess>();
    ConsoleProcess *proc = child.get();
    QEventLoop loop;
    QObject::connect(proc, &ConsoleProcess::lineReady, proc, [lines](const ConsoleLine &line) {
        if (lines)
            addConsoleLine(*lines, line);
    });
    QObject::connect(proc, &ConsoleProcess::finished, &loop, &QEventLoop::quit);

    if (!proc->start(exePath, args, consoleWorkingDir()))
        throw ConsoleProcessError(exePath, proc->errorString());
    // finished is emitted only once, so if the run has already completed, exec() would wait for a
    // quit that never comes.
    if (!proc->isFinished())
        loop.exec();

    const uint32_t exitCode = proc->exitCode();
    // Releasing ownership keeps the destructor from killing and reaping a child that is still
    // running; deleteWhenEnded frees the object later.
    if (proc->isRunning()) {
        // It closed its output but goes on: leave it to end by itself and be reaped then.
        child.release()->deleteWhenEnded();
    }
    return exitCode;
}
