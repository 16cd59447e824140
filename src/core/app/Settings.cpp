#include "app/Settings.h"

#include "util/FileUtils.h"
#include "util/IniFile.h"
#include "util/JobCount.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kMain = QStringLiteral("MAIN");
const QString kProgress = QStringLiteral("PROGRESS");
const QString kSimultaneousConversions = QStringLiteral("SimultaneousConversions");

QString fullPath(const QString &path) {
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A tool path is kept only while a file is there; otherwise the relative copy under "tools", which
// the tool lookup tries against the current folder and then toolsDir.
QString readToolPath(const IniFile &ini, const QString &key, const QString &current,
                     const QString &fallback) {
    const QString path = fullPath(ini.readString(kMain, key, current));
    return fileExists(path) ? path : fallback;
}

QString columnKey(int i) {
    return QStringLiteral("lvColumn%1").arg(i + 1);
}

} // namespace

bool checkIniFile(const QString &iniName) {
    if (!fileExists(iniName))
        return true;
    return IniFile(iniName).readBool(kMain, QStringLiteral("Left"), true);
}

void loadSettingsFromIni(AppParams &params, AppSettings &settings, const QSize &screen) {
    if (!fileExists(params.iniName))
        return;
    const IniFile ini(params.iniName);
    AppSettings &s = settings;

    params.acceptAllMediaFiles = ini.readBool(kMain, QStringLiteral("AcceptAllMediaFiles"), false);
    params.ffmpeg =
        readToolPath(ini, QStringLiteral("ffmpeg"), params.ffmpeg, ffmpegPathIn(QStringLiteral("tools")));
    params.mediaInfoDll = readToolPath(ini, QStringLiteral("MediaInfoDll"), params.mediaInfoDll,
                                       mediaInfoPathIn(QStringLiteral("tools")));
    const QString toolsDir = fullPath(ini.readString(kMain, QStringLiteral("ToolsDir"), params.toolsDir));
    if (dirExists(toolsDir))
        params.toolsDir = toolsDir;
    const QString stylesDir = ini.readString(kMain, QStringLiteral("StylesDir"), params.stylesDir);
    if (dirExists(stylesDir))
        params.stylesDir = stylesDir;

    s.cpOutputCollapsed = ini.readBool(kMain, QStringLiteral("cpOutputCollapsed"), s.cpOutputCollapsed);
    s.cpProfileCollapsed = ini.readBool(kMain, QStringLiteral("cpProfileCollapsed"), s.cpProfileCollapsed);
    s.cpAudioCollapsed = ini.readBool(kMain, QStringLiteral("cpAudioCollapsed"), s.cpAudioCollapsed);
    s.cpAdditionalCollapsed =
        ini.readBool(kMain, QStringLiteral("cpAdditionalCollapsed"), s.cpAdditionalCollapsed);

    params.languageIni = ini.readString(kMain, QStringLiteral("LanguageIni"), params.languageIni);

    s.left = ini.readInteger(kMain, QStringLiteral("Left"), s.left);
    if (s.left > screen.width() || s.left < -screen.width())
        s.left = 0;
    s.top = ini.readInteger(kMain, QStringLiteral("Top"), s.top);
    if (s.top < 0 || s.top > screen.height())
        s.top = 0;
    s.width = ini.readInteger(kMain, QStringLiteral("Width"), s.width);
    s.height = ini.readInteger(kMain, QStringLiteral("Height"), s.height);
    s.maximized = ini.readBool(kMain, QStringLiteral("Maximized"), s.maximized);

    const int outputExists = ini.readInteger(kMain, QStringLiteral("cbOutputExists"), s.cbOutputExists);
    s.cbOutputExists = outputExists >= 0 && outputExists <= 2 ? outputExists : -1;
    // The box holds only its first two items while settings are read, so a stored power-off (2) comes
    // back as no selection: a restarted program never shuts the machine down on its own.
    const int after = ini.readInteger(kMain, QStringLiteral("cbAfterConversion"), s.cbAfterConversion);
    s.cbAfterConversion = after == 0 || after == 1 ? after : -1;

    s.outIn = ini.readBool(kMain, QStringLiteral("OutIn"), s.outIn);
    s.outDir = ini.readString(kMain, QStringLiteral("OutDir"), s.outDir);
    s.keepFolderStructure = ini.readBool(kMain, QStringLiteral("KeepFolderStructure"), s.keepFolderStructure);
    for (int i = 0; i < int(s.lvColumns.size()); ++i) {
        const int w = ini.readInteger(kMain, columnKey(i), s.lvColumns[i]);
        s.lvColumns[i] = w < 1 || w > 800 ? kDefaultColumnWidths[i] : w;
    }
    s.gridLines = ini.readBool(kMain, QStringLiteral("GridLines"), s.gridLines);
    s.lastDir = ini.readString(kMain, QStringLiteral("LastDir"), s.lastDir);
    params.dragAcceptDirectories =
        ini.readBool(kMain, QStringLiteral("DragAcceptDirectories"), params.dragAcceptDirectories);
    s.styleName = ini.readString(kMain, QStringLiteral("StyleName"), s.styleName);
}

