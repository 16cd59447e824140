#include "engine/BatchDriver.h"

#include "config/ProgramTitle.h"
#include "engine/BatchObserver.h"
#include "engine/FFmpegArgs.h"
#include "engine/OutputAudioCheck.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileProbe.h"
#include "process/ConsoleProcess.h"
#include "process/RunConsoleProcess.h"
#include "process/TerminateApp.h"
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

} // namespace

BatchDriver::BatchDriver(FileListModel &list, ErrorLog &errorLog, BatchObserver &observer, QObject *parent)
    : QObject(parent), settings(DefaultEncoderSettings()), m_list(list), m_errorLog(errorLog),
      m_observer(observer) {
    m_abortTimer.setSingleShot(true);
    m_abortTimer.setInterval(1000);
    connect(&m_abortTimer, &QTimer::timeout, this, [this] {
        AbortForced = true;
        // A child that prints nothing never reaches the per-line forced stage: stop it from here.
        if (ChildProcessInfo.process)
            ForcedAbortStep(CurrentEncodingParams.ffmpeg);
        // Whatever it is (a wrapper script, a program under another name), our own child ends here.
        if (ChildProcessInfo.process)
            ChildProcessInfo.process->kill();
    });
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
                    const QString summary = BatchSummaryText(AppStrings.Main.BatchSummary, m_converted,
                                                             m_errorLog.ErrorCount, m_skipped);
                    m_observer.batchFinished(wasAborted ? AppStrings.Main.BatchSummaryAborted.arg(summary)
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
        lastError.clear(); // already shown
        return false;
    }
    m_script.ffmpegPath = CurrentEncodingParams.ffmpeg;
    m_observer.setProgressBar(0);
    m_observer.setAbortCaption(AppStrings.Main.Abort);
    BatchFileCount = m_list.GetCheckedCount(true);
    BatchFileNo = 0;
    if (BatchFileCount == 0)
        return false;
    m_protected.clear();
    // What the program itself reads is as safe from an output as the sources are.
    for (const QString &own : {CurrentEncodingParams.ffmpeg, CurrentEncodingParams.ffplay,
                               ResolveMediaInfoLibrary(appParams->MediaInfoDll), appParams->IniName,
                               appParams->LastProfileFile, appParams->AudioBitratesFile})
        m_protected.add(own);
    for (int row = 0; row < m_list.count(); ++row) {
        if (m_list.isChecked(row))
            m_protected.add(QFileInfo(m_list.filePath(row)).absoluteFilePath());
    }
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
        return true; // the run goes on; FFmpeg reports the missing directory per file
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

    // One stat before any child: a list of missing files or a FIFO (which would block the probe for
    // ever) is reported by name without starting FFmpeg.
    if (!SaveBatMode) {
        const QString refusal = InputRefusal(input);
        if (!refusal.isEmpty()) {
            m_observer.setInputFile(input);
            return refuseRow(row, input, QString(), refusal);
        }
    }

    ClearVideoFileInfo(CurrentFileInfo);
    TVideoFileInfo probed;
    GetVideoFileInfo(input, CurrentEncodingParams.ffmpeg, probed,
                     ResolveMediaInfoLibrary(appParams->MediaInfoDll));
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
        return refuseRow(row, input, QString(), target.refusal);
    // A script only names the folders; it makes them itself when it runs.
    QString treeError;
    if (!SaveBatMode && !MakeTreeDirectory(target, &treeError))
        return refuseRow(row, input, QString(), treeError);
    QString output = QFileInfo(target.output).absoluteFilePath();

    if (!SaveBatMode)
        m_list.setStatus(row, AppStrings.Main.Converting);
    QString statusText = AppStrings.Main.Done;

    const TOverwriteParams policy = EffectivePolicy(run, outputOptions);
    bool skip = false;
    bool existed = false;
    bool claimed = false;
    OutputClaim claim;
    if (SaveBatMode) {
        const PolicyDecision decision = ApplyOverwritePolicy(
            input, output, policy, [](const QString &p) { return QFileInfo::exists(p); }, IsSameFile);
        skip = decision.action == ExistingAction::Skip;
        existed = decision.existed;
        output = decision.output;
    } else {
        claim = ClaimOutput(output, policy, m_protected);
        if (claim.action == OutputClaim::Action::Fail)
            return refuseRow(row, input, output, claim.reason);
        skip = claim.action == OutputClaim::Action::Skip;
        existed = claim.existed;
        claimed = claim.claimed;
        output = claim.output;
    }
    // FFmpeg's file: the output itself, or the file that replaces an overwritten one once complete.
    const QString writeTo = claim.writeTo.isEmpty() ? output : claim.writeTo;
    // The empty file that holds a name for this row goes again when nothing usable is written into it.
    const auto dropClaim = [&writeTo, &claimed] {
        if (claimed)
            DeleteFileForce(writeTo);
        claimed = false;
    };
    if (skip) {
        statusText = AppStrings.Main.Skipped;
        if (!SaveBatMode)
            m_list.setStatus(row, statusText);
        m_observer.setStatus(statusText, Colors::SystemWindowText);
        m_observer.setOutputFile(output);
        ++m_skipped;
        m_observer.fileFinished(row, input, output, statusText, 0);
        return FileResult::Next;
    }
    if (existed)
        statusText = policy == opOverwrite ? AppStrings.Main.OK_Overwritten : AppStrings.Main.OK_Renamed;

    m_observer.setProgressBar(0);
    m_observer.setOutputFile(output);
    m_observer.setProgressBarColor(appParams->ColorProgressDark);
    m_observer.setStatus(AppStrings.Main.PleaseWait, Colors::SystemWindowText);
    QCoreApplication::processEvents();

    CurrentEncodingParams.fIn = input;
    CurrentEncodingParams.fOut = writeTo;
    GetEncodingParams(CurrentEncodingParams, settings, CurrentFileInfo, *appParams);

    BatchTotalSeconds = CurrentEncodingParams.DurationMs / 1000;
    if (CurrentEncodingParams.StartOffsetMs > 0 && CurrentEncodingParams.EndOffsetMs < 0)
        BatchTotalSeconds = int64_t(CurrentFileInfo.Seconds) - CurrentEncodingParams.StartOffsetMs / 1000;

    const QString sentinel = ParamsErrorSentinel();
    if (CurrentEncodingParams.ParamsAudio == sentinel || CurrentEncodingParams.ParamsAdditional == sentinel) {
        dropClaim();
        return FileResult::EndEarly;
    }
    if (!SaveBatMode && !AbortForced && !AbortRequested) {
        const QString refusal = TimeRangeRefusal(input, CurrentEncodingParams, CurrentFileInfo.Duration);
        if (!refusal.isEmpty()) {
            dropClaim();
            return refuseRow(row, input, output, refusal);
        }
    }
    m_script.commands << ScriptCommand{BatchFileNo, CurrentEncodingParams.Params_OnePass,
                                       CurrentEncodingParams.OnePassArgs, target.treeDirectory};

    uint32_t exitCode = 0;
    bool converted = false; // FFmpeg ran to a good end on this row's output
    bool wrote = false;     // the file at `output` is this run's doing
    QString outputProblem;
    if (!SaveBatMode) {
        OutputLines.clear();
        m_observer.clearProgressDetails();
        if (!AbortForced && !AbortRequested) {
            const OutputSnapshot before = OutputSnapshot::of(writeTo);
            try {
                exitCode = convert(input, writeTo);
            } catch (const ConsoleProcessError &) {
                dropClaim(); // nothing was started: the name is given back before the batch ends
                throw;
            }
            wrote = claimed || !before.sameAs(OutputSnapshot::of(writeTo));
            if (exitCode != 0) {
                statusText = QStringLiteral("%1 (%2)").arg(m_textError).arg(exitCode);
                logFailure(exitCode, input);
            } else if (!AbortForced && !AbortRequested) {
                outputProblem = OutputAudioProblem(writeTo, OutputLines);
                converted = outputProblem.isEmpty();
            }
            // A failed or stopped run leaves nothing half-written behind, but a file FFmpeg never
            // touched (it failed before opening its output) stays as it was.
            if (!converted && wrote)
                DeleteFileForce(writeTo);
        }
        if (!converted)
            dropClaim();
    }

    const bool aborted = AbortForced || AbortRequested;
    if (!aborted && outputProblem.isEmpty())
        m_observer.setProgressBar(100);
    if (!outputProblem.isEmpty() && !aborted)
        return refuseRow(row, input, output, outputProblem);
    if (aborted)
        statusText = m_textAborted;

    // Tags go only into a file this run has just converted successfully.
    QString tagProblem;
    if (converted && !aborted && settings.outputFormat == EncoderItems::OutputFormatMP3 && tagCopier) {
        const int tagResult = tagCopier(input, writeTo, CurrentEncodingParams.ParamsAudio);
        if (tagResult != 0)
            tagProblem = QStringLiteral("The tags of %1 could not be written into %2 (code %3): the audio is "
                                        "kept, without the source's tags and cover")
                             .arg(input, output)
                             .arg(tagResult);
    }
    QString replaceProblem;
    if (converted && !aborted && !ReplaceWithConverted(claim, &replaceProblem))
        return refuseRow(row, input, output, replaceProblem);
    if (!tagProblem.isEmpty())
        return refuseRow(row, input, output, tagProblem);

    m_observer.setStatus(statusText, aborted || exitCode != 0 ? appParams->ColorError : appParams->ColorOK);
    if (!SaveBatMode)
        m_list.setStatus(row, statusText);
    if (!SaveBatMode && exitCode == 0 && !aborted)
        ++m_converted;
    m_observer.fileFinished(row, input, output, statusText, exitCode);
    return aborted ? FileResult::Stop : FileResult::Next;
}

BatchDriver::FileResult BatchDriver::refuseRow(int row, const QString &input, const QString &output,
                                               const QString &reason) {
    logRefusal(input, reason);
    m_observer.setStatus(m_textError, appParams->ColorError);
    if (!SaveBatMode)
        m_list.setStatus(row, m_textError);
    m_observer.fileFinished(row, input, output, m_textError, RefusedExitCode);
    return AbortForced || AbortRequested ? FileResult::Stop : FileResult::Next;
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

void BatchDriver::logRefusal(const QString &input, const QString &reason) {
    ++m_errorLog.ErrorCount;
    m_errorLog.addEntry(reason + QStringLiteral("\r\n"), m_errorLog.ErrorCount, QDateTime::currentDateTime(),
                        input);
    m_observer.errorLogChanged();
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
