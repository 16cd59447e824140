#include "engine/ConversionJob.h"

#include "tags/TagCopy.h"

#include "engine/FFmpegArgs.h"
#include "engine/OutputAudioCheck.h"
#include "lang/AppStrings.h"
#include "probe/DescriptionProbe.h"
#include "probe/FFmpegProbe.h"
#include "probe/VideoFileProbe.h"
#include "process/ConsoleProcess.h"
#include "util/FileUtils.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

ConversionJob::Snapshot ConversionJob::Snapshot::of(const QString &path) {
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    return {true, fi.size(), fi.lastModified()};
}

ConversionJob::ConversionJob(ConversionJobSetup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)) {
    m_writeTo = m_setup.claim.writeTo.isEmpty() ? m_setup.output : m_setup.claim.writeTo;
    m_claimed = m_setup.claim.claimed;
    if (m_setup.readAhead)
        m_setup.readAhead->setParent(this);
}

ConversionJob::~ConversionJob() {
    // A job dropped while its child runs (the program is closing) leaves nothing half-written.
    if (m_process && m_process->isRunning()) {
        m_process->kill();
        dropClaim();
    }
}

void ConversionJob::start() {
    after(m_setup.pauseMs, &ConversionJob::startProbe);
}

void ConversionJob::after(int ms, void (ConversionJob::*step)()) {
    QTimer::singleShot(qMax(ms, 0), this, step);
}

void ConversionJob::requestStop() {
    m_stopRequested = true;
    stopProbe();
    if (m_process && m_process->isInputOpen())
        m_process->write(QByteArrayLiteral("q"));
}

void ConversionJob::forceStop() {
    m_stopRequested = true;
    stopProbe();
    if (!m_process)
        return;
    if (m_process->isInputOpen())
        m_process->write(QByteArrayLiteral("q"));
    QPointer<ConsoleProcess> child = m_process;
    QTimer::singleShot(500, this, [child] {
        if (child && child->isRunning())
            child->kill();
    });
}

bool ConversionJob::startChild(const QStringList &args, ChildDone done) {
    m_lines.clear();
    m_monitor.clear();
    m_process = new ConsoleProcess(this);
    ConsoleProcess *proc = m_process;
    connect(proc, &ConsoleProcess::lineReady, this, [this](const ConsoleLine &line) {
        addConsoleLine(m_lines, line);
        const ProgressDisplay display =
            m_monitor.add(line, ProgressCounters{m_totalSeconds, m_setup.fileNo, m_setup.fileCount});
        if (!m_converting || m_stopRequested)
            return;
        if (display.skipped)
            return;
        if (display.percent > 0)
            m_percent = display.percent;
        Q_EMIT progress(display);
    });
    connect(proc, &ConsoleProcess::finished, this, [this, done](uint32_t exitCode) {
        releaseChild();
        (this->*done)(exitCode);
    });
    if (!proc->start(m_setup.ffmpeg, args, consoleWorkingDir())) {
        const QString reason = proc->startError();
        m_process = nullptr;
        proc->deleteLater();
        dropClaim();
        ConversionJobResult result;
        result.kind = ConversionJobResult::Kind::NotStarted;
        result.status = RowStatus::failed();
        result.reason = reason;
        // Reported from the event loop, like every other end.
        QTimer::singleShot(0, this, [this, result] { finish(result); });
        return false;
    }
    return true;
}

void ConversionJob::releaseChild() {
    ConsoleProcess *proc = m_process;
    m_process = nullptr;
    if (!proc)
        return;
    proc->disconnect(this);
    if (proc->isRunning()) {
        // It closed its output but goes on: it is reaped once it ends by itself.
        proc->setParent(nullptr);
        proc->deleteWhenEnded();
    } else {
        proc->deleteLater();
    }
}

