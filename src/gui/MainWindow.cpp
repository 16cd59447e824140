/*
 * Builds the main window from one action set: tool bar and menus, a splitter with the file list
 * view beside the settings panel group, and a tray icon, then connects the actions, tool buttons,
 * list signals and panel signals to their handlers. Which actions appear depends on the companions
 * set after construction, and updateAbsentActions rebuilds the menus, the list popup and the
 * window keys whenever they change. Many handlers, model changes and show or hide events end in
 * InitControls, which renews texts and enabled states from the list's rows, checks and selection.
 * Between DisableAll and EnableAll, m_controlsDisabled keeps it from enabling anything.
 */
#include "gui/MainWindow.h"

#include "config/WebAddresses.h"
#include "engine/BatchDriver.h"
#include "filelist/FileListModel.h"
#include "gui/AdditionalPanel.h"
#include "gui/AudioPanel.h"
#include "gui/CmdLineWindow.h"
#include "gui/FileInfoWindow.h"
#include "gui/FileListView.h"
#include "gui/GuiServices.h"
#include "gui/OutputPanel.h"
#include "gui/ProfilePanel.h"
#include "gui/SettingsPanelGroup.h"
#include "gui/ThemeIcon.h"
#include "gui/TrayIcon.h"
#include "gui/UpdatingControls.h"
#include "gui/VisualStyles.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// The order of these calls matters: the model must exist before buildLayout hands it to the list
// view, and connectActions needs the view, the settings panels and the actions to exist already.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    m_files = new FileListModel(this);
    act.create(this);
    buildLayout();
    connectActions();
    setUpInspection();

    // tmStart fires once, 50 ms after each show starts it, and scrolls the settings back to the
    // top once the window has settled.
    tmStart.setSingleShot(true);
    tmStart.setInterval(50);
    connect(&tmStart, &QTimer::timeout, this, &MainWindow::tmStartTimer);
    tmExit.setSingleShot(true);
    tmExit.setInterval(200);
    connect(&tmExit, &QTimer::timeout, this, &MainWindow::tmExitTimer);

    // The tray menu refreshes the controls before it opens, so the show/hide text matches the
    // window; a plain click only ever shows a hidden window and never hides a visible one.
    ti = new TrayIcon(this);
    connect(ti, &TrayIcon::showHideRequested, this, &MainWindow::actShowHideMainWindowExecute);
    connect(ti, &TrayIcon::exitRequested, this, &MainWindow::close);
    connect(ti, &TrayIcon::menuAboutToShow, this, &MainWindow::InitControls);
    connect(ti, &TrayIcon::clicked, this, [this] {
        if (!isVisible())
            actShowHideMainWindowExecute();
    });

    // The end of a batch is summed up here, so the status line is there from the start.
    statusBar()->setSizeGripEnabled(true);
    // Files dropped from a file manager anywhere on the window.
    setAcceptDrops(true);
    setWindowTitle(title());
    setWindowIcon(ApplicationIcon());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildLayout() {
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    act.buildToolBar(tbMain);
    addToolBar(Qt::TopToolBarArea, tbMain);

    spl = new QSplitter(Qt::Horizontal, this);
    lv = new FileListView(m_files, spl);
    cpg = new SettingsPanelGroup(act.actBrowseOutDir, act.actExploreOutDir, spl);
    spl->addWidget(lv);
    spl->addWidget(cpg);
    // The list takes all spare width (stretch 1) while the settings column keeps its size (stretch
    // 0); neither pane can be dragged shut.
    spl->setStretchFactor(0, 1);
    spl->setStretchFactor(1, 0);
    spl->setCollapsible(0, false);
    spl->setCollapsible(1, false);
    setCentralWidget(spl);
    // No companions are set yet, so every companion-based action starts out absent; setCompanions
    // runs this again with the real ones.
    updateAbsentActions();
}

