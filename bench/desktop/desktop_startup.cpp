// Start-up time of the desktop program and the memory of a 100 000-row list, each beside a baseline
// measured in the same run:
//   - time from constructing the program (start-up sequence, all windows) to the main window exposed,
//     against an empty QMainWindow shown the same way;
//   - resident memory added by the program with a 100 000-line ".lst" on its command line, against the
//     bare list model loading the same file (each in a child process of its own).
// Run under a display, e.g. xvfb-run -a build/bench/desktop_startup

#include "filelist/FileListModel.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// 1 000 small files in 10 folders, listed 100 times over: 100 000 lines.
QString makeList(const QString &root) {
    QStringList lines;
    for (int d = 0; d < 10; ++d) {
        const QString dir = QStringLiteral("%1/folder %2").arg(root).arg(d);
        QDir().mkpath(dir);
        for (int f = 0; f < 100; ++f) {
            const QString path = QStringLiteral("%1/track %2.m4a").arg(dir).arg(f);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(700, 'x'));
            lines << path;
        }
    }
    const QString listFile = root + QStringLiteral("/big.lst");
    QFile out(listFile);
    out.open(QIODevice::WriteOnly);
    for (int i = 0; i < 100; ++i)
        out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return listFile;
}

int memoryChild(const QString &mode, const QString &listFile, const QString &appDir) {
    const long before = residentKb();
    if (mode == QLatin1String("--memory-window")) {
        DesktopProgram program({listFile}, appDir);
        program.mainWindow().show();
        if (!QTest::qWaitForWindowExposed(&program.mainWindow()))
            return 3;
        QCoreApplication::processEvents();
        std::printf("%ld\n", residentKb() - before);
        std::fflush(stdout);
        return 0;
    }
    FileListModel model;
    model.loadFileList(listFile);
    std::printf("%ld\n", residentKb() - before);
    return model.count() == 100000 ? 0 : 4;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4)
        return memoryChild(args[1], args[2], args[3]);

    QTemporaryDir tmp;
    const QString appDir = tmp.filePath(QStringLiteral("app"));
    QDir().mkpath(appDir);
    QTextStream out(stdout);

    std::vector<double> program, baseline;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        {
            QMainWindow w;
            w.setWindowTitle(QStringLiteral("Sondrik 1.0"));
            w.resize(892, 660);
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return 3;
            baseline.push_back(t.nsecsElapsed() / 1e6);
        }
        t.restart();
        {
            DesktopProgram p({}, appDir);
            p.mainWindow().show();
            if (!QTest::qWaitForWindowExposed(&p.mainWindow()))
                return 3;
            program.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    out << QStringLiteral(
               "start-up to main window exposed: program %1 ms, empty QMainWindow %2 ms, ratio %3\n")
               .arg(median(program), 0, 'f', 1)
               .arg(median(baseline), 0, 'f', 1)
               .arg(median(program) / median(baseline), 0, 'f', 2);

    const QString listFile = makeList(tmp.filePath(QStringLiteral("media")));
    auto child = [&](const QString &mode) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {mode, listFile, appDir});
        p.waitForFinished(600000);
        return p.readAllStandardOutput().trimmed().toLong();
    };
    const long windowKb = child(QStringLiteral("--memory-window"));
    const long modelKb = child(QStringLiteral("--memory-model"));
    out << QStringLiteral("100 000-row list: program %1 MB, bare model %2 MB, ratio %3\n")
               .arg(windowKb / 1024.0, 0, 'f', 1)
               .arg(modelKb / 1024.0, 0, 'f', 1)
               .arg(modelKb > 0 ? double(windowKb) / modelKb : 0.0, 0, 'f', 2);
    return 0;
}
