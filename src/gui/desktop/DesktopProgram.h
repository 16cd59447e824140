#pragma once
// The desktop program: the windows in their start-up order, wired to one batch driver, the automatic
// conversion the command line may ask for, and the event loop.

#include "config/AppParams.h"
#include "engine/BatchDriver.h"

#include <QString>
#include <QStringList>

#include <memory>

class ErrorLog;
class GuiBatchObserver;
class MainWindow;
class Preview;
class AboutWindow;
class ErrorLogWindow;
class OptionsWindow;
class ProgressWindow;
class SingleInstanceServer;
class BatchEndNotice;

class DesktopProgram {
public:
    // Runs the main window's start-up for an executable in `appDir` (empty: the real one), then
    // creates the other windows. Needs a QApplication.
    explicit DesktopProgram(const QStringList &arguments, const QString &appDir = QString());
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram &) = delete;
    DesktopProgram &operator=(const DesktopProgram &) = delete;

    // Starts converting when the command line asked for it; true when it did. The main window shows
    // when that batch ends and leaves the program open.
    bool autoConvert();
    // The whole run: automatic conversion, the main window, the event loop. Returns the exit status.
    int exec();
    // A run that closed by itself: 0 every file converted, 1 a file failed or the batch was aborted,
    // 2 the batch could not start. Interactive runs end with 0.
    int exitStatus() const { return m_exitStatus; }

    // Takes the files of later desktop starts of this user on `socketPath`; false when another
    // program listens there already or the socket cannot be made.
    bool listenForLaterStarts(const QString &socketPath);

    // The session's parameters, filled by the main window's start-up.
    AppParams &appParams() { return m_params; }
    MainWindow &mainWindow() { return *m_main; }
    ProgressWindow &progressWindow() { return *m_progress; }
    ErrorLogWindow &errorLogWindow() { return *m_errors; }
    OptionsWindow &optionsWindow() { return *m_options; }
    AboutWindow &aboutWindow() { return *m_about; }
    BatchDriver &batch() { return *m_batch; }
    BatchEndNotice &batchEndNotice() { return *m_endNotice; }
    ErrorLog &errorLog() { return *m_errorLog; }

private:
    void batchEnded(BatchDriver::Outcome outcome);
    void takeLaterStart(const QStringList &paths);

    AppParams m_params; // first: every window below reads it
    std::unique_ptr<ErrorLog> m_errorLog;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<ProgressWindow> m_progress;
    std::unique_ptr<OptionsWindow> m_options;
    std::unique_ptr<ErrorLogWindow> m_errors;
    std::unique_ptr<GuiBatchObserver> m_observer;
    std::unique_ptr<BatchDriver> m_batch;
    std::unique_ptr<Preview> m_preview;
    std::unique_ptr<SingleInstanceServer> m_instanceServer;
    std::unique_ptr<BatchEndNotice> m_endNotice;
    QStringList m_waitingPaths; // handed over while a batch ran
    int m_exitStatus = 0;
    bool m_automaticRun = false; // the command line's conversion is running
};

// The entry's desktop branch: icon theme fallbacks, the program, its exit status.
int runDesktopProgram(const QStringList &arguments);