// Actions whose window or service does not exist are left out of the menus (and their keys do
// nothing) rather than shown and refused.
void MainWindow::updateAbsentActions() {
    // An action lands in this list when the window or service behind it is null or, for play, an
    // empty function; Play also takes the Start-from submenu with it.
    QList<QAction *> absent;
    if (!m_companions.optionsWindow)
        absent << act.actShowOptions;
    if (!m_companions.aboutWindow)
        absent << act.actAbout;
    if (!m_companions.progressWindow)
        absent << act.actShowProgressWindow;
    if (!m_companions.errorLogWindow)
        absent << act.actShowHideFormErrors;
    if (!m_companions.play)
        absent << act.actPlay << act.mnuStartFrom->menuAction();
    if (!m_companions.batch)
        absent << act.actSaveBAT;
    // The window carries the keys of the actions that exist; an invisible action would also read as
    // disabled, so absent ones are only taken off the window.
    for (QAction *a : act.all()) {
        // Actions without a key are skipped; adding an action the window already holds does not
        // duplicate it, so this can run on every companion change.
        if (a->shortcut().isEmpty())
            continue;
        if (absent.contains(a))
            removeAction(a);
        else
            addAction(a);
    }

    // The bar is cleared and the old menus are deleted before new ones are built, so repeated
    // calls do not leave stray menu objects behind.
    menuBar()->clear();
    for (QMenu *old : {act.mnuFile, act.mnuView, act.mnuFileList, act.mnuEncoder, act.mnuHelp})
        delete old;
    act.buildMenus(menuBar(), absent);
    // The list popup is replaced the same way, and the view is pointed at the new one because the
    // old one was just deleted.
    delete act.popLv;
    act.buildListPopup(this, absent);
    lv->setPopupMenu(act.popLv);
    // The buttons of absent actions go too; Play and About are never shown anyway.
    const auto buttonAction = [this](QToolButton *button) {
        for (QAction *a : tbMain->actions()) {
            if (tbMain->widgetForAction(a) == button)
                return a;
        }
        return static_cast<QAction *>(nullptr);
    };
    buttonAction(act.btnFileInfo)->setVisible(!absent.contains(act.actShowHideFileInfo));
    // The rebuilt menus need their texts again, but only once m_started is set; until then this is
    // skipped.
    if (m_started)
        SetLang();
}

