#pragma once
// Tables of hostile set-ups for the unattended run: each case builds its files in its own folder, runs
// the program once, and is checked for the exit status, the sources' bytes, the messages naming the
// files, and which files exist afterwards.

#include "HeadlessProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace batchtable {

using headless::HeadlessProgramTest;
using headless::RunResult;
using headless::unattended;
using headless::Untouched;

// One case: builds its files in its own folder and returns the arguments after the unattended switches.
struct Case {
    const char *name;
    std::function<QStringList(const QString &folder, Untouched &sources)> setUp;
    int exitCode;
    QStringList messages; // each must appear on standard error (file names relative to the folder)
    QStringList existing; // files that must exist afterwards, relative to the folder
    QStringList absent;   // files that must not exist afterwards
    // Anything else to check: what is wrong, or empty.
    std::function<QString(const QString &folder, const QString &errors)> check = {};
    bool inFolder = false; // run with the case's folder as the working directory
};

inline bool tone(const QString &path, double seconds = 0.5) {
    const QString ext = QFileInfo(path).suffix();
    const QString codec = ext == QLatin1String("mp3")   ? QStringLiteral("libmp3lame")
                          : ext == QLatin1String("wav") ? QStringLiteral("pcm_s16le")
                                                        : QStringLiteral("aac");
    return testsupport::makeTone(path, seconds, {QStringLiteral("-c:a"), codec});
}

inline QString sourceTone(const QString &path, Untouched &sources, double seconds = 0.5) {
    EXPECT_TRUE(tone(path, seconds)) << path.toStdString();
    sources.add(path);
    return path;
}

inline QString noise(const QString &path, Untouched &sources) {
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char((i * 7919 + 13) & 0xFF));
    testsupport::writeAll(path, bytes);
    sources.add(path);
    return path;
}

inline bool isFifo(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

inline bool makeFifo(const QString &path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

inline QString opt(const char *name, const QString &value) {
    return QString::fromLatin1(name) + value;
}

class BatchTableTest : public HeadlessProgramTest {
protected:
    void SetUp() override {
        HeadlessProgramTest::SetUp();
        writeSettings("[MAIN]\r\nAcceptAllMediaFiles=1\r\n");
    }

    void runTable(const std::vector<Case> &cases) {
        int n = 0;
        for (const Case &c : cases) {
            const QString folder = path(QStringLiteral("case%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/in")));
            Untouched sources;
            const QStringList args = c.setUp(folder, sources);
            m_workingDirectory = c.inFolder ? folder : QString();
            const RunResult r = run(unattended() + args);
            const std::string context = std::string(c.name) + "\n" + r.errors.toStdString();
            EXPECT_EQ(r.exitCode, c.exitCode) << context;
            EXPECT_EQ(sources.check(), QString()) << context;
            for (const QString &m : c.messages)
                EXPECT_TRUE(r.errors.contains(m))
                    << "missing message " << m.toStdString() << " in " << context;
            for (const QString &f : c.existing)
                EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + f).exists())
                    << f.toStdString() << ": " << context;
            for (const QString &f : c.absent)
                EXPECT_FALSE(QFileInfo(folder + QLatin1Char('/') + f).exists())
                    << f.toStdString() << ": " << context;
            if (c.check) {
                EXPECT_EQ(c.check(folder, r.errors), QString()) << context;
            }
            removeTool();
        }
        m_workingDirectory.clear();
    }
};

} // namespace batchtable
