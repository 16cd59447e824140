#include "process/TerminateApp.h"

#include "util/SystemServices.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool runsOneOf(qint64 pid, const QStringList &paths) {
    const QString exe = getProcessExePath(pid);
    if (exe.isEmpty())
        return false;
    for (const QString &path : paths) {
        if (exe.compare(path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Kills through a pid file descriptor when the kernel has them, checking again once it is open, so a
// recycled process id can never hit another program.
bool killChild(qint64 pid, const QStringList &paths) {
#if defined(SYS_pidfd_open) && defined(SYS_pidfd_send_signal)
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd >= 0) {
        bool killed = false;
        if (childProcessIds(::getpid()).contains(pid) && runsOneOf(pid, paths))
            killed = ::syscall(SYS_pidfd_send_signal, static_cast<int>(fd), SIGKILL, nullptr, 0) == 0;
        ::close(static_cast<int>(fd));
        return killed;
    }
    if (errno != ENOSYS)
        return false;
#endif
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

} // namespace

bool terminateApp(const QString &appPath) {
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
    const QList<qint64> children = childProcessIds(::getpid());
    for (const qint64 pid : children) {
        if (runsOneOf(pid, paths) && killChild(pid, paths))
            any = true;
    }
    return any;
}
