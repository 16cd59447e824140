// The main window's start-up sequence, the settings file's window keys, and closing.

#include "gui/mainwindow/MainWindow.h"

#include "app/EncoderProfile.h"
#include "app/StartUp.h"
#include "config/AppLocations.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/GuiServices.h"
#include "gui/desktop/TrayIcon.h"
#include "gui/desktop/VisualStyles.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/mainwindow/ProfilePanel.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "lang/AppStrings.h"
#include "lang/LanguageChoice.h"
#include "util/FileUtils.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <cstdio>

namespace {

// Empty without a screen: the start-up then uses its default size.
QSize primaryScreenSize() {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return QSize();
}

} // namespace

void MainWindow::formCreate(const QStringList &arguments, const QString &appDir) {
    setMinimumSize(600, 400);
    resize(892, 660);
    m_styleName = QStringLiteral("Windows");
    m_trayIcon->setToolTip(QStringLiteral("Sondrik"));

    StartUpHooks hooks;
    hooks.screen = primaryScreenSize();
    hooks.languageChosen = [this](AppSettings &settings) {
        setWindowTitle(title());
        // The language is chosen before the controls are filled, so their items come up translated.
        prepareControls();
        m_settingsPanels->m_profile->setColors(m_params.panelProfile);
        setDefaultParams();
        setInitialDirectories();
        // Before the settings are read; the saved style is applied once the language is in place.
        m_visualStyles = std::make_unique<VisualStyles>(
            m_params.stylesDir,
            m_params.files.installed ? m_params.files.stylesDirs().mid(1) : QStringList());
        m_visualStyles->setMainWindow(
            this, [this](bool gradient) { m_settingsPanels->setGradientHeaders(gradient); });
        // A missing key keeps what start-up made: the record starts from the window as it is now.
        settings = currentSettings();
    };
    StartUpState state;
    runStartUp(appDir.isEmpty() ? getAppDir() : appDir, arguments, m_params, *m_files, state, hooks);

    applyEncoderSettings(state.encoder);
    m_formatBeforeSwitch = state.formatBeforeSwitch;
    applySettings(state.settings);
    m_settings = state.settings;
    m_started = true;
    setLang();
    applyTextDirection();
    initControls();
    getProfiles();

    if (!m_styleName.isEmpty())
        m_visualStyles->setStyle(m_styleName);
    if (state.defaultsChosen) {
        m_settingsPanels->m_additional->setAfterConversion(0);
        m_settingsPanels->m_profile->selectItem(1);
    }
    if (!state.lastFileDirectory.isEmpty())
        m_openDialogDir = state.lastFileDirectory;
    // No message of the window's own is defined for these; standard error names each one.
    for (const QString &e : state.parsed.switchErrors + state.parsed.fileErrors)
        std::fprintf(stderr, "sondrik: %s\n", e.toLocal8Bit().constData());
    // A list file that cannot be read is reported as one loaded from the menu is.
    for (const QString &e : state.fileListErrors)
        showError(this, e);

    scrollSettingsToTop();
    m_listView->setFocus();
    initControls();
}

void MainWindow::setInitialDirectories() {
    // Unknown until used: each dialog then starts where files of its kind were last chosen.
    m_openDialogDir.clear();
    m_saveBatDialogDir.clear();
    m_fileListDialogDir.clear();
}

void MainWindow::applySettings(const AppSettings &s) {
    resize(s.width, s.height);
    if (fileExists(m_params.iniName)) {
        move(s.left, s.top);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The first run opens in the middle of the screen rather than in a corner.
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(s.width / 2, s.height / 2));
    }
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_settingsPanels->m_output->setOutputExists(s.cbOutputExists);
    m_settingsPanels->m_additional->setAfterConversion(s.cbAfterConversion);
    m_settingsPanels->m_output->setOutDirIsInDir(s.outIn);
    m_settingsPanels->m_output->setOutDir(s.outDir);
    m_settingsPanels->m_output->setKeepFolderStructure(s.keepFolderStructure);
    m_settingsPanels->m_output->setNamePatternOn(s.namePatternOn);
    m_settingsPanels->m_output->setNamePattern(s.namePattern);
    m_settingsPanels->m_output->setSafeNames(s.safeNames);
    m_listView->setColumnWidths(s.lvColumns);
    m_listView->setShowGrid(s.gridLines);
    if (!s.lastDir.isEmpty() && dirExists(s.lastDir))
        m_openDialogDir = s.lastDir;
    m_styleName = s.styleName;
    m_settingsPanels->m_cpOutput->setCollapsed(s.cpOutputCollapsed);
    m_settingsPanels->m_cpProfile->setCollapsed(s.cpProfileCollapsed);
    m_settingsPanels->m_cpAudio->setCollapsed(s.cpAudioCollapsed);
    m_settingsPanels->m_cpAdditional->setCollapsed(s.cpAdditionalCollapsed);
}

