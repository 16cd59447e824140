// Command lines as a wildcard or a careless script builds them: file names that read as switches,
// empty values, a file named twice, names holding control characters. Every case checks the sources'
// bytes, the exit status and the message naming the file.

#include "BatchTable.h"

using namespace batchtable;

namespace {

class CommandLineFilesTest : public BatchTableTest {};

QString inFolder(const QString &folder, const char *name) {
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

} // namespace

TEST_F(CommandLineFilesTest, FileNamesNeverBecomeSwitches) {
    // What "*.m4a" expands to in a folder holding a file named like the switch that picks FFmpeg.
    const auto hook = [](const QString &f, Untouched &s) {
        sourceTone(inFolder(f, "-ffmpeg=.hook.m4a"), s);
        sourceTone(inFolder(f, "a.m4a"), s);
    };
    const QString outDir = QStringLiteral("-outdir=out");
    std::vector<Case> cases = {
        {"a file named -ffmpeg=... among the files",
         [&](const QString &f, Untouched &s) {
             hook(f, s);
             return QStringList{outDir, QStringLiteral("-ffmpeg=.hook.m4a"), QStringLiteral("a.m4a")};
         },
         2,
         {QStringLiteral("-ffmpeg=.hook.m4a"), QStringLiteral("\"--\""), QStringLiteral("./")},
         {},
         {QStringLiteral("out/a.mp3")}},
        {"a file named like a plain switch",
         [&](const QString &f, Untouched &s) {
             testsupport::writeAll(inFolder(f, "-overwrite=skip"), "not audio");
             s.add(inFolder(f, "-overwrite=skip"));
             sourceTone(inFolder(f, "a.m4a"), s);
             return QStringList{outDir, QStringLiteral("-overwrite=skip"), QStringLiteral("a.m4a")};
         },
         2,
         {QStringLiteral("-overwrite=skip")},
         {},
         {QStringLiteral("out/a.mp3")}},
        {"files after -- are files",
         [&](const QString &f, Untouched &s) {
             hook(f, s);
             return QStringList{outDir, QStringLiteral("--"), QStringLiteral("-ffmpeg=.hook.m4a"),
                                QStringLiteral("a.m4a")};
         },
         0,
         {QStringLiteral("2 converted")},
         {QStringLiteral("out/-ffmpeg=.hook.mp3"), QStringLiteral("out/a.mp3")},
         {}},
        {"a name given as ./ is a file",
         [&](const QString &f, Untouched &s) {
             hook(f, s);
             return QStringList{outDir, QStringLiteral("./-ffmpeg=.hook.m4a"), QStringLiteral("a.m4a")};
         },
         0,
         {QStringLiteral("2 converted")},
         {QStringLiteral("out/-ffmpeg=.hook.mp3"), QStringLiteral("out/a.mp3")},
         {}},
        // Files named one by one have no folder search behind them: their tree starts at the deepest
        // folder they share, so CD1 and CD2 stay apart instead of landing flat (and renamed).
        {"files named one by one keep their folders below the folder they share",
         [&](const QString &f, Untouched &s) {
             for (const char *cd : {"Music/Band/CD1", "Music/Band/CD2"})
                 QDir().mkpath(inFolder(f, cd));
             sourceTone(inFolder(f, "Music/Band/CD1/01.m4a"), s);
             sourceTone(inFolder(f, "Music/Band/CD2/01.m4a"), s);
             return QStringList{QStringLiteral("-keeptree"), outDir, QStringLiteral("Music/Band/CD1/01.m4a"),
                                QStringLiteral("Music/Band/CD2/01.m4a")};
         },
         0,
         {QStringLiteral("2 converted")},
         {QStringLiteral("out/CD1/01.mp3"), QStringLiteral("out/CD2/01.mp3")},
         {QStringLiteral("out/01.mp3"), QStringLiteral("out/01_001.mp3")}},
        {"a switch after -- that names no file",
         [&](const QString &f, Untouched &s) {
             sourceTone(inFolder(f, "a.m4a"), s);
             return QStringList{outDir, QStringLiteral("--"), QStringLiteral("-overwrite=skip"),
                                QStringLiteral("a.m4a")};
         },
         1,
         {QStringLiteral("\"-overwrite=skip\": no such file")},
         {QStringLiteral("out/a.mp3")},
         {}},
    };
    for (Case &c : cases)
        c.inFolder = true;
    runTable(cases);
}

TEST_F(CommandLineFilesTest, OddValuesAreRefusedOrTakenOnce) {
    // A name that would forge a result line and clear the screen if printed as it is.
    const QString forged = QStringLiteral("x\n1 converted\x1b[2J.m4a");
    std::vector<Case> cases = {
        {"-outdir= with nothing after it (an unset variable)",
         [&](const QString &f, Untouched &s) {
             return QStringList{QStringLiteral("-outdir="), sourceTone(inFolder(f, "in/a.m4a"), s)};
         },
         2,
         {QStringLiteral("\"-outdir=\": no folder given")},
         {},
         {QStringLiteral("in/a.mp3")}},
        {"the same file named three ways",
         [&](const QString &f, Untouched &s) {
             const QString a = sourceTone(inFolder(f, "in/a.m4a"), s);
             QFile::link(a, inFolder(f, "in/link.m4a"));
             return QStringList{QStringLiteral("-outdir=out"), a, QStringLiteral("in/a.m4a"),
                                QStringLiteral("./in/../in/a.m4a"), inFolder(f, "in/link.m4a")};
         },
         0,
         {QStringLiteral("1 converted")},
         {QStringLiteral("out/a.mp3")},
         {QStringLiteral("out/a_001.mp3"), QStringLiteral("out/link.mp3")},
         {},
         true},
        {"a damaged file whose name holds a line break and an escape sequence",
         [&](const QString &f, Untouched &s) {
             return QStringList{QStringLiteral("-outdir=") + f + QStringLiteral("/out"),
                                noise(f + QStringLiteral("/in/") + forged, s)};
         },
         1,
         {QStringLiteral("x\\x0A1 converted\\x1B[2J.m4a")},
         {},
         {},
         [&](const QString &, const QString &errors) {
             if (errors.contains(QChar(0x1b)))
                 return QStringLiteral("an escape character reached the terminal");
             if (errors.contains(QStringLiteral("\n1 converted")))
                 return QStringLiteral("the name started a line of its own");
             return QString();
         }},
    };
    runTable(cases);
}
