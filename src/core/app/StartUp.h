#pragma once
// The start-up order shared by the desktop program and the unattended run: parameters, strings,
// settings file, last-session profile, command line. The desktop program copies the result into its
// controls; the unattended run hands it to the batch driver.

#include "app/RunParams.h"
#include "app/Settings.h"
#include "config/AppParams.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPathRules.h"

#include <QString>
#include <QStringList>

class FileListModel;

struct StartUpState {
    AppSettings settings;
    EncoderSettings encoder;
    bool useSystemLanguage = false;
    // What the command line named but could not be used: list files that cannot be read count as files.
    RunParamsReport commandLine;
};

// Runs the sequence for an executable in `appDir`: fills AppParams, the string table and `state`,
// adds the command line's files to `list`. `arguments` exclude the program name.
void RunStartUp(const QString &appDir, const QStringList &arguments, FileListModel &list,
                StartUpState &state);

// The output controls as the batch driver reads them.
BatchOutputOptions OutputOptionsOf(const AppSettings &settings);

// The screen size used to pull stray window positions back; none exists without a display.
QSize DefaultScreenSize();
