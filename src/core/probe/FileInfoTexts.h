#pragma once
// What the file-information window shows of a probe record, as texts, and the report it saves.
// Kept apart from the window so the same formatting serves the labels and the report.

#include "probe/VideoFileInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

struct FileInfoGeneralTexts {
    QString fileSize;
    QString duration;
    QString overallBitrate;
    QString format;
    QString encodedApplication;
    QString numberOfDataStreams;
    QString numberOfAudioStreams;
};

struct FileInfoAudioTexts {
    QString codec;
    QString profile;
    QString bitrate;
    QString channels;
    QString samplingRate;
    QString bitsPerSample;
    QString samples;
    QString language;
    QString streamSize;
    QString encodedLibrary;
    QString streamIndex;
    QString duration; // shown nowhere, kept for a window that may show it
};

// One row of the data-stream grid.
struct DataStreamRow {
    QString key;
    QString value;
    bool operator==(const DataStreamRow &) const = default;
};

FileInfoGeneralTexts generalInfoTexts(const VideoFileInfo &info);

// True when `streamNo` (1-based) names a described audio stream of `info`.
bool hasAudioStreamTexts(const VideoFileInfo &info, int streamNo);
// The texts of audio stream `streamNo` (1-based); all empty when there is no such described stream.
FileInfoAudioTexts audioStreamTexts(const VideoFileInfo &info, int streamNo);

// "Stream #0:1(und): Audio: aac ..." gives the key "Stream #0:1(und)" and the value "Audio: aac ...";
// a line without a second ":" gives an empty key and the whole line.
DataStreamRow splitStreamLine(const QString &line);
QList<DataStreamRow> dataStreamRows(const VideoFileInfo &info);

// The report: `general` as the window shows it, every audio stream of `fresh` (a new probe of the
// file), and the grid rows as the window shows them. Captions from the string table.
QStringList fileInfoReport(const QString &path, const FileInfoGeneralTexts &general,
                           const VideoFileInfo &fresh, const QList<DataStreamRow> &grid);
