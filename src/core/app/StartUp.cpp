#include "app/StartUp.h"

#include "app/EncoderProfile.h"
#include "app/EncoderSwitches.h"
#include "app/RunParams.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "lang/LanguageChoice.h"
#include "util/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// What the command line may do besides filling the parameters, carried out on the start-up state.
class StartUpActions : public RunParamsActions {
public:
    StartUpActions(FileListModel &list, StartUpState &state, RunParamsReport &report)
        : m_list(list), m_state(state), m_report(report) {}
    void setDefaultEncoderSettings() override {
        setDefaultParams(m_state.encoder);
        m_state.defaultsChosen = true;
    }
    void loadProfile(const QString &fileName) override {
        if (!::loadProfile(fileName, m_state.encoder))
            m_report.switchErrors << QStringLiteral("\"%1\": the profile cannot be read").arg(fileName);
    }
    void addFile(const QString &fileName) override {
        if (m_list.addToList(QFileInfo(fileName).absoluteFilePath()))
            m_state.lastFileDirectory = m_list.lastFileDirectory();
        else if (m_list.takeDuplicatesSkipped() > 0)
            return; // named twice: the list has it once, and it is converted once
        else
            m_report.fileErrors << QStringLiteral("\"%1\": not a file type that is converted").arg(fileName);
    }
    void loadFileList(const QString &fileName) override {
        QString error;
        const bool loaded = m_list.loadFileList(fileName, &error);
        if (m_list.count() > 0 && !m_list.lastFileDirectory().isEmpty())
            m_state.lastFileDirectory = m_list.lastFileDirectory();
        if (!loaded) {
            m_report.fileErrors << error;
            m_state.fileListErrors << error;
        }
    }
    void addFolder(const QString &folder) override {
        m_list.addFolder(folder);
        const FindSkipped &skipped = m_list.lastSearchSkipped();
        for (const QString &d : skipped.tooDeep)
            m_report.fileErrors
                << QStringLiteral("\"%1\": not searched, below the folder search depth of %2").arg(d, folder);
        for (const QString &d : skipped.linksOutside)
            m_report.fileErrors
                << QStringLiteral("\"%1\": not searched, a link leading outside %2").arg(d, folder);
    }

private:
    FileListModel &m_list;
    StartUpState &m_state;
    RunParamsReport &m_report;
};

// A file named twice on the command line (directly, through a folder or a list, or through a link) is
// converted once: two rows would write two outputs of one source.
void dropRepeatedFiles(FileListModel &list) {
    QSet<QString> seen;
    QList<int> repeated;
    for (int row = 0; row < list.count(); ++row) {
        const QFileInfo info(list.filePath(row));
        const QString key =
            info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
        if (seen.contains(key))
            repeated << row;
        else
            seen.insert(key);
    }
    if (!repeated.isEmpty())
        list.removeRowsAt(repeated);
}

} // namespace

QSize defaultScreenSize() {
    return QSize(1920, 1080);
}

BatchOutputOptions outputOptionsOf(const AppSettings &settings) {
    BatchOutputOptions o;
    o.outputExists = settings.cbOutputExists;
    o.afterConversion = settings.cbAfterConversion;
    o.outDirIsInDir = settings.outIn;
    o.outDir = settings.outDir;
    o.keepFolderStructure = settings.keepFolderStructure;
    o.namePatternOn = settings.namePatternOn;
    o.namePattern = settings.namePattern;
    o.safeNames = settings.safeNames;
    return o;
}

void runStartUp(const QString &appDir, const QStringList &arguments, AppParams &params, FileListModel &list,
                StartUpState &state, const StartUpHooks &hooks) {
    initAppParams(params, appDir);
    appStrings.setEnglish();
    params.batPreview = getPreviewBatName();

    state.useSystemLanguage = checkIniFile(params.iniName);
    initLang(params, state.useSystemLanguage, QLocale::system().language());
    if (hooks.languageChosen)
        hooks.languageChosen(state.settings);
    setDefaultParams(state.encoder);
    if (QFileInfo::exists(params.lastProfileFile))
        loadProfile(params.lastProfileFile, state.encoder);
    loadSettingsFromIni(params, state.settings, hooks.screen.isEmpty() ? defaultScreenSize() : hooks.screen);
    loadSimultaneousConversions(params.iniName, state.encoder);
    loadProgressSettings(params.iniName, state.settings);
    loadLanguage(params);
    list.setAcceptAllMediaFiles(params.acceptAllMediaFiles);
    // An installed program's own folder is no place to look for music.
    list.setFolderStartDir(params.files.installed ? params.files.startDir : QString());
    list.setLang();

    RunParamsReport loading; // what the actions themselves could not do
    StartUpActions actions(list, state, loading);
    state.parsed = parseRunParams(arguments, params, actions, &state.extras);
    dropRepeatedFiles(list);
    // After every profile the command line loaded, whatever the order of the switches.
    if (params.runParams.outputFormat >= 0) {
        state.formatBeforeSwitch = state.encoder.outputFormat;
        state.encoder.outputFormat = params.runParams.outputFormat;
    }
    // Laid over whatever the settings and -profile= gave, wherever on the line they stood. They are for
    // one run that saves nothing: a desktop session would keep them as its last settings.
    const RunParams &run = params.runParams;
    if (!state.extras.encoderSwitches.isEmpty() && !(run.autoConvert && run.autoClose))
        loading.switchErrors << QStringLiteral(
                                    "\"%1\": encoder switches are for a run with -autoconvert -autoclose")
                                    .arg(state.extras.encoderSwitches.first());
    else
        loading.switchErrors << applyEncoderSwitches(state.extras.encoderSwitches, state.encoder);
    // An unattended run only reads the settings: it leaves no folders in a home it may not own.
    if (!params.runParams.autoConvert && !dirExists(params.profilesDir))
        QDir().mkpath(params.profilesDir);
    state.commandLine = state.parsed;
    state.commandLine.switchErrors << loading.switchErrors;
    state.commandLine.fileErrors << loading.fileErrors;
}
