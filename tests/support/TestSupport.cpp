/*
 * Implements the test helpers: paths built from compile-time directory macros, small shell scripts
 * that set environment variables and then exec the fake ffmpeg script, and synchronous runs of
 * outside tools through QProcess. FFmpegHold coordinates with its script only through files in a
 * "hold" folder, whose path the script receives in FAKE_FFMPEG_HOLD. The guard classes change
 * state in their constructors and undo it in their destructors. Unwritable and SmallDisk choose
 * their method by whether the effective user is root.
 */
#include "support/TestSupport.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>

#include <unistd.h>

namespace testsupport {

QString fixturePath(const QString &name) {
    // Adjacent literals join at compile time, so the macro must be a string literal.
    return QStringLiteral(SONDRIK_FIXTURES_DIR "/") + name;
}

QString binDir() {
    return QStringLiteral(SONDRIK_BIN_DIR);
}

QString fakeFFmpeg() {
    return fixturePath(QStringLiteral("fake_ffmpeg.sh"));
}

// The script chooses by argument shape: exactly "-version" gets no extra settings, exactly two
// arguments starting with -i get probeEnv, and everything else gets convertEnv; both are pasted
// verbatim as shell text before exec, for example "A=1 B=2".
QString makeFakeFFmpeg(const QString &dir, const QString &probeEnv, const QString &convertEnv) {
    const QString path = QDir(dir).filePath(QStringLiteral("ffmpeg"));
    // The version question (asked before the first probe) gets the plain answer: a conversion's
    // settings must not hold it up.
    const QString script =
        QStringLiteral("#!/bin/sh\n"
                       "if [ $# -eq 1 ] && [ \"$1\" = -version ]; then exec '%3' \"$@\"; fi\n"
                       "if [ $# -eq 2 ] && [ \"$1\" = -i ]; then %1 exec '%3' \"$@\"; fi\n"
                       "%2 exec '%3' \"$@\"\n")
            .arg(probeEnv, convertEnv, fakeFFmpeg());
    // An empty path tells the caller the script could not be written; the owner execute bit is
    // added to the existing permissions.
    if (!writeAll(path, script.toUtf8()))
        return {};
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

FFmpegHold::FFmpegHold(const QString &dir) : m_marks(QDir(dir).filePath(QStringLiteral("hold"))) {
    const QString real = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // Without an ffmpeg on the PATH or a marks folder, m_ffmpeg stays empty.
    if (real.isEmpty() || !QDir().mkpath(m_marks))
        return;
    // The script holds conversions only; every call ends in the real program.
    const QString path = QDir(dir).filePath(QStringLiteral("ffmpeg"));
    const QString script =
        QStringLiteral("#!/bin/sh\nFAKE_FFMPEG_HOLD='%1' FAKE_FFMPEG_EXEC='%2' exec '%3' \"$@\"\n")
            .arg(m_marks, real, fakeFFmpeg());
    if (!writeAll(path, script.toUtf8()))
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    m_ffmpeg = path;
}

int FFmpegHold::held() const {
    // Counts the files named held-* in the marks folder.
    return int(QDir(m_marks).entryList({QStringLiteral("held-*")}, QDir::Files).size());
}

void FFmpegHold::release() {
    // An empty file named release is enough; writeAll creates it even for empty data, and its
    // result is not checked.
    writeAll(QDir(m_marks).filePath(QStringLiteral("release")), {});
}

void FFmpegHold::releaseWhen(std::function<bool()> ready, int giveUpMs) {
    m_waited.start();
    // Every 10 ms, ready() is asked; release happens once it returns true or giveUpMs has passed
    // since this call, and m_readyReleased records whether readiness, not the time limit, caused
    // it.
    QObject::connect(&m_poll, &QTimer::timeout, [this, ready = std::move(ready), giveUpMs] {
        m_readyReleased = ready();
        if (m_readyReleased || m_waited.elapsed() >= giveUpMs) {
            m_poll.stop();
            release();
        }
    });
    m_poll.start(10);
}

QString errnoText(int error) {
    // Decoded with the local 8-bit codec so the text matches the current locale.
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when every byte was written; the file is truncated first.
    return f.write(data) == data.size();
}

ToolResult runTool(const QString &program, const QStringList &args, int timeoutMs) {
    ToolResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    // Closing the write channel gives a tool that reads stdin end-of-file instead of a wait.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        // After a timeout, the kill is followed by a wait so the process is reaped before p is
        // destroyed.
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.output = p.readAllStandardOutput();
    r.errors = p.readAllStandardError();
    // A crash gives -1, so it cannot pass for a normal exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

bool makeTone(const QString &path, double seconds, const QStringList &extraArgs) {
    QStringList args{QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
    // The extra arguments go after the input and before the path, so they act as output options.
    args += extraArgs;
    args << path;
    return runTool(QStringLiteral("ffmpeg"), args).exitCode == 0;
}

ToolResult runPython(const QString &script, const QStringList &args) {
    QStringList all{QStringLiteral("-c"), script};
    all += args;
    // The script follows -c, so the remaining arguments become sys.argv[1:].
    return runTool(QStringLiteral("/usr/bin/python3"), all);
}

// The previous directory is taken before the change, so the destructor can restore it.
CurrentDirGuard::CurrentDirGuard(const QString &dir) : m_previous(QDir::currentPath()) {
    QDir::setCurrent(dir);
}

CurrentDirGuard::~CurrentDirGuard() {
    QDir::setCurrent(m_previous);
}

Unwritable::Unwritable(const QString &path) : m_path(path) {
    if (::geteuid() != 0) {
        m_old = QFile::permissions(path);
        // Owner read and execute only; execute keeps a folder traversable while writes are
        // refused.
        m_done = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    } else {
        // As root, permission bits are ignored, so the immutable attribute is set with chattr
        // instead; m_done records success.
        m_done = runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), path}).exitCode == 0;
    }
}

Unwritable::~Unwritable() {
    // Nothing is undone when the constructor failed.
    if (!m_done)
        return;
    if (::geteuid() != 0)
        QFile::setPermissions(m_path, m_old);
    else
        runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
}

SmallDisk::SmallDisk(const QString &dir, const char *size) : m_dir(dir) {
    QDir().mkpath(dir);
    // Without root, only the folder is made and m_mounted stays false; as root, a tmpfs of the
    // given size, such as "1M", is mounted over it.
    if (::geteuid() != 0)
        return;
    m_mounted = runTool(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1").arg(QLatin1String(size)), QStringLiteral("tmpfs"), dir})
                    .exitCode == 0;
}

SmallDisk::~SmallDisk() {
    // Unmounts only what this object mounted.
    if (m_mounted)
        runTool(QStringLiteral("umount"), {m_dir});
}

} // namespace testsupport
