// One console child against the scripted ffmpeg: line rules, exit codes, arguments, the stop key,
// start failures, listeners that run events, children side by side, and the wait after the output.

#include "process/ConsoleProcess.h"
#include "support/ConsoleRun.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using testsupport::fakeFFmpeg;

namespace {

// Environment variables for the children of one test, removed again afterwards.
class EnvScope {
public:
    // Each pair becomes its own ScopedEnv; the vector only moves the owning pointers, so every
    // ScopedEnv stays at a fixed address until the scope ends.
    EnvScope(std::initializer_list<std::pair<const char *, QByteArray>> vars) {
        for (const auto &[name, value] : vars)
            m_vars.push_back(std::make_unique<testsupport::ScopedEnv>(name, value));
    }

private:
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> m_vars;
};

// Runs events until the flag is set (or a generous limit passes, so a fault fails instead of hanging).
bool waitFor(const bool &flag) {
    // Polls every 10 ms because the flag is a plain bool with no signal; the 30 s single shot
    // quits the same loop, and the flag's own value is returned, so a timeout reads as false.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (flag)
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return flag;
}

// m_handed persists across loop iterations inside one test, so a looping test clears it itself;
// m_onLine is empty unless a test installs a hook.
class ConsoleProcessTest : public ::testing::Test {
protected:
    // Runs the child to its end; every line handed out is recorded, then given to m_onLine.
    uint32_t run(const QString &program, const QStringList &args, QStringList *lines = nullptr) {
        // Entries go into lines through runToEnd, while m_handed sees every handed line including
        // the empty leftover; on a failed start the error text is reported and the exit code
        // returned is ConsoleRun's default 0.
        const testsupport::ConsoleRun r = testsupport::runToEnd(
            program, args, lines, [this](ConsoleProcess &process, const ConsoleLine &line) {
                m_handed << line.text;
                if (m_onLine)
                    m_onLine(process, line.text);
            });
        EXPECT_TRUE(r.started) << r.error.toStdString();
        return r.exitCode;
    }

    QStringList m_handed;
    std::function<void(ConsoleProcess &, const QString &)> m_onLine;
};

// CRLF and LF endings must give the same two entries.
TEST_F(ConsoleProcessTest, LineEndsGiveEntriesAndEveryLineIsHandedOn) {
    const struct {
        const char *output;
        QStringList lines;
    } cases[] = {
        {"a\\r\\nb\\r\\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"x\\ny\\n", {QStringLiteral("x"), QStringLiteral("y")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        // Cleared per case, since the fixture's list outlives each loop iteration.
        m_handed.clear();
        // Declared inside the loop so the previous case's variable is removed before this run
        // starts.
        EnvScope env{{"FAKE_FFMPEG_OUTPUT", c.output}};
        QStringList lines;
        EXPECT_EQ(run(fakeFFmpeg(), {}, &lines), 0u);
        EXPECT_EQ(lines, c.lines);
        // The leftover after the last line end is handed on too, empty here.
        EXPECT_EQ(m_handed, c.lines + QStringList{QString()});
    }
}

// Progress rewrites collapse into one entry in lines, but the listener is handed every version.
TEST_F(ConsoleProcessTest, ProgressRewritesReplaceOneEntryAndTheListenerSeesEach) {
    EnvScope env{{"FAKE_FFMPEG_DURATION", "8"}};
    QStringList lines;
    EXPECT_EQ(run(fakeFFmpeg(), {QStringLiteral("out.mp3")}, &lines), 0u);
    // Three entries are the minimum for the banner, the final progress entry (at size - 2) and the
    // closing summary line to be distinct.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("size=     128kB time=00:00:08.00")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("video:0kB")));
    EXPECT_EQ(lines.filter(QStringLiteral("time=")).size(), 1);
    // Four rewrites and the closing progress line all reached the listener.
    EXPECT_EQ(m_handed.filter(QStringLiteral("time=")).size(), 5);
    EXPECT_EQ(lines.first(),
              QStringLiteral("ffmpeg version 5.1-fake Copyright (c) 2000-2022 the FFmpeg developers"));
}

// 50000 characters split at 20480: 20480 + 20480 + 9040 = 50000, and the CRLF ends the third
// piece.
TEST_F(ConsoleProcessTest, OverlongLineBecomesThreeEntries) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.txt"));
    ASSERT_TRUE(testsupport::writeAll(file, QByteArray(50000, 'z') + "\r\n"));
    EnvScope env{{"FAKE_FFMPEG_OUTPUT_FILE", file.toLocal8Bit()}};
    QStringList lines;
    run(fakeFFmpeg(), {}, &lines);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 20480);
    EXPECT_EQ(lines[1].size(), 20480);
    EXPECT_EQ(lines[2].size(), 9040);
}

