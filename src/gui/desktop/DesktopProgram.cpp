#include "gui/desktop/DesktopProgram.h"

#include "app/AfterBatchActions.h"
#include "app/BatchSetUp.h"
#include "app/Settings.h"
#include "engine/BatchDriver.h"
#include "engine/ErrorLog.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/BatchEndNotice.h"
#include "gui/desktop/GuiBatchObserver.h"
#include "gui/desktop/Preview.h"
#include "gui/desktop/SingleInstance.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/ErrorLogWindow.h"
#include "gui/windows/OptionsWindow.h"
#include "gui/windows/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <utility>

namespace {

// Desktops without a theme of their own (a bare X server) still get pictures on the tool bar.
void prepareIconTheme() {
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

} // namespace

DesktopProgram::DesktopProgram(const QStringList &arguments, const QString &appDir) {
    m_errorLog = std::make_unique<ErrorLog>();
    m_main = std::make_unique<MainWindow>(m_params);
    m_main->formCreate(arguments, appDir);

    // The other windows in their fixed order: about, progress, options, error log (the main window
    // makes its file-information and command-line windows itself).
    m_about = std::make_unique<AboutWindow>(m_main.get(), m_main->mainActions().actAbout->shortcut());
    m_progress = std::make_unique<ProgressWindow>(m_main.get());
    AppSettings progressSettings = m_main->currentSettings();
    loadProgressSettings(m_params.iniName, progressSettings);
    m_progress->loadSettings(progressSettings);
    m_options = std::make_unique<OptionsWindow>(m_main.get());
    m_errors = std::make_unique<ErrorLogWindow>(m_errorLog.get(), m_main.get());

    MainWindow *main = m_main.get();
    MainWindowHooks hooks;
    hooks.setControlsEnabled = [main](bool enabled) {
        if (enabled)
            main->enableAll();
        else
            main->disableAll();
    };
    hooks.stopPreview = [main] { main->closePreview(); };
    m_observer = std::make_unique<GuiBatchObserver>(m_params, main, m_progress.get(), m_errors.get(), hooks);
    m_batch = std::make_unique<BatchDriver>(m_params, *main->fileList(), *m_errorLog, *m_observer);
    BatchDriver *batch = m_batch.get();
    QObject::connect(batch, &BatchDriver::finished, batch,
                     [this](BatchDriver::Outcome outcome) { batchEnded(outcome); });
    setUpBatchDriver(*batch, main->encoderSettings(), main->outputOptions());
    // Abort also scrolls the settings back to the top, as closing the progress window does.
    m_progress->setAbortHandler([batch, main] {
        main->scrollSettingsToTopLater();
        return batch->requestAbort();
    });
    QObject::connect(m_progress.get(), &ProgressWindow::closeCommandExecuted, main,
                     [main] { main->scrollSettingsToTopLater(); });

    m_preview = std::make_unique<Preview>(main, &m_params);

    MainWindowCompanions companions;
    companions.progressWindow = m_progress.get();
    companions.errorLogWindow = m_errors.get();
    companions.optionsWindow = m_options.get();
    companions.aboutWindow = m_about.get();
    companions.batch = batch;
    Preview *preview = m_preview.get();
    companions.play = [preview, main](const QString &input, int startPercent) {
        preview->play(input, main->encoderSettings(), startPercent);
    };
    companions.closePreview = [preview] { preview->close(); };
    companions.isPreviewPlaying = [preview] { return preview->isPlaying(); };
    ProgressWindow *progress = m_progress.get();
    companions.readProgressSettings = [progress](AppSettings &settings) { progress->saveSettings(settings); };
    m_main->setCompanions(companions);

    m_endNotice = std::make_unique<BatchEndNotice>(main, main->trayIcon());
    QObject::connect(m_endNotice.get(), &BatchEndNotice::showRequested, main, [main] {
        if (!main->isVisible())
            main->actShowHideMainWindowExecute();
        main->showNormal();
        main->raise();
        main->activateWindow();
    });
}

DesktopProgram::~DesktopProgram() = default;

bool DesktopProgram::autoConvert() {
    if (!m_params.runParams.autoConvert)
        return false;
    m_automaticRun = true;
    m_main->actConvertExecute();
    return true;
}

bool DesktopProgram::listenForLaterStarts(const QString &socketPath) {
    m_instanceServer = std::make_unique<SingleInstanceServer>();
    if (!m_instanceServer->listen(socketPath)) {
        m_instanceServer.reset();
        return false;
    }
    QObject::connect(m_instanceServer.get(), &SingleInstanceServer::filesReceived, m_main.get(),
                     [this](const QStringList &paths) { takeLaterStart(paths); });
    // A closing program takes no more files: a start from now on opens its own window.
    SingleInstanceServer *server = m_instanceServer.get();
    QObject::connect(m_main.get(), &MainWindow::closing, server, &SingleInstanceServer::close);
    return true;
}

// A later start's files join the list as a drop would; the window comes forward either way.
void DesktopProgram::takeLaterStart(const QStringList &paths) {
    if (m_main->isClosed())
        return;
    if (m_batch->isConverting())
        m_waitingPaths << paths;
    else if (!paths.isEmpty())
        m_main->dropPaths(paths);
    if (!m_main->isVisible())
        m_main->actShowHideMainWindowExecute();
    m_main->raise();
    m_main->activateWindow();
}

void DesktopProgram::batchEnded(BatchDriver::Outcome outcome) {
    carryOutAfterBatch(m_batch->lastResult(), m_batch->appParams().runParams,
                       m_batch->outputOptions().afterConversion, *m_observer);
    m_main->batchEnded(outcome);
    // A long batch ends while the user is elsewhere: the desktop says how it went.
    if (!m_main->isClosed()) {
        if (const QString summary = m_main->lastBatchSummary(); !summary.isEmpty())
            m_endNotice->notify(summary);
    }
    if (!m_waitingPaths.isEmpty() && !m_main->isClosed())
        m_main->dropPaths(std::exchange(m_waitingPaths, {}));
    if (!m_automaticRun)
        return;
    m_automaticRun = false;
    // A run that closed the program by itself reports how it went; otherwise the user takes over.
    if (m_main->isClosed()) {
        m_exitStatus = batchExitStatus(outcome, m_errorLog->m_errorCount);
    } else {
        m_exitStatus = 0;
        m_main->show();
    }
}

int DesktopProgram::exec() {
    // The program ends with its main window, not with whichever window was closed last: with the
    // main window in the tray, closing the progress window must not end the program unsaved.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(m_main.get(), &MainWindow::closing, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_exitStatus = 0;
    // An automatic conversion shows the main window only when it leaves the program open.
    if (!autoConvert())
        m_main->show();
    QApplication::exec();
    return m_exitStatus;
}

int runDesktopProgram(const QStringList &arguments) {
    // A second start of the same user gives its files to the window already open. Starts with
    // switches (an automatic conversion, another settings file) run on their own.
    const bool shared = argumentsMayHandOver(arguments);
    if (shared && handToRunningInstance(arguments))
        return 0;
    prepareIconTheme();
    DesktopProgram program(arguments);
    if (shared)
        program.listenForLaterStarts(singleInstanceSocketPath());
    return program.exec();
}
