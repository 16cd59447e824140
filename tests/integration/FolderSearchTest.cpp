// Folders given on the command line: what the search leaves out (folders below its depth limit,
// linked folders leading outside) is named and fails the run; links within the folder still count.

#include "BatchTable.h"

using namespace batchtable;

namespace {

// Runs its rows through runTable from BatchTableTest.
class FolderSearchTest : public BatchTableTest {};

// `levels` nested folders "d" under `top`; the deepest path.
QString nested(const QString &top, int levels) {
    // Builds top/d/d/… with levels folders and returns the deepest; for example, levels 2 gives
    // top/d/d.
    QString path = top;
    for (int i = 0; i < levels; ++i)
        path += QStringLiteral("/d");
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

} // namespace

TEST_F(FolderSearchTest, WhatTheSearchLeavesOutIsNamed) {
    // Each row's output folder is out inside that row's folder f.
    const auto outDir = [](const QString &f) {
        return QStringLiteral("-outdir=") + f + QStringLiteral("/out");
    };
    // Each row has a name, a setup that plants sources (recorded in Untouched) and returns the
    // arguments, the exit code, texts the messages must hold, outputs that must exist and outputs
    // that must not.
    runTable({
        {"a tree deeper than the search",
         [&](const QString &f, Untouched &s) {
             sourceTone(f + QStringLiteral("/in/top.m4a"), s);
             // The level-20 file is still found. The level-22 file is not, and the message names
             // the folder 21 levels down as the first one not searched.
             sourceTone(nested(f + QStringLiteral("/in"), 20) + QStringLiteral("/level20.m4a"), s);
             sourceTone(nested(f + QStringLiteral("/in"), 22) + QStringLiteral("/level22.m4a"), s);
             return QStringList{outDir(f), f + QStringLiteral("/in")};
         },
         1,
         {QStringLiteral("2 converted"),
          QStringLiteral("/in") + QString(QStringLiteral("/d")).repeated(21) +
              QStringLiteral("\": not searched, below the folder search depth")},
         {QStringLiteral("out/top.mp3"), QStringLiteral("out/level20.mp3")},
         {QStringLiteral("out/level22.mp3")}},
        {"links to the root and to the folder above",
         [&](const QString &f, Untouched &s) {
             QDir().mkpath(f + QStringLiteral("/in/music"));
             sourceTone(f + QStringLiteral("/in/music/a.m4a"), s);
             sourceTone(f + QStringLiteral("/in/outside.m4a"), s);
             // The link to the root and the link back to in both lead outside in/music.
             // outside.m4a, in in itself, must not be converted.
             QFile::link(QStringLiteral("/"), f + QStringLiteral("/in/music/root"));
             QFile::link(f + QStringLiteral("/in"), f + QStringLiteral("/in/music/up"));
             return QStringList{outDir(f), f + QStringLiteral("/in/music")};
         },
         1,
         {QStringLiteral("1 converted"),
          QStringLiteral("in/music/root\": not searched, a link leading outside"),
          QStringLiteral("in/music/up\": not searched, a link leading outside")},
         {QStringLiteral("out/a.mp3")},
         {QStringLiteral("out/outside.mp3")}},
        {"a link within the folder",
         [&](const QString &f, Untouched &s) {
             QDir().mkpath(f + QStringLiteral("/in/music/albums"));
             sourceTone(f + QStringLiteral("/in/music/albums/a.m4a"), s);
             // favourites points at albums inside the searched folder. a.m4a is converted once ("1
             // converted") and the run succeeds.
             QFile::link(f + QStringLiteral("/in/music/albums"), f + QStringLiteral("/in/music/favourites"));
             return QStringList{outDir(f), f + QStringLiteral("/in/music")};
         },
         0,
         {QStringLiteral("1 converted")},
         {QStringLiteral("out/a.mp3")},
         {}},
    });
}
