/*
 * Checks that terminateApp kills a running child of this process when it is named by the child's
 * program path, and leaves every other process alone. SetUp copies /bin/sleep under a private,
 * mixed-case name with a space, so no process outside the test shares that path. Each child is
 * started through ConsoleProcess. waitFinished then runs events until the child reports its end,
 * and a kill shows as exit code 128 + SIGKILL. The cases cover letter case, a symbolic link, a
 * bare name resolved against the current directory, other paths, and a detached process that is
 * not our child.
 */
#include "process/TerminateApp.h"
#include "process/ConsoleProcess.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// A private copy of a system program, so that only the processes of this test have its path.
QString copyProgram(const QTemporaryDir &dir, const QString &from, const QString &name) {
    // Returns an empty string when the copy fails, which SetUp asserts against; the permissions
    // are then set to owner read, write and execute so the copy can be run.
    const QString to = dir.filePath(name);
    if (!QFile::copy(from, to))
        return {};
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return to;
}

// Waits (events flowing) until the process has finished; its exit code, or -1 on a hang.
int64_t waitFinished(ConsoleProcess &proc) {
    // The check comes first because finished may already have been emitted, and a quit connected
    // afterwards would never arrive; the exit code is widened to int64 so that -1 means a hang and
    // never an exit code.
    if (!proc.isFinished()) {
        QEventLoop loop;
        QObject::connect(&proc, &ConsoleProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return proc.isFinished() ? int64_t(proc.exitCode()) : -1;
}

class TerminateAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_sleeper = copyProgram(m_dir, QStringLiteral("/bin/sleep"), QStringLiteral("Sleep Tool"));
        ASSERT_FALSE(m_sleeper.isEmpty());
    }
    QTemporaryDir m_dir;
    QString m_sleeper;
};

TEST_F(TerminateAppTest, KillsOurChildByPathInAnyLetterCase) {
    const QString link = m_dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(m_sleeper, link));
    // Both letter-case forms of the path and a link to the copy must each match; every pass starts
    // a new child because the previous one was killed.
    for (const QString &path : {m_sleeper.toLower(), m_sleeper.toUpper(), link}) {
        ConsoleProcess proc;
        ASSERT_TRUE(proc.start(m_sleeper, {QStringLiteral("30")}, m_dir.path()));
        EXPECT_TRUE(terminateApp(path)) << path.toStdString();
        EXPECT_EQ(waitFinished(proc), 128 + SIGKILL);
    }
}

TEST_F(TerminateAppTest, BareNameIsTakenFromTheCurrentDirectory) {
    ConsoleProcess proc;
    {
        // terminateApp is called while the guard is active, so the bare lowercase name "sleep
        // tool" is resolved against m_dir, where the copy lives.
        testsupport::CurrentDirGuard cwd(m_dir.path());
        ASSERT_EQ(QDir::current(), QDir(m_dir.path()));
        ASSERT_TRUE(proc.start(m_sleeper, {QStringLiteral("30")}, m_dir.path()));
        EXPECT_TRUE(terminateApp(QStringLiteral("sleep tool")));
    }
    EXPECT_EQ(waitFinished(proc), 128 + SIGKILL);
}

TEST_F(TerminateAppTest, OtherProgramsAndOtherParentsAreLeftAlone) {
    ConsoleProcess proc;
    ASSERT_TRUE(proc.start(m_sleeper, {QStringLiteral("30")}, m_dir.path()));
    // The original /bin/sleep, a different name in the same folder, and an empty path all match
    // none of our children, so the child keeps running.
    EXPECT_FALSE(terminateApp(QStringLiteral("/bin/sleep")));
    EXPECT_FALSE(terminateApp(m_dir.filePath(QStringLiteral("Sleep"))));
    EXPECT_FALSE(terminateApp(QString()));
    EXPECT_TRUE(proc.isRunning());

    // Same program, but not our child: a detached process belongs to init, not to us.
    qint64 detached = 0;
    // The detached copy runs the same path but is not our child; the next call kills only proc,
    // and once proc has ended no match is left, while kill(pid, 0) shows the detached one still
    // alive.
    ASSERT_TRUE(QProcess::startDetached(m_sleeper, {QStringLiteral("30")}, m_dir.path(), &detached));
    EXPECT_TRUE(terminateApp(m_sleeper)); // only the child
    EXPECT_EQ(waitFinished(proc), 128 + SIGKILL);
    EXPECT_FALSE(terminateApp(m_sleeper));
    EXPECT_EQ(::kill(static_cast<pid_t>(detached), 0), 0);
    ::kill(static_cast<pid_t>(detached), SIGKILL);
}

} // namespace
