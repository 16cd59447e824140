#include "app/RunParams.h"

#include "util/FileUtils.h"

#include <optional>

namespace {

// The extension with its dot, from the last dot of the file-name part; empty when there is none.
QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QString();
    return path.mid(dot);
}

QString withoutQuotes(QString value)
{
    value.remove(QLatin1Char('"'));
    return value;
}

// The text after `prefix` when the upper-cased argument starts with it. Upper-casing may change the
// length of a few characters, so the cut is found on the original text.
std::optional<QString> valueAfter(const QString &arg, const QString &upper, QLatin1String prefix)
{
    if (!upper.startsWith(prefix))
        return std::nullopt;
    for (qsizetype k = 1; k <= arg.size(); ++k) {
        if (arg.left(k).toUpper() == prefix)
            return withoutQuotes(arg.mid(k));
    }
    return std::nullopt;
}

bool equalsAny(const QString &upper, std::initializer_list<const char *> switches)
{
    for (const char *s : switches) {
        if (upper == QLatin1String(s))
            return true;
    }
    return false;
}

void setOverwrite(TRunParams &run, TOverwriteParams policy)
{
    run.bOverwriteParams = true;
    run.Overwrite = policy;
}

void useTools(TAppParams &params, const QString &value)
{
    const QString dir = RemoveTrailingBackslash(value);
    if (!DirExists(dir))
        return;
    params.ToolsDir = dir;
    if (FileExists(FFmpegPathIn(dir)))
        params.ffmpeg = FFmpegPathIn(dir);
    if (FileExists(FFplayPathIn(dir)))
        params.ffplay = FFplayPathIn(dir);
    if (FileExists(MediaInfoPathIn(dir)))
        params.MediaInfoDll = MediaInfoPathIn(dir);
}

enum class ValueSwitch { FFmpeg, FFplay, MediaInfo, Tools, Profile, OutDir, OutFile };

struct ValueSwitchName {
    QLatin1String prefix;
    ValueSwitch which;
};

// None of these prefixes starts another, and no plain switch starts with one of them, so the order
// of the checks below does not change which one matches.
const ValueSwitchName kValueSwitches[] = {
    {QLatin1String("-FFMPEG="), ValueSwitch::FFmpeg},   {QLatin1String("-FFPLAY="), ValueSwitch::FFplay},
    {QLatin1String("-MEDIAINFO="), ValueSwitch::MediaInfo}, {QLatin1String("-TOOLS="), ValueSwitch::Tools},
    {QLatin1String("-PROFILE="), ValueSwitch::Profile}, {QLatin1String("-OUTDIR="), ValueSwitch::OutDir},
    {QLatin1String("-OUTFILE="), ValueSwitch::OutFile},
};

void applyValueSwitch(ValueSwitch which, const QString &value, TAppParams &params, RunParamsActions &actions)
{
    switch (which) {
    case ValueSwitch::FFmpeg:
        if (FileExists(value))
            params.ffmpeg = value;
        break;
    case ValueSwitch::FFplay:
        if (FileExists(value))
            params.ffplay = value;
        break;
    case ValueSwitch::MediaInfo:
        if (FileExists(value))
            params.MediaInfoDll = value;
        break;
    case ValueSwitch::Tools:
        useTools(params, value);
        break;
    case ValueSwitch::Profile: {
        const ProfileArgument profile = ResolveProfileArgument(value, params.ProfilesDir);
        if (profile.kind == ProfileArgument::Defaults)
            actions.setDefaultEncoderSettings();
        else if (profile.kind == ProfileArgument::File)
            actions.loadProfile(profile.fileName);
        break;
    }
    case ValueSwitch::OutDir:
        // Not checked: the batch creates it.
        params.RunParams.OutDir = RemoveTrailingBackslash(value);
        break;
    case ValueSwitch::OutFile:
        params.RunParams.OutFile = value;
        break;
    }
}

