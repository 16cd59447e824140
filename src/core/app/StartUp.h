#pragma once
// The start-up order shared by the desktop program and the unattended run: parameters, strings,
// settings file, last-session profile, command line. The desktop program copies the result into its
// controls; the unattended run hands it to the batch driver.

#include "app/RunParams.h"
#include "app/Settings.h"
#include "config/AppParams.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPathRules.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class FileListModel;

struct StartUpState {
    AppSettings settings;
    EncoderSettings encoder;
    bool useSystemLanguage = false;
    // What the command line named but could not be used: list files that cannot be read count as files.
    RunParamsReport commandLine;
    // The part of commandLine the parser itself refused (unknown switches, tools and files not found).
    RunParamsReport parsed;
    // The switches only an unattended run reads (encoder switches, pattern, dry run, report).
    CommandLineExtras extras;
    // The messages of list files that could not be read (also in commandLine.fileErrors).
    QStringList fileListErrors;
    // "-PROFILE=default" was given: the default encoder settings, with nothing to do after conversion.
    bool defaultsChosen = false;
    // The folder of the last file the command line added by name or list; empty when none was.
    QString lastFileDirectory;
    // "-format=" replaced the output format the settings or profile gave; this is that one (for the
    // last-session profile, which the switch never changes), -1 when no switch was given.
    int formatBeforeSwitch = -1;
};

// The caller's part of the sequence.
struct StartUpHooks {
    // The primary screen; empty without one (defaultScreenSize is used then).
    QSize screen;
    // Called once the language is chosen, before the encoder settings and the settings file are read:
    // the desktop program fills its controls here, so that their items come up translated, and sets
    // `settings` from them (a key missing from the file keeps what it holds).
    std::function<void(AppSettings &settings)> languageChosen;
};

// Runs the sequence for an executable in `appDir`: fills `params` (the caller keeps them for the
// session), the string table and `state`, adds the command line's files to `list`. `arguments`
// exclude the program name.
void runStartUp(const QString &appDir, const QStringList &arguments, AppParams &params, FileListModel &list,
                StartUpState &state, const StartUpHooks &hooks = {});

// The output controls as the batch driver reads them.
BatchOutputOptions outputOptionsOf(const AppSettings &settings);

// The screen size used to pull stray window positions back; none exists without a display.
QSize defaultScreenSize();