TEST_F(ConsoleProcessTest, ExitCodePassesThroughUnjudged) {
    // The expected code is parsed from the same text given to the child, so 255 must come back as
    // 255u, with no judgement of success or failure.
    for (const char *code : {"0", "1", "3", "255"}) {
        EnvScope env{{"FAKE_FFMPEG_EXIT", code}, {"FAKE_FFMPEG_OUTPUT", ""}};
        EXPECT_EQ(run(fakeFFmpeg(), {QStringLiteral("o.mp3")}), QByteArray(code).toUInt());
    }
}

TEST_F(ConsoleProcessTest, ArgumentsArriveUnchangedInTheProgramDirectory) {
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    EnvScope env{{"FAKE_FFMPEG_ARGS_FILE", argsFile.toLocal8Bit()}, {"FAKE_FFMPEG_OUTPUT", ""}};
    // The arguments carry quotes, shell metacharacters, non-ASCII letters and surrounding spaces;
    // each must reach the child as one unchanged argument.
    const QStringList args{QStringLiteral("-i"),
                           QStringLiteral("-lead \"quoted\" $HOME `id` ; | & * Größe ünï.m4a"),
                           QStringLiteral("  spaced  "), QStringLiteral("'single'"), QStringLiteral("-y")};
    run(fakeFFmpeg(), args);
    // The file ends with a newline, so the split leaves one empty final item, which takeLast
    // removes.
    QStringList got = QString::fromUtf8(testsupport::readAll(argsFile)).split(QLatin1Char('\n'));
    ASSERT_FALSE(got.isEmpty());
    // The first recorded line is the child's working directory; runToEnd passes
    // consoleWorkingDir(), which must equal the program directory here.
    EXPECT_EQ(got.takeFirst(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(got.takeLast(), QString()); // after the last line end
    EXPECT_EQ(got, args);
}

TEST_F(ConsoleProcessTest, ProcessIdIsKnownWhileTheChildRunsAndAfter) {
    // The child waits for the stop key, so it surely still runs when its first line is handled.
    EnvScope env{{"FAKE_FFMPEG_WAIT_Q", "1"}};
    bool seen = false;
    qint64 seenPid = 0;
    // Only the first line is acted on; sending q lets the waiting child end, so run() returns
    // instead of hitting its time limit.
    m_onLine = [&](ConsoleProcess &process, const QString &) {
        if (seen)
            return;
        seen = true;
        seenPid = process.processId();
        EXPECT_TRUE(process.isInputOpen());
        process.write("q");
    };
    run(fakeFFmpeg(), {QStringLiteral("o.mp3")});
    EXPECT_TRUE(seen);
    EXPECT_GT(seenPid, 0);
}

TEST_F(ConsoleProcessTest, WriteWithoutChildFails) {
    ConsoleProcess process;
    // A process that was never started has no input to write to, so write reports false.
    EXPECT_FALSE(process.write("q"));
}

TEST_F(ConsoleProcessTest, StopKeyReachesTheChildThroughItsOpenInput) {
    EnvScope env{{"FAKE_FFMPEG_WAIT_Q", "1"}, {"FAKE_FFMPEG_EXIT", "7"}};
    bool sent = false;
    bool writableAtEnd = true;
    m_onLine = [&](ConsoleProcess &process, const QString &line) {
        if (!sent && line.startsWith(QStringLiteral("Press [q] to stop"))) {
            sent = true;
            EXPECT_TRUE(process.write("q"));
        }
        // EXPECT_FALSE(writableAtEnd) can pass only if some line, such as the leftover after the
        // last line end, is handed on while isFinished() is already true; write must then return
        // false.
        if (process.isFinished())
            writableAtEnd = process.write("q");
    };
    QStringList lines;
    EXPECT_EQ(run(fakeFFmpeg(), {QStringLiteral("o.mp3")}, &lines), 7u);
    EXPECT_TRUE(sent);
    EXPECT_EQ(lines.last(), QStringLiteral("Exiting normally, received q."));
    EXPECT_FALSE(writableAtEnd);
}

TEST_F(ConsoleProcessTest, ProgramThatCannotStartSaysSoWithTheSystemText) {
    QTemporaryDir dir;
    const QList<testsupport::UnstartableProgram> cases = testsupport::unstartablePrograms(dir);
    // Exactly two cases, a missing name (ENOENT) and a plain non-executable file (EACCES); an
    // empty list means the file could not be written.
    ASSERT_EQ(cases.size(), 2);
    for (const auto &c : cases) {
        ConsoleProcess process;
        bool handed = false;
        // No context object is given, so the connection ends with process at the end of each
        // iteration.
        QObject::connect(&process, &ConsoleProcess::lineReady, [&handed] { handed = true; });
        EXPECT_FALSE(process.start(c.path, {QStringLiteral("-i"), QStringLiteral("x")}, consoleWorkingDir()));
        // Qt words the start failure itself: its own text for the common codes, the system's otherwise.
        EXPECT_TRUE(process.errorString().contains(qt_error_string(c.err)))
            << process.errorString().toStdString();
        // startError names the program, followed by ": ", before the reason.
        EXPECT_TRUE(process.startError().startsWith(c.path + QStringLiteral(": ")));
        EXPECT_FALSE(process.isRunning());
        EXPECT_FALSE(handed);
    }
    ConsoleProcess unnamed;
    // An empty program name is refused as well.
    EXPECT_FALSE(unnamed.start(QString(), {}, consoleWorkingDir()));
}

// Runs the fake ffmpeg's default conversion once without interference, for comparison.
QStringList plainRun(uint32_t *exitCode) {
    QStringList lines;
    *exitCode = testsupport::runToEnd(fakeFFmpeg(), {QStringLiteral("o.mp3")}, &lines).exitCode;
    return lines;
}

TEST_F(ConsoleProcessTest, ListenerRunningEventsDoesNotReorderOrLoseLines) {
    EnvScope env{{"FAKE_FFMPEG_EXIT", "5"}};
    uint32_t plainCode = 0;
    QStringList expectedHanded;
    // A reference run under the same environment records what the listener should be handed, in
    // order.
    testsupport::runToEnd(fakeFFmpeg(), {QStringLiteral("o.mp3")}, nullptr,
                          [&](ConsoleProcess &, const ConsoleLine &line) { expectedHanded << line.text; });
    const QStringList expected = plainRun(&plainCode);

    // The first line waits in an event loop, as a modal window does, while the child prints the
    // rest and exits.
    bool waited = false;
    // Only the first line blocks, for 300 ms, in a nested loop; lines and handed texts must still
    // match the reference exactly and in order, and the code must still be 5.
    m_onLine = [&waited](ConsoleProcess &, const QString &) {
        if (waited)
            return;
        waited = true;
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    };
    QStringList lines;
    EXPECT_EQ(run(fakeFFmpeg(), {QStringLiteral("o.mp3")}, &lines), 5u);
    EXPECT_EQ(plainCode, 5u);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(m_handed, expectedHanded);
}

TEST_F(ConsoleProcessTest, ChildrenSideBySideKeepTheirOwnLines) {
    // Several delayed steps keep the outer child running while the inner one runs to its end
    // inside the listener.
    EnvScope env{{"FAKE_FFMPEG_STEPS", "3"}, {"FAKE_FFMPEG_STEP_DELAY", "0.1"}};
    uint32_t plainCode = 0;
    const QStringList expected = plainRun(&plainCode);

    QStringList innerLines;
    uint32_t innerCode = 0;
    bool started = false;
    m_onLine = [&](ConsoleProcess &, const QString &line) {
        if (started || !line.startsWith(QStringLiteral("Press [q]")))
            return;
        started = true;
        // The inner child gets -i x.m4a, so it must behave as a probe: exit code 1, a Duration
        // line and no progress entries, none of which may leak into the outer lines.
        innerCode =
            testsupport::runToEnd(fakeFFmpeg(), {QStringLiteral("-i"), QStringLiteral("x.m4a")}, &innerLines)
                .exitCode;
    };
    QStringList lines;
    EXPECT_EQ(run(fakeFFmpeg(), {QStringLiteral("o.mp3")}, &lines), plainCode);
    EXPECT_TRUE(started);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(innerCode, 1u);
    EXPECT_FALSE(innerLines.filter(QStringLiteral("Duration: 00:00:10.00")).isEmpty());
    EXPECT_TRUE(innerLines.filter(QStringLiteral("time=")).isEmpty());
}

TEST(ConsoleProcess, ChildOutlivingItsOutputIsGivenUpAfterTheWait) {
    // The child prints one line, closes its output and then sleeps, so the end of the output comes
    // long before the process ends.
    EnvScope env{
        {"FAKE_FFMPEG_OUTPUT", "bye\\n"}, {"FAKE_FFMPEG_CLOSE_OUTPUT", "1"}, {"FAKE_FFMPEG_SLEEP", "60"}};
    // On the heap because deleteWhenEnded deletes the object itself once the child ends; destroyed
    // is how the test observes that.
    auto *proc = new ConsoleProcess;
    // After the output closes, the process waits 200 ms, then reports finished with
    // StillActiveExitCode while the child still runs and its input is already closed.
    proc->setExitWaitMs(200);
    QStringList lines;
    std::vector<uint32_t> codes;
    bool finished = false;
    bool destroyed = false;
    QObject::connect(proc, &ConsoleProcess::lineReady, proc,
                     [&lines](const ConsoleLine &l) { addConsoleLine(lines, l); });
    QObject::connect(proc, &ConsoleProcess::finished, proc, [&](uint32_t code) {
        codes.push_back(code);
        finished = true;
    });
    QObject::connect(proc, &QObject::destroyed, [&destroyed] { destroyed = true; });
    ASSERT_TRUE(proc->start(fakeFFmpeg(), {}, QCoreApplication::applicationDirPath()));
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(codes, std::vector<uint32_t>{ConsoleProcess::StillActiveExitCode});
    EXPECT_EQ(lines, QStringList{QStringLiteral("bye")});
    EXPECT_TRUE(proc->isRunning());
    EXPECT_FALSE(proc->isInputOpen());

    // Once given up on, it cleans up after itself when the child ends; end it here.
    const qint64 pid = proc->processId();
    proc->deleteWhenEnded();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    EXPECT_TRUE(waitFor(destroyed));
    // The real end after SIGKILL must not emit finished a second time.
    EXPECT_EQ(codes.size(), 1u);
}

TEST(ConsoleProcess, DestroyingARunningChildKillsAndReapsIt) {
    EnvScope env{{"FAKE_FFMPEG_OUTPUT", ""}, {"FAKE_FFMPEG_SLEEP", "60"}};
    qint64 pid = 0;
    {
        ConsoleProcess proc;
        ASSERT_TRUE(proc.start(fakeFFmpeg(), {}, QCoreApplication::applicationDirPath()));
        pid = proc.processId();
    }
    // kill(pid, 0) fails only when no process with that id exists; an unreaped zombie would still
    // answer 0, so this also proves the child was reaped.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0); // gone, not even a zombie
}

TEST(ConsoleProcess, ExitCodesStayUnsigned) {
    // Negative codes are read as 32-bit unsigned values: -1 becomes 4294967295, and
    // QString::number must print that form, not -1.
    EXPECT_EQ(ConsoleProcess::toExitCode(-1, QProcess::NormalExit), 4294967295u);
    EXPECT_EQ(QString::number(ConsoleProcess::toExitCode(-1, QProcess::NormalExit)),
              QStringLiteral("4294967295"));
    // INT_MIN maps to 2147483648, the same bit pattern read as unsigned.
    EXPECT_EQ(ConsoleProcess::toExitCode(-2147483647 - 1, QProcess::NormalExit), 2147483648u);
    EXPECT_EQ(ConsoleProcess::toExitCode(255, QProcess::NormalExit), 255u);
    // A crash by signal 9 is reported the shell's way, as 128 + 9 = 137.
    EXPECT_EQ(ConsoleProcess::toExitCode(9, QProcess::CrashExit), 137u);
}

} // namespace
