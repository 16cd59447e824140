#pragma once
// How the batch driver reaches the windows (or the console of an unattended run, or a test recorder).
// Every call has a do-nothing default, so each side implements only what it shows.

#include "config/AppParams.h"

#include <QString>
#include <QStringList>

struct BatchProgress;
struct ProgressDisplay;

class BatchObserver {
public:
    virtual ~BatchObserver() = default;

    // The main window's controls: off while a batch runs (disableAll), back on afterwards (enableAll).
    virtual void setControlsEnabled(bool /*enabled*/) {}
    virtual void stopPreview() {}

    // Progress window.
    virtual void showProgressWindow() {}
    virtual void hideProgressWindow() {}
    virtual bool closeAfterConversion() const { return true; } // chCloseAfterConversion
    virtual void setAbortCaption(const QString & /*caption*/) {}
    virtual void setProgressCaption(const QString & /*caption*/) {}
    virtual void setApplicationTitle(const QString & /*title*/) {}
    virtual void setProgressBar(int /*percent*/) {}
    virtual void setProgressBarColor(Color /*color*/) {}
    virtual void setStatus(const QString & /*text*/, Color /*color*/) {}
    virtual void setInputFile(const QString & /*path*/) {}
    virtual void setOutputFile(const QString & /*path*/) {}
    virtual void clearProgressDetails() {} // time, size and bitrate labels
    // What the output monitor made of FFmpeg's latest progress line.
    virtual void showProgress(const ProgressDisplay & /*display*/) {}
    // Only when the batch runs more than one conversion at once: called once with the batch's first
    // state (the window then shows the whole batch and a line per running job instead of one file),
    // then whenever the whole or a job moves on.
    virtual void showBatchProgress(const BatchProgress & /*progress*/) {}

    // The batch has taken up a file (before its output is planned).
    virtual void fileStarted(int /*row*/, const QString & /*input*/) {}
    // A file has reached its final state (status text as the row shows it; exit code 0 = success).
    virtual void fileFinished(int /*row*/, const QString & /*input*/, const QString & /*output*/,
                              const QString & /*status*/, uint32_t /*exitCode*/) {}

    // The batch's loop has ended: what it did ("8 converted, 3 failed, 1 skipped"); `allWell` when
    // nothing failed and nothing was aborted.
    virtual void batchFinished(const QString & /*summary*/, bool /*allWell*/) {}

    // Error log.
    virtual void errorLogChanged() {}
    virtual void setErrorLogCaption(const QString & /*caption*/) {}

    // A message the user must see (a modal box on the desktop, standard error when unattended).
    virtual void warning(const QString & /*message*/) {}
};