void MainWindow::connectActions() {
    // Connects an action's triggered signal to a handler that takes no argument; the signal's
    // checked flag is dropped.
    const auto on = [this](QAction *action, void (MainWindow::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    on(act.actConvert, &MainWindow::actConvertExecute);
    on(act.actAddFiles, &MainWindow::actAddFilesExecute);
    on(act.actAddFolder, &MainWindow::actAddFolderExecute);
    on(act.actSaveBAT, &MainWindow::actSaveBATExecute);
    on(act.actSaveJobList, &MainWindow::actSaveJobListExecute);
    on(act.actMinimizeToTray, &MainWindow::actMinimizeToTrayExecute);
    // Exit goes through close(), so it takes the same closeEvent path as the window's own close
    // button.
    connect(act.actExit, &QAction::triggered, this, &MainWindow::close);
    on(act.actRemoveChecked, &MainWindow::actRemoveCheckedExecute);
    on(act.actRemoveSelected, &MainWindow::actRemoveSelectedExecute);
    lv->addAction(act.actRemoveSelected);
    on(act.actCheckAll, &MainWindow::actCheckAllExecute);
    on(act.actInvertSelection, &MainWindow::actInvertSelectionExecute);
    on(act.actLoadFileList, &MainWindow::actLoadFileListExecute);
    on(act.actSaveFileList, &MainWindow::actSaveFileListExecute);
    on(act.actExploreDirectory, &MainWindow::actExploreDirectoryExecute);
    on(act.actShowProgressWindow, &MainWindow::actShowProgressWindowExecute);
    on(act.actLoadProfile, &MainWindow::actLoadProfileExecute);
    on(act.actSaveProfile, &MainWindow::actSaveProfileExecute);
    on(act.actSetDefaultEncoderSettings, &MainWindow::actSetDefaultEncoderSettingsExecute);
    on(act.actShowHideFormErrors, &MainWindow::actShowHideFormErrorsExecute);
    on(act.actShowOptions, &MainWindow::actShowOptionsExecute);
    on(act.actAbout, &MainWindow::actAboutExecute);
    on(act.actBrowseOutDir, &MainWindow::actBrowseOutDirExecute);
    on(act.actExploreOutDir, &MainWindow::actExploreOutDirExecute);
    on(act.actShowHideMainWindow, &MainWindow::actShowHideMainWindowExecute);
    on(act.actLoadSelectedProfile, &MainWindow::actLoadSelectedProfileExecute);
    connect(act.actPlay, &QAction::triggered, this, &MainWindow::actPlayExecute);
    // The address function is called when the action fires, not when it is connected, and the
    // address is opened through OpenOrExplain.
    const auto web = [this](QAction *action, QString (*address)()) {
        connect(action, &QAction::triggered, this, [this, address] { OpenOrExplain(this, address()); });
    };
    web(act.actGoToHomePage, &WebAddresses::homePage);
    web(act.actGoToFacebook, &WebAddresses::facebookPage);
    web(act.actGoToTwitter, &WebAddresses::twitterPage);

    // The tool buttons call the handlers themselves.
    connect(act.btnAdd, &QToolButton::clicked, this, &MainWindow::actAddFilesExecute);
    connect(act.btnAddFolder, &QToolButton::clicked, this, &MainWindow::actAddFolderExecute);
    connect(act.btnRemove, &QToolButton::clicked, this, &MainWindow::actRemoveCheckedExecute);
    connect(act.btnConvert, &QToolButton::clicked, this, &MainWindow::actConvertExecute);
    connect(act.btnPlay, &QToolButton::clicked, this, &MainWindow::actPlayExecute);
    connect(act.btnAbout, &QToolButton::clicked, this, &MainWindow::actAboutExecute);
    // These two buttons trigger the actions rather than a handler, so they take the web lambda's
    // path above.
    connect(act.btnHomePage, &QToolButton::clicked, act.actGoToHomePage, &QAction::trigger);
    connect(act.btnFacebook, &QToolButton::clicked, act.actGoToFacebook, &QAction::trigger);

    // Drops on the list take the same path as drops on the rest of the window (dropEvent).
    connect(lv, &FileListView::pathsDropped, this, &MainWindow::dropPaths);
    connect(lv, &FileListView::aboutToShowPopup, this, &MainWindow::InitControls);
    connect(lv, &FileListView::keyReleased, this, &MainWindow::InitControls);
    connect(lv, &FileListView::selectedRowChanged, this, &MainWindow::lvSelectItem);
    // Any change in the list's rows or checks, including a reset, refreshes texts and enabled
    // states.
    connect(m_files, &FileListModel::checkedCountChanged, this, &MainWindow::InitControls);
    connect(m_files, &QAbstractItemModel::rowsInserted, this, &MainWindow::InitControls);
    connect(m_files, &QAbstractItemModel::rowsRemoved, this, &MainWindow::InitControls);
    connect(m_files, &QAbstractItemModel::modelReset, this, &MainWindow::InitControls);

    connect(cpg->output, &OutputPanel::outputDirChoiceChanged, this, &MainWindow::InitControls);
    connect(cpg->audio, &AudioPanel::encoderModeChanged, this, &MainWindow::InitControls);
    connect(cpg->audio, &AudioPanel::volumeChanged, cpg, &SettingsPanelGroup::RepaintCpg);
    connect(cpg->audio, &AudioPanel::audioBitratesInfoRequested, this,
            &MainWindow::btnInfoAudioBitratesClick);
    connect(cpg->additional, &AdditionalPanel::timeRangeToggled, this, &MainWindow::InitControls);
    connect(cpg->profile, &ProfilePanel::profileChosen, this, &MainWindow::actLoadSelectedProfileExecute);
}

// Companions are replaced as a whole; the menus are rebuilt first, then InitControls renews texts
// and enabled states on the actions that remain.
void MainWindow::setCompanions(const MainWindowCompanions &companions) {
    m_companions = companions;
    updateAbsentActions();
    InitControls();
}

OutputPanel *MainWindow::outputPanel() const {
    return cpg->output;
}
ProfilePanel *MainWindow::profilePanel() const {
    return cpg->profile;
}
AudioPanel *MainWindow::audioPanel() const {
    return cpg->audio;
}
AdditionalPanel *MainWindow::additionalPanel() const {
    return cpg->additional;
}

bool MainWindow::IsConverting() const {
    return m_companions.batch && m_companions.batch->IsConverting();
}

void MainWindow::PrepareControls() {
    UpdatingControlsGuard updating;
    // The guard lives until the method returns and so covers all three panel calls; the output
    // panel is prepared with the desktop folder.
    cpg->output->PrepareControls(GetDesktopDir());
    cpg->audio->PrepareControls();
    cpg->additional->PrepareControls();
}

void MainWindow::InitControls() {
    UpdatingControlsGuard updating;
    // With no visual-styles object yet, the look counts as native; the tool bar is then 42 px
    // high, and 48 px otherwise.
    const bool nativeLook = !m_visualStyles || m_visualStyles->isNative();
    tbMain->setFixedHeight(nativeLook ? 42 : 48);

    // selectedRow is negative when nothing is selected, and the explore text is then formatted
    // with an empty directory.
    const int selected = lv->selectedRow();
    const QString directory = selected >= 0 ? m_files->rec(selected).Directory : QString();
    const QString explore = FormatMsg(AppStrings.Main.actExploreDirectory, directory);
    act.actExploreDirectory->setText(explore);
    act.actExploreDirectory->setToolTip(explore);
    act.actConvert->setText(AppStrings.Main.actConvert);
    act.actConvert->setToolTip(AppStrings.Main.actConvert);
    act.btnConvert->setToolTip(AppStrings.Main.actConvert);
    // The toggle names the opposite of the current state: Minimize to tray while visible, Show
    // main window while hidden; showEvent and hideEvent call InitControls so it flips.
    const QString showHide =
        isVisible() ? AppStrings.Main.actMinimizeToTray : AppStrings.Main.actShowMainWindow;
    act.actShowHideMainWindow->setText(showHide);
    act.actShowHideMainWindow->setToolTip(showHide);

    cpg->output->InitControls();
    cpg->audio->InitControls();
    cpg->additional->InitControls();

    // During a batch everything stays off until EnableAll; only the texts above follow.
    if (m_controlsDisabled)
        return;
    // Enabling follows three tests: a selected row enables Explore and Remove selected; any row
    // enables file info, save list, check all, invert and Play; any checked row enables Convert,
    // Save BAT, job list and Remove checked. For example, with 3 rows and none checked, Play is on
    // and Convert is off.
    const bool hasRows = m_files->count() > 0;
    const bool hasChecked = m_files->GetCheckedCount(true) > 0;
    act.actExploreDirectory->setEnabled(selected >= 0);
    act.actRemoveSelected->setEnabled(selected >= 0);
    for (QAction *a :
         {act.actShowHideFileInfo, act.actSaveFileList, act.actCheckAll, act.actInvertSelection, act.actPlay})
        a->setEnabled(hasRows);
    act.btnFileInfo->setEnabled(hasRows);
    act.btnPlay->setEnabled(hasRows);
    for (QAction *a : {act.actSaveBAT, act.actSaveJobList, act.actConvert, act.actRemoveChecked})
        a->setEnabled(hasChecked);
    act.btnConvert->setEnabled(hasChecked);
    act.btnRemove->setEnabled(hasChecked);
    // The output-folder actions are enabled only while rbOutDir is checked.
    const bool ownDir = cpg->output->rbOutDir->isChecked();
    act.actBrowseOutDir->setEnabled(ownDir);
    act.actExploreOutDir->setEnabled(ownDir);
    updateStartPoints();
}

void MainWindow::SetLang() {
    // Actions and model come first, then the group and each panel, then one repaint; the file-info
    // and command-line windows are skipped while they are still null.
    UpdatingControlsGuard updating;
    act.SetLang();
    m_files->SetLang();
    cpg->SetLang();
    cpg->output->SetLang();
    cpg->profile->SetLang();
    cpg->audio->SetLang();
    cpg->additional->SetLang();
    cpg->RepaintCpg();
    if (m_fileInfo)
        m_fileInfo->SetLang();
    if (m_cmdLine)
        m_cmdLine->SetLang();
}

void MainWindow::scrollSettingsToTop() {
    cpg->scrollToTop();
}

void MainWindow::DisableAll() {
    // The flag is set before anything else, so InitControls calls during the batch refresh texts
    // but leave everything disabled.
    m_controlsDisabled = true;
    tbMain->setEnabled(false);
    lv->setEnabled(false);
    cpg->setEnabled(false);
    // Every action is disabled, including those carrying window keys, so shortcuts do nothing
    // during the batch either.
    for (QAction *a : act.all())
        a->setEnabled(false);
    updateStartPoints();
}

void MainWindow::EnableAll() {
    m_controlsDisabled = false;
    tbMain->setEnabled(true);
    lv->setEnabled(true);
    cpg->setEnabled(true);
    // Everything is enabled first, and InitControls then turns off what the list's state does not
    // allow; in the reverse order, actions would stay enabled on an empty list.
    for (QAction *a : act.all())
        a->setEnabled(true);
    InitControls();
}

EncoderSettings MainWindow::encoderSettings() const {
    // A default record is filled by the audio panel, then by the additional panel;
    // applyEncoderSettings writes back in the same order.
    EncoderSettings s;
    cpg->audio->readSettings(s);
    cpg->additional->readSettings(s);
    return s;
}

void MainWindow::applyEncoderSettings(const EncoderSettings &settings) {
    UpdatingControlsGuard updating;
    cpg->audio->applySettings(settings);
    cpg->additional->applySettings(settings);
}

BatchOutputOptions MainWindow::outputOptions() const {
    BatchOutputOptions o;
    o.outputExists = cpg->output->outputExists();
    o.afterConversion = cpg->additional->afterConversion();
    o.outDirIsInDir = cpg->output->outDirIsInDir();
    o.outDir = cpg->output->outDir();
    o.keepFolderStructure = cpg->output->keepFolderStructure();
    return o;
}

void MainWindow::btnInfoAudioBitratesClick() {
    if (FileExists(AppParams.AudioBitratesFile))
        OpenOrExplain(this, AppParams.AudioBitratesFile);
}

void MainWindow::actBrowseOutDirExecute() {
    // A cancelled folder dialog returns an empty string and leaves the output folder as it was.
    const QString start = DialogStartDir({cpg->output->outDir()});
    const QString chosen = guiServices().browseForFolder(nullptr, start);
    if (!chosen.isEmpty())
        cpg->output->setOutDir(chosen);
}

void MainWindow::actExploreOutDirExecute() {
    const QString current = cpg->output->outDir();
    // Falls back to the application folder when the output folder does not exist.
    OpenOrExplain(this, DirExists(current) ? current : AppFiles.appDir);
}

void MainWindow::actMinimizeToTrayExecute() {
    if (!TrayIcon::available()) {
        // No tray on this desktop: an ordinary minimise keeps the window reachable.
        showMinimized();
        return;
    }
    // The tray icon is shown before the window hides, so the hidden window stays reachable from
    // the tray.
    ti->show();
    hide();
}

void MainWindow::actShowHideMainWindowExecute() {
    if (isVisible()) {
        // Hiding takes the options, progress and about windows with it; any that are null are
        // skipped.
        for (QWidget *w : {m_companions.optionsWindow.data(), m_companions.progressWindow.data(),
                           m_companions.aboutWindow.data()}) {
            if (w)
                w->hide();
        }
        hide();
    } else {
        show();
        // A minimised window is restored to normal size, and the progress window comes back only
        // while a batch runs.
        if (isMinimized())
            showNormal();
        activateWindow();
        if (IsConverting() && m_companions.progressWindow)
            m_companions.progressWindow->show();
    }
    InitControls();
}

void MainWindow::actShowProgressWindowExecute() {
    if (m_companions.progressWindow) {
        m_companions.progressWindow->show();
        m_companions.progressWindow->raise();
    }
}

void MainWindow::actShowHideFormErrorsExecute() {
    if (QWidget *w = m_companions.errorLogWindow)
        w->setVisible(!w->isVisible());
}

void MainWindow::showCentred(QWidget *window) {
    // adjustSize runs first so the size is final before centring. For example, with the main frame
    // centred at (600, 400) and a 300×200 window, the window moves to (450, 300).
    window->adjustSize();
    window->move(frameGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::actShowOptionsExecute() {
    if (m_companions.optionsWindow)
        showCentred(m_companions.optionsWindow);
}

void MainWindow::actAboutExecute() {
    if (m_companions.aboutWindow)
        showCentred(m_companions.aboutWindow);
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Every show restarts the 50 ms timer that scrolls the settings to the top.
    tmStart.start();
    InitControls();
}

void MainWindow::hideEvent(QHideEvent *event) {
    QMainWindow::hideEvent(event);
    InitControls();
}

void MainWindow::tmStartTimer() {
    tmStart.stop();
    scrollSettingsToTop();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    // Any URL drag is accepted here; whether it holds local paths is only checked on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QStringList paths = DroppedLocalPaths(event->mimeData());
    // A drop that yields no local paths is left unaccepted and adds nothing.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    dropPaths(paths);
}
