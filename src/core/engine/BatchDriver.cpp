#include "engine/BatchDriver.h"

#include "config/ProgramTitle.h"
#include "engine/BatchObserver.h"
#include "engine/FFmpegArgs.h"
#include "engine/OutputPattern.h"
#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"
#include "probe/DescriptionProbe.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileProbe.h"
#include "util/FileUtils.h"
#include "util/JobCount.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

BatchDriver::BatchDriver(const AppParams &params, FileListModel &list, ErrorLog &errorLog,
                         BatchObserver &observer, QObject *parent)
    : QObject(parent), m_appParams(params), m_list(list), m_errorLog(errorLog), m_observer(observer),
      m_settings(defaultEncoderSettings()) {
    m_abortTimer.setSingleShot(true);
    m_abortTimer.setInterval(1000);
    connect(&m_abortTimer, &QTimer::timeout, this, [this] {
        m_abortForced = true;
        // Children that ignored the stop key, or print nothing, are ended from here.
        for (const QPointer<ConversionJob> &job : std::as_const(m_running)) {
            if (job)
                job->forceStop();
        }
    });
}

BatchDriver::~BatchDriver() = default;

void BatchDriver::setJobCount(int jobs) {
    m_jobSetting = std::clamp(jobs, 0, MaxJobs);
}

int BatchDriver::jobCount() const {
    if (saveBatMode())
        return 1;
    return resolveJobCount(m_jobSetting);
}

int BatchDriver::errorCount() const {
    return m_errorLog.m_errorCount;
}

bool BatchDriver::requestAbort() {
    if (m_abortRequested)
        return true;
    if (!m_isConverting)
        return false;
    m_abortRequested = true;
    for (const QPointer<ConversionJob> &job : std::as_const(m_running)) {
        if (job)
            job->requestStop();
    }
    m_abortTimer.start();
    return true;
}

void BatchDriver::start() {
    if (m_isConverting)
        return;
    // The forced stage of an earlier abort must not reach this batch's jobs.
    m_abortTimer.stop();
    m_abortForced = false;
    m_abortRequested = false;
    m_isConverting = true;
    m_converted = 0;
    m_skipped = 0;
    m_planned = 0;
    m_closeRequested = false;
    m_endedEarly = false;
    m_finishQueued = false;
    m_lastError.clear();
    m_result = Result();
    m_textClose = appStrings.Main.Close;

    m_errorLog.clear();
    m_observer.errorLogChanged();
    m_observer.stopPreview();
    m_observer.setErrorLogCaption(appStrings.Errors.Caption);
    // Writing a script converts nothing; the window says what it does instead.
    if (saveBatMode())
        m_observer.setProgressCaption(appStrings.Main.WritingScript);

    m_prepared = prepare();
    if (m_prepared)
        startJobs();
    else
        finishWhenIdle();
}

// The end is always delivered from the event loop: the caller of start() and a job that is still
// emitting its own end must both have returned before anyone acts on the outcome.
void BatchDriver::finishWhenIdle() {
    if (m_finishQueued)
        return;
    m_finishQueued = true;
    QMetaObject::invokeMethod(this, &BatchDriver::finish, Qt::QueuedConnection);
}

void BatchDriver::finish() {
    const bool walked = m_prepared && !m_endedEarly;
    const bool wasAborted = m_abortRequested || m_abortForced;
    Outcome outcome = Outcome::NotStarted;
    if (walked) {
        outcome = wasAborted ? Outcome::Aborted : Outcome::Finished;
        // An aborted script run writes nothing: half a job would pass for the whole one.
        if (saveBatMode() && !wasAborted && !m_script.save(m_saveBatFileName, &m_lastError))
            m_observer.warning(m_lastError);
        m_observer.setAbortCaption(m_textClose);
        if (!saveBatMode()) {
            const QString summary = batchSummaryText(appStrings.Main.BatchSummary, m_converted,
                                                     m_errorLog.m_errorCount, m_skipped);
            m_observer.batchFinished(wasAborted ? appStrings.Main.BatchSummaryAborted.arg(summary) : summary,
                                     !wasAborted && m_errorLog.m_errorCount == 0);
        }
    }

    cleanUp();
    if (!m_lastError.isEmpty() && outcome == Outcome::NotStarted)
        m_observer.warning(m_lastError);
    m_result.outcome = outcome;
    m_result.fileCount = m_fileCount;
    m_result.errorCount = m_errorLog.m_errorCount;
    m_result.abortForced = m_abortForced;
    m_result.scriptOnly = saveBatMode();
    m_result.closeRequested = m_closeRequested;
    m_finishQueued = false;
    Q_EMIT finished(outcome);
}

