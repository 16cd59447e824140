#pragma once
// The blocking runner every FFmpeg and ffplay call goes through, and the one record of the child it
// is running. The caller waits in a local event loop, so windows stay live (Abort, repaint, tray)
// while the child runs, even when it prints nothing.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>

class ConsoleProcess;

// The child started most recently; all empty while no runner call is active. A runner call started
// from inside another one takes the record over and clears it when it returns.
struct ChildProcessInfo {
    ConsoleProcess *process = nullptr; // set exactly while a runner call has a live child
    qint64 processId = 0;
};
extern ChildProcessInfo g_childProcessInfo;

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

// Listener for every line of every run, together with the child's process id. The progress window
// installs its monitor here; an empty function removes it.
using ConsoleOutputMonitor = std::function<void(qint64 processId, const QString &line)>;
void setConsoleOutputMonitor(ConsoleOutputMonitor monitor);

// Runs exePath with args (never through a shell) in the program's directory, adds every completed
// line to `lines` when given (progress rewrites replace the last entry) and hands it to the monitor,
// and returns the exit code once the child has ended and been reaped. A child still running
// 5 seconds after it closed its output gives ConsoleProcess::StillActiveExitCode (259); it is left
// to finish on its own with its input closed. Throws ConsoleProcessError when nothing could be started.
uint32_t runConsoleProcess(const QString &exePath, const QStringList &args, QStringList *lines = nullptr);

// Sends text (every caller sends "q", the stop key of ffmpeg and ffplay) to the running child's
// standard input without a line end. False, and nothing written, when no child is running.
bool writeToConsoleProcess(const QString &text);

// The directory children run in: the program's own directory, or "/" when that is unknown.
QString consoleWorkingDir();
