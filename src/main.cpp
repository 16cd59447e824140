#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void printHelp(QTextStream &out) {
    out << "Usage: sondrik [switches] [files...]\n"
           "  -h, --help     show this help\n"
           "  --version      show the version\n";
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sondrik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SONDRIK_VERSION));
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--version"))) {
        out << "Sondrik " << QCoreApplication::applicationVersion() << "\n";
        return 0;
    }
    printHelp(out);
    return 0;
}
