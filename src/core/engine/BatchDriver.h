#pragma once
// The Convert action: every checked row of the file list, top to bottom, is given an output path and
// policy, probed, converted by FFmpeg, marked with its result, logged when it fails and tagged when
// it is an MP3. Each file is a ConversionJob; up to jobCount() of them run at once, and with one at a
// time the batch walks the list exactly file after file. The same walk writes the job as a script
// instead when asked to. The driver talks to windows only through a BatchObserver; start() returns at
// once and the end of the run arrives as finished(). What the program does then is its caller's affair.

#include "config/AppParams.h"
#include "engine/BatchFileGuard.h"
#include "engine/BatchOutputs.h"
#include "engine/BatchProgress.h"
#include "engine/BatchScript.h"
#include "engine/BatchTally.h"
#include "engine/ConversionJob.h"
#include "engine/EncoderSettings.h"
#include "engine/ErrorLog.h"
#include "engine/OutputPathRules.h"
#include "probe/ProbeReadAhead.h"
#include "util/JobCount.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class BatchObserver;
class FileListModel;

class BatchDriver : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Finished,   // every file was handled (files may have failed: see errorCount)
        Aborted,    // the user stopped it
        NotStarted, // ended early: no FFmpeg, nothing checked, no output directory, bad settings
    };
    Q_ENUM(Outcome)

    // The exit code handed to the observer for a file that failed without an FFmpeg failure code.
    static constexpr uint32_t RefusedExitCode = 0xFFFFFFFFu;
    // How the last run ended, kept until the next one starts: what the program decides on afterwards.
    struct Result {
        Outcome outcome = Outcome::NotStarted;
        int fileCount = 0;
        int errorCount = 0;
        bool abortForced = false;    // the forced stage of an abort was reached
        bool scriptOnly = false;     // the run wrote a script
        bool closeRequested = false; // the command line's output folder could not be made
    };

    // Most conversions one batch runs at once.
    static constexpr int MaxJobs = JobCount::Max;

    // `params` (the program's parameters and file locations) is read at each run and must outlive the driver.
    BatchDriver(const AppParams &params, FileListModel &list, ErrorLog &errorLog, BatchObserver &observer,
                QObject *parent = nullptr);
    ~BatchDriver() override;

    // Inputs of the next run.
    const AppParams &appParams() const { return m_appParams; }
    void setSettings(const EncoderSettings &settings) { m_settings = settings; }
    const EncoderSettings &settings() const { return m_settings; }
    void setOutputOptions(const BatchOutputOptions &options) { m_outputOptions = options; }
    const BatchOutputOptions &outputOptions() const { return m_outputOptions; }
    // Pause before and after each probe of a one-at-a-time batch, so windows repaint; an unattended
    // run without windows uses 0.
    void setProbePauseMs(int ms) { m_probePauseMs = ms; }
    void setTagCopier(TagCopier copier) { m_tagCopier = std::move(copier); }
    // Conversions at once: 0 = as many as the machine has cores, otherwise 1..MaxJobs.
    void setJobCount(int jobs);
    // What a run will use: the setting with Auto resolved (a script run always walks one at a time).
    int jobCount() const;
    // Script-only mode: the walk writes `fileName` instead of converting; an empty name ends it.
    void setScriptMode(const QString &fileName) { m_saveBatFileName = fileName; }
    bool saveBatMode() const { return !m_saveBatFileName.isEmpty(); }
    // Dry run: every row is planned (input checked, output named under the policy and the pattern) and
    // reported as finished, without probing, converting or creating any file or folder.
    void setDryRun(bool on) { m_dryRun = on; }
    bool dryRun() const { return m_dryRun; }
    int plannedCount() const { return m_planned; }
    const QString &saveBatFileName() const { return m_saveBatFileName; }

    // actConvertExecute: starts a run and returns at once. Rows, progress and warnings reach the observer
    // as they happen; finished() follows once, from the event loop, also when the run could not start.
    // Does nothing while a run is on.
    void start();
    const Result &lastResult() const { return m_result; }

    // actAbortExecute during a batch: q to every running FFmpeg now, the forced stage one second later.
    // Returns false when nothing was running to abort (the caller then closes its window).
    bool requestAbort();

    // Batch state, readable by the windows.
    bool isConverting() const { return m_isConverting; }
    bool abortRequested() const { return m_abortRequested; }
    bool abortForced() const { return m_abortForced; }
    int batchFileCount() const { return m_fileCount; }
    int batchFileNo() const { return m_fileNo; }
    QString lastError() const { return m_lastError; } // why the last run did not start
    int errorCount() const;
    int convertedCount() const { return m_converted; }
    int skippedCount() const { return m_skipped; }
    // The arguments of the conversion started last, for what a window shows of the run.
    const EncodingParams &lastEncodingParams() const { return m_lastParams; }

