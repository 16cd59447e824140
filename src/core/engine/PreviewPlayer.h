#pragma once
// The Play command without its window: the file is probed (without blocking), ffplay's arguments are
// built for it, and ffplay runs as this object's own child while the program goes on. stop() ends a
// running player, or one still waiting for its probe.

#include "config/AppParams.h"
#include "engine/EncoderSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class ConsoleProcess;
class LatestFileProbe;
struct FileProbeResult;
struct VideoFileInfo;

// Probes `fileName` with the FFmpeg program at `ffmpegExe` into `info` on the spot (tests). Empty:
// the selection probe with the configured MediaInfo library, whose answer starts the player later.
using PreviewProbe =
    std::function<void(const QString &fileName, const QString &ffmpegExe, VideoFileInfo &info)>;

// ffplay's reason in its output, when `lines` show a player that never played: its last few lines
// without the banner, the stream description and status lines. Empty when it played.
QString previewFailureReason(const QStringList &lines, uint32_t exitCode);
// What the user reads when the preview of `fileName` failed for `reason` (ffplay's lines): when those
// show that no sound device could be opened, that comes first in plain words, ffplay's lines below.
QString previewFailureMessage(const QString &fileName, const QString &reason);

class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit PreviewPlayer(QObject *parent = nullptr);
    // A player still running is stopped.
    ~PreviewPlayer() override;

    // Stops a running player first, then, unless `input` is empty, probes it, builds the encoding
    // parameters for it (the range and the length need the probe) and starts ffplay on it. Returns
    // at once: false when ffplay is missing or cannot be started (errorText() then says why). A
    // player that cannot be started once the probe has answered is reported by ended() with that
    // reason.
    // `startPercent` from 0 to 100 plays from that share of the file's playing time to its end
    // instead of the chosen range; -1 plays the range.
    bool play(const QString &input, const EncoderSettings &settings, const AppParams &params,
              const PreviewProbe &probe = {}, int startPercent = -1);
    // Sends the stop key to the player and ends it (ffplay reads its keys from its window only, so
    // the key alone rarely stops it). Reports ended() with no failure. Used before a new preview,
    // before a batch and at exit.
    void stop();
    // A player runs, or waits for its probe.
    bool isPlaying() const;

    // "<program>: <system text>" of the last play() that could not start ffplay.
    QString errorText() const { return m_errorText; }
    // What the running or last player printed, progress rewrites replacing their line.
    const QStringList &lines() const { return m_lines; }

Q_SIGNALS:
    // The player has ended. `failure` is ffplay's own reason when it ended by itself without ever
    // playing (no audio device, a file it cannot open; ffplay says so only in its output, often with
    // exit code 0), empty when it played or was stopped.
    void ended(const QString &failure);

private:
    bool launch(const VideoFileInfo &info);
    void onProbed(const FileProbeResult &result);
    void onFinished(uint32_t exitCode);
    void release();

    ConsoleProcess *m_process = nullptr;
    LatestFileProbe *m_probe = nullptr;
    // What the player waiting for its probe is to play.
    struct Request {
        QString input;
        EncoderSettings settings;
        AppParams params;
        int startPercent = -1;
    } m_request;
    QStringList m_lines;
    QString m_errorText;
};
