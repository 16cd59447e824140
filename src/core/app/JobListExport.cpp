#include "app/JobListExport.h"

#include "app/EncoderProfile.h"
#include "engine/BatchScript.h"
#include "engine/EncodingParams.h"
#include "engine/FFmpegArgs.h"
#include "engine/OutputPathRules.h"
#include "engine/OutputPattern.h"
#include "filelist/FileListModel.h"
#include "probe/VideoFileInfo.h"
#include "util/FileUtils.h"
#include "util/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString policySwitch(OverwriteParams policy) {
    switch (policy) {
    case opOverwrite:
        return QStringLiteral("-overwrite=overwrite");
    case opSkip:
        return QStringLiteral("-overwrite=skip");
    case opRename:
        break;
    }
    return QStringLiteral("-overwrite=rename");
}

// The command line drops every double quote from a switch's value, and the list holds one job per
// line: names with either cannot travel in a switch. A file argument keeps its quotes.
QString unusableInSwitch(const QString &value) {
    if (value.contains(QLatin1Char('"')))
        return QStringLiteral("\"%1\" holds a double quote, which a command-line switch cannot carry")
            .arg(value);
    return QString();
}

QString unusableOnLine(const QString &value) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("\"%1\" holds a line break, which a job list cannot carry").arg(value);
    return QString();
}

