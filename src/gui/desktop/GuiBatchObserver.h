#pragma once
// The batch observer of the desktop program, and what it does after a batch: the real progress and error-log
// windows, message boxes owned by the main window, and the main window's own parts reached through hooks, so
// this adapter does not depend on the main window's class.

#include "app/AfterBatchActions.h"
#include "engine/BatchObserver.h"

#include <functional>

struct AppParams;
class QWidget;
class ErrorLogWindow;
class ProgressWindow;

// What only the main window can do. Empty hooks do nothing, except where noted.
struct MainWindowHooks {
    std::function<void(bool enabled)> setControlsEnabled; // enableAll (with initControls) / disableAll
    std::function<void()> stopPreview;
    std::function<void(int row, const QString &input, const QString &output, const QString &status,
                       uint32_t exitCode)>
        fileFinished;
};

class GuiBatchObserver : public BatchObserver, public AfterBatchActions {
public:
    // None of the windows is owned. `mainWindow` owns the message boxes and carries the application
    // title; it may be null (the boxes then have no owner). `params` give the status colours.
    GuiBatchObserver(const AppParams &params, QWidget *mainWindow, ProgressWindow *progress,
                     ErrorLogWindow *errors, MainWindowHooks hooks = {});

    void setControlsEnabled(bool enabled) override;
    void stopPreview() override;

    void showProgressWindow() override;
    void hideProgressWindow() override;
    bool closeAfterConversion() const override;
    void setAbortCaption(const QString &caption) override;
    void setProgressCaption(const QString &caption) override;
    void setApplicationTitle(const QString &title) override;
    void setProgressBar(int percent) override;
    void setProgressBarColor(Color color) override;
    void setStatus(const QString &text, Color color) override;
    void setInputFile(const QString &path) override;
    void setOutputFile(const QString &path) override;
    void clearProgressDetails() override;
    void showProgress(const ProgressDisplay &display) override;
    void showBatchProgress(const BatchProgress &progress) override;

    void fileFinished(int row, const QString &input, const QString &output, const QString &status,
                      uint32_t exitCode) override;

    void batchFinished(const QString &summary, bool allWell) override;

    void errorLogChanged() override;
    void setErrorLogCaption(const QString &caption) override;
    void showErrorLog(bool modal) override;

    void warning(const QString &message) override;

    void hideWindows() override;
    void closeApplication() override;

private:
    const AppParams &m_params;
    QWidget *m_main;
    ProgressWindow *m_progress;
    ErrorLogWindow *m_errors;
    MainWindowHooks m_hooks;
    // Several files convert at once: the window and the title show the whole batch, and what the
    // driver says about one file (status, the monitor's title) would only make them flicker.
    bool m_batchRuns = false;
};
