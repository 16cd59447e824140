#include "engine/OutputPathRules.h"

#include "util/FileUtils.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

QString JoinInputPath(const QString &directory, const QString &fileName) {
    QString path = RemoveTrailingBackslash(directory) + QLatin1Char('/') + fileName;
    // A row without a directory must not turn into a root path.
    if (directory.isEmpty())
        path = fileName;
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

QString ReplaceExtension(const QString &path, const QString &ext) {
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
}  // namespace

OutputTarget PlanOutput(const QString &input, const QString &ext, const TRunParams &run,
                        const BatchOutputOptions &options) {
    OutputTarget t;
    const QString inputName = fileNamePart(input);
    if (run.bAutoConvert && !run.OutFile.isEmpty()) {
        // Case A: the extension the user wrote is kept.
        if (run.OutFile.contains(QLatin1Char('/'))) {
            t.output = run.OutFile;
        } else {
            const QString dir = !run.OutDir.isEmpty() ? run.OutDir : RemoveTrailingBackslash(directoryPart(input));
            t.output = JoinInputPath(dir, run.OutFile);
        }
        return t;
    }
    if (run.bAutoConvert && !run.OutDir.isEmpty()) {
        t.directoryToMake = run.OutDir;
        t.fromRunOutDir = true;
        t.output = JoinInputPath(RemoveTrailingBackslash(run.OutDir), ReplaceExtension(inputName, ext));
        return t;
    }
    if (options.outDirIsInDir) {
        t.output = ReplaceExtension(input, ext);
        return t;
    }
    t.directoryToMake = options.outDir;
    t.output = JoinInputPath(RemoveTrailingBackslash(options.outDir), ReplaceExtension(inputName, ext));
    return t;
}

TOverwriteParams EffectivePolicy(const TRunParams &run, const BatchOutputOptions &options) {
    if (run.bOverwriteParams)
        return run.Overwrite;
    switch (options.outputExists) {
    case 1:
        return opOverwrite;
    case 2:
        return opSkip;
    default:
        return opRename;
    }
}

bool IsSameFile(const QString &a, const QString &b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdString()),
                                                  std::filesystem::path(b.toStdString()), ec);
    return !ec && same;
}

PolicyDecision ApplyOverwritePolicy(const QString &input, const QString &output, TOverwriteParams policy,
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
            d.output = GetUniqueFileName(output, QStringLiteral("_"), 3);
        return d;
    case opRename:
        d.output = GetUniqueFileName(output, QStringLiteral("_"), 3);
        return d;
    }
    return d;
}