QString fileNamePart(const QString &path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString directoryPart(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Why an expanded name cannot travel as a pattern (a brace from a tag reads as a field); empty when the
// run will expand it to exactly itself.
QString literalPatternRefusal(const QString &name, int reservedBytes) {
    const auto refusal = [&] {
        return QStringLiteral("\"%1\" cannot be carried as a name on a job line").arg(name);
    };
    if (!namePatternError(name).isEmpty())
        return refusal();
    if (expandNamePattern(name, PatternTags{}, false, reservedBytes).relativePath != name)
        return refusal();
    return QString();
}

} // namespace

QString jobListProfileFile(const QString &listFile) {
    const QFileInfo info(listFile);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // ".jobs" is a name, not an extension.
    const QString base = dot > 0 ? name.left(dot) : name;
    return QDir(info.absolutePath()).filePath(base + QStringLiteral(".profile.ini"));
}

QString jobListLine(const QString &program, const QString &profileFile, const QString &input,
                    const QString &outDir, const QString &outFile, OverwriteParams policy,
                    const QString &namePattern) {
    QStringList words{shellQuote(program),          QStringLiteral("-autoconvert"),
                      QStringLiteral("-autoclose"), QStringLiteral("-silent=2"),
                      QStringLiteral("-jobs=1"),    QStringLiteral("-profile=") + shellQuote(profileFile)};
    if (!outFile.isEmpty()) {
        words << QStringLiteral("-outfile=") + shellQuote(outFile);
    } else {
        // The switch strips one trailing "/": the root folder has to be written twice.
        words << QStringLiteral("-outdir=") +
                     shellQuote(outDir == QLatin1String("/") ? QStringLiteral("//") : outDir);
    }
    if (!namePattern.isEmpty())
        words << QStringLiteral("-pattern=") + shellQuote(namePattern);
    words << policySwitch(policy) << shellQuote(input);
    return words.join(QLatin1Char(' '));
}

JobListResult saveJobList(const JobListRequest &request, const FileListModel &list) {
    JobListResult result;
    const QString listFile = QFileInfo(request.listFile).absoluteFilePath();
    result.profileFile = jobListProfileFile(listFile);

    // Settings a conversion would refuse must not turn into a list of failing (or Auto) jobs.
    EncodingParams ep;
    VideoFileInfo noFile;
    clearVideoFileInfo(noFile);
    QStringList settingErrors;
    if (getAudioParamsStr(ep, request.encoder, noFile, &settingErrors) == paramsErrorSentinel()) {
        result.error = settingErrors.join(QLatin1Char('\n'));
        return result;
    }
    // Neither a profile nor a switch holds the audio track: the runs would take the first one.
    bool trackChosen = request.encoder.audioTrack > 0;
    for (int row = 0; row < list.count(); ++row)
        trackChosen = trackChosen || (list.isChecked(row) && list.rec(row).audioTrack > 0);
    if (trackChosen) {
        result.error = QStringLiteral("A job list converts the first audio track of each file; choose Auto "
                                      "for the audio track to save one.");
        return result;
    }
    for (const QString &path : {request.program, result.profileFile}) {
        QString reason = unusableOnLine(path);
        if (reason.isEmpty() && path == result.profileFile)
            reason = unusableInSwitch(path);
        if (!reason.isEmpty()) {
            result.error = reason;
            return result;
        }
    }

    // The list and its profile must not replace a file of the batch, nor be what a job writes.
    const auto collision = [&](const QString &batchFile) {
        for (const QString &own : {listFile, result.profileFile}) {
            if (QDir::cleanPath(own) == QDir::cleanPath(batchFile) || isSameFile(own, batchFile))
                return QStringLiteral("\"%1\" is a file of the batch; save the job list under another name.")
                    .arg(own);
        }
        return QString();
    };

    const QString ext = getExt(request.encoder, true);
    const OverwriteParams policy = effectivePolicy(request.run, request.outputOptions);
    const QString pattern = effectiveNamePattern(request.run, request.outputOptions);
    if (!pattern.isEmpty()) {
        if (const QString error = namePatternError(pattern); !error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    QStringList lines;
    QSet<QString> outputs;
    const QString commonFolder = list.checkedCommonFolder();
    for (int row = 0; row < list.count(); ++row) {
        if (!list.isChecked(row))
            continue;
        const QString input = QFileInfo(list.filePath(row)).absoluteFilePath();
        QString patternPath;
        if (!pattern.isEmpty()) {
            // The name is decided here, from the tags as they are now, with the batch's room for a
            // rename number; the line carries it as it came out, so every machine writes the same name.
            const PatternName name =
                expandNamePattern(pattern, readPatternTags(input), request.outputOptions.safeNames,
                                  int(ext.toUtf8().size()) + 8);
            if (!name.error.isEmpty()) {
                result.leftOut << QStringLiteral("\"%1\": %2").arg(input, name.error);
                continue;
            }
            patternPath = name.relativePath;
        }
        const OutputTarget target = planOutput(input, ext, request.run, request.outputOptions,
                                               treeBaseFolder(list, row, commonFolder), patternPath);
        // A run refuses to write through a link leading out of the output folder; so does its job.
        const QString refusal = !target.refusal.isEmpty() ? target.refusal : treeDirectoryRefusal(target);
        if (!refusal.isEmpty()) {
            result.leftOut << refusal;
            continue;
        }
        const QString planned = QDir::cleanPath(QFileInfo(target.output).absoluteFilePath());
        // Two rows never share an output: the later one gets the next name no earlier row has, as in a
        // batch (what is on disk now is the policy's business when the job runs).
        QString output = planned;
        for (int n = 1; outputs.contains(output); ++n)
            output = numberedFileName(planned, QStringLiteral("_"), 3, n);
        outputs.insert(output);
        for (const QString &batchFile : {input, output}) {
            result.error = collision(batchFile);
            if (!result.error.isEmpty())
                return result;
        }
        // The run names its output after the input unless the command line named the file itself.
        bool ownName = fileNamePart(output) != replaceExtension(fileNamePart(input), ext);
        QString outDir = directoryPart(output);
        QString literalPattern;
        QString reason = unusableOnLine(input);
        if (reason.isEmpty())
            reason = unusableOnLine(output);
        if (reason.isEmpty() && !patternPath.isEmpty()) {
            // The pattern's folders may not exist yet, and only an output folder is made by a run: the
            // line names the root and the name below it as a pattern without fields.
            ownName = false;
            for (qsizetype up = patternPath.count(QLatin1Char('/')); up > 0; --up)
                outDir = directoryPart(outDir);
            literalPattern = output.mid(outDir == QLatin1String("/") ? 1 : outDir.size() + 1);
            literalPattern.chop(ext.size());
            reason = literalPatternRefusal(literalPattern, int(ext.toUtf8().size()) + 8);
        }
        if (reason.isEmpty())
            reason = ownName ? unusableInSwitch(output) : unusableInSwitch(outDir);
        if (reason.isEmpty() && !literalPattern.isEmpty())
            reason = unusableInSwitch(literalPattern);
        if (!reason.isEmpty()) {
            result.leftOut << reason;
            continue;
        }
        lines << jobListLine(request.program, result.profileFile, input, outDir, ownName ? output : QString(),
                             policy, literalPattern);
    }
    if (lines.isEmpty()) {
        result.error = result.leftOut.isEmpty() ? QStringLiteral("No file is checked.")
                                                : QStringLiteral("No checked file can go into a job list.");
        return result;
    }

    if (!saveProfile(result.profileFile, request.encoder)) {
        result.error = QStringLiteral("Could not write \"%1\".").arg(result.profileFile);
        return result;
    }
    if (!TextFile::writeBytes(listFile, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())) {
        result.error = QStringLiteral("Could not write \"%1\".").arg(listFile);
        return result;
    }
    result.written = true;
    result.lines = int(lines.size());
    return result;
}
