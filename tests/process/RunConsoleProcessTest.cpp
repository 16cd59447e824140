// The blocking runner the probes still use: it collects the lines, returns the exit code and raises
// when nothing could be started. The child's own rules are ConsoleProcess's tests.

#include "process/RunConsoleProcess.h"
#include "support/ConsoleRun.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(RunConsoleProcess, CollectsLinesAndReturnsTheExitCode) {
    testsupport::ScopedEnv output("FAKE_FFMPEG_OUTPUT", "a\\r\\nb\\r\\n");
    testsupport::ScopedEnv exit("FAKE_FFMPEG_EXIT", "3");
    QStringList lines;
    EXPECT_EQ(runConsoleProcess(testsupport::fakeFFmpeg(), {QStringLiteral("o.mp3")}, &lines), 3u);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(RunConsoleProcess, ProgramThatCannotStartRaisesWithTheSystemText) {
    QTemporaryDir dir;
    const QList<testsupport::UnstartableProgram> cases = testsupport::unstartablePrograms(dir);
    ASSERT_EQ(cases.size(), 2);
    for (const auto &c : cases) {
        try {
            runConsoleProcess(c.path, {QStringLiteral("-i"), QStringLiteral("x")});
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const ConsoleProcessError &e) {
            EXPECT_EQ(e.m_program, c.path);
            // Qt words these two errors itself, in English unless a translation is loaded.
            EXPECT_TRUE(e.m_systemText.contains(qt_error_string(c.err))) << e.m_systemText.toStdString();
            EXPECT_TRUE(e.message().startsWith(c.path));
        }
    }
    EXPECT_THROW(runConsoleProcess(QString(), {}), ConsoleProcessError);
}

} // namespace
