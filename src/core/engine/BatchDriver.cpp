#include "engine/BatchDriver.h"

#include "config/ProgramTitle.h"
#include "engine/BatchObserver.h"
#include "engine/FFmpegArgs.h"
#include "engine/OutputMonitor.h"
#include "process/RunConsoleProcess.h"
#include "process/TerminateApp.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileProbe.h"
#include "util/FileUtils.h"
#include "util/SystemServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

namespace {

// What an existing output looked like before FFmpeg ran, so a failed run removes only what it wrote.
struct OutputSnapshot {
    bool existed = false;
    qint64 size = 0;
    QDateTime modified;

    static OutputSnapshot of(const QString &path) {
        const QFileInfo fi(path);
        return {fi.exists(), fi.exists() ? fi.size() : 0, fi.exists() ? fi.lastModified() : QDateTime()};
    }
    bool sameAs(const OutputSnapshot &other) const {
        return existed == other.existed && size == other.size && modified == other.modified;
    }
};

}  // namespace

BatchDriver::BatchDriver(FileListModel &list, ErrorLog &errorLog, BatchObserver &observer, QObject *parent)
    : QObject(parent), settings(DefaultEncoderSettings()), m_list(list), m_errorLog(errorLog),
      m_observer(observer) {
    m_abortTimer.setSingleShot(true);
    m_abortTimer.setInterval(1000);
    connect(&m_abortTimer, &QTimer::timeout, this, [this] { AbortForced = true; });
}

int BatchDriver::errorCount() const {
    return m_errorLog.ErrorCount;
}

void BatchDriver::pause(int ms) {
    if (ms <= 0)
        return;
    // Windows keep repainting and Abort stays live while we wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool BatchDriver::requestAbort() {
    if (AbortRequested)
        return true;
    if (!IsConverting)
        return false;
    WriteToConsoleProcess(QStringLiteral("q"));
    m_abortTimer.start();
    AbortRequested = true;
    return true;
}

BatchDriver::Outcome BatchDriver::run() {
    AbortForced = false;
    AbortRequested = false;
    IsConverting = true;
    m_converted = 0;
    m_skipped = 0;
    m_closeRequested = false;
    lastError.clear();
    m_textError = AppStrings.Main.Error;
    m_textAborted = AppStrings.Main.Aborted;
    m_textClose = AppStrings.Main.Close;

    m_errorLog.clear();
    m_observer.errorLogChanged();
    m_observer.stopPreview();
    m_observer.setErrorLogCaption(AppStrings.Errors.Caption);

    Outcome outcome = Outcome::NotStarted;
    bool loopReached = false;
    bool wasAborted = false;
    try {
        if (prepare()) {
            loopReached = true;
            outcome = Outcome::Finished;
            for (int row = 0; row < m_list.count(); ++row) {
                if (!m_list.isChecked(row))
                    continue;
                const FileResult r = processRow(row);
                if (r == FileResult::EndEarly) {
                    loopReached = false;
                    outcome = Outcome::NotStarted;
                    break;
                }
                if (r == FileResult::Stop)
                    break;
            }
            if (AbortRequested || AbortForced) {
                wasAborted = true;
                outcome = Outcome::Aborted;
            }
            if (loopReached) {
                // An aborted script run writes nothing: half a job would pass for the whole one.
                if (SaveBatMode && !wasAborted && !m_script.save(SaveBatFileName, &lastError)) {
                    m_observer.warning(lastError);
                }
                m_observer.setAbortCaption(m_textClose);
                if (!SaveBatMode) {
                    const QString summary = BatchSummaryText(m_converted, m_errorLog.ErrorCount, m_skipped);
                    m_observer.batchFinished(wasAborted ? m_textAborted + QStringLiteral(": ") + summary
                                                        : summary,
                                             !wasAborted && m_errorLog.ErrorCount == 0);
                }
            }
        }
    } catch (const ConsoleProcessError &e) {
        // A child that cannot be started ends the batch; the message reaches the user after clean-up.
        lastError = e.message();
        loopReached = false;
        outcome = Outcome::NotStarted;
    }

    cleanUp();
    if (!lastError.isEmpty() && outcome == Outcome::NotStarted)
        m_observer.warning(lastError);
    if (m_closeRequested) {
        m_observer.hideWindows();
        m_observer.closeApplication();
    }
    if (loopReached)
        complete(wasAborted ? Outcome::Aborted : outcome);
    return outcome;
}

bool BatchDriver::prepare() {
    GetEncodingParams(CurrentEncodingParams, settings, CurrentFileInfo, *appParams);
    m_observer.setControlsEnabled(false);
    m_script = BatchScript();
    if (CurrentEncodingParams.ffmpeg.isEmpty() || !QFileInfo::exists(CurrentEncodingParams.ffmpeg)) {
        lastError = FFmpegNotExistsText();
        m_observer.warning(lastError);
        lastError.clear();  // already shown
        return false;
    }
    m_script.ffmpegPath = CurrentEncodingParams.ffmpeg;
    m_observer.setProgressBar(0);
    m_observer.setAbortCaption(AppStrings.Main.Abort);
    BatchFileCount = m_list.GetCheckedCount(true);
    BatchFileNo = 0;
    if (BatchFileCount == 0)
        return false;
    const TRunParams &run = appParams->RunParams;
    // A script for many files takes a probe per file: the window shows how far it got and offers Abort.
    if (!(run.bAutoConvert && run.Silent >= 1))
        m_observer.showProgressWindow();
    SetConsoleOutputMonitor([this](qint64, const QString &) { onOutputLine(); });
    return true;
}

