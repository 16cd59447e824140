// How often a batch starts FFmpeg, counted by a logging wrapper given with -ffmpeg=: once per file
// when the description is made inside the program, twice when the probe starts FFmpeg too.

#include "integration/HeadlessProgram.h"

#include <QFile>

namespace {

using headless::HeadlessProgramTest;
using headless::RunResult;

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class ProbeCountTest : public HeadlessProgramTest {
protected:
    // A wrapper that writes one line per start (its first argument) and runs the real FFmpeg; with
    // `otherVersion` it claims another version, as a private copy of FFmpeg would.
    QString makeWrapper(bool otherVersion) {
        const QString wrapper = path(otherVersion ? q("other-ffmpeg") : q("logging-ffmpeg"));
        // Written once: a rewritten program is a new one to the version check.
        if (QFile::exists(wrapper))
            return wrapper;
        QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log.toUtf8() + "'\n";
        if (otherVersion)
            script += "[ \"$1\" = -version ] && { echo 'ffmpeg version 0.0-other'; exit 0; }\n";
        script += "exec ffmpeg \"$@\"\n";
        testsupport::writeAll(wrapper, script);
        QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner);
        return wrapper;
    }
    struct Starts {
        int version = 0;
        int probe = 0; // "-i FILE" alone
        int other = 0; // conversions
    };
    Starts starts() const {
        Starts s;
        for (const QByteArray &line : testsupport::readAll(m_log).split('\n')) {
            if (line == "-version")
                ++s.version;
            else if (line == "-i")
                ++s.probe;
            else if (!line.isEmpty())
                ++s.other;
        }
        return s;
    }
    QString m_log = path(q("starts.log"));
};

TEST_F(ProbeCountTest, ABatchStartsFFmpegOncePerFileWhenItDescribesInside) {
    constexpr int N = 5;
    QStringList inputs;
    for (int i = 0; i < N; ++i) {
        inputs << path(QStringLiteral("tone %1.m4a").arg(i));
        ASSERT_TRUE(testsupport::makeTone(inputs.constLast(), 0.5, {q("-c:a"), q("aac")}));
    }
    const struct {
        const char *probeSwitch; // empty: the default
        const char *jobs;
        bool otherVersion;
        const char *cache; // the run's $XDG_CACHE_HOME below the test folder
        int version, probe, conversions;
    } cases[] = {
        {"-probe=library", "-jobs=2", false, "cache-a", 0, 0, N},
        {"", "-jobs=2", false, "cache-b", 1, 0, N},              // the same version: one check, then inside
        {"", "-jobs=2", false, "cache-b", 0, 0, N},              // the answer kept from the run before
        {"", "-jobs=1", false, "cache-b", 0, 0, N},              // one at a time, the next file read ahead
        {"", "-jobs=1", false, "cache-c", 1, 0, N},              // nothing kept yet
        {"-probe=ffmpeg", "-jobs=2", false, "cache-d", 0, N, N}, // chosen: the external probe as before
        {"", "-jobs=2", true, "cache-e", 1, N, N},               // another version: the external probe
        {"", "-jobs=1", true, "cache-e", 0, N, N},               // known to be another version
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.probeSwitch) + " " + c.jobs + (c.otherVersion ? " other version " : " ") +
                     c.cache);
        testsupport::ScopedEnv cache("XDG_CACHE_HOME", path(q(c.cache)).toUtf8());
        QFile::remove(m_log);
        for (int i = 0; i < N; ++i)
            QFile::remove(path(QStringLiteral("tone %1.mp3").arg(i)));
        QStringList args = headless::unattended();
        args << q(c.jobs) << q("-ffmpeg=") + makeWrapper(c.otherVersion);
        if (*c.probeSwitch)
            args << q(c.probeSwitch);
        const RunResult r = run(args + inputs);
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        const Starts s = starts();
        EXPECT_EQ(s.version, c.version);
        EXPECT_EQ(s.probe, c.probe);
        EXPECT_EQ(s.other, c.conversions);
        for (int i = 0; i < N; ++i)
            EXPECT_EQ(headless::codecOf(path(QStringLiteral("tone %1.mp3").arg(i))), q("mp3")) << i;
    }
}

// A program replaced at the same path is asked again: the kept answer belongs to the old file.
TEST_F(ProbeCountTest, AReplacedProgramIsAskedAgain) {
    const QString input = path(q("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(input, 0.5, {q("-c:a"), q("aac")}));
    testsupport::ScopedEnv cache("XDG_CACHE_HOME", path(q("cache")).toUtf8());
    QStringList args = headless::unattended();
    args << q("-jobs=1");
    const QString wrapper = makeWrapper(false);
    ASSERT_EQ(run(args + QStringList{q("-ffmpeg=") + wrapper, input}).exitCode, 0);
    // Another version under the old name: it must not be taken for the linked one.
    QFile::remove(path(q("tone.mp3")));
    QFile::remove(wrapper);
    ASSERT_TRUE(QFile::rename(makeWrapper(true), wrapper));
    QFile::remove(m_log);
    const RunResult r = run(args + QStringList{q("-ffmpeg=") + wrapper, input});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(starts().version, 1);
    EXPECT_EQ(starts().probe, 1);
}

TEST_F(ProbeCountTest, HelpNamesTheProbeSwitch) {
    QProcess p;
    p.start(program(), {q("--help")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(q("-probe=library|ffmpeg")));
}

} // namespace
