#include "process/ConsoleProcess.h"

#include "util/FileUtils.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

QString consoleWorkingDir() {
    const QString dir = getAppDir();
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

ConsoleProcess::ConsoleProcess(QObject *parent) : QObject(parent) {
    // Output goes to our pipe (set up in the child below); QProcess keeps standard input and the
    // child's lifetime.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_exitWait.setSingleShot(true);
    connect(&m_process, &QProcess::finished, this, &ConsoleProcess::onProcessFinished);
    connect(&m_exitWait, &QTimer::timeout, this,
            [this] { complete(m_processEnded ? m_processExitCode : StillActiveExitCode); });
}

ConsoleProcess::~ConsoleProcess() {
    m_process.disconnect(this);
    closeOutput();
    if (m_process.state() != QProcess::NotRunning) {
        kill();
        m_process.waitForFinished(-1);
    }
}

bool ConsoleProcess::start(const QString &program, const QStringList &args, const QString &workingDir) {
    m_errorString.clear();
    m_program = program;
    if (program.isEmpty()) {
        m_errorString = QStringLiteral("No program given");
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    const int writeFd = fds[1];
    // Standard output and error share one pipe, so both streams arrive interleaved as written.
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([writeFd, parent] {
        ::dup2(writeFd, STDOUT_FILENO);
        ::dup2(writeFd, STDERR_FILENO);
        // Its own process group, so a hard stop reaches whatever it started as well; and it must not
        // outlive us, even when we are killed outright: no orphan FFmpeg writing on.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    m_process.setWorkingDirectory(workingDir);
    m_process.start(program, args, QIODevice::ReadWrite);
    const bool started = m_process.waitForStarted(-1);
    // The child holds its own copy now; ours must go, or the end of its output is never seen.
    ::close(writeFd);
    if (!started) {
        ::close(fds[0]);
        m_errorString = m_process.errorString();
        return false;
    }
    m_readFd = fds[0];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleProcess::readOutput);
    m_processId = m_process.processId();
    m_inputOpen = true;
    return true;
}

bool ConsoleProcess::write(const QByteArray &bytes) {
    if (!isInputOpen())
        return false;
    if (m_process.write(bytes) != bytes.size())
        return false;
    // Push the bytes into the pipe now, so a stop key is sent even when the caller kills the child
    // right after.
    if (m_process.bytesToWrite() > 0)
        m_process.waitForBytesWritten(1000);
    return m_process.bytesToWrite() == 0;
}

bool ConsoleProcess::isInputOpen() const {
    return m_inputOpen && m_process.state() == QProcess::Running;
}

void ConsoleProcess::closeInput() {
    if (m_inputOpen)
        m_process.closeWriteChannel();
    m_inputOpen = false;
}

void ConsoleProcess::deleteWhenEnded() {
    disconnect(this, &ConsoleProcess::lineReady, nullptr, nullptr);
    disconnect(this, &ConsoleProcess::finished, nullptr, nullptr);
    setParent(nullptr);
    if (m_process.state() == QProcess::NotRunning)
        deleteLater();
    else
        connect(&m_process, &QProcess::finished, this, &QObject::deleteLater);
}

bool ConsoleProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

void ConsoleProcess::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The group is the child's own (set at its start) and it is still running, so this id cannot
    // have been handed to anyone else.
    if (m_processId > 0)
        ::kill(-static_cast<pid_t>(m_processId), SIGKILL);
    m_process.kill();
}

qint64 ConsoleProcess::processId() const {
    return m_processId;
}

uint32_t ConsoleProcess::toExitCode(int code, QProcess::ExitStatus status) {
    if (status == QProcess::CrashExit)
        return 128u + static_cast<uint32_t>(code);
    return static_cast<uint32_t>(code);
}

void ConsoleProcess::readOutput() {
    if (m_delivering || m_readFd < 0)
        return;
    // One piece per wake-up: a chatty child must not starve the event loop.
    char piece[ConsoleLineSplitter::MaxLineBytes];
    ssize_t n;
    do {
        n = ::read(m_readFd, piece, sizeof piece);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        closeOutput();
        onOutputClosed();
        return;
    }
    m_delivering = true;
    // Level-triggered: while a listener runs events, the unread rest would wake us again and again.
    m_notifier->setEnabled(false);
    const QList<ConsoleLine> lines = m_splitter.feed(QByteArrayView(piece, n));
    for (const ConsoleLine &line : lines)
        Q_EMIT lineReady(line);
    m_delivering = false;
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void ConsoleProcess::closeOutput() {
    delete m_notifier;
    m_notifier = nullptr;
    if (m_readFd >= 0)
        ::close(m_readFd);
    m_readFd = -1;
}

void ConsoleProcess::onOutputClosed() {
    m_outputClosed = true;
    if (m_processEnded)
        complete(m_processExitCode);
    else
        m_exitWait.start(m_exitWaitMs);
}

void ConsoleProcess::onProcessFinished(int code, QProcess::ExitStatus status) {
    m_processEnded = true;
    m_processExitCode = toExitCode(code, status);
    // The run ends at the end of the output, which may still be pending in the pipe. Something the
    // child started may hold the pipe open after it ended: that is not waited for beyond the exit wait.
    if (m_outputClosed)
        complete(m_processExitCode);
    else
        m_exitWait.start(m_exitWaitMs);
}

void ConsoleProcess::complete(uint32_t exitCode) {
    if (m_finished)
        return;
    m_finished = true;
    m_exitWait.stop();
    m_exitCode = exitCode;
    if (!m_outputClosed)
        closeOutput();
    if (m_process.state() != QProcess::NotRunning)
        closeInput();
    Q_EMIT lineReady(m_splitter.finish());
    Q_EMIT finished(exitCode);
}
