#pragma once
// Where the program and its tools live, display colours and the options of the command line.
// Every folder comes from AppLocations: beside the executable (AppFiles.appDir) for a portable copy, the XDG
// folders and the install prefix for an installed program.

#include "config/AppLocations.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

// A colour in the stored convention: 0x00BBGGRR, red in the low byte. A value whose top byte is
// 0xFF names a system colour by its index in the low byte.
using TColor = uint32_t;

namespace Colors {
constexpr TColor Black = 0x000000;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor SystemButtonFace = 0xFF00000F; // system colour 15
constexpr TColor SystemWindowText = 0xFF000008; // system colour 8: the status line between files
} // namespace Colors

constexpr TColor RgbColor(int red, int green, int blue) {
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}
constexpr bool IsSystemColor(TColor color) {
    return (color >> 24) == 0xFF;
}
// The colour as Qt sees it; system colours map to the application palette (button face: Button,
// window text: WindowText).
QColor ToQColor(TColor color);

struct TPanelProfileInfo {
    TColor ColorPanelBackground = 0;
    TColor ColorItem1 = 0;
    TColor ColorItem2 = 0;
    TColor ColorItemFocused = 0;
    TColor ColorFont = 0;
};

// What to do when an output file exists.
enum TOverwriteParams { opRename, opOverwrite, opSkip };

// Options of an unattended run, filled from the command line.
struct TRunParams {
    bool bAutoConvert = false;
    bool bAutoClose = false;
    TOverwriteParams Overwrite = opRename;
    bool bOverwriteParams = false; // Overwrite was given and replaces the main window's choice
    QString OutFile;
    QString OutDir;     // without a trailing separator
    int32_t Silent = 0; // 0 windows, 1 no progress window, 2 also no error reports
    bool bSaveHtml = true;
    bool keepTree = false; // "-keeptree": outputs keep the folders below a searched folder
    int jobs = -1;         // "-jobs=": conversions at once, 0 Auto; -1 when not given
};

struct TAppParams {
    bool DeleteIncomplete = false;
    bool AcceptAllMediaFiles = false;
    QString LanguageIni; // short name of the active language file inside LangDir
    QString ffmpeg;      // configured paths; resolve with GetFFmpegExe / GetFFplayExe
    QString ffplay;
    QString MediaInfoDll;
    QString ToolsDir;
    QString LangDir;
    QString DataDir;
    QString StylesDir;
    QString DirListFile;
    QString LastDir;
    QString IniName;
    QString LnkShortName;
    QString AudioBitratesFile;
    QString ProfilesDir;
    QString LastProfileFile;
    QString LogDir;
    TColor ColorProgressDark = 0;
    TColor ColorProgressLight = 0;
    TColor ColorOK = 0;
    TColor ColorError = 0;
    bool DragAcceptDirectories = false;
    TPanelProfileInfo PanelProfile;
    QString BatPreview;
    TRunParams RunParams;
};

extern TAppParams AppParams;

// Start-up values for an executable in GetAppDir().
void InitAppParams(TAppParams &params);
// The same for an executable in `appDir` (already without a trailing separator); sets AppFiles.
void InitAppParams(TAppParams &params, const QString &appDir);
// The same with the folders already decided; sets AppFiles.
void InitAppParams(TAppParams &params, const AppLocations &locations);

// The copies of the tools inside a tools directory.
QString FFmpegPathIn(const QString &toolsDir);
QString FFplayPathIn(const QString &toolsDir);
QString MediaInfoPathIn(const QString &toolsDir);

// The configured path (relative to the current directory) when a file is there, else the copy under
// ToolsDir, else the program of that name on PATH; empty when none exists. Resolved at each call,
// so a tool installed while the program runs is found by the next operation.
QString GetFFmpegExe(const TAppParams &params);
QString GetFFplayExe(const TAppParams &params);

// The scratch script in the temporary directory.
QString GetPreviewBatName();
