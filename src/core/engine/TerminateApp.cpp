/*
 * Force-ends child processes of this program that run a given executable, working through Linux's
 * /proc. TerminateApp resolves a bare name against the current directory, cleans the path and adds
 * its symlink-resolved form. It then walks the numeric /proc entries and keeps each process whose
 * parent is this process and whose /proc/PID/exe matches one of those paths. Each such process
 * gets SIGKILL, through a pid file descriptor where the kernel provides one. ForcedAbortStep first
 * asks the console process to quit with "q", then kills whatever is left.
 */
#include "engine/TerminateApp.h"

#include "engine/RunConsoleProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Parent pid from /proc/PID/stat; the command name in parentheses may itself hold ") ".
qint64 parentPid(const QString &pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The last ')' ends the command name, so a name like "a) b" cannot shift the fields. After it
    // and its space, field 0 is the state and field 1 the parent pid: "12 (a) b) S 7 ..." gives 7.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return -1;
    bool ok = false;
    const qint64 ppid = fields.at(1).toLongLong(&ok);
    return ok ? ppid : -1;
}

QString processExePath(const QString &pid) {
    const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit();
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    // A target that fills the whole 4096-byte buffer may have been cut short, so it counts as
    // unreadable, as does a failed read.
    if (n <= 0 || n >= target.size())
        return {};
    return QString::fromLocal8Bit(target.constData(), n);
}

bool isOurChildRunning(const QString &pid, const QStringList &paths) {
    // Only direct children of this process qualify; grandchildren are never matched.
    if (parentPid(pid) != ::getpid())
        return false;
    const QString exe = processExePath(pid);
    if (exe.isEmpty())
        return false;
    for (const QString &path : paths) {
        if (exe.compare(path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Kills through a pid file descriptor when the kernel has them, re-checking after it is open, so a
// recycled process id can never hit another program.
bool killChild(const QString &pid, const QStringList &paths) {
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid.toLongLong()), 0);
    if (fd >= 0) {
        bool killed = false;
        if (isOurChildRunning(pid, paths))
            killed = ::syscall(SYS_pidfd_send_signal, static_cast<int>(fd), SIGKILL, nullptr, 0) == 0;
        ::close(static_cast<int>(fd));
        return killed;
    }
    // Any failure other than missing pidfd support, such as the process having already ended,
    // gives up rather than falling back to a kill by number.
    if (errno != ENOSYS)
        return false;
#endif
    return ::kill(static_cast<pid_t>(pid.toLongLong()), SIGKILL) == 0;
}

}  // namespace

bool TerminateApp(const QString &appPath) {
    if (appPath.isEmpty())
        return false;
    QString path = appPath;
    if (!path.contains(QLatin1Char('/')))
        path = QDir::current().absoluteFilePath(path);
    path = QDir::cleanPath(path);
    QStringList paths{path};
    // The kernel reports the resolved file, so a path through a symbolic link is compared that way too.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != path)
        paths << canonical;

    bool any = false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric || !isOurChildRunning(pid, paths))
            continue;
        if (killChild(pid, paths))
            any = true;
    }
    return any;
}

void ForcedAbortStep(const QString &ffmpegPath) {
    // Only when the "q" was written does a local event loop run for 500 ms, so that the process
    // can end by itself before the kill.
    if (WriteToConsoleProcess(QStringLiteral("q"))) {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    TerminateApp(ffmpegPath);
}
