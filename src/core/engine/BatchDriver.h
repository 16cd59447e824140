#pragma once
// The Convert action: every checked row of the file list, top to bottom, is probed, given an output
// path and policy, converted by FFmpeg, marked with its result, logged when it fails and tagged when
// it is an MP3. The same walk writes the job as a script instead when asked to. The driver talks to
// windows only through a BatchObserver.

#include "config/AppParams.h"
#include "engine/BatchFileGuard.h"
#include "engine/BatchScript.h"
#include "engine/EncoderSettings.h"
#include "engine/EncodingParams.h"
#include "engine/ErrorLog.h"
#include "engine/OutputPathRules.h"
#include "probe/VideoFileInfo.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class BatchObserver;
class FileListModel;

class BatchDriver : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Finished,   // the loop ran to its end (files may have failed: see ErrorCount)
        Aborted,    // the user stopped it
        NotStarted, // ended early: no FFmpeg, nothing checked, no output directory, bad settings
    };

    // The exit code handed to the observer for a file that failed without an FFmpeg failure code.
    static constexpr uint32_t RefusedExitCode = 0xFFFFFFFFu;

    BatchDriver(FileListModel &list, ErrorLog &errorLog, BatchObserver &observer, QObject *parent = nullptr);

    // Inputs of the next run.
    EncoderSettings settings;
    BatchOutputOptions outputOptions;
    TAppParams *appParams = &AppParams;
    // Pause before and after each probe, so windows repaint; an unattended run without windows uses 0.
    int probePauseMs = 150;
    // Copies the source's tags into an MP3 output, with the encoder settings text of this conversion;
    // returns the tag module's result (0 = success).
    std::function<int(const QString &input, const QString &output, const QString &settingsText)> tagCopier;

    // Script-only mode: the walk writes SaveBatFileName instead of converting.
    bool SaveBatMode = false;
    QString SaveBatFileName;

    // actConvertExecute.
    Outcome run();

    // actAbortExecute during a batch: q to FFmpeg now, the forced stage one second later.
    // Returns false when nothing was running to abort (the caller then closes its window).
    bool requestAbort();

    // Batch state, readable by the windows.
    bool IsConverting = false;
    bool AbortRequested = false;
    bool AbortForced = false;
    int BatchFileCount = 0;
    int BatchFileNo = 0;
    int64_t BatchTotalSeconds = 0;
    TEncodingParams CurrentEncodingParams;
    QString lastError; // why the last run did not start, or the runner's start failure

    int errorCount() const;
    int convertedCount() const { return m_converted; }
    int skippedCount() const { return m_skipped; }

private:
    enum class FileResult { Next, Stop, EndEarly };

    bool prepare();
    FileResult processRow(int row);
    bool ensureDirectory(const OutputTarget &target);
    uint32_t convert(const QString &input, const QString &output);
    void logFailure(uint32_t exitCode, const QString &input);
    // A file that fails without (or despite) FFmpeg: missing, not an ordinary file, nothing to
    // convert, no usable output, tags not written, a folder it may not go into. Counted and logged
    // like a failed conversion.
    void logRefusal(const QString &input, const QString &reason);
    FileResult refuseRow(int row, const QString &input, const QString &output, const QString &reason);
    void cleanUp();
    void complete(Outcome outcome);
    void onOutputLine();
    void pause(int ms);

    FileListModel &m_list;
    ErrorLog &m_errorLog;
    BatchObserver &m_observer;
    QTimer m_abortTimer;
    BatchScript m_script;
    ProtectedFiles m_protected;
    QString m_textError, m_textAborted, m_textClose;
    int m_converted = 0;
    int m_skipped = 0;
    bool m_closeRequested = false;
};
