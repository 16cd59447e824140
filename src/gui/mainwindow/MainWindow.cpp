/*
 * Builds and drives the main window: the constructor creates the file model, the shared action
 * set, the layout, the action wiring and the selection inspector in that order, then two
 * single-shot timers and the tray icon. The menus, the list's pop-up and the window's shortcut
 * keys are rebuilt by updateAbsentActions whenever the companions change, leaving out actions
 * whose window, service or web address is missing. initControls is the central refresh that the
 * list, the model, the panels and the tray all call. It always updates texts, but it updates
 * enabled states only while disableAll has not switched the controls off; enableAll clears that
 * and refreshes. The batch reads the encoder and output settings from the panels on demand, and
 * most handlers forward to a companion, the inspector or a panel.
 */
#include "gui/mainwindow/MainWindow.h"

#include "config/WebAddresses.h"
#include "engine/BatchDriver.h"
#include "engine/FFmpegArgs.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/GuiServices.h"
#include "gui/desktop/TrayIcon.h"
#include "gui/desktop/VisualStyles.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/mainwindow/ProfilePanel.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/ThemeIcon.h"
#include "gui/windows/CmdLineWindow.h"
#include "gui/windows/FileInfoWindow.h"
#include "gui/windows/TextViewerWindow.h"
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

// The order matters: the view needs m_files, buildLayout needs the actions made by create,
// connectActions needs the list and panels, and the inspector needs all of them. m_inspector is
// still null until setUpInspection, which is why updateStartPoints checks it.
MainWindow::MainWindow(AppParams &params, QWidget *parent) : QMainWindow(parent), m_params(params) {
    m_files = new FileListModel(this);
    m_actions.create(this);
    buildLayout();
    connectActions();
    setUpInspection();

    // Each show restarts this 50 ms single-shot timer, so the settings column scrolls to the top
    // only after the window has been laid out.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(50);
    connect(&m_startTimer, &QTimer::timeout, this, &MainWindow::startTimerElapsed);
    // A 200 ms single-shot timer whose timeout goes to exitTimerElapsed.
    m_exitTimer.setSingleShot(true);
    m_exitTimer.setInterval(200);
    connect(&m_exitTimer, &QTimer::timeout, this, &MainWindow::exitTimerElapsed);

    m_trayIcon = new TrayIcon(this);
    connect(m_trayIcon, &TrayIcon::showHideRequested, this, &MainWindow::actShowHideMainWindowExecute);
    connect(m_trayIcon, &TrayIcon::exitRequested, this, &MainWindow::close);
    // The tray menu's show/hide caption depends on whether the window is visible, so it is
    // refreshed just before the menu opens.
    connect(m_trayIcon, &TrayIcon::menuAboutToShow, this, &MainWindow::initControls);
    // A plain click only brings a hidden window back; it never hides a visible one.
    connect(m_trayIcon, &TrayIcon::clicked, this, [this] {
        if (!isVisible())
            actShowHideMainWindowExecute();
    });

    // The end of a batch is summed up here, so the status line is there from the start.
    statusBar()->setSizeGripEnabled(true);
    // Files dropped from a file manager anywhere on the window.
    setAcceptDrops(true);
    setWindowTitle(title());
    setWindowIcon(applicationIcon());
}

MainWindow::~MainWindow() = default;

// The tool bar is built before the splitter, and the list view before the panels, because
// updateAbsentActions at the end touches both.
void MainWindow::buildLayout() {
    m_mainToolBar = new QToolBar(this);
    m_mainToolBar->setObjectName(QStringLiteral("tbMain"));
    m_actions.buildToolBar(m_mainToolBar);
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_listView = new FileListView(m_files, m_splitter);
    m_settingsPanels =
        new SettingsPanelGroup(m_actions.actBrowseOutDir, m_actions.actExploreOutDir, m_splitter);
    m_splitter->addWidget(m_listView);
    m_splitter->addWidget(m_settingsPanels);
    // Stretch factors of 1 for the list and 0 for the panels give all extra width to the list.
    // Neither side can be collapsed to zero by dragging the handle.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    setCentralWidget(m_splitter);
    // Here m_companions is still default-constructed, so every companion-backed action counts as
    // absent until setCompanions rebuilds the menus.
    updateAbsentActions();
}