bool BatchDriver::prepare() {
    m_ffmpeg = getFFmpegExe(m_appParams);
    m_mediaInfoLibrary = resolveMediaInfoLibrary(m_appParams.mediaInfoDll);
    m_observer.setControlsEnabled(false);
    m_script = BatchScript();
    if (m_ffmpeg.isEmpty() || !QFileInfo::exists(m_ffmpeg)) {
        m_observer.warning(ffmpegNotExistsText());
        return false;
    }
    m_script.m_ffmpegPath = m_ffmpeg;
    if (const QString pattern = effectiveNamePattern(m_appParams.runParams, m_outputOptions);
        !pattern.isEmpty()) {
        if (const QString error = namePatternError(pattern); !error.isEmpty()) {
            m_observer.warning(error);
            return false;
        }
    }
    m_observer.setProgressBar(0);
    m_observer.setAbortCaption(appStrings.Main.Abort);
    m_fileCount = m_list.getCheckedCount(true);
    m_commonFolder = m_list.checkedCommonFolder();
    m_fileNo = 0;
    if (m_fileCount == 0)
        return false;
    collectProtectedFiles();
    m_batchOutputs.clear();

    m_slots = std::min(jobCount(), m_fileCount);
    m_pendingRows.clear();
    m_batchIndex.clear();
    QList<int64_t> sizes;
    for (int row = 0; row < m_list.count(); ++row) {
        if (!m_list.isChecked(row))
            continue;
        m_pendingRows << row;
        m_batchIndex.insert(row, int(sizes.size()));
        sizes << QFileInfo(m_list.filePath(row)).size();
    }
    m_tally.reset(sizes);
    m_clock.start();

    const RunParams &run = m_appParams.runParams;
    // A script for many files takes a probe per file: the window shows how far it got and offers Abort.
    if (!(run.autoConvert && run.silent >= 1))
        m_observer.showProgressWindow();
    if (inParallel())
        reportBatchProgress();
    return true;
}

void BatchDriver::collectProtectedFiles() {
    m_protected.clear();
    // What the program itself reads is as safe from an output as the sources are.
    for (const QString &own : {m_ffmpeg, getFFplayExe(m_appParams), m_mediaInfoLibrary, m_appParams.iniName,
                               m_appParams.lastProfileFile, m_appParams.audioBitratesFile})
        m_protected.add(own);
    for (int row = 0; row < m_list.count(); ++row) {
        if (m_list.isChecked(row))
            m_protected.add(QFileInfo(m_list.filePath(row)).absoluteFilePath());
    }
}

void BatchDriver::startJobs() {
    // A message box shown while a row is prepared lets other jobs end meanwhile; the loop that is
    // already here fills their slots.
    if (m_startingJobs)
        return;
    m_startingJobs = true;
    while (!m_pendingRows.isEmpty() && m_running.size() < m_slots && !m_endedEarly && !m_abortRequested &&
           !m_abortForced)
        startRow(m_pendingRows.takeFirst());
    m_startingJobs = false;
    if (m_running.isEmpty())
        finishWhenIdle();
}