AppSettings MainWindow::currentSettings() const {
    AppSettings s = m_settings;
    s.maximized = isMaximized();
    if (!s.maximized) {
        s.left = x();
        s.top = y();
        s.width = width();
        s.height = height();
    }
    s.cbOutputExists = m_settingsPanels->m_output->outputExists();
    s.cbAfterConversion = m_settingsPanels->m_additional->afterConversion();
    s.outIn = m_settingsPanels->m_output->outDirIsInDir();
    s.outDir = m_settingsPanels->m_output->outDir();
    s.keepFolderStructure = m_settingsPanels->m_output->keepFolderStructure();
    s.namePatternOn = m_settingsPanels->m_output->namePatternOn();
    s.namePattern = m_settingsPanels->m_output->namePattern();
    s.safeNames = m_settingsPanels->m_output->safeNames();
    s.lvColumns = m_listView->columnWidths();
    s.gridLines = m_listView->showGrid();
    s.lastDir = m_openDialogDir;
    // A saved style that is no longer listed leaves the desktop's look, and that is what is saved.
    s.styleName = m_visualStyles ? m_visualStyles->activeStyle().name : m_styleName;
    s.cpOutputCollapsed = m_settingsPanels->m_cpOutput->isCollapsed();
    s.cpProfileCollapsed = m_settingsPanels->m_cpProfile->isCollapsed();
    s.cpAudioCollapsed = m_settingsPanels->m_cpAudio->isCollapsed();
    s.cpAdditionalCollapsed = m_settingsPanels->m_cpAdditional->isCollapsed();
    if (m_companions.readProgressSettings)
        m_companions.readProgressSettings(s);
    return s;
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (isConverting()) {
        // Closing during a batch stops it once the user agrees; the window closes when the batch
        // has returned and saves the settings as any close does.
        event->ignore();
        if (m_closeAfterBatch)
            return;
        if (!guiServices().question(this, appStrings.Main.ConfirmQuitDuringBatch))
            return;
        m_closeDeferred = true;
        m_closeAfterBatch = true;
        if (isConverting())
            m_companions.batch->requestAbort();
        else
            QTimer::singleShot(0, this, &MainWindow::close); // it ended while the question was open
        return;
    }
    if (m_companions.isPreviewPlaying && m_companions.isPreviewPlaying() && !m_previewClosing) {
        // A preview plays: stop it, and close again a moment later without saving in this pass.
        event->ignore();
        m_closeDeferred = true;
        closePreview();
        m_exitTimer.start();
        return;
    }
    if (m_saveOnClose)
        saveOnExit();
    m_closeDeferred = false;
    m_closed = true;
    event->accept();
    Q_EMIT closing();
}

void MainWindow::exitTimerElapsed() {
    m_exitTimer.stop();
    // The player was told to stop; whatever it does now no longer holds the window open.
    m_previewClosing = true;
    close();
}

bool MainWindow::shouldSaveOnExit() const {
    return !m_params.runParams.autoClose;
}

void MainWindow::saveOnExit() {
    if (shouldSaveOnExit())
        saveSettingsToIni(m_params, currentSettings(), bool(m_companions.progressWindow),
                          encoderSettings().simultaneousConversions);
    if (!m_params.batPreview.isEmpty() && QFileInfo::exists(m_params.batPreview))
        deleteFileForce(m_params.batPreview);
    // A failed save of the last session is not worth a message while the program goes away.
    if (shouldSaveOnExit()) {
        EncoderSettings last = encoderSettings();
        // "-format=" holds for this run only: unless the user chose another format since.
        if (m_formatBeforeSwitch >= 0 && last.outputFormat == m_params.runParams.outputFormat)
            last.outputFormat = m_formatBeforeSwitch;
        ::saveProfile(m_params.lastProfileFile, last);
    }
}
