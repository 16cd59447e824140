#pragma once
// The command line: tool paths, a profile, output options, unattended-run switches and files.
//
// Each argument is handled on its own, first to last; later ones override earlier ones. Switches are
// case-insensitive, values keep their case and lose every double quote. Nothing here reports an
// error: an unusable value is skipped.

#include "config/AppParams.h"

#include <QString>
#include <QStringList>

// What a command line may ask of the main window besides filling AppParams.
class RunParamsActions {
public:
    virtual ~RunParamsActions() = default;
    virtual void setDefaultEncoderSettings() = 0;            // "-PROFILE=default"
    virtual void loadProfile(const QString &fileName) = 0;   // an existing profile file
    virtual void addFile(const QString &fileName) = 0;       // an existing file, not a list
    virtual void loadFileList(const QString &fileName) = 0;  // an existing ".lst" file
    virtual void addFolder(const QString &folder) = 0;       // an existing folder, searched like Add folder
};

// `arguments` are the program's arguments without the program name.
void ParseRunParams(const QStringList &arguments, TAppParams &params, RunParamsActions &actions);

// Where the value of "-PROFILE=" leads. A name without a directory that is not found as given
// (with ".ini" added when missing) is looked for in the profiles directory.
struct ProfileArgument {
    enum Kind { Nothing, Defaults, File };
    Kind kind = Nothing;
    QString fileName;  // for File: the profile to load
};
ProfileArgument ResolveProfileArgument(const QString &value, const QString &profilesDir);

// The switches, for "-h" / "--help".
QString RunParamsHelpText();