void ConversionJob::startProbe() {
    m_info = unprobedFileInfo(m_setup.input);
    if (m_stopRequested || !canProbe(m_setup.input, m_setup.ffmpeg)) {
        afterProbe();
        return;
    }
    if (m_setup.readAhead) {
        takeReadAhead();
        return;
    }
    if (!m_probe) {
        m_probe = new DescriptionProbe(this);
        connect(m_probe, &DescriptionProbe::finished, this, &ConversionJob::onProbeFinished);
    }
    const ProbeMethod method = m_setup.appParams ? m_setup.appParams->runParams.probe : ProbeMethod::Auto;
    m_probe->start(m_setup.input, m_setup.ffmpeg, method);
}

// The description began while the file before converted: its answer is used as it comes, or at once
// when it is there already.
void ConversionJob::takeReadAhead() {
    m_probe = m_setup.readAhead;
    m_setup.readAhead = nullptr;
    connect(m_probe, &DescriptionProbe::finished, this, &ConversionJob::onProbeFinished);
    if (m_probe->hasResult())
        onProbeFinished(m_probe->result());
}

void ConversionJob::stopProbe() {
    // A probe's result is of no use once the job stops: it ends as Aborted without converting.
    if (!m_probe || !m_probe->isBusy())
        return;
    m_probe->cancel();
    after(0, &ConversionJob::afterProbe);
}

void ConversionJob::onProbeFinished(const QStringList &lines) {
    m_lines = lines;
    if (m_probe->timedOut()) {
        // A file read that slowly would hold the batch up for as long again in FFmpeg: it fails
        // alone, saying why.
        Q_EMIT probed();
        dropClaim();
        refuse(lines.isEmpty() ? m_setup.input : lines.constLast());
        return;
    }
    completeFileInfo(m_lines, m_setup.mediaInfoLibrary, m_info);
    afterProbe();
}

void ConversionJob::afterProbe() {
    Q_EMIT probed();
    after(m_setup.pauseMs, &ConversionJob::prepareConversion);
}

void ConversionJob::prepareConversion() {
    m_params = EncodingParams();
    m_params.row = m_setup.row;
    m_params.inputFile = m_setup.input;
    m_params.outputFile = m_writeTo;
    getEncodingParams(m_params, m_setup.settings, m_info, *m_setup.appParams);
    m_totalSeconds = m_params.durationMs / 1000;
    if (m_params.startOffsetMs > 0 && m_params.endOffsetMs < 0)
        m_totalSeconds = int64_t(m_info.seconds) - m_params.startOffsetMs / 1000;

    const QString sentinel = paramsErrorSentinel();
    if (m_params.paramsAudio == sentinel || m_params.paramsAdditional == sentinel) {
        dropClaim();
        ConversionJobResult result;
        result.kind = ConversionJobResult::Kind::BadSettings;
        finish(result);
        return;
    }
    if (m_setup.scriptOnly) {
        ConversionJobResult result;
        result.kind = ConversionJobResult::Kind::Recorded;
        result.status = m_setup.successStatus;
        result.command = ScriptCommand{m_setup.fileNo, m_params.paramsOnePass, m_params.onePassArgs,
                                       m_setup.treeDirectory};
        finish(result);
        return;
    }
    if (m_stopRequested) {
        dropClaim();
        ConversionJobResult result;
        result.kind = ConversionJobResult::Kind::Aborted;
        result.status = {RowStatus::Kind::Aborted};
        finish(result);
        return;
    }
    const QString refusal = timeRangeRefusal(m_setup.input, m_params, m_info.duration);
    if (!refusal.isEmpty()) {
        dropClaim();
        refuse(refusal);
        return;
    }
    Q_EMIT conversionStarting();
    m_before = Snapshot::of(m_writeTo);
    m_converting = true;
    startChild(m_params.onePassArgs, &ConversionJob::onConversionFinished);
}