bool BatchDriver::ensureDirectory(const OutputTarget &target) {
    const QString dir = target.directoryToMake;
    if (dir.isEmpty() || DirExists(dir))
        return true;
    QDir().mkpath(dir);
    if (DirExists(dir))
        return true;
    const TRunParams &run = appParams->RunParams;
    if (target.fromRunOutDir && run.Silent >= 2)
        return true;  // the run goes on; FFmpeg reports the missing directory per file
    m_observer.warning(FormatMsg(AppStrings.Main.CantCreateDirectory, dir));
    if (target.fromRunOutDir)
        m_closeRequested = true;
    return false;
}

BatchDriver::FileResult BatchDriver::processRow(int row) {
    // The pauses let windows repaint around a running FFmpeg; a script run starts none, and its
    // probe returns to the event loop anyway.
    const int pauseMs = SaveBatMode ? 0 : probePauseMs;
    pause(pauseMs);
    ++BatchFileNo;
    m_observer.setApplicationTitle(BatchAppTitle(BatchFileNo, BatchFileCount, 0));
    // Children run in the program's directory: every path they get must be absolute.
    const QString input = QFileInfo(m_list.filePath(row)).absoluteFilePath();

    ClearVideoFileInfo(CurrentFileInfo);
    TVideoFileInfo probed;
    GetVideoFileInfo(input, CurrentEncodingParams.ffmpeg, probed, ResolveMediaInfoLibrary(appParams->MediaInfoDll));
    CurrentFileInfo = probed;
    pause(pauseMs);
    if (SaveBatMode)
        m_observer.setProgressBar(int(int64_t(BatchFileNo) * 100 / std::max(BatchFileCount, 1)));

    m_observer.setInputFile(input);
    const QString ext = GetExt(settings, true);
    const TRunParams &run = appParams->RunParams;
    const OutputTarget target = PlanOutput(input, ext, run, outputOptions, m_list.rec(row).baseFolder);
    if (!ensureDirectory(target))
        return FileResult::EndEarly;
    if (!target.refusal.isEmpty())
        return refuseRow(row, input, target.refusal);
    // A script only names the folders; it makes them itself when it runs.
    QString treeError;
    if (!SaveBatMode && !MakeTreeDirectory(target, &treeError))
        return refuseRow(row, input, treeError);
    QString output = QFileInfo(target.output).absoluteFilePath();

    if (!SaveBatMode)
        m_list.setStatus(row, AppStrings.Main.Converting);
    QString statusText = AppStrings.Main.Done;

    const TOverwriteParams policy = EffectivePolicy(run, outputOptions);
    const PolicyDecision decision = ApplyOverwritePolicy(
        input, output, policy, [](const QString &p) { return QFileInfo::exists(p); }, IsSameFile);
    if (decision.action == ExistingAction::Skip) {
        statusText = AppStrings.Main.Skipped;
        if (!SaveBatMode)
            m_list.setStatus(row, statusText);
        m_observer.setStatus(statusText, Colors::SystemWindowText);
        m_observer.setOutputFile(output);
        ++m_skipped;
        m_observer.fileFinished(row, input, output, statusText, 0);
        return FileResult::Next;
    }
    if (decision.existed)
        statusText = policy == opOverwrite ? AppStrings.Main.OK_Overwritten : AppStrings.Main.OK_Renamed;
    output = decision.output;

    m_observer.setProgressBar(0);
    m_observer.setOutputFile(output);
    m_observer.setProgressBarColor(appParams->ColorProgressDark);
    m_observer.setStatus(AppStrings.Main.PleaseWait, Colors::SystemWindowText);
    QCoreApplication::processEvents();

    CurrentEncodingParams.fIn = input;
    CurrentEncodingParams.fOut = output;
    GetEncodingParams(CurrentEncodingParams, settings, CurrentFileInfo, *appParams);

    BatchTotalSeconds = CurrentEncodingParams.DurationMs / 1000;
    if (CurrentEncodingParams.StartOffsetMs > 0 && CurrentEncodingParams.EndOffsetMs < 0)
        BatchTotalSeconds = int64_t(CurrentFileInfo.Seconds) - CurrentEncodingParams.StartOffsetMs / 1000;

    const QString sentinel = ParamsErrorSentinel();
    if (CurrentEncodingParams.ParamsAudio == sentinel || CurrentEncodingParams.ParamsAdditional == sentinel)
        return FileResult::EndEarly;
    m_script.commands << ScriptCommand{BatchFileNo, CurrentEncodingParams.Params_OnePass,
                                       CurrentEncodingParams.OnePassArgs, target.treeDirectory};

    uint32_t exitCode = 0;
    if (!SaveBatMode) {
        OutputLines.clear();
        m_observer.clearProgressDetails();
        if (!AbortForced && !AbortRequested) {
            const OutputSnapshot before = OutputSnapshot::of(output);
            exitCode = convert(input, output);
            if (exitCode != 0) {
                statusText = QStringLiteral("%1 (%2)").arg(m_textError).arg(exitCode);
                logFailure(exitCode, input);
                // A failed run leaves nothing half-written behind, but a file FFmpeg never touched
                // (it failed before opening its output) stays as it was.
                if (!before.sameAs(OutputSnapshot::of(output)))
                    DeleteFileForce(output);
            }
        }
    }

    const bool aborted = AbortForced || AbortRequested;
    if (!aborted)
        m_observer.setProgressBar(100);
    if (aborted)
        statusText = m_textAborted;
    m_observer.setStatus(statusText, aborted || exitCode != 0 ? appParams->ColorError : appParams->ColorOK);
    if (!SaveBatMode)
        m_list.setStatus(row, statusText);

    if (!SaveBatMode && GetFileSizeInt64(output) == 0)
        DeleteFileForce(output);
    if (!SaveBatMode && settings.outputFormat == EncoderItems::OutputFormatMP3 && QFileInfo::exists(output) &&
        tagCopier)
        tagCopier(input, output, CurrentEncodingParams.ParamsAudio);
    if (!SaveBatMode && exitCode == 0 && !aborted)
        ++m_converted;
    m_observer.fileFinished(row, input, output, statusText, exitCode);
    return aborted ? FileResult::Stop : FileResult::Next;
}

