/*
 * Reads process details from Linux's /proc and powers off through a replaceable PowerOffService. A
 * file-level pointer selects an installed service, and while it is null a function-local
 * SystemdPowerOffService is used. setPowerOffService and the scoped guard only swap that pointer,
 * and shutdownWindows asks whichever service is current.
 */
#include "util/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

#include <vector>

QByteArray strToOem(const QString &text) {
    return text.toLocal8Bit();
}

QString getProcessExePath(qint64 pid) {
    if (pid <= 0)
        return {};
    // readlink() writes no terminating zero and returns at most the buffer size. A result that
    // fills the buffer may be cut short, so the buffer is doubled (4096, 8192, …) until the path
    // fits with room to spare.
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink(link.constData(), buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (size_t(n) < buffer.size())
            return QFile::decodeName(QByteArray(buffer.data(), n));
        buffer.resize(buffer.size() * 2); // cut off: try again with room to spare
    }
}

QList<qint64> childProcessIds(qint64 pid) {
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        // Only numeric entries of /proc are processes; "self" and the rest are skipped.
        const qint64 child = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
        bool ok = false;
        // After the ')' the fields are state and then parent id, so fields.at(1) is the parent.
        if (fields.size() >= 2 && fields.at(1).toLongLong(&ok) == pid && ok)
            children.append(child);
    }
    return children;
}

bool SystemdPowerOffService::powerOff() {
    QProcess process;
    process.start(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
    // systemctl gets up to 60 seconds; failing to start or to finish in time counts as failure.
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

PowerOffService *installedService = nullptr;

PowerOffService &realService() {
    static SystemdPowerOffService service;
    return service;
}

} // namespace

PowerOffService &powerOffService() {
    return installedService ? *installedService : realService();
}

PowerOffService *setPowerOffService(PowerOffService *service) {
    PowerOffService *previous = &powerOffService();
    // Installing the real service stores nullptr. Because `previous` is never null, a guard that
    // hands back the real service restores the default state.
    installedService = service == &realService() ? nullptr : service;
    return previous;
}

bool shutdownWindows() {
    return powerOffService().powerOff();
}
