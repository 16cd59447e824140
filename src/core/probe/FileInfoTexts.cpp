/*
 * Formats a probed VideoFileInfo as display texts for the file-information window and builds the
 * plain-text report from them. generalInfoTexts and audioStreamTexts give the label texts, and
 * dataStreamRows splits the stored stream lines into key and value pairs. fileInfoReport joins
 * these with captions from the string table. Stream numbers passed in are 1-based, and the audio
 * count is clamped to the stored slots because the parser can count more streams than it keeps.
 */
#include "probe/FileInfoTexts.h"

#include "config/ProgramTitle.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <algorithm>

namespace {

// Digit groups are separated by a blank rather than a locale mark.
QString withSeparators(int64_t value) {
    return intToStrSep(value, QLatin1Char(' '));
}

QString reportLine(const QString &label, const QString &value) {
    return label + QLatin1Char(' ') + value;
}

} // namespace

FileInfoGeneralTexts generalInfoTexts(const VideoFileInfo &info) {
    FileInfoGeneralTexts t;
    t.fileSize = getFileSizeStr(info.fileSize);
    t.duration = info.durationStr;
    // Always filled, so a zero rate shows as "0 kb/s".
    t.overallBitrate = withSeparators(info.overallBitrate) + QStringLiteral(" kb/s");
    t.format = info.format;
    if (!info.formatInfo.isEmpty())
        t.format += QStringLiteral(" (") + info.formatInfo + QLatin1Char(')');
    t.encodedApplication = info.encodedApplication;
    t.numberOfDataStreams = QString::number(info.numberOfDataStreams);
    t.numberOfAudioStreams = QString::number(info.numberOfAudioStreams);
    return t;
}

bool hasAudioStreamTexts(const VideoFileInfo &info, int streamNo) {
    // The count can exceed the stored slots, so it is clamped to MaxAudioStreams; 0 and negative
    // numbers are rejected.
    return streamNo >= 1 && streamNo <= std::min<int>(info.numberOfAudioStreams, MaxAudioStreams);
}

FileInfoAudioTexts audioStreamTexts(const VideoFileInfo &info, int streamNo) {
    FileInfoAudioTexts t;
    if (!hasAudioStreamTexts(info, streamNo))
        return t;
    const AudioStreamInfo &a = info.audioStreams[size_t(streamNo - 1)];
    t.codec = a.codec;
    t.profile = a.profile;
    const QString bitrate = withSeparators(a.bitrate);
    // A zero rate leaves the field empty; otherwise the bitrate mode follows after two blanks.
    if (bitrate != QLatin1String("0"))
        t.bitrate = bitrate + QStringLiteral(" kb/s  ") + a.bitrateMode;
    t.channels = QString::number(a.channels);
    const QString sampling = withSeparators(a.samplingRate);
    if (sampling != QLatin1String("0"))
        t.samplingRate = sampling + QStringLiteral(" Hz");
    if (a.bitsPerSample != 0)
        t.bitsPerSample = QString::number(a.bitsPerSample);
    // Always filled, even as "~ 0".
    t.samples = QStringLiteral("~ ") + withSeparators(a.frames);
    t.language = a.language;
    // A size of "0" or an empty size leaves the field empty, along with its percentage.
    if (!a.streamSizeStr.isEmpty() && a.streamSizeStr != QLatin1String("0"))
        t.streamSize = a.streamSizeStr + QStringLiteral(" (") + QString::number(a.streamSizeInPercent) +
                       QStringLiteral("%)");
    t.encodedLibrary = a.encodedLibrary;
    t.streamIndex = QString::number(a.streamIndex);
    if (a.durationMs > 0)
        t.duration = msToTimeStr(a.durationMs);
    return t;
}

DataStreamRow splitStreamLine(const QString &line) {
    // Example: "Stream #0:1(und): Audio: aac" has its first colon after "#0" and its second after
    // "(und)", which is where the key ends.
    const qsizetype first = line.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return {QString(), line};
    return {line.left(second).trimmed(), line.mid(second + 1).trimmed()};
}

QList<DataStreamRow> dataStreamRows(const VideoFileInfo &info) {
    QList<DataStreamRow> rows;
    for (const StreamInfoTexts &s : info.streamsStr) {
        if (s.streamExists)
            rows << splitStreamLine(s.str1);
    }
    return rows;
}

QStringList fileInfoReport(const QString &path, const FileInfoGeneralTexts &general,
                           const VideoFileInfo &fresh, const QList<DataStreamRow> &grid) {
    const FileInfoModuleStrings &s = appStrings.FileInfo;
    // The rule line between the report's sections.
    const QString separator(71, QLatin1Char('-'));
    QStringList lines;
    lines << formatMsg(s.Report_Info, programTitle()) << QString();
    lines << reportLine(s.Report_File, path) << QString();
    lines << separator << s.Report_GeneralInfo << QString();
    lines << reportLine(s.lblFileSize, general.fileSize) << reportLine(s.lblDuration, general.duration)
          << reportLine(s.lblOverallBitrate, general.overallBitrate)
          << reportLine(s.lblFormat, general.format)
          << reportLine(s.lblEncodedApplication, general.encodedApplication)
          << reportLine(s.lblNumberOfDataStreams, general.numberOfDataStreams)
          << reportLine(s.lblNumberOfAudioStreams, general.numberOfAudioStreams);

    // Clamped like hasAudioStreamTexts, so every k here gives filled texts.
    const int streams = std::min<int>(fresh.numberOfAudioStreams, MaxAudioStreams);
    for (int k = 1; k <= streams; ++k) {
        const FileInfoAudioTexts a = audioStreamTexts(fresh, k);
        lines << QString() << separator << reportLine(s.Report_AudioStream, QString::number(k));
        lines << reportLine(s.lblAudioCodec, a.codec) << reportLine(s.lblAudioProfile, a.profile)
              << reportLine(s.lblAudioBitrate, a.bitrate) << reportLine(s.lblChannels, a.channels)
              << reportLine(s.lblSamplingRate, a.samplingRate)
              << reportLine(s.lblBitsPerSample, a.bitsPerSample) << reportLine(s.lblAudioFrames, a.samples)
              << reportLine(s.lblAudioLanguage, a.language) << reportLine(s.lblAudioStreamSize, a.streamSize)
              << reportLine(s.lblAudioEncodedLibrary, a.encodedLibrary)
              << reportLine(s.lblAudioStreamIndex, a.streamIndex);
    }

    // The data-stream section is left out when the grid has no rows.
    if (!grid.isEmpty()) {
        lines << QString() << separator << s.Report_DataStreams;
        // Rows are numbered from 1 and padded to two places, so the first row starts "   1: ".
        for (qsizetype r = 0; r < grid.size(); ++r)
            lines << QStringLiteral("  ") + padLeft(QString::number(r + 1), 2, QLatin1Char(' ')) +
                         QStringLiteral(": ") + grid[r].key + QStringLiteral(" - ") + grid[r].value;
    }
    return lines;
}
