// The main window's start-up sequence, the settings file's window keys, and closing.

#include "gui/MainWindow.h"

#include "app/StartUp.h"
#include "filelist/FileListModel.h"
#include "gui/AdditionalPanel.h"
#include "gui/CollapsiblePanel.h"
#include "gui/FileListView.h"
#include "gui/GuiServices.h"
#include "gui/OutputPanel.h"
#include "gui/ProfilePanel.h"
#include "gui/SettingsPanelGroup.h"
#include "gui/TrayIcon.h"
#include "gui/VisualStyles.h"
#include "lang/AppStrings.h"
#include "lang/LanguageChoice.h"
#include "process/RunConsoleProcess.h"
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

void MainWindow::FormCreate(const QStringList &arguments, const QString &appDir) {
    setMinimumSize(600, 400);
    resize(892, 660);
    m_styleName = QStringLiteral("Windows");
    ti->setToolTip(QStringLiteral("Sondrik"));

    StartUpHooks hooks;
    hooks.screen = primaryScreenSize();
    hooks.languageChosen = [this](AppSettings &settings) {
        setWindowTitle(title());
        // The language is chosen before the controls are filled, so their items come up translated.
        PrepareControls();
        SetDefaultParams();
        setInitialDirectories();
        // Before the settings are read; the saved style is applied once the language is in place.
        m_visualStyles = std::make_unique<TVisualStyles>(AppParams.StylesDir);
        m_visualStyles->setMainWindow(this, [this](bool gradient) { cpg->setGradientHeaders(gradient); });
        // A missing key keeps what start-up made: the record starts from the window as it is now.
        settings = currentSettings();
    };
    StartUpState state;
    RunStartUp(appDir.isEmpty() ? GetAppDir() : appDir, arguments, *m_files, state, hooks);

    applyEncoderSettings(state.encoder);
    applySettings(state.settings);
    m_settings = state.settings;
    m_started = true;
    SetLang();
    ApplyTextDirection();
    InitControls();
    GetProfiles();

    if (!m_styleName.isEmpty())
        m_visualStyles->SetStyle(m_styleName);
    if (state.defaultsChosen) {
        cpg->additional->setAfterConversion(0);
        cpg->profile->selectItem(1);
    }
    if (!state.lastFileDirectory.isEmpty())
        m_openDialogDir = state.lastFileDirectory;
    // No message of the window's own is defined for these; standard error names each one.
    for (const QString &e : state.parsed.switchErrors + state.parsed.fileErrors)
        std::fprintf(stderr, "sondrik: %s\n", e.toLocal8Bit().constData());
    // A list file that cannot be read is reported as one loaded from the menu is.
    for (const QString &e : state.fileListErrors)
        ShowError(this, e);

    scrollSettingsToTop();
    lv->setFocus();
    InitControls();
}

void MainWindow::setInitialDirectories() {
    // Unknown until used: each dialog then starts where files of its kind were last chosen.
    m_openDialogDir.clear();
    m_saveBatDialogDir.clear();
    m_fileListDialogDir.clear();
}

void MainWindow::applySettings(const AppSettings &s) {
    resize(s.width, s.height);
    if (FileExists(AppParams.IniName)) {
        move(s.left, s.top);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The first run opens in the middle of the screen rather than in a corner.
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(s.width / 2, s.height / 2));
    }
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    cpg->output->setOutputExists(s.cbOutputExists);
    cpg->additional->setAfterConversion(s.cbAfterConversion);
    cpg->output->setOutDirIsInDir(s.outIn);
    cpg->output->setOutDir(s.outDir);
    cpg->output->setKeepFolderStructure(s.keepFolderStructure);
    lv->setColumnWidths(s.lvColumns);
    lv->setShowGrid(s.gridLines);
    if (!s.lastDir.isEmpty() && DirExists(s.lastDir))
        m_openDialogDir = s.lastDir;
    m_styleName = s.styleName;
    cpg->cpOutput->setCollapsed(s.cpOutputCollapsed);
    cpg->cpProfile->setCollapsed(s.cpProfileCollapsed);
    cpg->cpAudio->setCollapsed(s.cpAudioCollapsed);
    cpg->cpAdditional->setCollapsed(s.cpAdditionalCollapsed);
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
    s.cbOutputExists = cpg->output->outputExists();
    s.cbAfterConversion = cpg->additional->afterConversion();
    s.outIn = cpg->output->outDirIsInDir();
    s.outDir = cpg->output->outDir();
    s.keepFolderStructure = cpg->output->keepFolderStructure();
    s.lvColumns = lv->columnWidths();
    s.gridLines = lv->showGrid();
    s.lastDir = m_openDialogDir;
    // A saved style that is no longer listed leaves the desktop's look, and that is what is saved.
    s.styleName = m_visualStyles ? m_visualStyles->activeStyle().Name : m_styleName;
    s.cpOutputCollapsed = cpg->cpOutput->isCollapsed();
    s.cpProfileCollapsed = cpg->cpProfile->isCollapsed();
    s.cpAudioCollapsed = cpg->cpAudio->isCollapsed();
    s.cpAdditionalCollapsed = cpg->cpAdditional->isCollapsed();
    if (m_companions.readProgressSettings)
        m_companions.readProgressSettings(s);
    return s;
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (IsConverting()) {
        // Closing during a batch stops it once the user agrees; the window closes when the batch
        // has returned and saves the settings as any close does.
        event->ignore();
        if (m_closeAfterBatch)
            return;
        if (!guiServices().question(this, AppStrings.Main.ConfirmQuitDuringBatch))
            return;
        m_closeDeferred = true;
        m_closeAfterBatch = true;
        if (IsConverting())
            m_companions.batch->requestAbort();
        else
            QTimer::singleShot(0, this, &MainWindow::close); // it ended while the question was open
        return;
    }
    if (ChildProcessInfo.process && !m_previewClosing) {
        // A preview plays: stop it, and close again a moment later without saving in this pass.
        event->ignore();
        m_closeDeferred = true;
        ClosePreview();
        tmExit.start();
        return;
    }
    if (m_saveOnClose)
        saveOnExit();
    m_closeDeferred = false;
    m_closed = true;
    event->accept();
    Q_EMIT closing();
}

void MainWindow::tmExitTimer() {
    tmExit.stop();
    // The player was told to stop; whatever it does now no longer holds the window open.
    m_previewClosing = true;
    close();
}

bool MainWindow::shouldSaveOnExit() const {
    return !AppParams.RunParams.bAutoClose;
}

void MainWindow::saveOnExit() {
    if (shouldSaveOnExit())
        SaveSettingsToIni(AppParams, currentSettings(), bool(m_companions.progressWindow),
                          encoderSettings().simultaneousConversions);
    if (!AppParams.BatPreview.isEmpty() && QFileInfo::exists(AppParams.BatPreview))
        DeleteFileForce(AppParams.BatPreview);
    // A failed save of the last session is not worth a message while the program goes away.
    if (shouldSaveOnExit())
        SaveProfile(AppParams.LastProfileFile);
}