uint32_t BatchDriver::convert(const QString &, const QString &) {
    return RunConsoleProcess(CurrentEncodingParams.ffmpeg, CurrentEncodingParams.OnePassArgs, &OutputLines);
}

void BatchDriver::logFailure(uint32_t exitCode, const QString &input) {
    ++m_errorLog.ErrorCount;
    RemoveFFmpegNoiseLines(&OutputLines);
    QString text = QStringLiteral("ExitCode: %1\r\n").arg(exitCode);
    for (const QString &line : std::as_const(OutputLines))
        text += line + QStringLiteral("\r\n");
    m_errorLog.addEntry(text, m_errorLog.ErrorCount, QDateTime::currentDateTime(), input);
    m_observer.errorLogChanged();
}

BatchDriver::FileResult BatchDriver::refuseRow(int row, const QString &input, const QString &reason) {
    const QString statusText = QStringLiteral("%1 (%2)").arg(m_textError, reason);
    ++m_errorLog.ErrorCount;
    m_errorLog.addEntry(reason + QStringLiteral("\r\n"), m_errorLog.ErrorCount, QDateTime::currentDateTime(), input);
    m_observer.errorLogChanged();
    m_observer.setStatus(statusText, appParams->ColorError);
    if (!SaveBatMode)
        m_list.setStatus(row, m_textError);
    m_observer.fileFinished(row, input, QString(), statusText, 1);
    return FileResult::Next;
}

void BatchDriver::onOutputLine() {
    if (AbortForced)
        ForcedAbortStep(CurrentEncodingParams.ffmpeg);
    const ProgressDisplay display =
        ProgressFromOutput(OutputLines, ProgressCounters{BatchTotalSeconds, BatchFileNo, BatchFileCount});
    if (!display.skipped)
        m_observer.showProgress(display);
}

void BatchDriver::cleanUp() {
    SetConsoleOutputMonitor({});
    RemoveFFmpegNoiseLines(&OutputLines);
    m_script = BatchScript();
    IsConverting = false;
    m_observer.setControlsEnabled(true);
    m_observer.setApplicationTitle(ProgramTitle());
    m_observer.setProgressCaption(AppStrings.Progress.Caption);
    AbortRequested = false;
    if (m_observer.closeAfterConversion())
        m_observer.hideProgressWindow();
    m_observer.scrollSettingsToTop();
}

void BatchDriver::complete(Outcome outcome) {
    const TRunParams &run = appParams->RunParams;
    const int errors = m_errorLog.ErrorCount;
    const QString errorsCaption = QStringLiteral("%1 (%2)").arg(AppStrings.Main.Errors).arg(errors);
    if (run.bAutoClose) {
        if (errors > 0 && run.Silent != 2) {
            m_observer.setErrorLogCaption(errorsCaption);
            if (!AbortForced)
                m_observer.showErrorLog(true);
        }
        m_observer.hideWindows();
        m_observer.closeApplication();
        return;
    }
    if (errors > 0) {
        if (!AbortForced)
            m_observer.showErrorLog(false);
        m_observer.setErrorLogCaption(errorsCaption);
    }
    if (BatchFileCount > 0 && outcome != Outcome::Aborted && errors == 0 && !SaveBatMode) {
        if (outputOptions.afterConversion == 1) {
            m_observer.closeApplication();
        } else if (outputOptions.afterConversion == 2) {
            ShutdownWindows();
            m_observer.closeApplication();
        }
    }
    AbortForced = false;
}
