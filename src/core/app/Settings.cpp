#include "app/Settings.h"

#include "util/FileUtils.h"
#include "util/IniFile.h"
#include "util/JobCount.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace {

const QString kMain = QStringLiteral("MAIN");
const QString kProgress = QStringLiteral("PROGRESS");
const QString kSimultaneousConversions = QStringLiteral("SimultaneousConversions");

QString fullPath(const QString &path) {
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Where a value lives. Saving works on copies of the records, so one accessor serves both ways.
template <typename T> using Place = T &(*)(AppParams &, AppSettings &);

#define IN_SETTINGS(field)                                                                                   \
    [](AppParams &, AppSettings & s) -> auto & {                                                             \
        return s.field;                                                                                      \
    }
#define IN_PARAMS(field)                                                                                     \
    [](AppParams & p, AppSettings &) -> auto & {                                                             \
        return p.field;                                                                                      \
    }

// A missing or unparsable key keeps what the record holds (start-up's value, or AppSettings' own
// default), unless said otherwise here.
struct Flag {
    Place<bool> place;
    bool offWhenMissing = false;
};
struct Number {
    Place<int> place;
    int (*clamp)(int read, const QSize &screen) = nullptr;
};
struct Text {
    Place<QString> place;
    QString (*check)(const QString &read, const QString &current) = nullptr;
};

enum class Use {
    ReadWrite,
    ReadOnly,       // a hand-edited file may point elsewhere; the program never writes it
    WriteOnly,      // kept for the user; nothing reads it back
    NormalGeometry, // written only while the main window is not maximized, so the last normal one stays
};

struct SettingKey {
    const QString &section;
    const char *name;
    Use use;
    std::variant<Flag, Number, Text> value;
};

// A window pulled back onto the primary screen; the left edge may sit one screen to either side.
int onScreenLeft(int left, const QSize &screen) {
    return left > screen.width() || left < -screen.width() ? 0 : left;
}
int onScreenTop(int top, const QSize &screen) {
    return top < 0 || top > screen.height() ? 0 : top;
}
int outputExistsChoice(int choice, const QSize &) {
    return choice >= 0 && choice <= 2 ? choice : -1;
}
// The box holds only its first two items while settings are read, so a stored power-off (2) comes
// back as no selection: a restarted program never shuts the machine down on its own.
int afterConversionChoice(int choice, const QSize &) {
    return choice == 0 || choice == 1 ? choice : -1;
}
template <int Column> int columnWidth(int width, const QSize &) {
    return width < 1 || width > 800 ? kDefaultColumnWidths[Column] : width;
}

// A tool path is kept only while a file is there; otherwise the relative copy under "tools", which
// the tool lookup tries against the current folder and then toolsDir.
QString ffmpegOrCopy(const QString &read, const QString &) {
    const QString path = fullPath(read);
    return fileExists(path) ? path : ffmpegPathIn(QStringLiteral("tools"));
}
QString mediaInfoOrCopy(const QString &read, const QString &) {
    const QString path = fullPath(read);
    return fileExists(path) ? path : mediaInfoPathIn(QStringLiteral("tools"));
}
QString existingFullDir(const QString &read, const QString &current) {
    const QString path = fullPath(read);
    return dirExists(path) ? path : current;
}
QString existingDir(const QString &read, const QString &current) {
    return dirExists(read) ? read : current;
}

// Every key of the file, in the order a new file lists them. "SimultaneousConversions" ends "MAIN":
// it lives in the encoder record and is read and written on its own.
const SettingKey kSettingKeys[] = {
    {kMain, "AcceptAllMediaFiles", Use::ReadOnly, Flag{IN_PARAMS(acceptAllMediaFiles), true}},
    {kMain, "ffmpeg", Use::ReadOnly, Text{IN_PARAMS(ffmpeg), ffmpegOrCopy}},
    {kMain, "MediaInfoDll", Use::ReadOnly, Text{IN_PARAMS(mediaInfoDll), mediaInfoOrCopy}},
    {kMain, "ToolsDir", Use::ReadOnly, Text{IN_PARAMS(toolsDir), existingFullDir}},
    {kMain, "LanguageIni", Use::ReadWrite, Text{IN_PARAMS(languageIni)}},
    {kMain, "Maximized", Use::ReadWrite, Flag{IN_SETTINGS(maximized)}},
    {kMain, "Left", Use::NormalGeometry, Number{IN_SETTINGS(left), onScreenLeft}},
    {kMain, "Top", Use::NormalGeometry, Number{IN_SETTINGS(top), onScreenTop}},
    {kMain, "Width", Use::NormalGeometry, Number{IN_SETTINGS(width)}},
    {kMain, "Height", Use::NormalGeometry, Number{IN_SETTINGS(height)}},
    {kMain, "cbOutputExists", Use::ReadWrite, Number{IN_SETTINGS(cbOutputExists), outputExistsChoice}},
    {kMain, "cbAfterConversion", Use::ReadWrite,
     Number{IN_SETTINGS(cbAfterConversion), afterConversionChoice}},
    {kMain, "OutIn", Use::ReadWrite, Flag{IN_SETTINGS(outIn)}},
    {kMain, "OutDir", Use::ReadWrite, Text{IN_SETTINGS(outDir)}},
    {kMain, "KeepFolderStructure", Use::ReadWrite, Flag{IN_SETTINGS(keepFolderStructure)}},
    {kMain, "lvColumn1", Use::ReadWrite, Number{IN_SETTINGS(lvColumns[0]), columnWidth<0>}},
    {kMain, "lvColumn2", Use::ReadWrite, Number{IN_SETTINGS(lvColumns[1]), columnWidth<1>}},
    {kMain, "lvColumn3", Use::ReadWrite, Number{IN_SETTINGS(lvColumns[2]), columnWidth<2>}},
    {kMain, "lvColumn4", Use::ReadWrite, Number{IN_SETTINGS(lvColumns[3]), columnWidth<3>}},
    {kMain, "lvColumn5", Use::ReadWrite, Number{IN_SETTINGS(lvColumns[4]), columnWidth<4>}},
    {kMain, "GridLines", Use::ReadWrite, Flag{IN_SETTINGS(gridLines)}},
    {kMain, "LastDir", Use::ReadWrite, Text{IN_SETTINGS(lastDir)}},
    {kMain, "DragAcceptDirectories", Use::ReadWrite, Flag{IN_PARAMS(dragAcceptDirectories)}},
    {kMain, "StylesDir", Use::ReadWrite, Text{IN_PARAMS(stylesDir), existingDir}},
    {kMain, "StyleName", Use::ReadWrite, Text{IN_SETTINGS(styleName)}},
    {kMain, "cpOutputCollapsed", Use::ReadWrite, Flag{IN_SETTINGS(cpOutputCollapsed)}},
    {kMain, "cpProfileCollapsed", Use::ReadWrite, Flag{IN_SETTINGS(cpProfileCollapsed)}},
    {kMain, "cpAudioCollapsed", Use::ReadWrite, Flag{IN_SETTINGS(cpAudioCollapsed)}},
    {kMain, "cpAdditionalCollapsed", Use::ReadWrite, Flag{IN_SETTINGS(cpAdditionalCollapsed)}},

    // Position and height are written but not read: the progress window's height is fixed.
    {kProgress, "CloseAfterConversion", Use::ReadWrite, Flag{IN_SETTINGS(closeAfterConversion)}},
    {kProgress, "Left", Use::WriteOnly, Number{IN_SETTINGS(progressLeft)}},
    {kProgress, "Top", Use::WriteOnly, Number{IN_SETTINGS(progressTop)}},
    {kProgress, "Width", Use::ReadWrite, Number{IN_SETTINGS(progressWidth)}},
    {kProgress, "Height", Use::WriteOnly, Number{IN_SETTINGS(progressHeight)}},
};

#undef IN_SETTINGS
#undef IN_PARAMS

void readSection(const IniFile &ini, const QString &section, AppParams &params, AppSettings &settings,
                 const QSize &screen) {
    for (const SettingKey &key : kSettingKeys) {
        if (key.section != section || key.use == Use::WriteOnly)
            continue;
        const QString name = QLatin1String(key.name);
        if (const Flag *flag = std::get_if<Flag>(&key.value)) {
            bool &value = flag->place(params, settings);
            value = ini.readBool(section, name, flag->offWhenMissing ? false : value);
        } else if (const Number *number = std::get_if<Number>(&key.value)) {
            int &value = number->place(params, settings);
            value = ini.readInteger(section, name, value);
            if (number->clamp)
                value = number->clamp(value, screen);
        } else if (const Text *text = std::get_if<Text>(&key.value)) {
            QString &value = text->place(params, settings);
            const QString read = ini.readString(section, name, value);
            value = text->check ? text->check(read, value) : read;
        }
    }
}

void writeSection(IniFile &ini, const QString &section, AppParams params, AppSettings settings) {
    for (const SettingKey &key : kSettingKeys) {
        if (key.section != section || key.use == Use::ReadOnly ||
            (key.use == Use::NormalGeometry && settings.maximized))
            continue;
        const QString name = QLatin1String(key.name);
        if (const Flag *flag = std::get_if<Flag>(&key.value))
            ini.writeBool(section, name, flag->place(params, settings));
        else if (const Number *number = std::get_if<Number>(&key.value))
            ini.writeInteger(section, name, number->place(params, settings));
        else if (const Text *text = std::get_if<Text>(&key.value))
            ini.writeString(section, name, text->place(params, settings));
    }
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
    readSection(IniFile(params.iniName), kMain, params, settings, screen);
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
    AppParams noParams; // the progress section holds none
    readSection(IniFile(iniName), kProgress, noParams, settings, QSize());
}

bool saveSettingsToIni(const AppParams &params, const AppSettings &settings, bool progressWindowExists,
                       int simultaneousConversions) {
    IniFile ini;
    // An existing file we cannot read would lose the user's other lines on rewrite.
    if (!ini.load(params.iniName) && QFileInfo::exists(params.iniName))
        return false;
    writeSection(ini, kMain, params, settings);
    ini.writeInteger(kMain, kSimultaneousConversions, jobCountSetting(simultaneousConversions));
    if (progressWindowExists)
        writeSection(ini, kProgress, params, settings);
    return ini.save(params.iniName);
}
