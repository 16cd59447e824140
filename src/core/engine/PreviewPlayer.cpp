#include "engine/PreviewPlayer.h"

#include "config/AppParams.h"
#include "engine/FFmpegArgs.h"
#include "lang/AppStrings.h"
#include "probe/LatestFileProbe.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileInfo.h"
#include "process/ConsoleProcess.h"

#include <cmath>

namespace {

// ffplay's status line while it plays: "  12.34 M-A:  0.000 fd=   0 aq=   16KB vq= ...". A clock of
// "nan" means nothing was ever played.
bool isPlayingStatusLine(const QString &line) {
    if (!line.contains(QLatin1String(" aq=")) || !line.contains(QLatin1String(" vq=")))
        return false;
    bool ok = false;
    const double clock = line.trimmed().section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok && std::isfinite(clock);
}

} // namespace

QString previewFailureMessage(const QString &fileName, const QString &reason) {
    const QString failed = messageText(appStrings.Main.PreviewFailed).arg(fileName, reason);
    // What SDL and the sound systems under it say when there is no device to play on.
    static const char *const noDevice[] = {"audio open failed", "couldn't open audio device",
                                           "no available audio device", "failed to open audio device",
                                           "audio device not found"};
    for (const char *words : noDevice) {
        if (reason.contains(QLatin1String(words), Qt::CaseInsensitive))
            return appStrings.Main.NoAudioDevice + QStringLiteral("\n\n") + failed;
    }
    return failed;
}

QString previewFailureReason(const QStringList &lines, uint32_t exitCode) {
    bool played = false;
    QStringList reason;
    for (const QString &line : lines) {
        if (isPlayingStatusLine(line)) {
            played = true;
            continue;
        }
        // The banner and the description of the input are indented or introduce it; they say nothing
        // about what went wrong.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(' ')) ||
            line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1String("ffplay version")) ||
            line.startsWith(QLatin1String("Input #")) || line.contains(QLatin1String(" aq=")))
            continue;
        reason << line.trimmed();
    }
    if (played && exitCode == 0)
        return {};
    constexpr int kReasonLines = 6;
    if (reason.size() > kReasonLines)
        reason = reason.mid(reason.size() - kReasonLines);
    if (reason.isEmpty())
        reason << QStringLiteral("ffplay ended with exit code %1.").arg(exitCode);
    return reason.join(QLatin1Char('\n'));
}

PreviewPlayer::PreviewPlayer(QObject *parent) : QObject(parent) {}

PreviewPlayer::~PreviewPlayer() {
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        release();
    }
}

bool PreviewPlayer::isPlaying() const {
    return m_process || (m_probe && m_probe->isBusy());
}

bool PreviewPlayer::play(const QString &input, const EncoderSettings &settings, const AppParams &params,
                         const PreviewProbe &probe, int startPercent) {
    stop();
    m_errorText.clear();
    if (input.isEmpty())
        return true;

    // This pass only resolves the tools; the range is computed against the probed file later.
    EncodingParams ep;
    VideoFileInfo info;
    getEncodingParams(ep, settings, info, params);
    if (ep.ffplay.isEmpty()) {
        m_errorText = QStringLiteral("ffplay: No such file or directory");
        return false;
    }
    m_request = Request{input, settings, params, startPercent};
    if (probe) {
        probe(input, ep.ffmpeg, info);
        return launch(info);
    }
    if (!m_probe) {
        m_probe = new LatestFileProbe(this);
        connect(m_probe, &LatestFileProbe::finished, this, &PreviewPlayer::onProbed);
    }
    m_probe->request(input, ep.ffmpeg, resolveMediaInfoLibrary(params.mediaInfoDll), params.runParams.probe);
    return true;
}

void PreviewPlayer::onProbed(const FileProbeResult &result) {
    // A file that could not be probed is still handed to the player, which says what it makes of it.
    if (!launch(result.info))
        Q_EMIT ended(m_errorText);
}

bool PreviewPlayer::launch(const VideoFileInfo &info) {
    EncodingParams ep;
    ep.inputFile = m_request.input;
    getEncodingParams(ep, m_request.settings, info, m_request.params);
    if (m_request.startPercent >= 0) {
        ep.startOffsetMs = int32_t(int64_t(info.seconds) * 1000 * qMin(m_request.startPercent, 100) / 100);
        ep.endOffsetMs = -1;
        ep.durationMs = -1;
        ep.paramsFFplay = getFFplayParamsStr(ep);
    }
    if (ep.ffplay.isEmpty()) {
        m_errorText = QStringLiteral("ffplay: No such file or directory");
        return false;
    }

    m_lines.clear();
    auto *proc = new ConsoleProcess(this);
    connect(proc, &ConsoleProcess::lineReady, this,
            [this](const ConsoleLine &line) { addConsoleLine(m_lines, line); });
    connect(proc, &ConsoleProcess::finished, this, &PreviewPlayer::onFinished);
    if (!proc->start(ep.ffplay, ep.ffplayArgs, consoleWorkingDir())) {
        m_errorText = proc->startError();
        delete proc;
        return false;
    }
    m_process = proc;
    return true;
}

void PreviewPlayer::stop() {
    if (m_probe && m_probe->isBusy()) {
        // Stopped before it began: nothing to report.
        m_probe->cancel();
        Q_EMIT ended(QString());
        return;
    }
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->write(QByteArrayLiteral("q"));
    m_process->kill();
    release();
    Q_EMIT ended(QString());
}

void PreviewPlayer::onFinished(uint32_t exitCode) {
    // It ended by itself: one that never played says why.
    release();
    Q_EMIT ended(previewFailureReason(m_lines, exitCode));
}

// The child is reaped once it has really ended; this object no longer waits for it.
void PreviewPlayer::release() {
    ConsoleProcess *proc = m_process;
    m_process = nullptr;
    if (proc)
        proc->deleteWhenEnded();
}
