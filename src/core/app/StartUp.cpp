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
    StartUpActions(FileListModel &list, EncoderSettings &encoder, RunParamsReport &report)
        : m_list(list), m_encoder(encoder), m_report(report) {}
    void setDefaultEncoderSettings() override { SetDefaultParams(m_encoder); }
    void loadProfile(const QString &fileName) override {
        if (!LoadProfile(fileName, m_encoder))
            m_report.switchErrors << QStringLiteral("\"%1\": the profile cannot be read").arg(fileName);
    }
    void addFile(const QString &fileName) override {
        if (!m_list.AddToList(QFileInfo(fileName).absoluteFilePath()))
            m_report.fileErrors << QStringLiteral("\"%1\": not a file type that is converted").arg(fileName);
    }
    void loadFileList(const QString &fileName) override {
        QString error;
        if (!m_list.LoadFileList(fileName, &error))
            m_report.fileErrors << error;
    }
    void addFolder(const QString &folder) override { m_list.addFolder(folder); }

private:
    FileListModel &m_list;
    EncoderSettings &m_encoder;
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

void RunStartUp(const QString &appDir, const QStringList &arguments, FileListModel &list,
                StartUpState &state) {
    InitAppParams(AppParams, appDir);
    AppStrings.SetEN();
    AppParams.BatPreview = GetPreviewBatName();
    OutputLines.clear();

    state.useSystemLanguage = CheckIniFile(AppParams.IniName);
    InitLang(AppParams, state.useSystemLanguage, QLocale::system().language());
    SetDefaultParams(state.encoder);
    if (!DirExists(AppParams.ProfilesDir))
        QDir().mkpath(AppParams.ProfilesDir);
    if (QFileInfo::exists(AppParams.LastProfileFile))
        LoadProfile(AppParams.LastProfileFile, state.encoder);
    LoadSettingsFromIni(AppParams, state.settings, DefaultScreenSize());
    LoadSimultaneousConversions(AppParams.IniName, state.encoder);
    LoadProgressSettings(AppParams.IniName, state.settings);
    LoadLanguage(AppParams);
    list.setAcceptAllMediaFiles(AppParams.AcceptAllMediaFiles);
    list.SetLang();

    RunParamsReport loading; // what the actions themselves could not do
    StartUpActions actions(list, state.encoder, loading);
    state.commandLine = ParseRunParams(arguments, AppParams, actions);
    state.commandLine.switchErrors << loading.switchErrors;
    state.commandLine.fileErrors << loading.fileErrors;
}
