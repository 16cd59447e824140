// Outputs reach their final names only whole: rows of one batch never replace each other's outputs,
// a run cut short by any signal leaves nothing under a final name, and what a killed run left behind
// is removed by the next run into that folder. Every case checks the sources' bytes, the exit status
// and the message naming the file.

#include "BatchTable.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace batchtable;

namespace {

class OutputsInPlaceTest : public BatchTableTest {};

double durationOf(const QString &path) {
    const auto r = testsupport::runTool(QStringLiteral("ffprobe"),
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return QString::fromUtf8(r.output).trimmed().toDouble();
}

QString titleOf(const QString &path) {
    const auto r = testsupport::runTool(QStringLiteral("ffprobe"),
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-show_entries"), QStringLiteral("format_tags=title"),
                                         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return QString::fromUtf8(r.output).trimmed();
}

// Each named output exists and lasts about as long as given.
std::function<QString(const QString &, const QString &)> lengths(const QMap<QString, double> &expected) {
    return [expected](const QString &folder, const QString &) {
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const double d = durationOf(folder + QLatin1Char('/') + it.key());
            if (qAbs(d - it.value()) > 0.3)
                return QStringLiteral("%1 lasts %2 s, not %3 s").arg(it.key()).arg(d).arg(it.value());
        }
        return QString();
    };
}

// Every entry under `folder` whose name marks it as ours, or a link leading to one of them.
QStringList leftovers(const QString &folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName().startsWith(QLatin1String(".sondrik-")) ||
            QFileInfo(info.symLinkTarget()).fileName().startsWith(QLatin1String(".sondrik-")))
            found << info.fileName();
    }
    return found;
}

} // namespace

TEST_F(OutputsInPlaceTest, ABatchNeverOverwritesItsOwnOutput) {
    // Two sources that both become tune.mp3 in one folder; the 3-s one comes first.
    const auto pair = [](const QString &f, Untouched &s) {
        return QStringList{sourceTone(f + QStringLiteral("/in/tune.m4a"), s, 3.0),
                           sourceTone(f + QStringLiteral("/in/tune.mp4"), s, 1.0)};
    };
    const QMap<QString, double> both{{QStringLiteral("in/tune.mp3"), 3.0},
                                     {QStringLiteral("in/tune_001.mp3"), 1.0}};
    std::vector<Case> cases;
    for (const char *policy : {"-overwrite=overwrite", "-overwrite=skip", "-overwrite=rename"}) {
        for (const char *jobs : {"-jobs=1", "-jobs=2"}) {
            cases.push_back(
                {policy,
                 [=](const QString &f, Untouched &s) {
                     return QStringList{QString::fromLatin1(policy), QString::fromLatin1(jobs)} + pair(f, s);
                 },
                 0,
                 {QStringLiteral("2 converted"), QStringLiteral("in/tune_001.mp3")},
                 {},
                 {QStringLiteral("in/tune_002.mp3")},
                 lengths(both)});
        }
    }
    cases.push_back({"an output from before the batch is overwritten once, then left to the first row",
                     [=](const QString &f, Untouched &s) {
                         tone(f + QStringLiteral("/in/tune.mp3"), 5.0);
                         return QStringList{QStringLiteral("-overwrite=overwrite"),
                                            QStringLiteral("-jobs=2")} +
                                pair(f, s);
                     },
                     0,
                     {QStringLiteral("2 converted")},
                     {},
                     {QStringLiteral("in/tune_002.mp3")},
                     lengths(both)});
    runTable(cases);
}

TEST_F(OutputsInPlaceTest, FullLengthNamesGetTheirTagsAndTheirOverwrite) {
    // The file system's longest name: any helper name built from it would not fit.
    const QString base = QString(251, QLatin1Char('n'));
    std::vector<Case> cases;
    for (const bool existing : {false, true}) {
        cases.push_back({existing ? "overwriting a 255-byte name" : "a new 255-byte name",
                         [=](const QString &f, Untouched &s) {
                             const QString src = f + QStringLiteral("/in/") + base + QStringLiteral(".m4a");
                             EXPECT_TRUE(testsupport::makeTone(src, 1.0,
                                                               {QStringLiteral("-c:a"), QStringLiteral("aac"),
                                                                QStringLiteral("-metadata"),
                                                                QStringLiteral("title=Long")}));
                             s.add(src);
                             if (existing)
                                 tone(f + QStringLiteral("/in/") + base + QStringLiteral(".mp3"), 3.0);
                             return QStringList{QStringLiteral("-overwrite=overwrite"), src};
                         },
                         0,
                         {QStringLiteral("1 converted")},
                         {},
                         {},
                         [=](const QString &f, const QString &) {
                             const QString out = f + QStringLiteral("/in/") + base + QStringLiteral(".mp3");
                             if (titleOf(out) != QLatin1String("Long"))
                                 return QStringLiteral("no title tag in the output");
                             if (qAbs(durationOf(out) - 1.0) > 0.3)
                                 return QStringLiteral("the old output was not replaced");
                             return leftovers(f).join(QLatin1Char(' '));
                         }});
    }
    runTable(cases);
}

