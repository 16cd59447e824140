// A child and what it starts: a hard stop ends them all, and a child that ended while something it
// started still holds the output open does not keep its run waiting.

#include "process/ConsoleProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

bool waitFor(const bool &flag, int limitMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!flag && t.elapsed() < limitMs) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return flag;
}

// Ended: no such process, or a zombie nobody has reaped yet (it runs nothing any more).
bool ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

bool endsSoon(qint64 pid) {
    for (int i = 0; i < 200; ++i) {
        if (ended(pid))
            return true;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

struct WatchedChild {
    ConsoleProcess proc;
    QStringList lines;
    std::vector<uint32_t> codes;
    bool finished = false;
    WatchedChild() {
        QObject::connect(&proc, &ConsoleProcess::lineReady, &proc, [this](const ConsoleLine &l) {
            if (!l.text.isEmpty())
                lines << l.text;
        });
        QObject::connect(&proc, &ConsoleProcess::finished, &proc, [this](uint32_t code) {
            codes.push_back(code);
            finished = true;
        });
    }
    // The first line the shell prints: the process id of what it started.
    qint64 grandchild() {
        for (int i = 0; i < 500 && lines.isEmpty(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return lines.isEmpty() ? 0 : lines.first().toLongLong();
    }
};

} // namespace

TEST(ConsoleProcessGroup, KillEndsTheChildAndWhatItStarted) {
    WatchedChild run;
    ASSERT_TRUE(run.proc.start(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!; wait")},
                               QCoreApplication::applicationDirPath()));
    const qint64 grandchild = run.grandchild();
    ASSERT_GT(grandchild, 0);
    run.proc.kill();
    ASSERT_TRUE(waitFor(run.finished));
    EXPECT_EQ(run.codes, std::vector<uint32_t>{128u + SIGKILL});
    EXPECT_TRUE(endsSoon(grandchild));
}

TEST(ConsoleProcessGroup, EndedChildIsNotKeptWaitingByWhatItLeftRunning) {
    WatchedChild run;
    run.proc.setExitWaitMs(200);
    // The shell ends at once with 3; the sleep it leaves behind keeps the output open.
    ASSERT_TRUE(run.proc.start(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!; exit 3")},
                               QCoreApplication::applicationDirPath()));
    const qint64 grandchild = run.grandchild();
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(waitFor(run.finished));
    EXPECT_EQ(run.codes, std::vector<uint32_t>{3u});
    ::kill(pid_t(grandchild), SIGKILL);
}
