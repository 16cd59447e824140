// The core's folders form layers that only point down: a file may include its own folder and the
// folders below it, never one above. A climbing include is how process-wide coupling creeps back in.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lower number = lower layer; folders of one rank do not depend on each other by rule, but may.
const QHash<QString, int> &layerRanks() {
    static const QHash<QString, int> ranks = {{QStringLiteral("util"), 0},     {QStringLiteral("config"), 1},
                                              {QStringLiteral("lang"), 2},     {QStringLiteral("process"), 3},
                                              {QStringLiteral("probe"), 4},    {QStringLiteral("tags"), 4},
                                              {QStringLiteral("filelist"), 4}, {QStringLiteral("engine"), 5},
                                              {QStringLiteral("app"), 6},      {QStringLiteral("gui"), 7}};
    return ranks;
}

// Every include of a project folder that is above the including file's own folder, as
// "file:line includes folder/".
QStringList climbingIncludes(const QString &sourceRoot) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([a-z]+)/)"));
    QStringList found;
    const QDir root(sourceRoot);
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path); // core/engine/X.cpp or gui/Y.cpp
        QStringList parts = relative.split(QLatin1Char('/'));
        if (parts.first() == QLatin1String("core"))
            parts.removeFirst();
        const int ownRank = layerRanks().value(parts.first(), -1);
        if (ownRank < 0)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int lineNo = 0;
        while (!file.atEnd()) {
            ++lineNo;
            const QString line = QString::fromUtf8(file.readLine());
            const auto match = include.match(line);
            if (!match.hasMatch())
                continue;
            const QString folder = match.captured(1);
            if (layerRanks().value(folder, -1) > ownRank)
                found << QStringLiteral("%1:%2 includes %3/").arg(relative).arg(lineNo).arg(folder);
        }
    }
    return found;
}

TEST(LayerOrder, NoSourceFileIncludesAFolderAboveItsOwn) {
    const QStringList climbing = climbingIncludes(QStringLiteral(SONDRIK_SOURCE_DIR "/src"));
    EXPECT_TRUE(climbing.isEmpty()) << climbing.join(QLatin1Char('\n')).toStdString();
}

TEST(LayerOrder, ACheckOnAClimbingIncludeFails) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dir = temp.path();
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/core/util")));
    QFile file(dir + QStringLiteral("/core/util/Up.cpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#include \"util/Fine.h\"\n#include \"engine/BatchDriver.h\"\n");
    file.close();
    const QStringList climbing = climbingIncludes(dir);
    ASSERT_EQ(climbing.size(), 1);
    EXPECT_EQ(climbing.first(), QStringLiteral("core/util/Up.cpp:2 includes engine/"));
}

} // namespace