// Actions whose window or service does not exist are left out of the menus (and their keys do
// nothing) rather than shown and refused.
void MainWindow::updateAbsentActions() {
    // Collects the actions to hide. For example, a build without a batch driver loses Save BAT,
    // and a missing player takes both Play and the "Start from" submenu's own action.
    QList<QAction *> absent;
    if (!m_companions.optionsWindow)
        absent << m_actions.actShowOptions;
    if (!m_companions.aboutWindow)
        absent << m_actions.actAbout;
    if (!m_companions.progressWindow)
        absent << m_actions.actShowProgressWindow;
    if (!m_companions.errorLogWindow)
        absent << m_actions.actShowHideFormErrors;
    if (!m_companions.play)
        absent << m_actions.actPlay << m_actions.mnuStartFrom->menuAction();
    if (!m_companions.batch)
        absent << m_actions.actSaveBAT;
    // Pages the build names no address for are not offered.
    if (WebAddresses::facebookPage().isEmpty())
        absent << m_actions.actGoToFacebook;
    if (WebAddresses::twitterPage().isEmpty())
        absent << m_actions.actGoToTwitter;
    // The window carries the keys of the actions that exist; an invisible action would also read as
    // disabled, so absent ones are only taken off the window.
    for (QAction *a : m_actions.all()) {
        // Only actions with a key are put on the window. Qt's addAction does not duplicate an
        // action already there, so calling this again is harmless.
        if (a->shortcut().isEmpty())
            continue;
        if (absent.contains(a))
            removeAction(a);
        else
            addAction(a);
    }

    // clear only detaches the menus from the bar, so the old menus are deleted by hand before
    // buildMenus fills the same pointers with new ones. Deleting the nulls on the first call does
    // nothing.
    menuBar()->clear();
    for (QMenu *old : {m_actions.mnuFile, m_actions.mnuView, m_actions.mnuFileList, m_actions.mnuEncoder,
                       m_actions.mnuHelp})
        delete old;
    m_actions.buildMenus(menuBar(), absent);
    // The old pop-up is destroyed, so the rebuilt one must be handed to the list view again.
    delete m_actions.popLv;
    m_actions.buildListPopup(this, absent);
    m_listView->setPopupMenu(m_actions.popLv);
    // The buttons of absent actions go too; Play and About are never shown anyway.
    const auto buttonAction = [this](QToolButton *button) {
        for (QAction *a : m_mainToolBar->actions()) {
            if (m_mainToolBar->widgetForAction(a) == button)
                return a;
        }
        return static_cast<QAction *>(nullptr);
    };
    buttonAction(m_actions.btnFileInfo)->setVisible(!absent.contains(m_actions.actShowHideFileInfo));
    buttonAction(m_actions.btnFacebook)->setVisible(!absent.contains(m_actions.actGoToFacebook));
    // Once start-up has finished, the freshly built menus and pop-up get the current language's
    // captions. Before that, the start-up itself sets the language.
    if (m_started)
        setLang();
}

