#include "app/RunParams.h"

#include "app/EncoderSwitches.h"
#include "app/RunReport.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPattern.h"
#include "util/FileUtils.h"
#include "util/JobCount.h"

#include <QFileInfo>

#include <optional>

namespace {

// The extension with its dot, from the last dot of the file-name part; empty when there is none.
QString extensionOf(const QString &path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QString();
    return path.mid(dot);
}

QString withoutQuotes(QString value) {
    value.remove(QLatin1Char('"'));
    return value;
}

// The text after `prefix` when the upper-cased argument starts with it. Upper-casing may change the
// length of a few characters, so the cut is found on the original text.
std::optional<QString> valueAfter(const QString &arg, const QString &upper, QLatin1String prefix) {
    if (!upper.startsWith(prefix))
        return std::nullopt;
    for (qsizetype k = 1; k <= arg.size(); ++k) {
        if (arg.left(k).toUpper() == prefix)
            return withoutQuotes(arg.mid(k));
    }
    return std::nullopt;
}

bool equalsAny(const QString &upper, std::initializer_list<const char *> switches) {
    for (const char *s : switches) {
        if (upper == QLatin1String(s))
            return true;
    }
    return false;
}

void setOverwrite(RunParams &run, OverwriteParams policy) {
    run.overwriteGiven = true;
    run.overwrite = policy;
}

void useTools(AppParams &params, const QString &value) {
    const QString dir = removeTrailingBackslash(value);
    if (!dirExists(dir))
        return;
    params.toolsDir = dir;
    if (fileExists(ffmpegPathIn(dir)))
        params.ffmpeg = ffmpegPathIn(dir);
    if (fileExists(ffplayPathIn(dir)))
        params.ffplay = ffplayPathIn(dir);
    if (fileExists(mediaInfoPathIn(dir)))
        params.mediaInfoDll = mediaInfoPathIn(dir);
}

enum class ValueSwitch { FFmpeg, FFplay, MediaInfo, Tools, Profile, OutDir, OutFile, Pattern, Report };

struct ValueSwitchName {
    QLatin1String prefix;
    ValueSwitch which;
};

// None of these prefixes starts another, and no plain switch starts with one of them, so the order
// of the checks below does not change which one matches.
const ValueSwitchName kValueSwitches[] = {
    {QLatin1String("-FFMPEG="), ValueSwitch::FFmpeg},
    {QLatin1String("-FFPLAY="), ValueSwitch::FFplay},
    {QLatin1String("-MEDIAINFO="), ValueSwitch::MediaInfo},
    {QLatin1String("-TOOLS="), ValueSwitch::Tools},
    {QLatin1String("-PROFILE="), ValueSwitch::Profile},
    {QLatin1String("-OUTDIR="), ValueSwitch::OutDir},
    {QLatin1String("-OUTFILE="), ValueSwitch::OutFile},
    {QLatin1String("-PATTERN="), ValueSwitch::Pattern},
    {QLatin1String("-REPORT="), ValueSwitch::Report},
};

// Quoted for a message, so that blanks at either end stay visible.
QString quoted(const QString &argument) {
    return QLatin1Char('"') + argumentForDisplay(argument) + QLatin1Char('"');
}

// Sets `path` to an existing file named by a switch; the reason it cannot, or empty.
QString useToolFile(QString &path, const QString &value) {
    if (!fileExists(value))
        return QStringLiteral("no such file");
    path = value;
    return QString();
}

// Applies a switch with a value; the reason the value cannot be used, or empty.
QString applyValueSwitch(ValueSwitch which, const QString &value, AppParams &params,
                         RunParamsActions &actions, CommandLineExtras &extras) {
    switch (which) {
    case ValueSwitch::FFmpeg:
        return useToolFile(params.ffmpeg, value);
    case ValueSwitch::FFplay:
        return useToolFile(params.ffplay, value);
    case ValueSwitch::MediaInfo:
        return useToolFile(params.mediaInfoDll, value);
    case ValueSwitch::Tools:
        if (!dirExists(removeTrailingBackslash(value)))
            return QStringLiteral("no such folder");
        useTools(params, value);
        break;
    case ValueSwitch::Profile: {
        const ProfileArgument profile =
            resolveProfileArgument(value, params.profilesDir, params.shippedProfilesDir);
        if (profile.kind == ProfileArgument::Nothing)
            return QStringLiteral("no such profile, here or in %1").arg(params.profilesDir);
        if (profile.kind == ProfileArgument::Defaults) {
            actions.setDefaultEncoderSettings();
        } else {
            // A FIFO or a device in the profiles folder would block or never end.
            if (!QFileInfo(profile.fileName).isFile())
                return QStringLiteral("%1 is not a regular file").arg(profile.fileName);
            actions.loadProfile(profile.fileName);
        }
        break;
    }
    case ValueSwitch::OutDir:
        // An empty value is most often an unset variable: writing beside the sources was not asked for.
        if (value.isEmpty())
            return QStringLiteral("no folder given");
        // Not checked otherwise: the batch creates it. The root is a folder too, not "beside the sources".
        params.runParams.outDir =
            removeTrailingBackslash(value).isEmpty() ? QStringLiteral("/") : removeTrailingBackslash(value);
        break;
    case ValueSwitch::OutFile:
        params.runParams.outFile = value;
        break;
    case ValueSwitch::Pattern:
        if (const QString error = namePatternError(value); !error.isEmpty())
            return error;
        extras.namePattern = value;
        extras.namePatternGiven = true;
        break;
    case ValueSwitch::Report:
        // Known before anything converts, so that no run ends without the record it was asked for.
        if (const QString error = reportFileError(value); !error.isEmpty())
            return error;
        extras.reportFile = QFileInfo(value).absoluteFilePath();
        break;
    }
    return QString();
}

// "-JOBS=" with "AUTO" or a count of 1..16; nullopt for any other value.
std::optional<int> jobsValue(const QString &upper) {
    const QLatin1String prefix("-JOBS=");
    if (!upper.startsWith(prefix))
        return std::nullopt;
    const QString value = withoutQuotes(upper.mid(prefix.size()));
    if (value == QLatin1String("AUTO"))
        return JobCount::Auto;
    // Digits only: no sign, blank or hexadecimal form.
    bool digitsOnly = !value.isEmpty();
    for (const QChar c : value)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int count = digitsOnly ? value.toInt() : 0; // 0 when it does not fit an int
    if (count < 1 || count > JobCount::Max)
        return std::nullopt;
    return count;
}

// "-FORMAT=" with a format's name; nullopt for any other value.
std::optional<int> formatValue(const QString &upper) {
    const QLatin1String prefix("-FORMAT=");
    if (!upper.startsWith(prefix))
        return std::nullopt;
    const int format = outputFormatFromName(withoutQuotes(upper.mid(prefix.size())));
    if (format < 0)
        return std::nullopt;
    return format;
}

// The plain switches; false when `upper` is none of them.
bool applyPlainSwitch(const QString &upper, RunParams &run, CommandLineExtras &extras) {
    if (upper == QLatin1String("-AUTOCONVERT"))
        run.autoConvert = true;
    else if (upper == QLatin1String("-AUTOCLOSE"))
        run.autoClose = true;
    else if (equalsAny(upper, {"-OVERWRITE=0", "-OVERWRITE=FALSE", "-OVERWRITE=RENAME"}))
        setOverwrite(run, opRename);
    else if (equalsAny(upper, {"-OVERWRITE=1", "-OVERWRITE=TRUE", "-OVERWRITE=OVERWRITE"}))
        setOverwrite(run, opOverwrite);
    else if (equalsAny(upper, {"-OVERWRITE=2", "-OVERWRITE=SKIP"}))
        setOverwrite(run, opSkip);
    else if (equalsAny(upper, {"-SILENT=0", "-SILENT=FALSE"}))
        run.silent = 0;
    else if (equalsAny(upper, {"-SILENT", "-SILENT=1", "-SILENT=TRUE"}))
        run.silent = 1;
    else if (equalsAny(upper, {"-SILENT=2", "-SILENT=NOERRORS"}))
        run.silent = 2;
    else if (upper == QLatin1String("-KEEPTREE"))
        run.keepTree = true;
    else if (const std::optional<int> jobs = jobsValue(upper))
        run.jobs = *jobs;
    else if (const std::optional<int> format = formatValue(upper))
        run.outputFormat = *format;
    else if (upper == QLatin1String("-PROBE=FFMPEG"))
        run.probe = ProbeMethod::FFmpeg;
    else if (upper == QLatin1String("-PROBE=LIBRARY"))
        run.probe = ProbeMethod::Library;
    else if (upper == QLatin1String("-DRYRUN"))
        extras.dryRun = true;
    else if (upper == QLatin1String("-SAFENAMES"))
        extras.safeNames = true;
    else
        return false;
    return true;
}

// True when the argument holds bytes that were not valid UTF-8 (kept by decodeArgument).
bool hasUndecodableBytes(const QString &argument) {
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const char16_t c = argument.at(i).unicode();
        if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !argument.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

// The argument as an existing file or folder (`exists` tells which): as given, or without its double
// quotes (dropped as in every value, unless the name exists with them: on this system a file name may
// hold them). Never trimmed; empty when neither names one.
QString existingName(const QString &arg, bool (*exists)(const QString &)) {
    if (exists(arg))
        return arg;
    const QString unquoted = withoutQuotes(arg);
    return exists(unquoted) ? unquoted : QString();
}

// Adds an existing file, list or folder; false when the argument names none.
bool addExisting(const QString &rawArg, RunParamsActions &actions) {
    const QString fileName = existingName(rawArg, fileExists);
    if (!fileName.isEmpty()) {
        if (extensionOf(fileName).toUpper() == QLatin1String(".LST"))
            actions.loadFileList(fileName);
        else
            actions.addFile(fileName);
        return true;
    }
    // A folder is searched for media files as Add folder searches it.
    if (const QString folder = existingName(rawArg, dirExists); !folder.isEmpty()) {
        actions.addFolder(folder);
        return true;
    }
    return false;
}

// The switch `rawArg` would be taken for, applied to scratch parameters; false when it is none.
bool parsesAsSwitch(const QString &rawArg) {
    AppParams scratch;
    CommandLineExtras scratchExtras;
    const QString upper = rawArg.trimmed().toUpper();
    if (applyPlainSwitch(upper, scratch.runParams, scratchExtras))
        return true;
    const QString unindented = rawArg.trimmed();
    if (isEncoderSwitch(unindented))
        return true;
    for (const ValueSwitchName &s : kValueSwitches) {
        if (valueAfter(unindented, unindented.toUpper(), s.prefix))
            return true;
    }
    return false;
}

void handleArgument(const QString &rawArg, AppParams &params, RunParamsActions &actions,
                    RunParamsReport &report, CommandLineExtras &extras) {
    const QString arg = rawArg.trimmed();
    const bool looksLikeSwitch = arg.startsWith(QLatin1Char('-'));
    if (hasUndecodableBytes(rawArg)) {
        (looksLikeSwitch ? report.switchErrors : report.fileErrors)
            << QStringLiteral("%1: the name is not valid UTF-8 and cannot be used; rename it")
                   .arg(quoted(rawArg));
        return;
    }
    // A file named like a switch, picked up by a wildcard, must not choose the tools or the output:
    // the user says which one is meant.
    if (looksLikeSwitch && parsesAsSwitch(rawArg) &&
        (!existingName(rawArg, fileExists).isEmpty() || !existingName(rawArg, dirExists).isEmpty())) {
        report.switchErrors << QStringLiteral("%1: both a switch and an existing file; put the files after "
                                              "\"--\" or name it as \"./%2\"")
                                   .arg(quoted(rawArg), argumentForDisplay(rawArg));
        return;
    }
    const QString upper = arg.toUpper();
    if (applyPlainSwitch(upper, params.runParams, extras))
        return;
    // Blanks only around the switch name: a value keeps what follows it, as a file name must.
    qsizetype indent = 0;
    while (indent < rawArg.size() && rawArg.at(indent).isSpace())
        ++indent;
    const QString unindented = rawArg.mid(indent);
    if (isEncoderSwitch(unindented)) {
        // Checked here for its form; whether it fits the output format is known once the profile is in.
        if (const QString error = encoderSwitchValueError(unindented); !error.isEmpty())
            report.switchErrors << QStringLiteral("%1: %2").arg(quoted(rawArg), error);
        else
            extras.encoderSwitches << unindented;
        return;
    }
    for (const ValueSwitchName &s : kValueSwitches) {
        if (const auto value = valueAfter(unindented, unindented.toUpper(), s.prefix)) {
            const QString reason = applyValueSwitch(s.which, *value, params, actions, extras);
            if (!reason.isEmpty())
                report.switchErrors << QStringLiteral("%1: %2").arg(quoted(rawArg), reason);
            return;
        }
    }
    if (addExisting(rawArg, actions))
        return;
    if (arg.isEmpty())
        return;
    if (upper.startsWith(QLatin1String("-SILENT=")) || upper.startsWith(QLatin1String("-OVERWRITE=")))
        report.switchErrors << QStringLiteral("%1: invalid value").arg(quoted(rawArg));
    else if (upper.startsWith(QLatin1String("-JOBS=")))
        report.switchErrors
            << QStringLiteral("%1: invalid value (1 to %2, or auto)").arg(quoted(rawArg)).arg(JobCount::Max);
    else if (upper.startsWith(QLatin1String("-FORMAT=")))
        report.switchErrors
            << QStringLiteral("%1: invalid value (mp3, wav, opus, flac, m4a or ogg)").arg(quoted(rawArg));
    else if (looksLikeSwitch)
        report.switchErrors << QStringLiteral("%1: unknown switch, and no such file").arg(quoted(rawArg));
    else
        report.fileErrors << QStringLiteral("%1: no such file").arg(quoted(rawArg));
}

} // namespace

RunParamsReport parseRunParams(const QStringList &arguments, AppParams &params, RunParamsActions &actions,
                               CommandLineExtras *extras) {
    RunParamsReport report;
    CommandLineExtras scratch;
    CommandLineExtras &extrasOut = extras ? *extras : scratch;
    bool onlyFiles = false;
    for (const QString &arg : arguments) {
        if (onlyFiles) {
            if (hasUndecodableBytes(arg))
                report.fileErrors << QStringLiteral(
                                         "%1: the name is not valid UTF-8 and cannot be used; rename it")
                                         .arg(quoted(arg));
            else if (!addExisting(arg, actions))
                report.fileErrors << QStringLiteral("%1: no such file").arg(quoted(arg));
        } else if (arg == QLatin1String("--")) {
            onlyFiles = true;
        } else {
            handleArgument(arg, params, actions, report, extrasOut);
        }
    }
    return report;
}

QString decodeArgument(const QByteArray &bytes) {
    const QString plain = QString::fromUtf8(bytes);
    if (plain.toUtf8() == bytes)
        return plain;
    // Character by character: a sequence of one to four bytes that decodes to itself is a character,
    // any other byte is kept as U+DC00 + its value.
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype length = 0;
        for (qsizetype n = 1; n <= 4 && i + n <= bytes.size(); ++n) {
            const QByteArray piece = bytes.mid(i, n);
            const QString c = QString::fromUtf8(piece);
            if (!c.isEmpty() && c.size() <= 2 && c.toUtf8() == piece) {
                out += c;
                length = n;
                break;
            }
        }
        if (length == 0) {
            out += QChar(char16_t(0xDC00 + uchar(bytes.at(i))));
            length = 1;
        }
        i += length;
    }
    return out;
}

