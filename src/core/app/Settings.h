#pragma once
// The settings file: window layout and the preferences that are not encoder settings.
//
// The window keys live in a plain record; the desktop program fills it from its windows before
// reading (so a missing key keeps what start-up made) and applies it afterwards. Tool paths, the
// language, directories and drop behaviour go straight into the application parameters.

#include "config/AppParams.h"
#include "engine/EncoderSettings.h"

#include <QSize>
#include <QString>

#include <array>

struct AppSettings {
    // Section "MAIN".
    bool maximized = false;
    int left = 0; // main window geometry; not written while maximized
    int top = 0;
    int width = 892;
    int height = 660;
    int cbOutputExists = 0;           // 0 rename, 1 overwrite, 2 skip; -1 no selection
    int cbAfterConversion = 0;        // 0 do nothing, 1 close the program, 2 power off; -1 no selection
    bool outIn = true;                // rbOutDirIsInDir; m_rbOutDir is the opposite
    QString outDir;                   // edOutDir
    bool keepFolderStructure = false; // outputs of a folder search keep its subfolders
    bool namePatternOn = false;       // output names from tags
    QString namePattern = QStringLiteral("{artist}/{album}/{track:02} {title}");
    bool safeNames = false;                                // names that USB sticks and Windows take
    std::array<int, 5> lvColumns = {40, 120, 120, 60, 60}; // No, File, Directory, Size, Status
    bool gridLines = false;
    QString lastDir; // media open dialog; the dialog uses it only while the folder exists
    QString styleName = QStringLiteral("Windows");
    bool cpOutputCollapsed = false;
    bool cpProfileCollapsed = false;
    bool cpAudioCollapsed = false;
    bool cpAdditionalCollapsed = true;

    // Section "PROGRESS".
    bool closeAfterConversion = true;
    int progressLeft = 0;
    int progressTop = 0;
    int progressWidth = 560;
    int progressHeight = 240;

    bool operator==(const AppSettings &) const = default;
};

// Widths a file-list column falls back to when the file holds one below 1 or above 800.
constexpr std::array<int, 5> kDefaultColumnWidths = {40, 120, 120, 60, 60};

// Whether the language is to follow the system: true without a settings file, false only when
// "Left" of "MAIN" is 0.
bool checkIniFile(const QString &iniName);

// Reads "MAIN" of params.iniName into `settings` and `params`; does nothing without the file.
// `screen` is the size of the primary screen, which pulls a stray window position back to 0.
// The caller reloads the string table for the languageIni read here and applies StyleName later.
void loadSettingsFromIni(AppParams &params, AppSettings &settings, const QSize &screen);

// "SimultaneousConversions" of "MAIN" (0 Auto, 1..16; any other number or text reads as Auto).
// The value lives in EncoderSettings, where profiles load and save it too. Start-up reads it after
// the last-session profile, so the settings file's value wins over that profile's, and a profile
// named on the command line (read later still) over both. A missing key keeps what `encoder` holds.
void loadSimultaneousConversions(const QString &iniName, EncoderSettings &encoder);

// What the progress window reads when it is created: "Width", then "CloseAfterConversion".
void loadProgressSettings(const QString &iniName, AppSettings &settings);

// Writes "MAIN", and "PROGRESS" when the progress window exists, keeping every other line. The file
// is replaced at once or not at all; false when that failed (callers ignore it, as at exit).
// `simultaneousConversions` is the encoder record's value (see loadSimultaneousConversions).
bool saveSettingsToIni(const AppParams &params, const AppSettings &settings, bool progressWindowExists,
                       int simultaneousConversions);