void MainWindow::connectActions() {
    // Connects an action's triggered signal to a MainWindow member that takes no arguments.
    const auto on = [this](QAction *action, void (MainWindow::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    on(m_actions.actConvert, &MainWindow::actConvertExecute);
    on(m_actions.actAddFiles, &MainWindow::actAddFilesExecute);
    on(m_actions.actAddFolder, &MainWindow::actAddFolderExecute);
    on(m_actions.actSaveBAT, &MainWindow::actSaveBATExecute);
    on(m_actions.actSaveJobList, &MainWindow::actSaveJobListExecute);
    on(m_actions.actMinimizeToTray, &MainWindow::actMinimizeToTrayExecute);
    // Exit goes through close, so closing from the menu passes through the same closeEvent path as
    // the title bar.
    connect(m_actions.actExit, &QAction::triggered, this, &MainWindow::close);
    on(m_actions.actRemoveChecked, &MainWindow::actRemoveCheckedExecute);
    on(m_actions.actRemoveSelected, &MainWindow::actRemoveSelectedExecute);
    on(m_actions.actClearList, &MainWindow::actClearListExecute);
    // Putting the action on the list view as well lets its key act while the list has focus.
    m_listView->addAction(m_actions.actRemoveSelected);
    on(m_actions.actCheckAll, &MainWindow::actCheckAllExecute);
    on(m_actions.actInvertSelection, &MainWindow::actInvertSelectionExecute);
    on(m_actions.actLoadFileList, &MainWindow::actLoadFileListExecute);
    on(m_actions.actSaveFileList, &MainWindow::actSaveFileListExecute);
    on(m_actions.actExploreDirectory, &MainWindow::actExploreDirectoryExecute);
    on(m_actions.actShowProgressWindow, &MainWindow::actShowProgressWindowExecute);
    on(m_actions.actLoadProfile, &MainWindow::actLoadProfileExecute);
    on(m_actions.actSaveProfile, &MainWindow::actSaveProfileExecute);
    on(m_actions.actSetDefaultEncoderSettings, &MainWindow::actSetDefaultEncoderSettingsExecute);
    on(m_actions.actShowHideFormErrors, &MainWindow::actShowHideFormErrorsExecute);
    on(m_actions.actShowOptions, &MainWindow::actShowOptionsExecute);
    on(m_actions.actAbout, &MainWindow::actAboutExecute);
    on(m_actions.actBrowseOutDir, &MainWindow::actBrowseOutDirExecute);
    on(m_actions.actExploreOutDir, &MainWindow::actExploreOutDirExecute);
    on(m_actions.actShowHideMainWindow, &MainWindow::actShowHideMainWindowExecute);
    on(m_actions.actLoadSelectedProfile, &MainWindow::actLoadSelectedProfileExecute);
    connect(m_actions.actPlay, &QAction::triggered, this, &MainWindow::actPlayExecute);
    // The address function is called on each trigger, not when the connection is made.
    const auto web = [this](QAction *action, QString (*address)()) {
        connect(action, &QAction::triggered, this, [this, address] { openOrExplain(this, address()); });
    };
    // Without a home page of its own the build shows the manual shipped with it.
    connect(m_actions.actGoToHomePage, &QAction::triggered, this, &MainWindow::actGoToHomePageExecute);
    web(m_actions.actGoToFacebook, &WebAddresses::facebookPage);
    web(m_actions.actGoToTwitter, &WebAddresses::twitterPage);

    // The tool buttons call the handlers themselves.
    connect(m_actions.btnAdd, &QToolButton::clicked, this, &MainWindow::actAddFilesExecute);
    connect(m_actions.btnAddFolder, &QToolButton::clicked, this, &MainWindow::actAddFolderExecute);
    connect(m_actions.btnRemove, &QToolButton::clicked, this, &MainWindow::actRemoveCheckedExecute);
    connect(m_actions.btnConvert, &QToolButton::clicked, this, &MainWindow::actConvertExecute);
    connect(m_actions.btnPlay, &QToolButton::clicked, this, &MainWindow::actPlayExecute);
    connect(m_actions.btnAbout, &QToolButton::clicked, this, &MainWindow::actAboutExecute);
    // The home page and social-page buttons trigger their actions instead, so they share the
    // actions' handlers, including the manual fallback for the home page.
    connect(m_actions.btnHomePage, &QToolButton::clicked, m_actions.actGoToHomePage, &QAction::trigger);
    connect(m_actions.btnFacebook, &QToolButton::clicked, m_actions.actGoToFacebook, &QAction::trigger);

    // Every change to the list's rows or check marks refreshes the enabled states and captions.
    connect(m_listView, &FileListView::pathsDropped, this, &MainWindow::dropPaths);
    connect(m_listView, &FileListView::aboutToShowPopup, this, &MainWindow::initControls);
    connect(m_listView, &FileListView::keyReleased, this, &MainWindow::initControls);
    connect(m_listView, &FileListView::selectedRowChanged, this, &MainWindow::selectedRowChanged);
    connect(m_files, &FileListModel::checkedCountChanged, this, &MainWindow::initControls);
    connect(m_files, &QAbstractItemModel::rowsInserted, this, &MainWindow::initControls);
    connect(m_files, &QAbstractItemModel::rowsRemoved, this, &MainWindow::initControls);
    connect(m_files, &QAbstractItemModel::modelReset, this, &MainWindow::initControls);

    connect(m_settingsPanels->m_output, &OutputPanel::outputDirChoiceChanged, this,
            &MainWindow::initControls);
    connect(m_settingsPanels->m_audio, &AudioPanel::encoderModeChanged, this, &MainWindow::initControls);
    // A volume change only repaints the panels; it does not need a full initControls.
    connect(m_settingsPanels->m_audio, &AudioPanel::volumeChanged, m_settingsPanels,
            &SettingsPanelGroup::repaintSettingsPanels);
    connect(m_settingsPanels->m_audio, &AudioPanel::audioBitratesInfoRequested, this,
            &MainWindow::btnInfoAudioBitratesClick);
    connect(m_settingsPanels->m_additional, &AdditionalPanel::timeRangeToggled, this,
            &MainWindow::initControls);
    connect(m_settingsPanels->m_profile, &ProfilePanel::profileChosen, this,
            &MainWindow::actLoadSelectedProfileExecute);
    connect(m_settingsPanels->m_profile, &ProfilePanel::deleteRequested, this,
            &MainWindow::actDeleteProfileExecute);
}

// The menus are rebuilt for the new set of companions first, and then the enabled states are
// worked out for what is now present.
void MainWindow::setCompanions(const MainWindowCompanions &companions) {
    m_companions = companions;
    updateAbsentActions();
    initControls();
}

OutputPanel *MainWindow::outputPanel() const {
    return m_settingsPanels->m_output;
}
ProfilePanel *MainWindow::profilePanel() const {
    return m_settingsPanels->m_profile;
}
AudioPanel *MainWindow::audioPanel() const {
    return m_settingsPanels->m_audio;
}
AdditionalPanel *MainWindow::additionalPanel() const {
    return m_settingsPanels->m_additional;
}

// Without a batch driver nothing can be converting.
bool MainWindow::isConverting() const {
    return m_companions.batch && m_companions.batch->isConverting();
}

void MainWindow::prepareControls() {
    // The output panel gets the default output folder to start from.
    m_settingsPanels->m_output->prepareControls(getDefaultOutputDir());
    m_settingsPanels->m_audio->prepareControls();
    m_settingsPanels->m_additional->prepareControls();
}

void MainWindow::initControls() {
    // Until the visual styles exist, the tool bar is sized for the native look: 42 px for native,
    // 48 px otherwise.
    const bool nativeLook = !m_visualStyles || m_visualStyles->isNative();
    m_mainToolBar->setFixedHeight(nativeLook ? 42 : 48);

    const int selected = m_listView->selectedRow();
    // With no selected row (-1) the directory is empty, and the caption is formatted with an empty
    // folder name.
    const QString directory = selected >= 0 ? m_files->rec(selected).directory : QString();
    const QString explore = formatMsg(appStrings.Main.actExploreDirectory, directory);
    m_actions.actExploreDirectory->setText(explore);
    m_actions.actExploreDirectory->setToolTip(explore);
    m_actions.actConvert->setText(appStrings.Main.actConvert);
    m_actions.actConvert->setToolTip(appStrings.Main.actConvert);
    m_actions.btnConvert->setToolTip(appStrings.Main.actConvert);
    const QString showHide =
        isVisible() ? appStrings.Main.actMinimizeToTray : appStrings.Main.actShowMainWindow;
    m_actions.actShowHideMainWindow->setText(showHide);
    m_actions.actShowHideMainWindow->setToolTip(showHide);

    m_settingsPanels->m_output->initControls();
    m_settingsPanels->m_output->showTreeRoots(m_files->checkedTreeRoots());
    // The preview shows the selected file's path together with the extension that the current
    // encoder settings would give the output.
    m_settingsPanels->m_output->setPreviewSource(selected >= 0 ? m_files->filePath(selected) : QString(),
                                                 getExt(encoderSettings(), true));
    m_settingsPanels->m_audio->initControls();
    m_settingsPanels->m_additional->initControls();
    // The audio panel shows the rows of the chosen format only: its height follows.
    m_settingsPanels->repaintSettingsPanels();

    // During a batch everything stays off until enableAll; only the texts above follow.
    if (m_controlsDisabled)
        return;
    const bool hasRows = m_files->count() > 0;
    // Example: with 3 rows and none checked, Play, Clear list and Check all are enabled, while
    // Convert, Save BAT, Save job list and Remove checked are disabled, together with their
    // buttons.
    const bool hasChecked = m_files->getCheckedCount(true) > 0;
    m_actions.actExploreDirectory->setEnabled(selected >= 0);
    m_actions.actRemoveSelected->setEnabled(selected >= 0);
    for (QAction *a : {m_actions.actShowHideFileInfo, m_actions.actSaveFileList, m_actions.actCheckAll,
                       m_actions.actClearList, m_actions.actInvertSelection, m_actions.actPlay})
        a->setEnabled(hasRows);
    m_actions.btnFileInfo->setEnabled(hasRows);
    m_actions.btnPlay->setEnabled(hasRows);
    for (QAction *a :
         {m_actions.actSaveBAT, m_actions.actSaveJobList, m_actions.actConvert, m_actions.actRemoveChecked})
        a->setEnabled(hasChecked);
    m_actions.btnConvert->setEnabled(hasChecked);
    m_actions.btnRemove->setEnabled(hasChecked);
    // Browsing and exploring the output folder make sense only when the own-folder radio button is
    // chosen.
    const bool ownDir = m_settingsPanels->m_output->m_rbOutDir->isChecked();
    m_actions.actBrowseOutDir->setEnabled(ownDir);
    m_actions.actExploreOutDir->setEnabled(ownDir);
    updateStartPoints();
}

void MainWindow::setLang() {
    m_actions.setLang();
    m_files->setLang();
    m_listView->viewport()->update(); // the empty list's hint
    // The last batch's summary, in the new language.
    if (const QString summary = lastBatchSummary();
        !summary.isEmpty() && !statusBar()->currentMessage().isEmpty())
        statusBar()->showMessage(summary);
    m_settingsPanels->setLang();
    m_settingsPanels->m_output->setLang();
    m_settingsPanels->m_profile->setLang();
    m_settingsPanels->m_audio->setLang();
    m_settingsPanels->m_additional->setLang();
    m_settingsPanels->repaintSettingsPanels();
    // The inspector and tray icon may not exist yet when this runs during construction.
    if (m_inspector)
        m_inspector->setLang();
    if (m_trayIcon)
        m_trayIcon->setLang();
    setLangOfStatusLine();
}

QString MainWindow::lastBatchSummary() const {
    const BatchDriver *batch = m_companions.batch;
    // Empty with no driver, while a batch runs, before the first batch, and after a run that only
    // wrote a script.
    if (!batch || batch->isConverting() || batch->lastResult().outcome == BatchDriver::Outcome::NotStarted ||
        batch->lastResult().scriptOnly)
        return QString();
    const QString summary = batchSummaryText(appStrings.Main.BatchSummary, batch->convertedCount(),
                                             batch->errorCount(), batch->skippedCount());
    // An aborted batch wraps the same counts in the "aborted" text.
    return batch->lastResult().outcome == BatchDriver::Outcome::Aborted
               ? appStrings.Main.BatchSummaryAborted.arg(summary)
               : summary;
}

void MainWindow::setUpInspection() {
    // The two lambdas let the inspector read the live encoder settings and the disabled flag
    // whenever it needs them, rather than copies taken now.
    m_inspector = new SelectionInspector(
        this, m_params, m_actions, m_listView, m_files, m_settingsPanels,
        [this] { return encoderSettings(); }, [this] { return m_controlsDisabled; });
    connect(m_actions.actShowHideFileInfo, &QAction::triggered, this,
            &MainWindow::actShowHideFileInfoExecute);
    connect(m_actions.btnFileInfo, &QToolButton::clicked, this, &MainWindow::actShowHideFileInfoExecute);
    connect(m_actions.actShowCmdLine, &QAction::triggered, this, &MainWindow::actShowCmdLineExecute);
    // Item i plays from i × 10 percent; for example, the fourth item (i = 3) starts at 30 %. i is
    // captured by value, so each item keeps its own number.
    for (int i = 0; i < m_actions.miStartF.size(); ++i) {
        connect(m_actions.miStartF[i], &QAction::triggered, this,
                [this, i] { actPlayFromExecute(MainActions::startPercent(i)); });
    }
}

void MainWindow::selectedRowChanged() {
    // The window's own controls are refreshed before the inspector follows the new row.
    initControls();
    m_inspector->selectedRowChanged();
}

void MainWindow::updateStartPoints() {
    if (m_inspector) // null while the window is being built
        m_inspector->updateStartPoints();
}

void MainWindow::actShowHideFileInfoExecute() {
    m_inspector->showHideFileInfo();
}

void MainWindow::actShowCmdLineExecute() {
    m_inspector->showCmdLine();
}

void MainWindow::scrollSettingsToTop() {
    m_settingsPanels->scrollToTop();
}

void MainWindow::disableAll() {
    // The flag is set first, so any initControls call during the batch updates texts but leaves
    // every control off.
    m_controlsDisabled = true;
    m_mainToolBar->setEnabled(false);
    m_listView->setEnabled(false);
    m_settingsPanels->setEnabled(false);
    for (QAction *a : m_actions.all())
        a->setEnabled(false);
    // The inspector reads the flag through its lambda, so its start points are disabled too.
    updateStartPoints();
}

void MainWindow::enableAll() {
    // The flag must be cleared before initControls, or that call would return before restoring the
    // enabled states.
    m_controlsDisabled = false;
    m_mainToolBar->setEnabled(true);
    m_listView->setEnabled(true);
    m_settingsPanels->setEnabled(true);
    // Every action is switched on here, and initControls then switches off again those that the
    // list, the selection or the output choice do not allow.
    for (QAction *a : m_actions.all())
        a->setEnabled(true);
    initControls();
}

EncoderSettings MainWindow::encoderSettings() const {
    // The audio and additional panels each fill their own part of one record; the output panel's
    // controls are read separately by outputOptions.
    EncoderSettings s;
    m_settingsPanels->m_audio->readSettings(s);
    m_settingsPanels->m_additional->readSettings(s);
    return s;
}

void MainWindow::applyEncoderSettings(const EncoderSettings &settings) {
    m_settingsPanels->m_audio->applySettings(settings);
    m_settingsPanels->m_additional->applySettings(settings);
}

BatchOutputOptions MainWindow::outputOptions() const {
    BatchOutputOptions o;
    o.outputExists = m_settingsPanels->m_output->outputExists();
    o.afterConversion = m_settingsPanels->m_additional->afterConversion();
    o.outDirIsInDir = m_settingsPanels->m_output->outDirIsInDir();
    o.outDir = m_settingsPanels->m_output->outDir();
    o.keepFolderStructure = m_settingsPanels->m_output->keepFolderStructure();
    o.namePatternOn = m_settingsPanels->m_output->namePatternOn();
    o.namePattern = m_settingsPanels->m_output->namePattern();
    o.safeNames = m_settingsPanels->m_output->safeNames();
    return o;
}

void MainWindow::btnInfoAudioBitratesClick() {
    // The bitrate table is shown as plain text (markdown false), titled with the audio-bitrate
    // label.
    showTextWindow(m_bitratesWindow, m_params.audioBitratesFile, appStrings.Main.lblAudioBitrate, false);
}

// With an empty home-page address, the manual shipped with the build is shown as Markdown in a
// window of the program.
void MainWindow::actGoToHomePageExecute() {
    if (!WebAddresses::homePage().isEmpty())
        openOrExplain(this, WebAddresses::homePage());
    else
        showTextWindow(m_manualWindow, m_params.manualFile, appStrings.Main.actGoToHomePage, true);
}

void MainWindow::showTextWindow(QPointer<TextViewerWindow> &window, const QString &file, const QString &title,
                                bool markdown) {
    // The file opens in a window of the program, whatever the desktop would open it with.
    if (!fileExists(file)) {
        openOrExplain(this, file); // says that it is missing
        return;
    }
    // The QPointer becomes null once its window has been destroyed, so a fresh viewer is created
    // then and reused otherwise.
    if (!window)
        window = new TextViewerWindow(this);
    window->showFile(file, title, markdown);
}

void MainWindow::actBrowseOutDirExecute() {
    // The folder dialog starts from the current output folder through dialogStartDir. Cancelling
    // returns an empty string and leaves the output folder unchanged.
    const QString start = dialogStartDir({m_settingsPanels->m_output->outDir()});
    const QString chosen = guiServices().browseForFolder(nullptr, start);
    if (!chosen.isEmpty())
        m_settingsPanels->m_output->setOutDir(chosen);
}

void MainWindow::actExploreOutDirExecute() {
    const QString current = m_settingsPanels->m_output->outDir();
    // If the output folder does not exist, the program's own folder is opened instead.
    openOrExplain(this, dirExists(current) ? current : m_params.files.appDir);
}

void MainWindow::actMinimizeToTrayExecute() {
    if (!TrayIcon::available()) {
        // No tray on this desktop: an ordinary minimise keeps the window reachable.
        showMinimized();
        return;
    }
    // The tray icon is shown before the window hides, so there is always a way to bring the window
    // back.
    m_trayIcon->show();
    hide();
}

void MainWindow::actShowHideMainWindowExecute() {
    if (isVisible()) {
        // Hiding the main window also hides the options, progress and about windows, skipping any
        // that are missing.
        for (QWidget *w : {m_companions.optionsWindow.data(), m_companions.progressWindow.data(),
                           m_companions.aboutWindow.data()}) {
            if (w)
                w->hide();
        }
        hide();
    } else {
        // show alone does not restore a minimised window, so showNormal follows. The progress
        // window comes back only while a batch is converting.
        show();
        if (isMinimized())
            showNormal();
        activateWindow();
        if (isConverting() && m_companions.progressWindow)
            m_companions.progressWindow->show();
    }
    // Updates the show/hide caption to match the new visibility.
    initControls();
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
    // adjustSize runs first so that width and height are the final ones before centring. Example:
    // with the frame centred at (500, 400), a 300 × 200 window is moved to (350, 300).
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
    m_startTimer.start();
    // Refreshed on every show because the show/hide caption depends on visibility.
    initControls();
}

void MainWindow::hideEvent(QHideEvent *event) {
    QMainWindow::hideEvent(event);
    initControls();
}

void MainWindow::startTimerElapsed() {
    m_startTimer.stop();
    scrollSettingsToTop();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    // Any drag that carries URLs is accepted here; dropEvent then keeps only local paths.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QStringList paths = droppedLocalPaths(event->mimeData());
    // A drop with no local paths is not accepted and adds nothing.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    dropPaths(paths);
}
