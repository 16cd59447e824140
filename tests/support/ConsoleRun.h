#pragma once
// Running one console child to its end from a test, the way an owner steps on its signals.

#include "process/ConsoleProcess.h"

#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <functional>

namespace testsupport {

using LineListener = std::function<void(ConsoleProcess &process, const ConsoleLine &line)>;

// Runs `program` in the program's directory until it has ended. Each line is added to `lines` (when
// given), then handed to `onLine`. The exit code; when the program could not be started, `started`
// is false and `error` holds ConsoleProcess::startError().
struct ConsoleRun {
    uint32_t exitCode = 0;
    bool started = false;
    QString error;
};

inline ConsoleRun runToEnd(const QString &program, const QStringList &args, QStringList *lines = nullptr,
                           const LineListener &onLine = {}) {
    ConsoleRun run;
    ConsoleProcess process;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&process, &ConsoleProcess::lineReady, &process, [&](const ConsoleLine &line) {
        if (lines)
            addConsoleLine(*lines, line);
        if (onLine)
            onLine(process, line);
    });
    QObject::connect(&process, &ConsoleProcess::finished, &loop, [&](uint32_t code) {
        run.exitCode = code;
        ended = true;
        loop.quit();
    });
    run.started = process.start(program, args, consoleWorkingDir());
    if (!run.started) {
        run.error = process.startError();
        return run;
    }
    // A fault fails the test instead of hanging it.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    if (!ended)
        loop.exec();
    return run;
}

// Programs that cannot be started, each with the system's reason: a name that does not exist and a
// plain file that is not executable, made in `dir`. Empty when the file could not be written.
struct UnstartableProgram {
    QString path;
    int err;
};
inline QList<UnstartableProgram> unstartablePrograms(const QTemporaryDir &dir) {
    const QString notExecutable = dir.filePath(QStringLiteral("plain file"));
    QFile file(notExecutable);
    if (!file.open(QIODevice::WriteOnly) || file.write("text") != 4)
        return {};
    return {{dir.filePath(QStringLiteral("no such ffmpeg")), ENOENT}, {notExecutable, EACCES}};
}

} // namespace testsupport