Q_SIGNALS:
    // The run has ended and the windows are back in their idle state.
    void finished(BatchDriver::Outcome outcome);

private:
    bool prepare();
    void collectProtectedFiles();
    bool inParallel() const { return m_slots > 1; }
    void startJobs();
    void startRow(int row);
    bool planOutput(int row, const QString &input, OutputTarget &target);
    bool ensureDirectory(const OutputTarget &target);
    ConversionJobSetup jobSetup(int row, const QString &input, const OutputTarget &target) const;
    bool reserveOutput(ConversionJobSetup &setup);
    bool canMakeDirectory(const QString &dir) const;
    PolicyDecision planWithoutClaim(const QString &input, const QString &output,
                                    OverwriteParams policy) const;
    void startJob(ConversionJobSetup setup);
    void onJobProbed(ConversionJob *job);
    void readAheadNext();
    void onJobProgress(ConversionJob *job, const ProgressDisplay &display);
    void onJobFinished(ConversionJob *job, const ConversionJobResult &result);
    void skipRow(int row, const QString &input, const QString &output);
    void refuseRow(int row, const QString &input, const QString &output, const QString &reason);
    void endRow(int row, const QString &input, const QString &output, const RowStatus &status,
                uint32_t exitCode, Color color, bool workDone = true);
    void addLogEntry(const QString &input, const QString &text);
    void reportBatchProgress();
    void endEarly();
    void finishWhenIdle();
    void finish();
    void cleanUp();

    const AppParams &m_appParams;
    FileListModel &m_list;
    ErrorLog &m_errorLog;
    BatchObserver &m_observer;

    EncoderSettings m_settings;
    BatchOutputOptions m_outputOptions;
    int m_probePauseMs = 150;
    TagCopier m_tagCopier;
    int m_jobSetting = 1;
    QString m_saveBatFileName;
    bool m_dryRun = false;
    int m_planned = 0;

    bool m_isConverting = false;
    bool m_abortRequested = false;
    bool m_abortForced = false;
    int m_fileCount = 0;
    int m_fileNo = 0;
    QString m_lastError;
    EncodingParams m_lastParams;
    QString m_ffmpeg;
    QString m_mediaInfoLibrary;
    int m_slots = 1;
    QList<int> m_pendingRows;
    QList<QPointer<ConversionJob>> m_running;
    QHash<int, int> m_batchIndex; // row -> the file's place among the checked rows
    BatchTally m_tally;
    QElapsedTimer m_clock;
    bool m_endedEarly = false;
    // An observer may hold a modal window while a row is prepared; a job that ends meanwhile must not
    // start rows from inside that preparation.
    bool m_startingJobs = false;
    bool m_finishQueued = false;
    bool m_prepared = false;
    Result m_result;
    QTimer m_abortTimer;
    BatchScript m_script;
    ProtectedFiles m_protected;
    BatchOutputs m_batchOutputs;
    ProbeReadAhead m_readAhead; // one at a time: the next file's description
    QString m_textClose;
    QString m_commonFolder; // of the checked rows, for rows no folder search found
    int m_converted = 0;
    int m_skipped = 0;
    bool m_closeRequested = false;
};
