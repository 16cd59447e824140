/*
 * Fills the application parameters from the decided folders, finds the FFmpeg tools at each call
 * and turns stored colours into Qt colours. initAppParams resets every field before deriving paths
 * from AppLocations, so a second call leaves nothing from the first. getFFmpegExe and getFFplayExe
 * read the configured paths it sets and fall back to private copies and then PATH.
 */
#include "config/AppParams.h"

#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>

namespace {

// dir + "/" + name; a root program directory is "" and gives "/name".
QString joinPath(const QString &dir, const QString &name) {
    return dir + QLatin1Char('/') + name;
}

// An empty path never counts, and a directory of that name does not either.
bool existsAsFile(const QString &path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

// The configured path is made absolute against the current directory before the check. When
// nothing is found, QStandardPaths::findExecutable returns an empty string, which the caller gets
// back.
QString resolveTool(const QString &configured, const QString &toolsCopy, const QString &programName) {
    if (!configured.isEmpty()) {
        const QString full = QFileInfo(configured).absoluteFilePath();
        if (existsAsFile(full))
            return full;
    }
    if (existsAsFile(toolsCopy))
        return toolsCopy;
    return QStandardPaths::findExecutable(programName);
}

} // namespace

QColor toQColor(Color color) {
    if (isSystemColor(color)) {
        // The system colours we use: the button face (stored) and the window text (status line).
        const bool text = color == Colors::SystemWindowText;
        // The palette is read only when a QGuiApplication exists; a console run gets the fixed
        // colours below. Every system index other than window text maps to Button.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(text ? QPalette::WindowText : QPalette::Button);
        return text ? QColor(Qt::black) : QColor(0xF0, 0xF0, 0xF0);
    }
    // Bytes unpack low to high, so rgbColor(0x2D, 0x3F, 0x68), stored as 0x00683F2D, gives red
    // 0x2D, green 0x3F and blue 0x68.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QString ffmpegPathIn(const QString &toolsDir) {
    return toolsDir + QLatin1String("/FFmpeg/ffmpeg");
}

QString ffplayPathIn(const QString &toolsDir) {
    return toolsDir + QLatin1String("/FFmpeg/ffplay");
}

QString mediaInfoPathIn(const QString &toolsDir) {
    return toolsDir + QLatin1String("/MediaInfo/libmediainfo.so.0");
}

void initAppParams(AppParams &params) {
    initAppParams(params, getAppDir());
}

void initAppParams(AppParams &params, const QString &appDir) {
    initAppParams(params, locateAppFiles(appDir));
}

void initAppParams(AppParams &params, const AppLocations &locations) {
    // ffplay is not set below and stays empty, so getFFplayExe goes straight to the tools copy and
    // then PATH.
    params = AppParams{};
    params.files = locations;
    const QString &appDir = locations.appDir;
    params.toolsDir = locations.toolsDir;
    params.langDir = locations.langDir();
    params.dataDir = locations.dataDir();
    params.stylesDir = locations.stylesDir();
    // This points at the tools copy whether or not it exists; getFFmpegExe checks at each call.
    params.ffmpeg = ffmpegPathIn(params.toolsDir);
    params.mediaInfoDll = mediaInfoPathIn(params.toolsDir);
    params.lastDir = appDir;
    params.languageIni.clear();
    params.iniName = locations.iniName();
    params.audioBitratesFile = joinPath(params.dataDir, QStringLiteral("audio_bitrates.txt"));
    params.profilesDir = locations.profilesDir();
    params.shippedProfilesDir = joinPath(locations.shippedDir, QStringLiteral("profiles"));
    params.manualFile = joinPath(params.dataDir, QStringLiteral("README.md"));
    params.lastProfileFile = locations.lastProfileFile();
    params.colorProgressDark = rgbColor(0x2D, 0x3F, 0x68);
    params.colorProgressLight = Colors::Blue;
    params.colorOk = Colors::Blue;
    params.colorError = Colors::Red;
    params.dragAcceptDirectories = true;
    params.runParams = RunParams{};
    params.acceptAllMediaFiles = false;
    params.panelProfile = PanelProfileInfo{};
}

QString getFFmpegExe(const AppParams &params) {
    return resolveTool(params.ffmpeg, ffmpegPathIn(params.toolsDir), QStringLiteral("ffmpeg"));
}

QString getFFplayExe(const AppParams &params) {
    return resolveTool(params.ffplay, ffplayPathIn(params.toolsDir), QStringLiteral("ffplay"));
}

QString getPreviewBatName() {
    return joinPath(removeTrailingBackslash(getTempDir()), QStringLiteral("sondrik_preview.bat"));
}
