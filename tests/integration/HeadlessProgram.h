#pragma once
// A private copy of the program run unattended as a child process without a display, for tests that
// set up hostile folders around it. Everything the copy owns (settings, profiles, tools) lives in
// app/ beside it.

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace headless {

struct RunResult {
    int exitCode = -1; // -1 crashed or killed, -2 still running after the time limit (a hang)
    QString errors;
};

inline QByteArray digest(const QString &path) {
    return QCryptographicHash::hash(testsupport::readAll(path), QCryptographicHash::Sha256);
}

inline QStringList unattended() {
    return {QStringLiteral("-autoconvert"), QStringLiteral("-autoclose"), QStringLiteral("-silent")};
}

inline QString codecOf(const QString &path) {
    const auto r = testsupport::runTool(QStringLiteral("ffprobe"),
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                                         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return QString::fromUtf8(r.output).trimmed();
}

class HeadlessProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir()));
        ASSERT_TRUE(QFile::copy(testsupport::binDir() + QStringLiteral("/sondrik"), program()));
        QFile::setPermissions(program(), QFile::permissions(program()) | QFileDevice::ExeOwner);
    }
    QString appDir() const { return m_dir.filePath(QStringLiteral("app")); }
    QString program() const { return appDir() + QStringLiteral("/sondrik"); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Settings of the copy (acceptAllMediaFiles lets MP3 files be sources too).
    void writeSettings(const QByteArray &ini) {
        testsupport::writeAll(appDir() + QStringLiteral("/Sondrik.ini"), ini);
    }
    void writeProfile(const QString &name, const QByteArray &ini) {
        QDir().mkpath(appDir() + QStringLiteral("/profiles"));
        testsupport::writeAll(appDir() + QStringLiteral("/profiles/") + name + QStringLiteral(".ini"), ini);
    }
    // The FFmpeg the copy finds first: its tools folder, ahead of the one on PATH.
    QString toolsFFmpeg() const { return appDir() + QStringLiteral("/tools/FFmpeg/ffmpeg"); }
    void installTool(const QByteArray &script) {
        QDir().mkpath(appDir() + QStringLiteral("/tools/FFmpeg"));
        testsupport::writeAll(toolsFFmpeg(), script);
        QFile::setPermissions(toolsFFmpeg(), QFile::permissions(toolsFFmpeg()) | QFileDevice::ExeOwner);
    }
    void removeTool() { QFile::remove(toolsFFmpeg()); }

    std::unique_ptr<QProcess> start(const QStringList &args) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_workingDirectory.isEmpty() ? m_dir.path() : m_workingDirectory);
        p->start(program(), args);
        p->waitForStarted();
        return p;
    }
    static RunResult finish(QProcess &p, int limitMs = 120000) {
        if (!p.waitForFinished(limitMs)) {
            p.kill();
            p.waitForFinished();
            return {-2, QString::fromUtf8(p.readAllStandardError())};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }
    RunResult run(const QStringList &args, int limitMs = 120000) {
        auto p = start(args);
        return finish(*p, limitMs);
    }

    QTemporaryDir m_dir;
    QString m_workingDirectory; // the child's, when not m_dir
};

// Digests of files that must come through a run unchanged.
class Untouched {
public:
    void add(const QString &path) { m_before.insert(path, digest(path)); }
    // Every file still there with its bytes; the first difference is described.
    QString check() const {
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            if (!QFile::exists(it.key()))
                return it.key() + QStringLiteral(" is gone");
            if (digest(it.key()) != it.value())
                return it.key() + QStringLiteral(" changed");
        }
        return {};
    }

private:
    QMap<QString, QByteArray> m_before;
};

} // namespace headless