QString argumentForDisplay(const QString &argument) {
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const char16_t c = argument.at(i).unicode();
        if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !argument.at(i - 1).isHighSurrogate()))
            out += QStringLiteral("\\x") + QString::number(c - 0xDC00, 16).toUpper();
        else
            out += argument.at(i);
    }
    return out;
}

int effectiveJobCount(const RunParams &run, int setting) {
    return run.jobs >= 0 ? jobCountSetting(run.jobs) : jobCountSetting(setting);
}

ProfileArgument resolveProfileArgument(const QString &value, const QString &profilesDir,
                                       const QString &shippedProfilesDir) {
    ProfileArgument result;
    if (value.toUpper() == QLatin1String("DEFAULT")) {
        result.kind = ProfileArgument::Defaults;
        return result;
    }
    QString fileName = value;
    if (extensionOf(fileName).toUpper() != QLatin1String(".INI"))
        fileName += QLatin1String(".ini");
    const bool hasDirectory = fileName.contains(QLatin1Char('/'));
    if (!fileExists(fileName) && !hasDirectory) {
        const QString bare = fileName;
        fileName = profilesDir + QLatin1Char('/') + bare;
        // The user's own profile of that name comes first, then the one shipped with the program.
        if (!fileExists(fileName) && !shippedProfilesDir.isEmpty())
            fileName = shippedProfilesDir + QLatin1Char('/') + bare;
    }
    if (fileExists(fileName)) {
        result.kind = ProfileArgument::File;
        result.fileName = fileName;
    }
    return result;
}

