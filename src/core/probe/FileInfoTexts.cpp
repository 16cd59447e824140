#include "probe/FileInfoTexts.h"

#include "config/ProgramTitle.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <algorithm>

namespace {

QString withSeparators(int64_t value) {
    return IntToStrSep(value, QLatin1Char(' '));
}

QString reportLine(const QString &label, const QString &value) {
    return label + QLatin1Char(' ') + value;
}

} // namespace

FileInfoGeneralTexts GeneralInfoTexts(const TVideoFileInfo &info) {
    FileInfoGeneralTexts t;
    t.fileSize = GetFileSizeStr(info.FileSize);
    t.duration = info.DurationStr;
    t.overallBitrate = withSeparators(info.OverallBitrate) + QStringLiteral(" kb/s");
    t.format = info.Format;
    if (!info.FormatInfo.isEmpty())
        t.format += QStringLiteral(" (") + info.FormatInfo + QLatin1Char(')');
    t.encodedApplication = info.EncodedApplication;
    t.numberOfDataStreams = QString::number(info.NumberOfDataStreams);
    t.numberOfAudioStreams = QString::number(info.NumberOfAudioStreams);
    return t;
}

bool HasAudioStreamTexts(const TVideoFileInfo &info, int streamNo) {
    return streamNo >= 1 && streamNo <= std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
}

FileInfoAudioTexts AudioStreamTexts(const TVideoFileInfo &info, int streamNo) {
    FileInfoAudioTexts t;
    if (!HasAudioStreamTexts(info, streamNo))
        return t;
    const TAudioStreamInfo &a = info.AudioStreams[size_t(streamNo - 1)];
    t.codec = a.Codec;
    t.profile = a.Profile;
    const QString bitrate = withSeparators(a.Bitrate);
    if (bitrate != QLatin1String("0"))
        t.bitrate = bitrate + QStringLiteral(" kb/s  ") + a.BitrateMode;
    t.channels = QString::number(a.Channels);
    const QString sampling = withSeparators(a.SamplingRate);
    if (sampling != QLatin1String("0"))
        t.samplingRate = sampling + QStringLiteral(" Hz");
    if (a.BitsPerSample != 0)
        t.bitsPerSample = QString::number(a.BitsPerSample);
    t.samples = QStringLiteral("~ ") + withSeparators(a.Frames);
    t.language = a.Language;
    if (!a.StreamSizeStr.isEmpty() && a.StreamSizeStr != QLatin1String("0"))
        t.streamSize = a.StreamSizeStr + QStringLiteral(" (") + QString::number(a.StreamSizeInPercent) +
                       QStringLiteral("%)");
    t.encodedLibrary = a.EncodedLibrary;
    t.streamIndex = QString::number(a.StreamIndex);
    if (a.DurationMs > 0)
        t.duration = MsToTimeStr(a.DurationMs);
    return t;
}

DataStreamRow SplitStreamLine(const QString &line) {
    const qsizetype first = line.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return {QString(), line};
    return {line.left(second).trimmed(), line.mid(second + 1).trimmed()};
}

QList<DataStreamRow> DataStreamRows(const TVideoFileInfo &info) {
    QList<DataStreamRow> rows;
    for (const TSTreamInfoStr &s : info.StreamsStr) {
        if (s.StreamExists)
            rows << SplitStreamLine(s.Str1);
    }
    return rows;
}

QStringList FileInfoReport(const QString &path, const FileInfoGeneralTexts &general,
                           const TVideoFileInfo &fresh, const QList<DataStreamRow> &grid) {
    const TFileInfoModuleStrings &s = AppStrings.FileInfo;
    const QString separator(71, QLatin1Char('-'));
    QStringList lines;
    lines << FormatMsg(s.Report_Info, ProgramTitle()) << QString();
    lines << reportLine(s.Report_File, path) << QString();
    lines << separator << s.Report_GeneralInfo << QString();
    lines << reportLine(s.lblFileSize, general.fileSize) << reportLine(s.lblDuration, general.duration)
          << reportLine(s.lblOverallBitrate, general.overallBitrate)
          << reportLine(s.lblFormat, general.format)
          << reportLine(s.lblEncodedApplication, general.encodedApplication)
          << reportLine(s.lblNumberOfDataStreams, general.numberOfDataStreams)
          << reportLine(s.lblNumberOfAudioStreams, general.numberOfAudioStreams);

    const int streams = std::min<int>(fresh.NumberOfAudioStreams, MaxAudioStreams);
    for (int k = 1; k <= streams; ++k) {
        const FileInfoAudioTexts a = AudioStreamTexts(fresh, k);
        lines << QString() << separator << reportLine(s.Report_AudioStream, QString::number(k));
        lines << reportLine(s.lblAudioCodec, a.codec) << reportLine(s.lblAudioProfile, a.profile)
              << reportLine(s.lblAudioBitrate, a.bitrate) << reportLine(s.lblChannels, a.channels)
              << reportLine(s.lblSamplingRate, a.samplingRate)
              << reportLine(s.lblBitsPerSample, a.bitsPerSample) << reportLine(s.lblAudioFrames, a.samples)
              << reportLine(s.lblAudioLanguage, a.language) << reportLine(s.lblAudioStreamSize, a.streamSize)
              << reportLine(s.lblAudioEncodedLibrary, a.encodedLibrary)
              << reportLine(s.lblAudioStreamIndex, a.streamIndex);
    }

    if (!grid.isEmpty()) {
        lines << QString() << separator << s.Report_DataStreams;
        for (qsizetype r = 0; r < grid.size(); ++r)
            lines << QStringLiteral("  ") + PadLeft(QString::number(r + 1), 2, QLatin1Char(' ')) +
                         QStringLiteral(": ") + grid[r].key + QStringLiteral(" - ") + grid[r].value;
    }
    return lines;
}
