// The source folders form layers that only point down: a file may include its own layer and the layers
// below it, never one above. A climbing include is how process-wide coupling creeps back in, and a
// widget in the core is how it stops being testable without a display.

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// From the bottom up. tags, probe and filelist include none of each other today; the order says which
// may come to: a probe may read a tag, the file list may show what a probe found, never the reverse.
// gui sits on the whole core; main.cpp starts both.
const QStringList &layers() {
    static const QStringList order = {q("util"), q("config"), q("lang"),     q("process"),
                                      q("tags"), q("probe"),  q("filelist"), q("engine"),
                                      q("app"),  q("gui"),    q("main")};
    return order;
}

// The layer of a file given relative to src/: core/<layer>/..., gui/..., main.cpp; empty for others.
QString layerOf(const QString &relative) {
    if (relative == QLatin1String("main.cpp"))
        return q("main");
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (parts.size() > 1 && parts.first() == QLatin1String("gui"))
        return q("gui");
    if (parts.size() > 2 && parts.first() == QLatin1String("core") && layers().contains(parts.at(1)))
        return parts.at(1);
    return {};
}

// Where an include lands, relative to src/, searched as the compiler does: a quoted name first beside
// the including file, then in the include folders (src/core for the core, src for gui and main).
// Empty when it lands outside src/ (Qt, the standard library, generated files).
QString resolveInclude(const QDir &src, const QString &includingDir, const QString &name, bool quoted) {
    QStringList bases;
    if (quoted)
        bases << includingDir;
    bases << src.filePath(q("core")) << src.path();
    for (const QString &base : bases) {
        const QString candidate = QDir::cleanPath(base + QLatin1Char('/') + name);
        if (!QFileInfo(candidate).isFile())
            continue;
        const QString relative = src.relativeFilePath(candidate);
        return relative.startsWith(QLatin1String("..")) ? QString() : relative;
    }
    return {};
}

QSet<QString> fileNamesIn(const QString &dir) {
    const QStringList names = QDir(dir).entryList(QDir::Files);
    return {names.begin(), names.end()};
}

// The names QtWidgets headers are included by (<QWidget>, <qwidget.h>), read from the installed Qt.
// The few that only forward to a QtGui header of the same name (QAction, QShortcut, ...) are no widgets.
QSet<QString> widgetHeaderNames() {
    const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    QSet<QString> names = fileNamesIn(headers + q("/QtWidgets"));
    names.subtract(fileNamesIn(headers + q("/QtGui")));
    return names;
}

bool isWidgetInclude(const QString &name, const QSet<QString> &widgetHeaders) {
    return name == QLatin1String("QtWidgets") || name.startsWith(QLatin1String("QtWidgets/")) ||
           widgetHeaders.contains(name);
}

