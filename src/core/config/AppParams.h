#pragma once
// Where the program and its tools live, display colours and the options of the command line.
// Every folder comes from AppLocations: beside the executable (files.appDir) for a portable copy, the
// XDG folders and the install prefix for an installed program.

#include "config/AppLocations.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

// A colour in the stored convention: 0x00BBGGRR, red in the low byte. A value whose top byte is
// 0xFF names a system colour by its index in the low byte.
using Color = uint32_t;

namespace Colors {
constexpr Color Black = 0x000000;
constexpr Color White = 0xFFFFFF;
constexpr Color Red = 0x0000FF;
constexpr Color Blue = 0xFF0000;
constexpr Color SystemButtonFace = 0xFF00000F; // system colour 15
constexpr Color SystemWindowText = 0xFF000008; // system colour 8: the status line between files
} // namespace Colors

constexpr Color rgbColor(int red, int green, int blue) {
    return Color(red & 0xFF) | (Color(green & 0xFF) << 8) | (Color(blue & 0xFF) << 16);
}
constexpr bool isSystemColor(Color color) {
    return (color >> 24) == 0xFF;
}
// The colour as Qt sees it; system colours map to the application palette (button face: Button,
// window text: WindowText).
QColor toQColor(Color color);

struct PanelProfileInfo {
    Color colorPanelBackground = Colors::SystemButtonFace;
    Color colorItem1 = Colors::White;
    Color colorItem2 = Colors::White;
    Color colorItemFocused = rgbColor(0x9B, 0x99, 0x92);
    Color colorFont = Colors::Black;
};

// What to do when an output file exists.
enum OverwriteParams { opRename, opOverwrite, opSkip };

// How FFmpeg's description of an input is made: inside the program when the configured FFmpeg is the
// one it is linked with (Auto), always inside (Library) or always by starting FFmpeg (FFmpeg).
enum class ProbeMethod { Auto, Library, FFmpeg };

// Options of an unattended run, filled from the command line.
struct RunParams {
    bool autoConvert = false;
    bool autoClose = false;
    OverwriteParams overwrite = opRename;
    bool overwriteGiven = false; // Overwrite was given and replaces the main window's choice
    QString outFile;
    QString outDir;     // without a trailing separator
    int32_t silent = 0; // 0 windows, 1 no progress window, 2 also no error reports
    bool saveHtml = true;
    bool keepTree = false;                 // "-keeptree": outputs keep the folders below a searched folder
    int jobs = -1;                         // "-jobs=": conversions at once, 0 Auto; -1 when not given
    ProbeMethod probe = ProbeMethod::Auto; // "-probe="
    int outputFormat = -1;                 // "-format=": the output format of this run; -1 when not given
};

struct AppParams {
    AppLocations files; // the folders decided at start-up, which every path below comes from
    bool deleteIncomplete = false;
    bool acceptAllMediaFiles = false;
    QString languageIni; // short name of the active language file inside langDir
    QString ffmpeg;      // configured paths; resolve with getFFmpegExe / getFFplayExe
    QString ffplay;
    QString mediaInfoDll;
    QString toolsDir;
    QString langDir;
    QString dataDir;
    QString stylesDir;
    QString dirListFile;
    QString lastDir;
    QString iniName;
    QString lnkShortName;
    QString audioBitratesFile;
    QString profilesDir;
    QString shippedProfilesDir; // the profiles that come with the program (the same folder when portable)
    QString manualFile;         // the README shown by Help > Home page
    QString lastProfileFile;
    QString logDir;
    Color colorProgressDark = 0;
    Color colorProgressLight = 0;
    Color colorOk = 0;
    Color colorError = 0;
    bool dragAcceptDirectories = false;
    PanelProfileInfo panelProfile;
    QString batPreview;
    RunParams runParams;
};

// Start-up values for an executable in getAppDir().
void initAppParams(AppParams &params);
// The same for an executable in `appDir` (already without a trailing separator).
void initAppParams(AppParams &params, const QString &appDir);
// The same with the folders already decided.
void initAppParams(AppParams &params, const AppLocations &locations);

// The copies of the tools inside a tools directory.
QString ffmpegPathIn(const QString &toolsDir);
QString ffplayPathIn(const QString &toolsDir);
QString mediaInfoPathIn(const QString &toolsDir);

// The configured path (relative to the current directory) when a file is there, else the copy under
// toolsDir, else the program of that name on PATH; empty when none exists. Resolved at each call,
// so a tool installed while the program runs is found by the next operation.
QString getFFmpegExe(const AppParams &params);
QString getFFplayExe(const AppParams &params);

// The scratch script in the temporary directory.
QString getPreviewBatName();
