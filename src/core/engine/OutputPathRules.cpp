#include "engine/OutputPathRules.h"

#include "util/FileUtils.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>

QString joinInputPath(const QString &directory, const QString &fileName) {
    QString path = removeTrailingBackslash(directory) + QLatin1Char('/') + fileName;
    // A row without a directory must not turn into a root path.
    if (directory.isEmpty())
        path = fileName;
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

QString replaceExtension(const QString &path, const QString &ext) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return path.left(dot) + ext;
    return path + ext;
}

namespace {
QString fileNamePart(const QString &path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
QString directoryPart(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// The input's directory below `baseFolder`, "" for a file directly in it; nullopt when the input
// is not below it at all (a row whose folder was renamed, a ".." in the way).
std::optional<QString> relativeDirectory(const QString &input, const QString &baseFolder) {
    const QString dir = QDir::cleanPath(directoryPart(input));
    const QString rel = QDir(QDir::cleanPath(baseFolder)).relativeFilePath(dir);
    if (rel == QLatin1String("."))
        return QString();
    if (rel.isEmpty() || QDir::isAbsolutePath(rel) || rel == QLatin1String("..") ||
        rel.startsWith(QLatin1String("../")))
        return std::nullopt;
    return rel;
}

// The kept structure applies to a row from a folder search when the output folder is one of its own.
void keepStructure(OutputTarget &t, const QString &input, const QString &inputName, const QString &ext,
                   const QString &outDir, const QString &baseFolder) {
    if (baseFolder.isEmpty())
        return;
    if (QDir::cleanPath(outDir) == QDir::cleanPath(directoryPart(input)))
        return;
    const std::optional<QString> rel = relativeDirectory(input, baseFolder);
    if (!rel) {
        t.refusal = QStringLiteral("\"%1\" is not inside the folder \"%2\" it was added from.")
                        .arg(input, baseFolder);
        return;
    }
    if (rel->isEmpty())
        return;
    t.treeDirectory = joinInputPath(removeTrailingBackslash(outDir), *rel);
    t.output = joinInputPath(t.treeDirectory, replaceExtension(inputName, ext));
}

// The pattern's folders and name below `root`, or below the kept subfolder when there is one. The name
// is taken whole: a dot in it ("Vol. 2") is no extension.
void usePattern(OutputTarget &t, const QString &root, const QString &ext, const QString &patternPath) {
    if (patternPath.isEmpty() || !t.refusal.isEmpty())
        return;
    const QString folder = t.treeDirectory.isEmpty() ? removeTrailingBackslash(root) : t.treeDirectory;
    t.output = joinInputPath(folder, patternPath + ext);
    const QString dir = directoryPart(t.output);
    if (QDir::cleanPath(dir) != QDir::cleanPath(root))
        t.treeDirectory = dir;
}
} // namespace

QString effectiveNamePattern(const RunParams &run, const BatchOutputOptions &options) {
    if (run.autoConvert && !run.outFile.isEmpty())
        return QString();
    return options.namePatternOn ? options.namePattern : QString();
}

OutputTarget planOutput(const QString &input, const QString &ext, const RunParams &run,
                        const BatchOutputOptions &options, const QString &baseFolder,
                        const QString &patternPath) {
    OutputTarget t;
    const QString inputName = fileNamePart(input);
    if (run.autoConvert && !run.outFile.isEmpty()) {
        // Case A: the extension the user wrote is kept.
        if (run.outFile.contains(QLatin1Char('/'))) {
            t.output = run.outFile;
        } else {
            const QString dir =
                !run.outDir.isEmpty() ? run.outDir : removeTrailingBackslash(directoryPart(input));
            t.output = joinInputPath(dir, run.outFile);
        }
        return t;
    }
    if (run.autoConvert && !run.outDir.isEmpty()) {
        t.directoryToMake = run.outDir;
        t.fromRunOutDir = true;
        t.output = joinInputPath(removeTrailingBackslash(run.outDir), replaceExtension(inputName, ext));
        if (run.keepTree || options.keepFolderStructure)
            keepStructure(t, input, inputName, ext, run.outDir, baseFolder);
        usePattern(t, run.outDir, ext, patternPath);
        return t;
    }
    if (options.outDirIsInDir) {
        t.output = replaceExtension(input, ext);
        if (!patternPath.isEmpty()) {
            // The input's folder is the root the pattern's folders may not leave.
            t.directoryToMake = directoryPart(input);
            usePattern(t, t.directoryToMake, ext, patternPath);
        }
        return t;
    }
    t.directoryToMake = options.outDir;
    t.output = joinInputPath(removeTrailingBackslash(options.outDir), replaceExtension(inputName, ext));
    if (options.keepFolderStructure)
        keepStructure(t, input, inputName, ext, options.outDir, baseFolder);
    usePattern(t, options.outDir, ext, patternPath);
    return t;
}

OverwriteParams effectivePolicy(const RunParams &run, const BatchOutputOptions &options) {
    if (run.overwriteGiven)
        return run.overwrite;
    switch (options.outputExists) {
    case 1:
        return opOverwrite;
    case 2:
        return opSkip;
    default:
        return opRename;
    }
}

bool isSameFile(const QString &a, const QString &b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdString()),
                                                  std::filesystem::path(b.toStdString()), ec);
    return !ec && same;
}

PolicyDecision applyOverwritePolicy(const QString &input, const QString &output, OverwriteParams policy,
                                    const FileExistsFn &exists, const SameFileFn &sameFile) {
    PolicyDecision d;
    d.output = output;
    if (!exists(output))
        return d;
    d.existed = true;
    switch (policy) {
    case opSkip:
        d.action = ExistingAction::Skip;
        return d;
    case opOverwrite:
        if (output == input || sameFile(input, output))
            d.output = getUniqueFileName(output, QStringLiteral("_"), 3);
        return d;
    case opRename:
        d.output = getUniqueFileName(output, QStringLiteral("_"), 3);
        return d;
    }
    return d;
}

bool makeTreeDirectory(const OutputTarget &target, QString *reason) {
    if (target.treeDirectory.isEmpty())
        return true;
    if (!dirExists(target.treeDirectory))
        QDir().mkpath(target.treeDirectory);
    if (!dirExists(target.treeDirectory)) {
        *reason = QStringLiteral("Could not create the folder \"%1\".").arg(target.treeDirectory);
        return false;
    }
    *reason = treeDirectoryRefusal(target);
    return reason->isEmpty();
}

QString treeDirectoryRefusal(const OutputTarget &target) {
    if (target.treeDirectory.isEmpty())
        return {};
    // The part of the tree that exists already, through whatever links it holds, must stay inside.
    QString existing = QDir::cleanPath(target.treeDirectory);
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink() &&
           existing.contains(QLatin1Char('/')))
        existing = QFileInfo(existing).path();
    const QString rootPath = QDir::cleanPath(target.directoryToMake);
    if (!QFileInfo::exists(rootPath))
        return {}; // nothing there yet: the run creates every folder itself
    const QString root = QFileInfo(rootPath).canonicalFilePath();
    const QString reached = QFileInfo(existing).canonicalFilePath();
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // Only the output folder itself may resolve to the output folder; anything below it lies below it.
    const bool inside = reached.startsWith(prefix) || (reached == root && existing == rootPath);
    if (root.isEmpty() || reached.isEmpty() || !inside)
        return QStringLiteral("The folder \"%1\" leads outside the output folder \"%2\".")
            .arg(target.treeDirectory, target.directoryToMake);
    return {};
}
