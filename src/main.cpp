#include "app/HeadlessRun.h"
#include "app/RunParams.h"
#include "gui/DesktopProgram.h"
#include "gui/ThemeIcon.h"
#include "util/FileUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void printHelp(QTextStream &out) {
    out << "Usage: sondrik [switches] [files...]\n\n"
        << RunParamsHelpText() << "\n"
        << "  -h, --help        show this help\n"
           "  --version         show the version\n\n"
           "Unattended run (no display needed):\n"
           "  sondrik -autoconvert -autoclose -silent [switches] files...\n"
           "Exit status: 0 every file converted, 1 a file failed or the run was aborted,\n"
           "2 the batch could not start.\n";
}

bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.contains(QStringLiteral("-h")) || args.contains(QStringLiteral("--help"))) {
        printHelp(out);
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << "Sondrik " << SONDRIK_VERSION << "\n";
        return 0;
    }

    const bool unattended = ArgumentsAskForSilentRun(args);
    if (unattended || !displayAvailable()) {
        if (!ArgumentsAskForAutoConvert(args)) {
            err << "sondrik: no display available. To convert without windows run:\n"
                   "  sondrik -autoconvert -autoclose -silent [switches] files...\n"
                   "See sondrik --help for the switches.\n";
            return HeadlessExit::NotStarted;
        }
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Sondrik"));
        return RunHeadless(GetAppDir(), args);
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sondrik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SONDRIK_VERSION));
    // Every window carries the program's icon; the desktop matches windows to the installed entry.
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("sondrik"));
    return RunDesktopProgram(args);
}