QString runParamsHelpText() {
    return QStringLiteral(
               "Usage: sondrik [options] [files]\n"
               "\n"
               "Files are media files to add to the list; a file ending in .lst is loaded as a list;\n"
               "a folder is searched for media files as Add folder does.\n"
               "\n"
               "  -autoconvert              start converting the checked files at once\n"
               "  -autoclose                close when the conversion has ended; settings stay untouched\n"
               "  -silent[=0|1|2]           1: no progress window; 2: no error reports either\n"
               "  -silent=noerrors          the same as -silent=2\n"
               "  -profile=NAME|FILE        load encoder settings (NAME.ini here or in the profiles "
               "folder);\n"
               "                            -profile=default restores the encoder defaults\n"
               "  -outdir=DIR               output folder of an automatic run\n"
               "  -outfile=FILE             output file of an automatic run\n"
               "  -keeptree                 outputs of a folder's files keep its subfolders under the\n"
               "                            output folder\n"
               "  -overwrite=rename|overwrite|skip   (or 0|1|2) when an output file exists\n"
               "  -jobs=N|auto              conversions at once in this run, 1 to 16 (auto: one per\n"
               "                            processor core); replaces the saved setting\n"
               "  -format=mp3|wav|opus|flac|m4a|ogg   output format of this run (aac is m4a, vorbis is\n"
               "                            ogg); replaces the settings and the profile, is never saved\n"
               "  -probe=library|ffmpeg     describe inputs inside the program or by starting FFmpeg\n"
               "                            (default: inside when FFmpeg is the version linked in)\n"
               "  -ffmpeg=FILE, -ffplay=FILE, -mediainfo=FILE   tool locations\n"
               "  -tools=DIR                folder holding FFmpeg/ and MediaInfo/\n"
               "  -pattern=PATTERN          output names from tags, e.g. "
               "-pattern=\"{artist}/{album}/{track:02} {title}\"\n"
               "                            fields {artist} {albumartist} {album} {title} {track} {disc} "
               "{year}\n"
               "                            {genre} {name}; {field|word} names the word for a missing field\n"
               "  -safenames                names that USB sticks and Windows take, e.g. -safenames\n"
               "  -dryrun                   print each file's planned output or why it would not convert;\n"
               "                            converts and creates nothing, e.g. -dryrun\n"
               "  -report=FILE              one JSON object per line per file, e.g. -report=results.jsonl\n"
               "\n"
               "Encoder switches, for this run only (the settings and profiles stay as they are):\n"
               "%1"
               "\n"
               "  -h, --help                show this text\n"
               "  --                        everything after it is a file, even when it starts with \"-\"\n")
        .arg(encoderSwitchesHelpText());
}
