// A console child and the output monitor with the real ffmpeg: awkward file names, progress, the stop key.

#include "engine/OutputMonitor.h"
#include "support/ConsoleRun.h"
#include "support/TestSupport.h"
#include "util/TimeText.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Empty when ffmpeg is not on the search path; SetUp asserts on that, so each test stops before it
// starts a child it cannot find.
QString ffmpegPath() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// ffprobe prints only the container duration with no section or key wrapper, so the output is a
// bare number such as "3.004000"; a failed run or text that does not parse gives -1, which no
// EXPECT_NEAR or EXPECT_GT below accepts.
double mediaSeconds(const QString &file) {
    const auto r = testsupport::runTool(QStringLiteral("ffprobe"),
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                         QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), file});
    bool ok = false;
    const double seconds = QString::fromUtf8(r.output).trimmed().toDouble(&ok);
    return r.exitCode == 0 && ok ? seconds : -1;
}

// Each test gets its own temporary directory, deleted with the fixture, so the outputs of one test
// never meet another's.
class RunnerIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(ffmpegPath().isEmpty());
    }
    QTemporaryDir m_dir;
};

TEST_F(RunnerIntegration, ConvertsAnAwkwardlyNamedFileAndReportsProgress) {
    // The base names hold a leading dash, both quote kinds, shell expansions and non-ASCII
    // letters; the checks below need ffmpeg to echo each full path back unchanged.
    const QString input = m_dir.filePath(QStringLiteral("-in \"dq\" $HOME `id` Größe ünï.m4a"));
    const QString output = m_dir.filePath(QStringLiteral("-out 'sq' $(id) `x` Æøå.mp3"));
    ASSERT_TRUE(testsupport::makeTone(input, 3.0, {QStringLiteral("-c:a"), QStringLiteral("aac")}));

    // The probe form: only -i and the name. Its description arrives as separate entries.
    QStringList probe;
    // Given an input and no output, ffmpeg prints the description and quits, so only the collected
    // lines are checked and the exit code is ignored.
    testsupport::runToEnd(ffmpegPath(), {QStringLiteral("-i"), input}, &probe);
    EXPECT_TRUE(probe.contains(QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '%1':").arg(input)))
        << probe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(probe.filter(QStringLiteral("  Duration: 00:00:03")).size(), 1);

    QStringList lines;
    int progressCalls = 0;
    int maxPercent = 0;
    QString lastTime;
    // Called for each console line; it rebuilds the display from all of `lines` so far, with 3
    // matching the tone's three seconds.
    const testsupport::LineListener monitor = [&](ConsoleProcess &, const ConsoleLine &) {
        const ProgressDisplay d = progressFromOutput(lines, {3, 1, 1});
        if (d.percent > 0)
            ++progressCalls;
        maxPercent = std::max(maxPercent, d.percent);
        if (!d.timeText.isEmpty())
            lastTime = d.timeText;
    };
    const uint32_t code =
        testsupport::runToEnd(ffmpegPath(),
                              {QStringLiteral("-y"), QStringLiteral("-i"), input, QStringLiteral("-vn"),
                               QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                               QStringLiteral("128k"), output},
                              &lines, monitor)
            .exitCode;
    // The collected output is printed on failure so the ffmpeg error is visible in the test log.
    EXPECT_EQ(code, 0u) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(output));
    // A tolerance of 0.2 s lets the MP3's length differ slightly from the 3.0 s tone.
    EXPECT_NEAR(mediaSeconds(output), 3.0, 0.2);
    EXPECT_TRUE(lines.contains(QStringLiteral("Output #0, mp3, to '%1':").arg(output)));
    EXPECT_GT(progressCalls, 0);
    EXPECT_GT(maxPercent, 0);
    EXPECT_LE(maxPercent, 100);
    EXPECT_TRUE(lastTime.endsWith(QStringLiteral(" / 00:00:03"))) << lastTime.toStdString();
    // The progress updates share one entry.
    EXPECT_EQ(lines.filter(QStringLiteral("time=")).size(), 1);
    // The conversion must leave the source in place.
    EXPECT_TRUE(QFile::exists(input));
}

TEST_F(RunnerIntegration, StopKeyEndsALongConversionEarly) {
    const QString output = m_dir.filePath(QStringLiteral("-stopped.mp3"));
    QStringList lines;
    bool sent = false;
    double reachedWhenSent = 0;
    // Writes "q" to the child once, at the first line whose time reached is at least one second,
    // and keeps that time for the check at the end.
    const testsupport::LineListener monitor = [&](ConsoleProcess &process, const ConsoleLine &) {
        const ProgressDisplay d = progressFromOutput(lines, {600, 1, 1});
        // The display text is split at its first space and the part before it is parsed as the
        // time reached.
        const double reached = parseTimeText(d.timeText.section(QLatin1Char(' '), 0, 0));
        if (!sent && reached >= 1.0) {
            sent = true;
            reachedWhenSent = reached;
            EXPECT_TRUE(process.write("q"));
        }
    };
    // Ten minutes of input read at its own pace: it ends early only if the stop key works.
    const uint32_t code =
        testsupport::runToEnd(ffmpegPath(),
                              {QStringLiteral("-y"), QStringLiteral("-re"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:sample_rate=44100:duration=600"),
                               QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), output},
                              &lines, monitor)
            .exitCode;
    // Without `sent` the stop key was never tried, and the checks after it would prove nothing.
    EXPECT_TRUE(sent);
    EXPECT_EQ(code, 0u) << lines.join(QLatin1Char('\n')).toStdString();
    const double written = mediaSeconds(output);
    EXPECT_GT(written, 0.5);
    EXPECT_LT(written, 300.0); // the stop ended it long before the 600 seconds of input
    // The written file holds at least what had been reached when the key went out, within 0.1 s.
    EXPECT_GE(written + 0.1, reachedWhenSent);
}

} // namespace
