// The main window's encoder profiles: defaults, loading and saving, the selector.

#include "gui/mainwindow/MainWindow.h"

#include "gui/desktop/GuiServices.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/ProfilePanel.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "lang/AppStrings.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

void MainWindow::setDefaultParams() {
    EncoderSettings defaults;
    ::setDefaultParams(defaults);
    applyEncoderSettings(defaults);
    m_settingsPanels->m_additional->setAfterConversion(0);
}

bool MainWindow::loadProfile(const QString &fileName) {
    // The profile is read over a copy of the current settings, and the window takes them only if
    // the read succeeds; initControls runs either way.
    EncoderSettings settings = encoderSettings();
    const bool loaded = ::loadProfile(fileName, settings);
    if (loaded)
        applyEncoderSettings(settings);
    initControls();
    return loaded;
}

bool MainWindow::saveProfile(const QString &fileName) {
    return ::saveProfile(fileName, encoderSettings());
}

void MainWindow::getProfiles() {
    // Shipped profiles are installed into the profiles directory before it is listed, so the
    // selector offers them. m_profileInfos is what the selector's index is resolved against later,
    // so it is replaced together with the items.
    installShippedProfiles(m_params.profilesDir, m_params.shippedProfilesDir);
    m_profileInfos = ::getProfiles(m_params.profilesDir, m_params.lastProfileFile);
    m_settingsPanels->m_profile->setItems(profileSelectorItems(m_profileInfos));
}

void MainWindow::actSetDefaultEncoderSettingsExecute() {
    setDefaultParams();
    // Item 1 is the one selected whenever defaults are applied, here and at start-up.
    m_settingsPanels->m_profile->selectItem(1);
    initControls();
}

void MainWindow::actLoadSelectedProfileExecute() {
    const SelectedProfile chosen =
        resolveSelectedProfile(m_settingsPanels->m_profile->m_cbProfile->currentIndex(), m_profileInfos,
                               m_params.profilesDir, m_params.lastProfileFile);
    // Nothing does nothing, Defaults goes through the defaults command, and both LastSession and
    // File load the resolved file name.
    switch (chosen.kind) {
    case SelectedProfile::Nothing:
        break;
    case SelectedProfile::Defaults:
        actSetDefaultEncoderSettingsExecute();
        break;
    case SelectedProfile::LastSession:
    case SelectedProfile::File:
        loadProfile(chosen.fileName);
        break;
    }
}

void MainWindow::actLoadProfileExecute() {
    const FileDialogRequest request{
        m_params.profilesDir, dialogFilter(appStrings.Main.dlgOpenProfile_Filter, QStringLiteral("*.ini")),
        QStringLiteral("ini")};
    const QString file = guiServices().openFileName(this, request);
    if (file.isEmpty())
        return;
    // loadProfile already ran initControls; it runs again here after the load.
    loadProfile(file);
    initControls();
}

void MainWindow::actSaveProfileExecute() {
    const FileDialogRequest request{
        m_params.profilesDir, dialogFilter(appStrings.Main.dlgSaveProfile_Filter, QStringLiteral("*.ini")),
        QStringLiteral("ini")};
    const QString file = guiServices().saveFileName(this, request);
    if (file.isEmpty())
        return;
    if (!saveProfile(file)) {
        showError(this, file + QStringLiteral(": the file could not be written"));
        return;
    }
    // Only a profile saved inside the profiles directory is listed again and selected by its file
    // name; one saved elsewhere leaves the selector as it is.
    if (isInProfilesDir(file, m_params.profilesDir)) {
        getProfiles();
        m_settingsPanels->m_profile->selectItem(
            profileSelectorIndex(m_profileInfos, QFileInfo(file).fileName()));
    }
}

void MainWindow::actDeleteProfileExecute() {
    const int index = m_settingsPanels->m_profile->m_cbProfile->currentIndex();
    const SelectedProfile chosen =
        resolveSelectedProfile(index, m_profileInfos, m_params.profilesDir, m_params.lastProfileFile);
    // Only a File entry can be deleted; Defaults, LastSession and Nothing return at once.
    if (chosen.kind != SelectedProfile::File)
        return;
    const QString name = m_settingsPanels->m_profile->m_cbProfile->currentText();
    if (!guiServices().question(this, appStrings.Main.ConfirmDeleteProfile.arg(name)))
        return;
    // A failed remove counts as done when the file no longer exists; the error shows only when it
    // is still there.
    if (!QFile::remove(chosen.fileName) && QFileInfo::exists(chosen.fileName)) {
        showError(this, appStrings.Main.DeleteProfileFailed.arg(name));
        return;
    }
    // The settings stay as they are; the selector no longer offers the file.
    getProfiles();
    // After the list is rebuilt, the selector goes to item 0.
    m_settingsPanels->m_profile->selectItem(0);
}
