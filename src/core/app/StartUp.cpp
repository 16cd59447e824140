#include "app/StartUp.h"

#include "app/EncoderProfile.h"
#include "app/RunParams.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What the command line may do besides filling AppParams, carried out on the start-up state.
class StartUpActions : public RunParamsActions {
public:
    StartUpActions(FileListModel &list, EncoderSettings &encoder, QStringList &fileErrors)
        : m_list(list), m_encoder(encoder), m_fileErrors(fileErrors) {}
    void setDefaultEncoderSettings() override { SetDefaultParams(m_encoder); }
    void loadProfile(const QString &fileName) override { LoadProfile(fileName, m_encoder); }
    void addFile(const QString &fileName) override {
        if (!m_list.AddToList(QFileInfo(fileName).absoluteFilePath()))
            m_fileErrors << QStringLiteral("\"%1\": not a file type that is converted").arg(fileName);
    }
    void loadFileList(const QString &fileName) override {
        QString error;
        if (!m_list.LoadFileList(fileName, &error))
            m_fileErrors << error;
    }

private:
    FileListModel &m_list;
    EncoderSettings &m_encoder;
    QStringList &m_fileErrors;
};

void applyLanguage(const TAppParams &params) {
    AppStrings.SetEN();
    if (!params.LanguageIni.isEmpty())
        AppStrings.LoadFromFile(params.LangDir + QLatin1Char('/') + params.LanguageIni);
}

}  // namespace

QSize DefaultScreenSize() {
    return QSize(1920, 1080);
}

BatchOutputOptions OutputOptionsOf(const AppSettings &settings) {
    BatchOutputOptions o;
    o.outputExists = settings.cbOutputExists;
    o.afterConversion = settings.cbAfterConversion;
    o.outDirIsInDir = settings.outIn;
    o.outDir = settings.outDir;
    return o;
}

void RunStartUp(const QString &appDir, const QStringList &arguments, FileListModel &list, StartUpState &state) {
    InitAppParams(AppParams, appDir);
    AppStrings.SetEN();
    AppParams.BatPreview = GetPreviewBatName();
    OutputLines.clear();

    state.useSystemLanguage = CheckIniFile(AppParams.IniName);
    SetDefaultParams(state.encoder);
    if (!DirExists(AppParams.ProfilesDir))
        QDir().mkpath(AppParams.ProfilesDir);
    if (QFileInfo::exists(AppParams.LastProfileFile))
        LoadProfile(AppParams.LastProfileFile, state.encoder);
    LoadSettingsFromIni(AppParams, state.settings, DefaultScreenSize());
    LoadProgressSettings(AppParams.IniName, state.settings);
    applyLanguage(AppParams);
    list.setAcceptAllMediaFiles(AppParams.AcceptAllMediaFiles);
    list.SetLang();

    QStringList listErrors;
    StartUpActions actions(list, state.encoder, listErrors);
    state.commandLine = ParseRunParams(arguments, AppParams, actions);
    state.commandLine.fileErrors << listErrors;
}
