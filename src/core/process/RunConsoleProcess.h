#pragma once
// The blocking form of a console child, for the probes that still wait for their answer. The caller
// waits in a local event loop, so windows stay live while the child runs.

#include "process/ConsoleProcess.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// The only failure the runner raises: the program could not be started. The text is the system's.
// It reaches the command that started the run, which shows it (Qt does not let exceptions travel
// through its event loop, so that command catches it).
class ConsoleProcessError : public std::runtime_error {
public:
    ConsoleProcessError(const QString &program, const QString &systemText);
    QString m_program;
    QString m_systemText;
    QString message() const; // "<program>: <system text>"
};

// Runs exePath with args (never through a shell) in the program's directory, adds every completed
// line to `lines` when given (progress rewrites replace the last entry), and returns the exit code
// once the child has ended and been reaped. A child still running 5 seconds after it closed its
// output gives ConsoleProcess::StillActiveExitCode (259); it is left to finish on its own with its
// input closed. Throws ConsoleProcessError when nothing could be started.
uint32_t runConsoleProcess(const QString &exePath, const QStringList &args, QStringList *lines = nullptr);