void loadSimultaneousConversions(const QString &iniName, EncoderSettings &encoder) {
    if (!fileExists(iniName))
        return;
    const IniFile ini(iniName);
    if (!ini.valueExists(kMain, kSimultaneousConversions))
        return;
    encoder.simultaneousConversions =
        jobCountSetting(ini.readInteger(kMain, kSimultaneousConversions, JobCount::Auto));
}

void loadProgressSettings(const QString &iniName, AppSettings &settings) {
    if (!fileExists(iniName))
        return;
    const IniFile ini(iniName);
    // Position and height are written but not read: the window's height is fixed.
    settings.progressWidth = ini.readInteger(kProgress, QStringLiteral("Width"), settings.progressWidth);
    settings.closeAfterConversion =
        ini.readBool(kProgress, QStringLiteral("CloseAfterConversion"), settings.closeAfterConversion);
}

bool saveSettingsToIni(const AppParams &params, const AppSettings &settings, bool progressWindowExists,
                       int simultaneousConversions) {
    IniFile ini;
    // An existing file we cannot read would lose the user's other lines on rewrite.
    if (!ini.load(params.iniName) && QFileInfo::exists(params.iniName))
        return false;
    const AppSettings &s = settings;

    ini.writeString(kMain, QStringLiteral("LanguageIni"), params.languageIni);
    ini.writeBool(kMain, QStringLiteral("Maximized"), s.maximized);
    // While maximized the last normal geometry stays in the file.
    if (!s.maximized) {
        ini.writeInteger(kMain, QStringLiteral("Left"), s.left);
        ini.writeInteger(kMain, QStringLiteral("Top"), s.top);
        ini.writeInteger(kMain, QStringLiteral("Width"), s.width);
        ini.writeInteger(kMain, QStringLiteral("Height"), s.height);
    }
    ini.writeInteger(kMain, QStringLiteral("cbOutputExists"), s.cbOutputExists);
    ini.writeInteger(kMain, QStringLiteral("cbAfterConversion"), s.cbAfterConversion);
    ini.writeBool(kMain, QStringLiteral("OutIn"), s.outIn);
    ini.writeString(kMain, QStringLiteral("OutDir"), s.outDir);
    ini.writeBool(kMain, QStringLiteral("KeepFolderStructure"), s.keepFolderStructure);
    for (int i = 0; i < int(s.lvColumns.size()); ++i)
        ini.writeInteger(kMain, columnKey(i), s.lvColumns[i]);
    ini.writeBool(kMain, QStringLiteral("GridLines"), s.gridLines);
    ini.writeString(kMain, QStringLiteral("LastDir"), s.lastDir);
    ini.writeBool(kMain, QStringLiteral("DragAcceptDirectories"), params.dragAcceptDirectories);
    ini.writeString(kMain, QStringLiteral("StylesDir"), params.stylesDir);
    ini.writeString(kMain, QStringLiteral("StyleName"), s.styleName);
    ini.writeBool(kMain, QStringLiteral("cpOutputCollapsed"), s.cpOutputCollapsed);
    ini.writeBool(kMain, QStringLiteral("cpProfileCollapsed"), s.cpProfileCollapsed);
    ini.writeBool(kMain, QStringLiteral("cpAudioCollapsed"), s.cpAudioCollapsed);
    ini.writeBool(kMain, QStringLiteral("cpAdditionalCollapsed"), s.cpAdditionalCollapsed);
    ini.writeInteger(kMain, kSimultaneousConversions, jobCountSetting(simultaneousConversions));

    if (progressWindowExists) {
        ini.writeBool(kProgress, QStringLiteral("CloseAfterConversion"), s.closeAfterConversion);
        ini.writeInteger(kProgress, QStringLiteral("Left"), s.progressLeft);
        ini.writeInteger(kProgress, QStringLiteral("Top"), s.progressTop);
        ini.writeInteger(kProgress, QStringLiteral("Width"), s.progressWidth);
        ini.writeInteger(kProgress, QStringLiteral("Height"), s.progressHeight);
    }
    return ini.save(params.iniName);
}