TEST_F(OutputsInPlaceTest, SignalsLeaveNothingCutShortUnderAFinalName) {
    struct SignalCase {
        int signal;
        int jobs;
        int exitCode; // -1: killed
    };
    const SignalCase cases[] = {
        {SIGINT, 1, 1}, {SIGTERM, 2, 1},  {SIGQUIT, 1, 1},  {SIGQUIT, 2, 1},
        {SIGHUP, 2, 1}, {SIGKILL, 1, -1}, {SIGKILL, 2, -1}, {SIGPIPE, 2, 0},
    };
    writeSettings("[MAIN]\r\nAcceptAllMediaFiles=1\r\n");
    // Long enough that every signal arrives while FFmpeg writes.
    const QString folder = path(QStringLiteral("sources"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Untouched sources;
    QStringList inputs;
    for (int i = 0; i < 4; ++i)
        inputs << sourceTone(folder + QStringLiteral("/l%1.m4a").arg(i), sources, 120.0);
    int n = 0;
    for (const SignalCase &c : cases) {
        const QString out = path(QStringLiteral("out%1").arg(++n));
        const std::string context =
            std::string(strsignal(c.signal)) + " with " + std::to_string(c.jobs) + " jobs";
        const QStringList args =
            unattended() +
            QStringList{QStringLiteral("-outdir=") + out, QStringLiteral("-jobs=%1").arg(c.jobs),
                        QStringLiteral("-overwrite=skip")} +
            inputs;
        auto p = start(args);
        // Waits for the first temporary file: FFmpeg is writing.
        for (int i = 0; i < 6000 && leftovers(out).isEmpty() && p->state() == QProcess::Running; ++i)
            QThread::msleep(10);
        ASSERT_FALSE(leftovers(out).isEmpty()) << context;
        if (c.signal == SIGPIPE)
            p->closeReadChannel(QProcess::StandardError); // the reader of "| head -1" went away
        else
            ::kill(pid_t(p->processId()), c.signal);
        const RunResult r = finish(*p, 600000);
        EXPECT_EQ(r.exitCode, c.exitCode) << context << "\n" << r.errors.toStdString();
        // Whatever is under a final name is whole; a killed run may leave only the broken link that
        // held a name, leading to no file at all.
        for (const QFileInfo &entry : QDir(out).entryInfoList(QDir::Files | QDir::System)) {
            if (entry.isSymLink() && !entry.exists()) {
                EXPECT_EQ(c.signal, SIGKILL) << context;
                EXPECT_TRUE(
                    QFileInfo(entry.symLinkTarget()).fileName().startsWith(QLatin1String(".sondrik-")));
                continue;
            }
            EXPECT_NEAR(durationOf(entry.filePath()), 120.0, 1.0)
                << context << ": " << entry.fileName().toStdString();
        }
        if (c.signal != SIGKILL) {
            EXPECT_EQ(leftovers(out), QStringList()) << context;
        }
        if (c.signal == SIGPIPE)
            continue;
        // A second run under "skip" converts what the first did not finish, and removes its leftovers.
        QThread::msleep(20); // the leftovers must be older than the run
        const RunResult again = run(args, 600000);
        EXPECT_EQ(again.exitCode, 0) << context << "\n" << again.errors.toStdString();
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 4) << context;
        for (const QString &name : QDir(out).entryList(QDir::Files))
            EXPECT_NEAR(durationOf(out + QLatin1Char('/') + name), 120.0, 1.0)
                << context << ": " << name.toStdString();
        EXPECT_EQ(leftovers(out), QStringList()) << context;
    }
    EXPECT_EQ(sources.check(), QString());
}

TEST_F(OutputsInPlaceTest, OnlyStaleTemporariesAreRemoved) {
    const QString out = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    Untouched sources;
    const QString src = sourceTone(path(QStringLiteral("a.m4a")), sources);
    struct Entry {
        const char *name;
        bool old;    // modified an hour before the run
        bool locked; // held by a live process
        bool removed;
    };
    const Entry entries[] = {
        {".sondrik-dead0001.mp3", true, false, true},
        {".sondrik-live0001.mp3", true, true, false},
        {"x.sondrik-a.mp3", true, false, false},
        {".sondrik", true, false, false},
    };
    std::vector<int> held;
    for (const Entry &e : entries) {
        const QString file = out + QLatin1Char('/') + QString::fromLatin1(e.name);
        testsupport::writeAll(file, "partial");
        if (e.old) {
            const QDateTime then = QDateTime::currentDateTime().addSecs(-3600);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime));
        }
        if (e.locked) {
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            held.push_back(fd);
        }
    }
    // A link that held a name for the dead run's file, and one of the user's own.
    ASSERT_TRUE(QFile::link(QStringLiteral(".sondrik-dead0001"), out + QStringLiteral("/dead.mp3")));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.mp3"), out + QStringLiteral("/mine.mp3")));
    QThread::msleep(20);
    const RunResult r = run(unattended() + QStringList{QStringLiteral("-outdir=") + out, src});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    for (const Entry &e : entries) {
        const bool present = QFileInfo::exists(out + QLatin1Char('/') + QString::fromLatin1(e.name));
        EXPECT_EQ(present, !e.removed) << e.name;
    }
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/dead.mp3")).isSymLink());
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/mine.mp3")).isSymLink());
    EXPECT_EQ(sources.check(), QString());
    for (const int fd : held)
        ::close(fd);
}
