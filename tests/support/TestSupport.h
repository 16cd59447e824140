#pragma once
// Small helpers shared by the tests: fixture paths, temporary folders, and running the real tools
// (ffmpeg, ffprobe, mediainfo, mutagen) from an argument list.

#include "util/SystemServices.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <functional>

namespace testsupport {

QString fixturePath(const QString &name); // tests/fixtures/<name>
QString binDir();                         // build/bin: the program and its resources
QString fakeFFmpeg();                     // the scripted stand-in for error paths
// A stand-in ffmpeg "ffmpeg" in `dir` whose probe ("-i FILE") and conversion behave differently:
// `probeEnv` and `convertEnv` are shell assignments put in front of the scripted ffmpeg.
QString makeFakeFFmpeg(const QString &dir, const QString &probeEnv, const QString &convertEnv);

// Conversions that wait until the test lets them go, then run the real ffmpeg: jobs are certain to run
// side by side however loaded the machine. The probe ("-i FILE") and "-version" run it at once.
class FFmpegHold {
public:
    // Makes the stand-in "ffmpeg" in `dir` (made if missing); its marks go in `dir`/hold.
    explicit FFmpegHold(const QString &dir);
    const QString &ffmpeg() const { return m_ffmpeg; } // empty when it could not be made
    int held() const;                                  // conversions that have reached the hold
    void release();                                    // lets them go, and every later one at once
    // From the event loop: releases once `ready()` holds. It is asked every few milliseconds and
    // should stay true once true (held conversions change nothing), so the rate decides nothing. After
    // `giveUpMs` it releases anyway, so a test whose premise fails ends instead of hanging;
    // releasedWhenReady() tells which happened.
    void releaseWhen(std::function<bool()> ready, int giveUpMs = 60000);
    bool releasedWhenReady() const { return m_readyReleased; }

private:
    QString m_marks;
    QString m_ffmpeg;
    QTimer m_poll;
    QElapsedTimer m_waited;
    bool m_readyReleased = false;
};

QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &data);

struct ToolResult {
    int exitCode = -1; // -1 when the program could not be started or timed out
    QByteArray output; // standard output
    QByteArray errors; // standard error
};
ToolResult runTool(const QString &program, const QStringList &args, int timeoutMs = 120000);

// Generates a sine tone with real ffmpeg. `extraArgs` go before the output name (codec, tags, ...).
bool makeTone(const QString &path, double seconds, const QStringList &extraArgs = {});

// Runs Debian's python3 with mutagen on a script given as text; argv[1..] are `args`.
ToolResult runPython(const QString &script, const QStringList &args = {});

// Sets an environment variable for the life of the object, then restores (or unsets) it.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        qputenv(m_name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// Makes `dir` the current folder for its lifetime, for code that resolves relative names.
class CurrentDirGuard {
public:
    explicit CurrentDirGuard(const QString &dir);
    ~CurrentDirGuard();
    CurrentDirGuard(const CurrentDirGuard &) = delete;
    CurrentDirGuard &operator=(const CurrentDirGuard &) = delete;

private:
    QString m_previous;
};

// Counts power-off requests instead of switching anything off.
class PowerOffRecorder : public PowerOffService {
public:
    int m_calls = 0;
    bool powerOff() override {
        ++m_calls;
        return true;
    }
};

// A tmpfs of the given size ("64k") mounted at `dir` for the test's lifetime: a disk that fills up.
// Mounting needs root; mounted() says whether it worked.
class SmallDisk {
public:
    SmallDisk(const QString &dir, const char *size);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace testsupport

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os) {
    *os << '"' << b.toStdString() << '"';
}
