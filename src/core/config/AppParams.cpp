#include "config/AppParams.h"

#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>

TAppParams AppParams;

namespace {

// dir + "/" + name; a root program directory is "" and gives "/name".
QString joinPath(const QString &dir, const QString &name) {
    return dir + QLatin1Char('/') + name;
}

bool fileExists(const QString &path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

QString resolveTool(const QString &configured, const QString &toolsCopy, const QString &programName) {
    if (!configured.isEmpty()) {
        const QString full = QFileInfo(configured).absoluteFilePath();
        if (fileExists(full))
            return full;
    }
    if (fileExists(toolsCopy))
        return toolsCopy;
    return QStandardPaths::findExecutable(programName);
}

} // namespace

QColor ToQColor(TColor color) {
    if (IsSystemColor(color)) {
        // The system colours we use: the button face (stored) and the window text (status line).
        const bool text = color == Colors::SystemWindowText;
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(text ? QPalette::WindowText : QPalette::Button);
        return text ? QColor(Qt::black) : QColor(0xF0, 0xF0, 0xF0);
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QString FFmpegPathIn(const QString &toolsDir) {
    return toolsDir + QLatin1String("/FFmpeg/ffmpeg");
}

QString FFplayPathIn(const QString &toolsDir) {
    return toolsDir + QLatin1String("/FFmpeg/ffplay");
}

QString MediaInfoPathIn(const QString &toolsDir) {
    return toolsDir + QLatin1String("/MediaInfo/libmediainfo.so.0");
}

void InitAppParams(TAppParams &params) {
    InitAppParams(params, GetAppDir());
}

void InitAppParams(TAppParams &params, const QString &appDir) {
    InitAppParams(params, LocateAppFiles(appDir));
}

void InitAppParams(TAppParams &params, const AppLocations &locations) {
    params = TAppParams{};
    AppFiles = locations;
    const QString &appDir = locations.appDir;
    params.ToolsDir = locations.toolsDir;
    params.LangDir = locations.langDir();
    params.DataDir = locations.dataDir();
    params.StylesDir = locations.stylesDir();
    params.ffmpeg = FFmpegPathIn(params.ToolsDir);
    params.MediaInfoDll = MediaInfoPathIn(params.ToolsDir);
    params.LastDir = appDir;
    params.LanguageIni.clear();
    params.IniName = locations.iniName();
    params.AudioBitratesFile = joinPath(params.DataDir, QStringLiteral("audio_bitrates.txt"));
    params.ProfilesDir = locations.profilesDir();
    params.LastProfileFile = locations.lastProfileFile();
    params.ColorProgressDark = RgbColor(0x2D, 0x3F, 0x68);
    params.ColorProgressLight = Colors::Blue;
    params.ColorOK = Colors::Blue;
    params.ColorError = Colors::Red;
    params.DragAcceptDirectories = true;
    params.RunParams = TRunParams{};
    params.AcceptAllMediaFiles = false;
    params.PanelProfile.ColorPanelBackground = Colors::SystemButtonFace;
    params.PanelProfile.ColorItem1 = Colors::White;
    params.PanelProfile.ColorItem2 = Colors::White;
    params.PanelProfile.ColorItemFocused = RgbColor(0x9B, 0x99, 0x92);
    params.PanelProfile.ColorFont = Colors::Black;
}

QString GetFFmpegExe(const TAppParams &params) {
    return resolveTool(params.ffmpeg, FFmpegPathIn(params.ToolsDir), QStringLiteral("ffmpeg"));
}

QString GetFFplayExe(const TAppParams &params) {
    return resolveTool(params.ffplay, FFplayPathIn(params.ToolsDir), QStringLiteral("ffplay"));
}

QString GetPreviewBatName() {
    return joinPath(RemoveTrailingBackslash(GetTempDir()), QStringLiteral("sondrik_preview.bat"));
}