bool BatchDriver::ensureDirectory(const OutputTarget &target) {
    const QString dir = target.directoryToMake;
    if (dir.isEmpty() || dirExists(dir))
        return true;
    if (!m_dryRun)
        QDir().mkpath(dir);
    else if (canMakeDirectory(dir))
        return true;
    if (dirExists(dir))
        return true;
    const RunParams &run = m_appParams.runParams;
    if (target.fromRunOutDir && run.silent >= 2)
        return true; // the run goes on; FFmpeg reports the missing directory per file
    m_observer.warning(formatMsg(appStrings.Main.CantCreateDirectory, dir));
    if (target.fromRunOutDir)
        m_closeRequested = true;
    return false;
}

// Everything up to the job: the input is looked at once, the output planned and its name reserved, so
// that two files of the batch never reach for one name, whatever order their jobs end in.
void BatchDriver::startRow(int row) {
    ++m_fileNo;
    m_observer.fileStarted(row, m_list.filePath(row));
    if (!inParallel())
        m_observer.setApplicationTitle(batchAppTitle(m_fileNo, m_fileCount, 0));
    // Children run in the program's directory: every path they get must be absolute.
    const QString input = QFileInfo(m_list.filePath(row)).absoluteFilePath();

    // One stat before any child: a missing file or a FIFO (which would block the probe for ever) is
    // reported by name without starting FFmpeg.
    const QString refusal = saveBatMode() ? QString() : inputRefusal(input);
    if (!inParallel())
        m_observer.setInputFile(input);
    if (!refusal.isEmpty()) {
        refuseRow(row, input, QString(), refusal);
        return;
    }
    OutputTarget target;
    if (!planOutput(row, input, target))
        return;
    ConversionJobSetup setup = jobSetup(row, input, target);
    if (!reserveOutput(setup))
        return;
    if (m_dryRun) {
        ++m_planned;
        endRow(row, input, setup.output, setup.successStatus, 0, m_appParams.colorOk);
        return;
    }
    setup.readAhead = m_readAhead.take(input);
    if (!inParallel()) {
        m_observer.setProgressBar(0);
        m_observer.setOutputFile(setup.output);
        m_observer.setProgressBarColor(m_appParams.colorProgressDark);
        m_observer.setStatus(appStrings.Main.PleaseWait, Colors::SystemWindowText);
    }
    startJob(std::move(setup));
}

// False when the row (or the whole batch) has ended here.
bool BatchDriver::planOutput(int row, const QString &input, OutputTarget &target) {
    const QString ext = getExt(m_settings, true);
    QString patternPath;
    if (const QString pattern = effectiveNamePattern(m_appParams.runParams, m_outputOptions);
        !pattern.isEmpty()) {
        // Room is left for the extension and a rename number ("_001"), so a renamed name still fits.
        const PatternName name = expandNamePattern(pattern, readPatternTags(input), m_outputOptions.safeNames,
                                                   int(ext.toUtf8().size()) + 8);
        if (!name.error.isEmpty()) {
            refuseRow(row, input, QString(), name.error);
            return false;
        }
        patternPath = name.relativePath;
    }
    target = ::planOutput(input, ext, m_appParams.runParams, m_outputOptions,
                          treeBaseFolder(m_list, row, m_commonFolder), patternPath);
    if (!ensureDirectory(target)) {
        endEarly();
        return false;
    }
    if (!target.refusal.isEmpty()) {
        refuseRow(row, input, QString(), target.refusal);
        return false;
    }
    // A script only names the folders; it makes them itself when it runs.
    QString treeError;
    if (m_dryRun)
        treeError = treeDirectoryRefusal(target);
    if (m_dryRun ? !treeError.isEmpty() : !saveBatMode() && !makeTreeDirectory(target, &treeError)) {
        refuseRow(row, input, QString(), treeError);
        return false;
    }
    return true;
}

