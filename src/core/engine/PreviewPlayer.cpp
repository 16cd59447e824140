#include "engine/PreviewPlayer.h"

#include "config/AppParams.h"
#include "engine/FFmpegArgs.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileInfo.h"
#include "probe/VideoFileProbe.h"
#include "process/ConsoleProcess.h"
#include "process/RunConsoleProcess.h"
#include "process/TerminateApp.h"

#include <cmath>

namespace {

// The programs of the players now running, one entry per playPreview call on the stack.
QStringList &playersRunning() {
    static QStringList players;
    return players;
}

class PlayingGuard {
public:
    explicit PlayingGuard(const QString &player) { playersRunning().append(player); }
    ~PlayingGuard() { playersRunning().removeLast(); }
    PlayingGuard(const PlayingGuard &) = delete;
    PlayingGuard &operator=(const PlayingGuard &) = delete;
};

// Counts closePreview calls, so a player can tell that it was stopped rather than gave up.
int &stopRequests() {
    static int count = 0;
    return count;
}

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

uint32_t playPreview(const QString &input, const EncoderSettings &settings, const AppParams &params,
                     const PreviewProbe &probe, QStringList *lines, int startPercent, QString *failure) {
    closePreview();
    if (failure)
        failure->clear();
    if (input.isEmpty())
        return 0;

    // First pass only resolves the tools; the second one computes the range against the probed file.
    EncodingParams ep;
    VideoFileInfo info;
    getEncodingParams(ep, settings, info, params);
    if (probe)
        probe(input, ep.ffmpeg, info);
    else
        getVideoFileInfo(input, ep.ffmpeg, info, resolveMediaInfoLibrary(params.mediaInfoDll));
    ep.inputFile = input;
    getEncodingParams(ep, settings, info, params);
    if (startPercent >= 0) {
        ep.startOffsetMs = int32_t(int64_t(info.seconds) * 1000 * qMin(startPercent, 100) / 100);
        ep.endOffsetMs = -1;
        ep.durationMs = -1;
        ep.paramsFFplay = getFFplayParamsStr(ep);
    }

    const QString ffplay = ep.ffplay;
    const QStringList args = ep.ffplayArgs;
    if (ffplay.isEmpty())
        throw ConsoleProcessError(QStringLiteral("ffplay"), QStringLiteral("No such file or directory"));
    PlayingGuard playing(ffplay);
    const int stopsBefore = stopRequests();
    QStringList own;
    QStringList *output = lines ? lines : &own;
    const qsizetype firstLine = output->size();
    const uint32_t exitCode = runConsoleProcess(ffplay, args, output);
    // A player we stopped has nothing to report; one that ended by itself may have failed.
    if (failure && stopRequests() == stopsBefore)
        *failure = previewFailureReason(output->mid(firstLine), exitCode);
    return exitCode;
}

void closePreview() {
    ++stopRequests();
    writeToConsoleProcess(QStringLiteral("q"));
    // ffplay reads its keys from its window only, so the key alone rarely stops it here.
    if (g_childProcessInfo.process)
        g_childProcessInfo.process->kill();
    // A probe run while the player played has cleared g_childProcessInfo; the player is still our child.
    QStringList players = playersRunning();
    players.removeDuplicates();
    for (const QString &player : players)
        terminateApp(player);
}

bool isPreviewPlaying() {
    return !playersRunning().isEmpty();
}
