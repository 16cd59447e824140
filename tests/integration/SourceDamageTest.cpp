// Sources FFmpeg can only partly read: it exits with 0 and writes a shorter file. The row fails, the
// output is kept, and the message names the source and how much of it was converted.

#include "BatchTable.h"

using namespace batchtable;

namespace {

class SourceDamageTest : public BatchTableTest {};

// An 8-s AAC file with its index in front, as downloads are made, changed by `damage`.
QString damaged(const QString &path, Untouched &sources,
                const std::function<QByteArray(QByteArray)> &damage) {
    EXPECT_TRUE(testsupport::makeTone(path, 8.0,
                                      {QStringLiteral("-c:a"), QStringLiteral("aac"),
                                       QStringLiteral("-movflags"), QStringLiteral("+faststart")}));
    testsupport::writeAll(path, damage(testsupport::readAll(path)));
    sources.add(path);
    return path;
}

} // namespace

TEST_F(SourceDamageTest, DamagedSourcesFailWithTheirOutputKept) {
    const auto outDir = [](const QString &f) {
        return QStringLiteral("-outdir=") + f + QStringLiteral("/out");
    };
    runTable({
        {"an intact source",
         [&](const QString &f, Untouched &s) {
             return QStringList{
                 outDir(f), damaged(f + QStringLiteral("/in/whole.m4a"), s, [](QByteArray b) { return b; })};
         },
         0,
         {QStringLiteral("1 converted")},
         {QStringLiteral("out/whole.mp3")},
         {}},
        {"cut to half its bytes",
         [&](const QString &f, Untouched &s) {
             return QStringList{outDir(f), damaged(f + QStringLiteral("/in/half.m4a"), s,
                                                   [](QByteArray b) { return b.left(b.size() / 2); })};
         },
         1,
         {QStringLiteral("in/half.m4a is damaged"), QStringLiteral("s of 8.0 s converted"),
          QStringLiteral("partial file")},
         {QStringLiteral("out/half.mp3")},
         {}},
        {"30 kB overwritten in the middle",
         [&](const QString &f, Untouched &s) {
             return QStringList{outDir(f), damaged(f + QStringLiteral("/in/holed.m4a"), s, [](QByteArray b) {
                                    return b.replace(b.size() / 2, 30000, QByteArray(30000, char(0xFF)));
                                })};
         },
         1,
         {QStringLiteral("in/holed.m4a is damaged"), QStringLiteral("reading errors")},
         {QStringLiteral("out/holed.mp3")},
         {}},
    });
}