// The plain switches; false when `upper` is none of them.
bool applyPlainSwitch(const QString &upper, TRunParams &run)
{
    if (upper == QLatin1String("-AUTOCONVERT"))
        run.bAutoConvert = true;
    else if (upper == QLatin1String("-AUTOCLOSE"))
        run.bAutoClose = true;
    else if (equalsAny(upper, {"-OVERWRITE=0", "-OVERWRITE=FALSE", "-OVERWRITE=RENAME"}))
        setOverwrite(run, opRename);
    else if (equalsAny(upper, {"-OVERWRITE=1", "-OVERWRITE=TRUE", "-OVERWRITE=OVERWRITE"}))
        setOverwrite(run, opOverwrite);
    else if (equalsAny(upper, {"-OVERWRITE=2", "-OVERWRITE=SKIP"}))
        setOverwrite(run, opSkip);
    else if (equalsAny(upper, {"-SILENT=0", "-SILENT=FALSE"}))
        run.Silent = 0;
    else if (equalsAny(upper, {"-SILENT", "-SILENT=1", "-SILENT=TRUE"}))
        run.Silent = 1;
    else if (equalsAny(upper, {"-SILENT=2", "-SILENT=NOERRORS"}))
        run.Silent = 2;
    else if (upper == QLatin1String("-KEEPTREE"))
        run.keepTree = true;
    else
        return false;
    return true;
}

void handleArgument(const QString &rawArg, TAppParams &params, RunParamsActions &actions)
{
    const QString arg = rawArg.trimmed();
    const QString upper = arg.toUpper();
    if (applyPlainSwitch(upper, params.RunParams))
        return;
    for (const ValueSwitchName &s : kValueSwitches) {
        if (const auto value = valueAfter(arg, upper, s.prefix)) {
            applyValueSwitch(s.which, *value, params, actions);
            return;
        }
    }
    // A file to convert or a list of them; anything else (a folder, a missing file, an unknown
    // switch or value) is skipped. Double quotes are dropped as in every value, unless the name
    // exists with them: on this system a file name may hold them.
    const QString fileName = FileExists(arg) || DirExists(arg) ? arg : withoutQuotes(arg);
    if (DirExists(fileName)) {
        actions.addFolder(fileName);
        return;
    }
    if (!FileExists(fileName))
        return;
    if (extensionOf(fileName).toUpper() == QLatin1String(".LST"))
        actions.loadFileList(fileName);
    else
        actions.addFile(fileName);
}

}  // namespace

void ParseRunParams(const QStringList &arguments, TAppParams &params, RunParamsActions &actions)
{
    for (const QString &arg : arguments)
        handleArgument(arg, params, actions);
}

ProfileArgument ResolveProfileArgument(const QString &value, const QString &profilesDir)
{
    ProfileArgument result;
    if (value.toUpper() == QLatin1String("DEFAULT")) {
        result.kind = ProfileArgument::Defaults;
        return result;
    }
    QString fileName = value;
    if (extensionOf(fileName).toUpper() != QLatin1String(".INI"))
        fileName += QLatin1String(".ini");
    const bool hasDirectory = fileName.contains(QLatin1Char('/'));
    if (!FileExists(fileName) && !hasDirectory)
        fileName = profilesDir + QLatin1Char('/') + fileName;
    if (FileExists(fileName)) {
        result.kind = ProfileArgument::File;
        result.fileName = fileName;
    }
    return result;
}

QString RunParamsHelpText()
{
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
        "  -profile=NAME|FILE        load encoder settings (NAME.ini here or in the profiles folder);\n"
        "                            -profile=default restores the encoder defaults\n"
        "  -outdir=DIR               output folder of an automatic run\n"
        "  -outfile=FILE             output file of an automatic run\n"
        "  -keeptree                 outputs of a folder's files keep its subfolders under the\n"
        "                            output folder\n"
        "  -overwrite=rename|overwrite|skip   (or 0|1|2) when an output file exists\n"
        "  -ffmpeg=FILE, -ffplay=FILE, -mediainfo=FILE   tool locations\n"
        "  -tools=DIR                folder holding FFmpeg/ and MediaInfo/\n"
        "  -h, --help                show this text\n");
}
