#include "engine/PreviewPlayer.h"

#include "config/AppParams.h"
#include "process/ConsoleProcess.h"
#include "engine/FFmpegArgs.h"
#include "process/RunConsoleProcess.h"
#include "process/TerminateApp.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileInfo.h"
#include "probe/VideoFileProbe.h"

namespace {

// The programs of the players now running, one entry per PlayPreview call on the stack.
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

} // namespace

uint32_t PlayPreview(const QString &input, const EncoderSettings &settings, const TAppParams &params,
                     const PreviewProbe &probe, QStringList *lines, int startPercent) {
    ClosePreview();
    if (input.isEmpty())
        return 0;

    // First pass only resolves the tools; the second one computes the range against the probed file.
    GetEncodingParams(CurrentEncodingParams, settings, CurrentFileInfo, params);
    TVideoFileInfo info;
    if (probe)
        probe(input, CurrentEncodingParams.ffmpeg, info);
    else
        GetVideoFileInfo(input, CurrentEncodingParams.ffmpeg, info,
                         ResolveMediaInfoLibrary(params.MediaInfoDll));
    CurrentFileInfo = info;
    CurrentEncodingParams.fIn = input;
    GetEncodingParams(CurrentEncodingParams, settings, CurrentFileInfo, params);
    if (startPercent >= 0) {
        TEncodingParams &ep = CurrentEncodingParams;
        ep.StartOffsetMs = int32_t(int64_t(CurrentFileInfo.Seconds) * 1000 * qMin(startPercent, 100) / 100);
        ep.EndOffsetMs = -1;
        ep.DurationMs = -1;
        ep.ParamsFFplay = GetFFplayParamsStr(ep);
    }

    // Copies: commands run while the player plays (a batch, another preview) refill the shared record.
    const QString ffplay = CurrentEncodingParams.ffplay;
    const QStringList args = CurrentEncodingParams.FFplayArgs;
    if (ffplay.isEmpty())
        throw ConsoleProcessError(QStringLiteral("ffplay"), QStringLiteral("No such file or directory"));
    PlayingGuard playing(ffplay);
    return RunConsoleProcess(ffplay, args, lines);
}

void ClosePreview() {
    WriteToConsoleProcess(QStringLiteral("q"));
    // ffplay reads its keys from its window only, so the key alone rarely stops it here.
    if (ChildProcessInfo.process)
        ChildProcessInfo.process->kill();
    // A probe run while the player played has cleared ChildProcessInfo; the player is still our child.
    QStringList players = playersRunning();
    players.removeDuplicates();
    for (const QString &player : players)
        TerminateApp(player);
}

bool IsPreviewPlaying() {
    return !playersRunning().isEmpty();
}
