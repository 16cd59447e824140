#pragma once
// One console child with its merged output read as lines and its standard input kept open for
// keystrokes. It holds no global state, so several can run side by side; each owner (a conversion
// job, the preview player, a probe) holds its own and steps on its signals.

#include "process/ConsoleLineSplitter.h"

#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>

class ConsoleProcess : public QObject {
    Q_OBJECT
public:
    // Reported instead of an exit code when the child still runs after its output has closed.
    static constexpr uint32_t StillActiveExitCode = 259;
    static constexpr int DefaultExitWaitMs = 5000;

    explicit ConsoleProcess(QObject *parent = nullptr);
    // A child that is still running when its owner goes away is killed and reaped.
    ~ConsoleProcess() override;

    // Starts the program with an argument list (no shell). False when it could not be started;
    // errorString() then holds the system's text.
    bool start(const QString &program, const QStringList &args, const QString &workingDir);

    // Writes bytes to the child's standard input; true when all of them reached the pipe.
    bool write(const QByteArray &bytes);
    bool isInputOpen() const;
    void closeInput();

    bool isRunning() const;
    // Ends the child and anything it started (its process group) at once with SIGKILL; its output
    // then closes and the run completes as usual.
    void kill();
    bool isFinished() const { return m_finished; }
    // The child's process id from its start on, also after it has ended.
    qint64 processId() const;
    QString errorString() const { return m_errorString; }
    // "<program>: <system text>" after a start that failed, as the user is told.
    QString startError() const { return m_program + QStringLiteral(": ") + m_errorString; }
    uint32_t exitCode() const { return m_exitCode; }

    // For an owner that stops waiting (after StillActiveExitCode): the object deletes itself once the
    // child has really ended and been reaped, and hands on nothing more.
    void deleteWhenEnded();

    // How long a child may keep running after it closed its output before it is given up on.
    void setExitWaitMs(int ms) { m_exitWaitMs = ms; }

    // The exit code as the system reports it, kept unsigned; a child ended by a signal gives
    // 128 + the signal number, as shells report it.
    static uint32_t toExitCode(int code, QProcess::ExitStatus status);

Q_SIGNALS:
    // Every completed line in output order, the leftover at the end included (flagged final).
    void lineReady(const ConsoleLine &line);
    // Once, after the last line: the child's exit code, or StillActiveExitCode when it outlived
    // its output by more than the exit wait. A child that ended while something it started still
    // holds the output open finishes with its own code after the exit wait.
    void finished(uint32_t exitCode);

private:
    void readOutput();
    void onOutputClosed();
    void onProcessFinished(int code, QProcess::ExitStatus status);
    void complete(uint32_t exitCode);
    void closeOutput();

    QProcess m_process;
    QString m_program;
    // Our own pipe for the merged output, so its end of file is seen as soon as the child (and
    // anything it started) has closed it; QProcess only reports that when the child dies.
    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    ConsoleLineSplitter m_splitter;
    QTimer m_exitWait;
    int m_exitWaitMs = DefaultExitWaitMs;
    QString m_errorString;
    qint64 m_processId = 0;
    uint32_t m_exitCode = 0;
    uint32_t m_processExitCode = 0;
    bool m_processEnded = false;
    bool m_outputClosed = false;
    bool m_finished = false;
    bool m_inputOpen = false;
    // A listener may run a nested event loop while it handles a line; reading must not re-enter.
    bool m_delivering = false;
};

// The directory children run in: the program's own directory, or "/" when that is unknown.
QString consoleWorkingDir();