ConversionJobSetup BatchDriver::jobSetup(int row, const QString &input, const OutputTarget &target) const {
    ConversionJobSetup setup;
    setup.row = row;
    setup.fileNo = m_fileNo;
    setup.fileCount = m_fileCount;
    setup.input = input;
    setup.output = QFileInfo(target.output).absoluteFilePath();
    setup.treeDirectory = target.treeDirectory;
    setup.settings = m_settings;
    // Each file converts the audio track chosen for its own row.
    setup.settings.audioTrack = m_list.rec(row).audioTrack;
    setup.appParams = &m_appParams;
    setup.ffmpeg = m_ffmpeg;
    setup.mediaInfoLibrary = m_mediaInfoLibrary;
    setup.scriptOnly = saveBatMode();
    setup.tagCopier = m_tagCopier;
    // The pauses let windows repaint around a probe; a script run starts no conversion, and jobs
    // side by side keep the windows busy anyway.
    setup.pauseMs = saveBatMode() || inParallel() ? 0 : m_probePauseMs;
    return setup;
}

// Applies the existing-output policy to the planned name. False when the row has ended here (skipped,
// or no name may be written).
bool BatchDriver::reserveOutput(ConversionJobSetup &setup) {
    const int row = setup.row;
    const QString &input = setup.input;
    if (!saveBatMode() && !m_dryRun)
        m_list.setStatus(row, {RowStatus::Kind::Converting});
    const OverwriteParams policy = effectivePolicy(m_appParams.runParams, m_outputOptions);
    bool skip = false;
    bool existed = false;
    bool overwrites = false;
    if (m_dryRun) {
        const PolicyDecision decision = planWithoutClaim(input, setup.output, policy);
        skip = decision.action == ExistingAction::Skip;
        existed = decision.existed;
        overwrites = existed && decision.output == setup.output;
        setup.output = decision.output;
        if (!skip)
            m_batchOutputs.add(setup.output);
    } else if (saveBatMode()) {
        const PolicyDecision decision = applyOverwritePolicy(
            input, setup.output, policy, [](const QString &p) { return QFileInfo::exists(p); }, isSameFile);
        skip = decision.action == ExistingAction::Skip;
        existed = decision.existed;
        setup.output = decision.output;
    } else {
        m_batchOutputs.visitFolderOf(setup.output);
        setup.claim = claimOutput(setup.output, policy, m_protected, &m_batchOutputs);
        if (setup.claim.action == OutputClaim::Action::Fail) {
            refuseRow(row, input, setup.output, setup.claim.reason);
            return false;
        }
        skip = setup.claim.action == OutputClaim::Action::Skip;
        existed = setup.claim.existed;
        setup.output = setup.claim.output;
        if (!skip)
            m_batchOutputs.add(setup.output);
    }
    if (skip) {
        skipRow(row, input, setup.output);
        return false;
    }
    // Under "overwrite" a name may still be passed over (a source, an output of this batch).
    if (!m_dryRun)
        overwrites = saveBatMode() ? policy == opOverwrite : !setup.claim.replaces.isEmpty();
    setup.successStatus = {!existed     ? RowStatus::Kind::Done
                           : overwrites ? RowStatus::Kind::Overwritten
                                        : RowStatus::Kind::Renamed};
    return true;
}

