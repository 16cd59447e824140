#pragma once
// The command line: tool paths, a profile, output options, unattended-run switches and files.
//
// Each argument is handled on its own, first to last; later ones override earlier ones. Switches are
// case-insensitive, values keep their case and lose every double quote. An unusable argument changes
// nothing and is named in the report; the caller decides what to do with it. File names are never
// trimmed: " a.m4a" is another file than "a.m4a".

#include "config/AppParams.h"

#include <QString>
#include <QStringList>

// What a command line may ask of the main window besides filling the parameters.
class RunParamsActions {
public:
    virtual ~RunParamsActions() = default;
    virtual void setDefaultEncoderSettings() = 0;           // "-PROFILE=default"
    virtual void loadProfile(const QString &fileName) = 0;  // an existing profile file
    virtual void addFile(const QString &fileName) = 0;      // an existing file, not a list
    virtual void loadFileList(const QString &fileName) = 0; // an existing ".lst" file
    virtual void addFolder(const QString &folder) = 0;      // an existing folder, searched like Add folder
};

// What the command line asked for but could not be used, one message per argument, each naming it.
struct RunParamsReport {
    QStringList switchErrors; // unknown switches, invalid values, tools and profiles not found
    QStringList fileErrors;   // files that do not exist or whose names cannot be used
    bool isEmpty() const { return switchErrors.isEmpty() && fileErrors.isEmpty(); }
};

// What the command line asks of one unattended run beyond RunParams.
struct CommandLineExtras {
    QStringList encoderSwitches; // "-bitrate=" and the like, as given, laid over the settings
    QString namePattern;         // "-pattern=": output names from tags
    bool namePatternGiven = false;
    bool safeNames = false; // "-safenames": names that USB sticks and Windows take
    bool dryRun = false;    // "-dryrun": plan and print, convert and create nothing
    QString reportFile;     // "-report=": one JSON line per file (absolute)
};

// `arguments` are the program's arguments without the program name, as decodeArgument gives them.
// `extras`, when given, receives the switches that only an unattended run reads.
RunParamsReport parseRunParams(const QStringList &arguments, AppParams &params, RunParamsActions &actions,
                               CommandLineExtras *extras = nullptr);

// An argument as the system passed it. File names on Linux are bytes; a name that is not valid UTF-8
// cannot be opened through any QString path, nor passed to FFmpeg, so it cannot be converted under its
// own name. Its invalid bytes are kept as the lone surrogates U+DC80..U+DCFF (nothing valid decodes to
// them), so that the parser can refuse the argument and name it, instead of using a look-alike name
// with U+FFFD that might even belong to another file.
QString decodeArgument(const QByteArray &bytes);
// The argument for messages: each kept invalid byte as "\xNN".
QString argumentForDisplay(const QString &argument);

// Where the value of "-PROFILE=" leads. A name without a directory that is not found as given
// (with ".ini" added when missing) is looked for in the profiles directory.
struct ProfileArgument {
    enum Kind { Nothing, Defaults, File };
    Kind kind = Nothing;
    QString fileName; // for File: the profile to load
};
// A bare name not found there is looked for in `shippedProfilesDir`, the profiles that come with the
// program, so a fresh install knows them before its own profiles folder exists.
ProfileArgument resolveProfileArgument(const QString &value, const QString &profilesDir,
                                       const QString &shippedProfilesDir = {});

// The job count a batch of this run uses (0 = Auto): "-jobs=" when the command line gave it, else
// the setting of the "Simultaneous conversions" box. Any value outside 1..16 is Auto.
int effectiveJobCount(const RunParams &run, int setting);

// The switches, for "-h" / "--help".
QString runParamsHelpText();
