#pragma once
// The Play command without its window: the file is probed, ffplay's arguments are built for it, and
// ffplay runs through the console runner until it ends. closePreview stops a running player.

#include "engine/EncoderSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct AppParams;
struct VideoFileInfo;

// Probes `fileName` with the FFmpeg program at `ffmpegExe` into `info`. Empty: getVideoFileInfo with
// the configured MediaInfo library.
using PreviewProbe =
    std::function<void(const QString &fileName, const QString &ffmpegExe, VideoFileInfo &info)>;

// Stops a running player first, then, unless `input` is empty, probes it, builds the encoding
// parameters for it (the range and the length need the probe) and plays it; the probe result and the
// parameters are this call's own. Returns when ffplay has ended, with its exit code (which nobody
// judges). ffplay's lines go to `lines` (when given) and the output monitor. Throws ConsoleProcessError when
// ffplay is missing or cannot be started. `startPercent` from 0 to 100 plays from that share of the file's
// playing time to its end instead of the chosen range; -1 plays the range. When `failure` is given, it
// receives ffplay's own reason when the player ended by itself without ever playing (no audio device, a file
// it cannot open), empty otherwise; ffplay says so only in its output, often with exit code 0.
uint32_t playPreview(const QString &input, const EncoderSettings &settings, const AppParams &params,
                     const PreviewProbe &probe, QStringList *lines, int startPercent = -1,
                     QString *failure = nullptr);

// ffplay's reason in its output, when `lines` show a player that never played: its last few lines
// without the banner, the stream description and status lines. Empty when it played.
QString previewFailureReason(const QStringList &lines, uint32_t exitCode);

// Sends the stop key to the running child and ends it, then ends any player of ours that a nested
// run has hidden from g_childProcessInfo. Used before a new preview, before a batch and at exit.
void closePreview();

// True while a playPreview call has its player running (nested calls included).
bool isPreviewPlaying();
