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

template <auto Field> auto &inSettings(AppParams &, AppSettings &settings) {
    return settings.*Field;
}
template <auto Field> auto &inParams(AppParams &params, AppSettings &) {
    return params.*Field;
}
template <int Column> int &columnIn(AppParams &, AppSettings &settings) {
    return settings.lvColumns[Column];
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
    {kMain, "AcceptAllMediaFiles", Use::ReadOnly, Flag{inParams<&AppParams::acceptAllMediaFiles>, true}},
    {kMain, "ffmpeg", Use::ReadOnly, Text{inParams<&AppParams::ffmpeg>, ffmpegOrCopy}},
    {kMain, "MediaInfoDll", Use::ReadOnly, Text{inParams<&AppParams::mediaInfoDll>, mediaInfoOrCopy}},
    {kMain, "ToolsDir", Use::ReadOnly, Text{inParams<&AppParams::toolsDir>, existingFullDir}},
    {kMain, "LanguageIni", Use::ReadWrite, Text{inParams<&AppParams::languageIni>}},
    {kMain, "Maximized", Use::ReadWrite, Flag{inSettings<&AppSettings::maximized>}},
    {kMain, "Left", Use::NormalGeometry, Number{inSettings<&AppSettings::left>, onScreenLeft}},
    {kMain, "Top", Use::NormalGeometry, Number{inSettings<&AppSettings::top>, onScreenTop}},
    {kMain, "Width", Use::NormalGeometry, Number{inSettings<&AppSettings::width>}},
    {kMain, "Height", Use::NormalGeometry, Number{inSettings<&AppSettings::height>}},
    {kMain, "cbOutputExists", Use::ReadWrite,
     Number{inSettings<&AppSettings::cbOutputExists>, outputExistsChoice}},
    {kMain, "cbAfterConversion", Use::ReadWrite,
     Number{inSettings<&AppSettings::cbAfterConversion>, afterConversionChoice}},
    {kMain, "OutIn", Use::ReadWrite, Flag{inSettings<&AppSettings::outIn>}},
    {kMain, "OutDir", Use::ReadWrite, Text{inSettings<&AppSettings::outDir>}},
    {kMain, "KeepFolderStructure", Use::ReadWrite, Flag{inSettings<&AppSettings::keepFolderStructure>}},
    {kMain, "NamePatternOn", Use::ReadWrite, Flag{inSettings<&AppSettings::namePatternOn>}},
    {kMain, "NamePattern", Use::ReadWrite, Text{inSettings<&AppSettings::namePattern>}},
    {kMain, "SafeNames", Use::ReadWrite, Flag{inSettings<&AppSettings::safeNames>}},
    {kMain, "lvColumn1", Use::ReadWrite, Number{columnIn<0>, columnWidth<0>}},
    {kMain, "lvColumn2", Use::ReadWrite, Number{columnIn<1>, columnWidth<1>}},
    {kMain, "lvColumn3", Use::ReadWrite, Number{columnIn<2>, columnWidth<2>}},
    {kMain, "lvColumn4", Use::ReadWrite, Number{columnIn<3>, columnWidth<3>}},
    {kMain, "lvColumn5", Use::ReadWrite, Number{columnIn<4>, columnWidth<4>}},
    {kMain, "GridLines", Use::ReadWrite, Flag{inSettings<&AppSettings::gridLines>}},
    {kMain, "LastDir", Use::ReadWrite, Text{inSettings<&AppSettings::lastDir>}},
    {kMain, "DragAcceptDirectories", Use::ReadWrite, Flag{inParams<&AppParams::dragAcceptDirectories>}},
    {kMain, "StylesDir", Use::ReadWrite, Text{inParams<&AppParams::stylesDir>, existingDir}},
    {kMain, "StyleName", Use::ReadWrite, Text{inSettings<&AppSettings::styleName>}},
    {kMain, "cpOutputCollapsed", Use::ReadWrite, Flag{inSettings<&AppSettings::cpOutputCollapsed>}},
    {kMain, "cpProfileCollapsed", Use::ReadWrite, Flag{inSettings<&AppSettings::cpProfileCollapsed>}},
    {kMain, "cpAudioCollapsed", Use::ReadWrite, Flag{inSettings<&AppSettings::cpAudioCollapsed>}},
    {kMain, "cpAdditionalCollapsed", Use::ReadWrite, Flag{inSettings<&AppSettings::cpAdditionalCollapsed>}},

    // Position and height are written but not read: the progress window's height is fixed.
    {kProgress, "CloseAfterConversion", Use::ReadWrite, Flag{inSettings<&AppSettings::closeAfterConversion>}},
    {kProgress, "Left", Use::WriteOnly, Number{inSettings<&AppSettings::progressLeft>}},
    {kProgress, "Top", Use::WriteOnly, Number{inSettings<&AppSettings::progressTop>}},
    {kProgress, "Width", Use::ReadWrite, Number{inSettings<&AppSettings::progressWidth>}},
    {kProgress, "Height", Use::WriteOnly, Number{inSettings<&AppSettings::progressHeight>}},
};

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
