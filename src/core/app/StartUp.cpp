#include "app/StartUp.h"

#include "app/EncoderProfile.h"
#include "app/RunParams.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "lang/LanguageChoice.h"
#include "util/FileUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What the command line may do besides filling AppParams, carried out on the start-up state.
class StartUpActions : public RunParamsActions {
public:
    StartUpActions(FileListModel &list, StartUpState &state, RunParamsReport &report)
        : m_list(list), m_state(state), m_report(report) {}
    void setDefaultEncoderSettings() override {
        SetDefaultParams(m_state.encoder);
        m_state.defaultsChosen = true;
    }
    void loadProfile(const QString &fileName) override {
        if (!LoadProfile(fileName, m_state.encoder))
            m_report.switchErrors << QStringLiteral("\"%1\": the profile cannot be read").arg(fileName);
    }
    void addFile(const QString &fileName) override {
        if (m_list.AddToList(QFileInfo(fileName).absoluteFilePath()))
            m_state.lastFileDirectory = m_list.lastFileDirectory();
        else
            m_report.fileErrors << QStringLiteral("\"%1\": not a file type that is converted").arg(fileName);
    }
    void loadFileList(const QString &fileName) override {
        QString error;
        const bool loaded = m_list.LoadFileList(fileName, &error);
        if (m_list.count() > 0 && !m_list.lastFileDirectory().isEmpty())
            m_state.lastFileDirectory = m_list.lastFileDirectory();
        if (!loaded) {
            m_report.fileErrors << error;
            m_state.fileListErrors << error;
        }
    }
    void addFolder(const QString &folder) override { m_list.addFolder(folder); }

private:
    FileListModel &m_list;
    StartUpState &m_state;
    RunParamsReport &m_report;
};

} // namespace

QSize DefaultScreenSize() {
    return QSize(1920, 1080);
}

BatchOutputOptions OutputOptionsOf(const AppSettings &settings) {
    BatchOutputOptions o;
    o.outputExists = settings.cbOutputExists;
    o.afterConversion = settings.cbAfterConversion;
    o.outDirIsInDir = settings.outIn;
    o.outDir = settings.outDir;
    o.keepFolderStructure = settings.keepFolderStructure;
    return o;
}

void RunStartUp(const QString &appDir, const QStringList &arguments, FileListModel &list, StartUpState &state,
                const StartUpHooks &hooks) {
    InitAppParams(AppParams, appDir);
    AppStrings.SetEN();
    AppParams.BatPreview = GetPreviewBatName();

    state.useSystemLanguage = CheckIniFile(AppParams.IniName);
    InitLang(AppParams, state.useSystemLanguage, QLocale::system().language());
    if (hooks.languageChosen)
        hooks.languageChosen(state.settings);
    SetDefaultParams(state.encoder);
    if (!DirExists(AppParams.ProfilesDir))
        QDir().mkpath(AppParams.ProfilesDir);
    if (QFileInfo::exists(AppParams.LastProfileFile))
        LoadProfile(AppParams.LastProfileFile, state.encoder);
    LoadSettingsFromIni(AppParams, state.settings,
                        hooks.screen.isEmpty() ? DefaultScreenSize() : hooks.screen);
    LoadSimultaneousConversions(AppParams.IniName, state.encoder);
    LoadProgressSettings(AppParams.IniName, state.settings);
    LoadLanguage(AppParams);
    list.setAcceptAllMediaFiles(AppParams.AcceptAllMediaFiles);
    list.SetLang();

    RunParamsReport loading; // what the actions themselves could not do
    StartUpActions actions(list, state, loading);
    state.parsed = ParseRunParams(arguments, AppParams, actions);
    state.commandLine = state.parsed;
    state.commandLine.switchErrors << loading.switchErrors;
    state.commandLine.fileErrors << loading.fileErrors;
}
