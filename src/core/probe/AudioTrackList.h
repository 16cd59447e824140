#pragma once
// The entries of the main window's audio-track box: one line per audio stream of the selected file,
// after the automatic entry 0.

#include "probe/VideoFileInfo.h"

#include <QString>
#include <QStringList>

// Entry `number` (1-based) for one audio stream, e.g. "1: AAC - 128 kbit/s - Channels: 2 -
// Language: (undefined)". A stream without a known bitrate shows no bitrate part.
QString audioTrackEntry(int number, const AudioStreamInfo &stream);

// Entries 1.. for the described audio streams of a probe (never more than the record holds).
QStringList audioTrackEntries(const VideoFileInfo &info);
