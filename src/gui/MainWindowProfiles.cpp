// The main window's encoder profiles: defaults, loading and saving, the selector.

#include "gui/MainWindow.h"

#include "gui/AdditionalPanel.h"
#include "gui/GuiServices.h"
#include "gui/ProfilePanel.h"
#include "gui/SettingsPanelGroup.h"
#include "gui/UpdatingControls.h"
#include "lang/AppStrings.h"

#include <QComboBox>
#include <QFileInfo>

void MainWindow::SetDefaultParams() {
    // A fresh record filled by the free ::SetDefaultParams goes to the panels; the
    // after-conversion choice is reset to 0 on its own.
    UpdatingControlsGuard updating;
    EncoderSettings defaults;
    ::SetDefaultParams(defaults);
    applyEncoderSettings(defaults);
    cpg->additional->setAfterConversion(0);
}

bool MainWindow::LoadProfile(const QString &fileName) {
    // The file is read into a copy of the current settings, which reaches the panels only if
    // loading succeeded; the controls refresh either way.
    EncoderSettings settings = encoderSettings();
    const bool loaded = ::LoadProfile(fileName, settings);
    if (loaded)
        applyEncoderSettings(settings);
    InitControls();
    return loaded;
}

bool MainWindow::SaveProfile(const QString &fileName) {
    return ::SaveProfile(fileName, encoderSettings());
}

void MainWindow::GetProfiles() {
    // Rereads ProfileInfos from the profiles folder and the last profile file, then rebuilds the
    // selector's entries from them.
    ProfileInfos = ::GetProfiles(AppParams.ProfilesDir, AppParams.LastProfileFile);
    cpg->profile->setItems(ProfileSelectorItems(ProfileInfos));
}

void MainWindow::actSetDefaultEncoderSettingsExecute() {
    SetDefaultParams();
    cpg->profile->selectItem(1);
    InitControls();
}

void MainWindow::actLoadSelectedProfileExecute() {
    const SelectedProfile chosen =
        ResolveSelectedProfile(cpg->profile->cbProfile->currentIndex(), ProfileInfos, AppParams.ProfilesDir,
                               AppParams.LastProfileFile);
    switch (chosen.kind) {
    case SelectedProfile::Nothing:
        break;
    case SelectedProfile::Defaults:
        actSetDefaultEncoderSettingsExecute();
        break;
    case SelectedProfile::LastSession:
    case SelectedProfile::File:
        LoadProfile(chosen.fileName);
        break;
    }
}

void MainWindow::actLoadProfileExecute() {
    // The dialog always opens in the profiles folder, not in the last folder used.
    const FileDialogRequest request{
        AppParams.ProfilesDir, DialogFilter(AppStrings.Main.dlgOpenProfile_Filter, QStringLiteral("*.ini")),
        QStringLiteral("ini")};
    const QString file = guiServices().openFileName(this, request);
    if (file.isEmpty())
        return;
    LoadProfile(file);
    InitControls();
}

void MainWindow::actSaveProfileExecute() {
    const FileDialogRequest request{
        AppParams.ProfilesDir, DialogFilter(AppStrings.Main.dlgSaveProfile_Filter, QStringLiteral("*.ini")),
        QStringLiteral("ini")};
    const QString file = guiServices().saveFileName(this, request);
    if (file.isEmpty())
        return;
    // A failed write is reported, and the selector is left alone.
    if (!SaveProfile(file)) {
        ShowError(this, file + QStringLiteral(": the file could not be written"));
        return;
    }
    // Only a profile saved inside the profiles folder joins the selector: the list is reread and
    // the new file is selected by its name.
    if (IsInProfilesDir(file, AppParams.ProfilesDir)) {
        GetProfiles();
        cpg->profile->selectItem(ProfileSelectorIndex(ProfileInfos, QFileInfo(file).fileName()));
    }
}
