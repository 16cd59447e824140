/*
 * Checks the system helpers: conversion of command text to console bytes (UTF-8 here, as the
 * expected bytes show), lookup of a process's executable and children by pid, and the routing of
 * power-off requests through a replaceable service. RecordingPowerOff is put in place with
 * ScopedPowerOffService. It counts the calls it gets and returns a settable answer, so
 * shutdownWindows can be checked for both outcomes without powering anything off.
 */
#include "util/SystemServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Counts powerOff() calls and answers with m_answer, so the caller sees either success or refusal.
class RecordingPowerOff : public PowerOffService {
public:
    bool powerOff() override {
        ++m_calls;
        return m_answer;
    }
    int m_calls = 0;
    bool m_answer = true;
};

} // namespace

TEST(SystemServices, ConsoleEncoding) {
    EXPECT_EQ(strToOem(QStringLiteral("ffmpeg -i \"a b.m4a\"")), QByteArray("ffmpeg -i \"a b.m4a\""));
    // The literal is split because "\x9Fe" would be read as a single hex escape, which would
    // swallow the 'e'.
    EXPECT_EQ(strToOem(QStringLiteral("Grüße")), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                            "e"));
    EXPECT_EQ(strToOem(QString()), QByteArray());
}

TEST(SystemServices, ProcessTable) {
    EXPECT_EQ(getProcessExePath(getpid()),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    // Pid 0 and negative pids give an empty path rather than an error.
    EXPECT_EQ(getProcessExePath(0), QString());
    EXPECT_EQ(getProcessExePath(-1), QString());
    EXPECT_EQ(getProcessExePath(0x7FFFFFF0), QString()); // beyond any pid the kernel hands out

    const QString sleepExe = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleepExe.isEmpty());
    QProcess child;
    // "sleep 30" keeps the child alive while the process table is read; it is killed at the end.
    child.start(sleepExe, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const QList<qint64> children = childProcessIds(getpid());
    EXPECT_TRUE(children.contains(child.processId()));
    EXPECT_FALSE(children.contains(getpid()));
    EXPECT_EQ(getProcessExePath(child.processId()), QFileInfo(sleepExe).canonicalFilePath());
    // A pid is never reported among its own children.
    EXPECT_FALSE(childProcessIds(child.processId()).contains(child.processId()));
    child.kill();
    child.waitForFinished();
}

TEST(SystemServices, PowerOffGoesToTheInstalledService) {
    PowerOffService *before = &powerOffService();
    RecordingPowerOff recorder;
    {
        // The guard puts the recorder in place for this scope only, and the previous service comes
        // back when the guard goes out of scope.
        ScopedPowerOffService guard(&recorder);
        EXPECT_EQ(&powerOffService(), &recorder);
        EXPECT_TRUE(shutdownWindows());
        recorder.m_answer = false; // refused, for example by the system's policy
        EXPECT_FALSE(shutdownWindows());
    }
    // Both requests reached the recorder, including the refused one, and nothing else was tried
    // after the refusal.
    EXPECT_EQ(recorder.m_calls, 2);
    EXPECT_EQ(&powerOffService(), before);
    EXPECT_EQ(dynamic_cast<SystemdPowerOffService *>(before),
              nullptr); // the tests' own guard, never the real one
}