void ConversionJob::onConversionFinished(uint32_t exitCode) {
    m_converting = false;
    // A file at the output that FFmpeg never touched (it failed before opening it) stays as it was.
    const bool wrote = m_claimed || !(m_before == Snapshot::of(m_writeTo));
    const bool stopped = m_stopRequested;
    ConversionJobResult result;
    result.exitCode = exitCode;
    result.status = m_setup.successStatus;
    result.kind = ConversionJobResult::Kind::Converted;
    QString outputProblem;
    bool converted = false;
    if (exitCode != 0) {
        result.kind = ConversionJobResult::Kind::Failed;
        result.status = RowStatus::failed(exitCode);
        removeFFmpegNoiseLines(&m_lines);
        result.logText = QStringLiteral("ExitCode: %1\r\n").arg(exitCode);
        for (const QString &line : std::as_const(m_lines))
            result.logText += line + QStringLiteral("\r\n");
    } else if (!stopped) {
        outputProblem = outputAudioProblem(m_writeTo, m_lines);
        converted = outputProblem.isEmpty();
    }
    // A failed or stopped run leaves nothing half-written behind.
    if (!converted && wrote)
        deleteFileForce(m_writeTo);
    if (!converted)
        dropClaim();

    if (stopped) {
        result.kind = ConversionJobResult::Kind::Aborted;
        result.status = {RowStatus::Kind::Aborted};
        finish(result);
        return;
    }
    if (!outputProblem.isEmpty()) {
        refuse(outputProblem);
        return;
    }
    if (!converted) {
        finish(result);
        return;
    }
    // A damaged source converts "successfully" into a shorter file: what was lost is said, the rest kept.
    const QString damage = damageProblem();
    // Tags go only into a file this run has just converted successfully.
    const QString tags = tagProblem();
    QString replaceProblem;
    if (!replaceWithConverted(m_setup.claim, &replaceProblem)) {
        refuse(replaceProblem);
        return;
    }
    m_setup.output = m_setup.claim.output;
    if (!damage.isEmpty()) {
        refuse(damage);
        return;
    }
    if (!tags.isEmpty()) {
        refuse(tags);
        return;
    }
    finish(result);
}

QString ConversionJob::damageProblem() const {
    // The part of the source asked for: the whole file, or the chosen range within it.
    const double fileMs = m_info.duration;
    const double startMs = std::max<double>(m_params.startOffsetMs, 0);
    const double endMs = m_params.endOffsetMs >= 0 ? std::min<double>(m_params.endOffsetMs, fileMs) : fileMs;
    const double expected = fileMs > 0 ? std::max(endMs - startMs, 0.0) / 1000.0 : 0.0;
    QString problem = sourceDamageProblem(m_setup.input, m_lines, outputAudioSeconds(m_writeTo), expected);
    if (problem.isEmpty())
        return problem;
    // FFmpeg's own words about the damage go into the log entry; a few dozen tell the story.
    static const QRegularExpression damageWords(QStringLiteral("error|corrupt|partial|invalid"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList lines = m_lines.filter(damageWords);
    lines.removeDuplicates();
    const qsizetype shown = std::min<qsizetype>(lines.size(), 40);
    for (qsizetype i = 0; i < shown; ++i)
        problem += QStringLiteral("\r\n") + lines.at(i);
    if (lines.size() > shown)
        problem += QStringLiteral("\r\n(%1 more lines)").arg(lines.size() - shown);
    return problem;
}

QString ConversionJob::tagProblem() const {
    // WAV keeps no tags; every other format gets its source's.
    if (m_setup.settings.outputFormat == EncoderItems::OutputFormatWAV || !m_setup.tagCopier)
        return QString();
    const int tagResult = m_setup.tagCopier(m_setup.input, m_writeTo, m_params.paramsAudio);
    if (tagResult == 0)
        return QString();
    return QStringLiteral("The tags of %1 could not be written into %2 (code %3: %4): the audio is "
                          "kept, without the source's tags and cover")
        .arg(m_setup.input, m_setup.output)
        .arg(tagResult)
        .arg(tagCopyResultText(tagResult));
}

void ConversionJob::dropClaim() {
    // The temporary file and what held the name go again when nothing usable was written.
    if (m_claimed)
        releaseClaim(m_setup.claim);
    m_claimed = false;
}

void ConversionJob::refuse(const QString &reason) {
    ConversionJobResult result;
    result.kind = ConversionJobResult::Kind::Refused;
    result.status = RowStatus::failed();
    result.reason = reason;
    finish(result);
}

void ConversionJob::finish(ConversionJobResult result) {
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(result);
}