// Every include in the tree under `sourceRoot` (laid out as src/) that breaks the layers, as
// "file:line includes <layer> (target)" or "file:line includes widget header <name>".
QStringList layerViolations(const QString &sourceRoot, const QSet<QString> &widgetHeaders) {
    static const QRegularExpression include(q(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    const QDir src(sourceRoot);
    QDirIterator it(sourceRoot, {q("*.h"), q("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = src.relativeFilePath(path);
        const QString ownLayer = layerOf(relative);
        if (ownLayer.isEmpty())
            continue;
        const bool inCore = relative.startsWith(QLatin1String("core/"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            found << q("%1: unreadable").arg(relative);
            continue;
        }
        int lineNo = 0;
        while (!file.atEnd()) {
            ++lineNo;
            const auto match = include.match(QString::fromUtf8(file.readLine()));
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(2).trimmed();
            const QString where = q("%1:%2 includes ").arg(relative).arg(lineNo);
            if (inCore && isWidgetInclude(name, widgetHeaders)) {
                found << where + q("widget header <%1>").arg(name);
                continue;
            }
            const QString target =
                resolveInclude(src, QFileInfo(path).path(), name, match.captured(1) == QLatin1String("\""));
            const QString targetLayer = layerOf(target);
            if (layers().indexOf(targetLayer) > layers().indexOf(ownLayer))
                found << where + q("%1 (%2)").arg(targetLayer, target);
        }
    }
    return found;
}

TEST(LayerOrder, TheInstalledQtNamesItsWidgetHeaders) {
    // Without this the widget check below would pass by seeing nothing.
    const QSet<QString> names = widgetHeaderNames();
    EXPECT_TRUE(names.contains(q("QWidget")));
    EXPECT_TRUE(names.contains(q("qpushbutton.h")));
    EXPECT_FALSE(names.contains(q("QAction")));
    EXPECT_FALSE(names.contains(q("QImage")));
}

TEST(LayerOrder, NoSourceFileIncludesALayerAboveItsOwn) {
    const QStringList violations = layerViolations(q(SONDRIK_SOURCE_DIR "/src"), widgetHeaderNames());
    EXPECT_TRUE(violations.isEmpty()) << violations.join(QLatin1Char('\n')).toStdString();
}

struct IncludeCase {
    const char *file;     // the including file, relative to src/
    const char *line;     // its one line
    const char *expected; // the violation reported, or nullptr when the include is allowed
};

void PrintTo(const IncludeCase &c, std::ostream *os) {
    *os << c.file << ": " << c.line;
}

class LayerOrderForms : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(LayerOrderForms, EachIncludeFormIsJudgedByWhereItLands) {
    const IncludeCase &c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString src = temp.path() + q("/src");
    for (const char *target :
         {"core/util/Text.h", "core/engine/BatchDriver.h", "core/tags/Tag.h", "core/probe/Probe.h",
          "core/filelist/List.h", "core/app/Run.h", "gui/widgets/Panel.h"}) {
        const QString path = src + QLatin1Char('/') + q(target);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(testsupport::writeAll(path, "#pragma once\n"));
    }
    const QString including = src + QLatin1Char('/') + q(c.file);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(including).path()));
    ASSERT_TRUE(testsupport::writeAll(including, QByteArray("// first line\n") + c.line + "\n"));

    const QStringList violations = layerViolations(src, widgetHeaderNames());
    if (c.expected)
        EXPECT_EQ(violations, QStringList{q(c.expected)});
    else
        EXPECT_TRUE(violations.isEmpty()) << violations.join(QLatin1Char('\n')).toStdString();
}

const IncludeCase kIncludeCases[] = {
    // An upward include, however it is spelled.
    {"core/util/Up.cpp", "#include \"engine/BatchDriver.h\"",
     "core/util/Up.cpp:2 includes engine (core/engine/BatchDriver.h)"},
    {"core/util/Up.cpp", "#include <engine/BatchDriver.h>",
     "core/util/Up.cpp:2 includes engine (core/engine/BatchDriver.h)"},
    {"core/util/Up.cpp", "#include \"core/engine/BatchDriver.h\"",
     "core/util/Up.cpp:2 includes engine (core/engine/BatchDriver.h)"},
    {"core/util/Up.cpp", "#include \"../engine/BatchDriver.h\"",
     "core/util/Up.cpp:2 includes engine (core/engine/BatchDriver.h)"},
    {"core/util/Up.h", "  #  include   \"engine/BatchDriver.h\"",
     "core/util/Up.h:2 includes engine (core/engine/BatchDriver.h)"},
    // tags, probe and filelist in their own order.
    {"core/tags/Up.cpp", "#include \"probe/Probe.h\"",
     "core/tags/Up.cpp:2 includes probe (core/probe/Probe.h)"},
    {"core/probe/Up.cpp", "#include \"filelist/List.h\"",
     "core/probe/Up.cpp:2 includes filelist (core/filelist/List.h)"},
    {"core/filelist/Down.cpp", "#include \"probe/Probe.h\"", nullptr},
    {"core/probe/Down.cpp", "#include \"tags/Tag.h\"", nullptr},
    // The core never reaches the gui, nor widgets by any name.
    {"core/app/Up.cpp", "#include \"gui/widgets/Panel.h\"",
     "core/app/Up.cpp:2 includes gui (gui/widgets/Panel.h)"},
    {"core/app/Up.cpp", "#include \"../../gui/widgets/Panel.h\"",
     "core/app/Up.cpp:2 includes gui (gui/widgets/Panel.h)"},
    {"core/util/Up.cpp", "#include <QWidget>", "core/util/Up.cpp:2 includes widget header <QWidget>"},
    {"core/util/Up.cpp", "#include <QtWidgets/QPushButton>",
     "core/util/Up.cpp:2 includes widget header <QtWidgets/QPushButton>"},
    {"core/util/Up.cpp", "#include <QtWidgets>", "core/util/Up.cpp:2 includes widget header <QtWidgets>"},
    {"core/util/Up.cpp", "#include <qlabel.h>", "core/util/Up.cpp:2 includes widget header <qlabel.h>"},
    // What is allowed: down, sideways in one folder, QtGui, gui on the core and on widgets, main on both.
    {"core/engine/Down.cpp", "#include \"util/Text.h\"", nullptr},
    {"core/engine/Down.cpp", "#include \"../util/Text.h\"", nullptr},
    {"core/engine/Same.cpp", "#include \"BatchDriver.h\"", nullptr},
    {"core/util/Colour.cpp", "#include <QColor>", nullptr},
    {"core/util/Action.cpp", "#include <QAction>", nullptr},
    {"gui/widgets/Panel.cpp", "#include \"app/Run.h\"", nullptr},
    {"gui/widgets/Button.cpp", "#include <QPushButton>", nullptr},
    {"main.cpp", "#include \"gui/widgets/Panel.h\"", nullptr},
    {"main.cpp", "#include \"app/Run.h\"", nullptr},
    // A commented-out include is no include.
    {"core/util/Old.cpp", "// #include \"engine/BatchDriver.h\"", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Forms, LayerOrderForms, ::testing::ValuesIn(kIncludeCases));

// The core's own compiler command, from the build's compile database, run on a one-line source.
struct CoreCompile {
    bool started = false;
    int exitCode = -1;
    QString errors;
};

CoreCompile compileInCore(const QString &source) {
    CoreCompile result;
    QFile database(q(SONDRIK_BUILD_DIR "/compile_commands.json"));
    if (!database.open(QIODevice::ReadOnly))
        return result;
    QStringList command;
    const QJsonArray entries = QJsonDocument::fromJson(database.readAll()).array();
    for (const QJsonValue &entry : entries) {
        if (entry.toObject().value(q("file")).toString().endsWith(q("/src/core/util/FileUtils.cpp"))) {
            command = QProcess::splitCommand(entry.toObject().value(q("command")).toString());
            break;
        }
    }
    QTemporaryDir temp;
    if (command.isEmpty() || !temp.isValid())
        return result;
    // Keep the flags and include folders; compile our file instead, writing nothing.
    QStringList args;
    for (int i = 1; i < command.size(); ++i) {
        if (command.at(i) == QLatin1String("-o") || command.at(i) == QLatin1String("-c")) {
            ++i;
            continue;
        }
        args << command.at(i);
    }
    const QString file = temp.filePath(q("Probe.cpp"));
    if (!testsupport::writeAll(file, source.toUtf8()))
        return result;
    args << q("-fsyntax-only") << q("-Wfatal-errors") << file;
    const testsupport::ToolResult run = testsupport::runTool(command.first(), args);
    result.started = run.exitCode >= 0;
    result.exitCode = run.exitCode;
    result.errors = QString::fromUtf8(run.errors);
    return result;
}

struct CompileCase {
    const char *source;
    bool compiles;
};

void PrintTo(const CompileCase &c, std::ostream *os) {
    *os << c.source;
}

class CoreBuild : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CoreBuild, RefusesWidgetsAndTheGui) {
    const CompileCase &c = GetParam();
    const CoreCompile run = compileInCore(q(c.source));
    ASSERT_TRUE(run.started) << "no compiler command for the core in the build's compile_commands.json";
    EXPECT_EQ(run.exitCode == 0, c.compiles) << run.errors.toStdString();
}

const CompileCase kCompileCases[] = {
    // The same command accepts the core's own kind of code, so a refusal below is the include's doing.
    {"#include <QString>\n#include <QColor>\n#include \"util/FileUtils.h\"\nint main() {}\n", true},
    {"#include <QWidget>\n", false},
    {"#include <QApplication>\n", false},
    {"#include <QtWidgets/QWidget>\n", false},
    {"#include <QtWidgets/qpushbutton.h>\n", false},
    {"#include <QtWidgets>\n", false},
    {"#include \"gui/desktop/DesktopProgram.h\"\n", false},
};

INSTANTIATE_TEST_SUITE_P(Includes, CoreBuild, ::testing::ValuesIn(kCompileCases));

} // namespace
