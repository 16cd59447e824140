/*
 * Reads the arguments once and answers help and version before any Qt application object exists,
 * so both work with no display. Then it picks a path: a silent run, or no display at all, goes to
 * the unattended converter under a QCoreApplication, and it refuses to start unless the arguments
 * also ask for automatic conversion. Everything else starts the desktop program under a
 * QApplication. The desktop path reads argv again only after QApplication has taken its own
 * options out.
 */
#include "app/HeadlessRun.h"
#include "app/RunParams.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/widgets/ThemeIcon.h"
#include "util/FileUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The switch help comes first; the version switch and the meaning of each exit status are added
// after it.
void printHelp(QTextStream &out) {
    out << runParamsHelpText()
        << "  --version                 show the version\n\n"
           "Unattended run (no display needed):\n"
           "  sondrik -autoconvert -autoclose -silent [switches] files...\n"
           "Exit status: 0 every file converted; 1 a file failed, a named file could not be used\n"
           "or the run was aborted; 2 the batch could not start (a switch that could not be used,\n"
           "no FFmpeg, an output folder that cannot be made).\n";
}

// Any one of the three variables being non-empty counts as a display, so a platform plugin named
// by QT_QPA_PLATFORM is taken as usable too.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The arguments after the program name, every byte kept (see decodeArgument).
QStringList argumentsOf(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << decodeArgument(QByteArray(argv[i]));
    return args;
}

} // namespace

int main(int argc, char **argv) {
    // These arguments still hold any Qt options, which is fine for the help, version and
    // unattended checks below.
    const QStringList args = argumentsOf(argc, argv);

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

    const bool unattended = argumentsAskForSilentRun(args);
    // A silent request wins even when a display exists.
    if (unattended || !displayAvailable()) {
        // Without automatic conversion a windowless run would have nothing to do, so it stops with
        // the not-started status.
        if (!argumentsAskForAutoConvert(args)) {
            err << "sondrik: no display available. To convert without windows run:\n"
                   "  sondrik -autoconvert -autoclose -silent [switches] files...\n"
                   "See sondrik --help for the switches.\n";
            return HeadlessExit::NotStarted;
        }
        // QCoreApplication loads no platform plugin, so the unattended run needs no display
        // server.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Sondrik"));
        return runHeadless(getAppDir(), args);
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sondrik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SONDRIK_VERSION));
    // Every window carries the program's icon; the desktop matches windows to the installed entry.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("sondrik"));
    // Qt has taken its own options (-platform, -style, ...) out of argv: they are no files or switches.
    return runDesktopProgram(argumentsOf(argc, argv));
}