// Whether a dry run's missing folder could be made: the nearest part of its path that exists is a
// folder this user may write into.
bool BatchDriver::canMakeDirectory(const QString &dir) const {
    QString existing = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    while (!QFileInfo::exists(existing) && existing.contains(QLatin1Char('/')) &&
           existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    const QFileInfo info(existing);
    return info.isDir() && info.isWritable();
}

// The name a dry run's row would get, decided the way claimOutput decides it but without creating
// anything: an output of this batch, a source or a protected file is passed over for the next free
// name; anything else existing follows the policy.
PolicyDecision BatchDriver::planWithoutClaim(const QString &input, const QString &output,
                                             OverwriteParams policy) const {
    PolicyDecision d;
    d.output = output;
    const auto ours = [this](const QString &p) { return m_batchOutputs.contains(p); };
    const bool onDisk = QFileInfo::exists(output) || QFileInfo(output).isSymLink();
    if (!onDisk && !ours(output))
        return d;
    d.existed = true;
    const bool mustPass = ours(output) || m_protected.contains(output) || output == input ||
                          isSameFile(input, output) || (onDisk && !QFileInfo(output).isFile());
    if (policy == opSkip && !ours(output)) {
        d.action = ExistingAction::Skip;
        return d;
    }
    if (policy == opRename || mustPass)
        d.output = getUniqueFileName(output, QStringLiteral("_"), 3, ours);
    return d;
}

void BatchDriver::startJob(ConversionJobSetup setup) {
    auto *job = new ConversionJob(std::move(setup), this);
    connect(job, &ConversionJob::probed, this, [this, job] { onJobProbed(job); });
    connect(job, &ConversionJob::conversionStarting, this, [this, job] {
        if (!inParallel())
            m_observer.clearProgressDetails();
        m_lastParams = job->encodingParams();
        m_tally.setSeconds(m_batchIndex.value(job->setup().row), double(job->totalSeconds()));
        readAheadNext();
    });
    connect(job, &ConversionJob::progress, this,
            [this, job](const ProgressDisplay &display) { onJobProgress(job, display); });
    connect(job, &ConversionJob::finished, this,
            [this, job](const ConversionJobResult &result) { onJobFinished(job, result); });
    m_running << job;
    // An abort that came while this row was being prepared reaches its job too.
    if (m_abortRequested || m_abortForced)
        job->requestStop();
    job->start();
    if (inParallel())
        reportBatchProgress();
}

// One at a time, the next file is described while this one converts, so the batch never waits for
// a probe; with several jobs the probes already run beside the conversions. Nothing is reported
// until the row's turn comes, so rows and their order stay as they were.
void BatchDriver::readAheadNext() {
    if (inParallel() || saveBatMode() || m_pendingRows.isEmpty() || m_abortRequested || m_abortForced)
        return;
    const QString next = QFileInfo(m_list.filePath(m_pendingRows.constFirst())).absoluteFilePath();
    // Only what the row would probe itself: an ordinary file that is there.
    if (!inputRefusal(next).isEmpty() || !canProbe(next, m_ffmpeg))
        return;
    m_readAhead.start(next, m_ffmpeg, m_appParams.runParams.probe);
}

void BatchDriver::onJobProbed(ConversionJob *job) {
    if (saveBatMode())
        m_observer.setProgressBar(int(int64_t(job->setup().fileNo) * 100 / std::max(m_fileCount, 1)));
    m_tally.setSeconds(m_batchIndex.value(job->setup().row), job->fileInfo().seconds);
    // The list shows the playing time of every file the batch has looked at, not only the selected one.
    if (job->fileInfo().seconds > 0)
        m_list.setDuration(job->setup().row, job->fileInfo().seconds);
}

void BatchDriver::onJobProgress(ConversionJob *job, const ProgressDisplay &display) {
    if (!inParallel()) {
        m_observer.showProgress(display);
        return;
    }
    if (display.percent <= 0)
        return;
    m_tally.setFilePercent(m_batchIndex.value(job->setup().row), display.percent);
    reportBatchProgress();
}

void BatchDriver::onJobFinished(ConversionJob *job, const ConversionJobResult &result) {
    m_running.removeAll(job);
    job->deleteLater();
    const ConversionJobSetup &setup = job->setup();
    using Kind = ConversionJobResult::Kind;
    switch (result.kind) {
    case Kind::BadSettings:
        endEarly();
        break;
    case Kind::NotStarted:
        if (inParallel()) {
            // The others go on; this file fails with the system's reason.
            refuseRow(setup.row, setup.input, setup.output, result.reason);
        } else {
            // One at a time, a program that cannot be started ends the batch, with a message.
            m_lastError = result.reason;
            endEarly();
        }
        break;
    case Kind::Refused:
        refuseRow(setup.row, setup.input, setup.output, result.reason);
        break;
    case Kind::Recorded:
        m_script.m_commands << result.command;
        m_observer.setStatus(result.status.text(), m_appParams.colorOk);
        m_observer.fileFinished(setup.row, setup.input, setup.output, result.status.text(), 0);
        break;
    case Kind::Converted:
    case Kind::Failed:
    case Kind::Aborted: {
        if (!result.logText.isEmpty())
            addLogEntry(setup.input, result.logText);
        const bool aborted = result.kind == Kind::Aborted;
        if (!aborted && !inParallel())
            m_observer.setProgressBar(100);
        if (result.kind == Kind::Converted)
            ++m_converted;
        const bool bad = aborted || result.exitCode != 0;
        endRow(setup.row, setup.input, setup.output, result.status, result.exitCode,
               bad ? m_appParams.colorError : m_appParams.colorOk, !aborted);
        break;
    }
    }
    startJobs();
}

void BatchDriver::skipRow(int row, const QString &input, const QString &output) {
    const RowStatus status{RowStatus::Kind::Skipped};
    const QString statusText = status.text();
    if (!saveBatMode())
        m_list.setStatus(row, status);
    ++m_skipped;
    if (!inParallel()) {
        m_observer.setStatus(statusText, Colors::SystemWindowText);
        m_observer.setOutputFile(output);
    }
    m_tally.setDone(m_batchIndex.value(row));
    m_observer.fileFinished(row, input, output, statusText, 0);
    if (inParallel())
        reportBatchProgress();
}

// A file that fails without (or despite) FFmpeg: missing, not an ordinary file, nothing to convert,
// no usable output, tags not written, a folder it may not go into. Counted and logged like a failed
// conversion.
void BatchDriver::refuseRow(int row, const QString &input, const QString &output, const QString &reason) {
    addLogEntry(input, reason + QStringLiteral("\r\n"));
    endRow(row, input, output, RowStatus::failed(), RefusedExitCode, m_appParams.colorError);
}

void BatchDriver::endRow(int row, const QString &input, const QString &output, const RowStatus &status,
                         uint32_t exitCode, Color color, bool workDone) {
    if (!inParallel())
        m_observer.setStatus(status.text(), color);
    if (!saveBatMode())
        m_list.setStatus(row, status);
    // A stopped file keeps the share it had reached: the bar does not leap forward on Abort.
    if (workDone)
        m_tally.setDone(m_batchIndex.value(row));
    m_observer.fileFinished(row, input, output, status.text(), exitCode);
    if (inParallel())
        reportBatchProgress();
}

// Each file's entry is written whole when the file ends, so entries of files side by side never mix.
void BatchDriver::addLogEntry(const QString &input, const QString &text) {
    ++m_errorLog.m_errorCount;
    m_errorLog.addEntry(text, m_errorLog.m_errorCount, QDateTime::currentDateTime(), input);
    m_observer.errorLogChanged();
}

void BatchDriver::reportBatchProgress() {
    BatchProgress progress;
    progress.jobSlots = m_slots;
    progress.fileCount = m_fileCount;
    progress.filesDone = m_fileNo - int(m_running.size());
    progress.percent = m_tally.percent();
    progress.elapsedMs = m_clock.elapsed();
    progress.remainingMs = m_tally.remainingMs(progress.elapsedMs);
    for (const QPointer<ConversionJob> &job : std::as_const(m_running)) {
        if (!job)
            continue;
        const ConversionJobSetup &setup = job->setup();
        progress.running << JobProgress{setup.row, setup.input, setup.output, job->percent()};
    }
    m_observer.showBatchProgress(progress);
}

void BatchDriver::endEarly() {
    m_endedEarly = true;
}

void BatchDriver::cleanUp() {
    m_script = BatchScript();
    m_readAhead.clear();
    m_pendingRows.clear();
    m_isConverting = false;
    m_observer.setControlsEnabled(true);
    m_observer.setApplicationTitle(programTitle());
    m_observer.setProgressCaption(appStrings.Progress.Caption);
    m_abortRequested = false;
    if (m_observer.closeAfterConversion())
        m_observer.hideProgressWindow();
}
