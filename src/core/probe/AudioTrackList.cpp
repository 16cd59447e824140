#include "probe/AudioTrackList.h"

#include "lang/AppStrings.h"

#include <algorithm>

QString AudioTrackEntry(int number, const TAudioStreamInfo &stream) {
    const TMainModuleStrings &s = AppStrings.Main;
    const QString codec =
        stream.Codec.contains(QStringLiteral("(MP3)")) ? QStringLiteral("MP3") : stream.Codec;
    const QString language = stream.Language.isEmpty() ? s.AudioLanguageUndefined : stream.Language;
    QString entry = QString::number(number) + QStringLiteral(": ") + codec + QStringLiteral(" - ") +
                    QString::number(stream.Bitrate) + QStringLiteral(" kbit/s - ") + s.AudioChannels +
                    QLatin1Char(' ') + QString::number(stream.Channels) + QStringLiteral(" - ") +
                    s.AudioLanguage + QLatin1Char(' ') + language;
    const QString unknownBitrate = QStringLiteral(" - 0 kbit/s");
    const qsizetype pos = entry.indexOf(unknownBitrate);
    if (pos >= 0)
        entry.remove(pos, unknownBitrate.size());
    return entry;
}

QStringList AudioTrackEntries(const TVideoFileInfo &info) {
    QStringList entries;
    const int count = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
    for (int k = 1; k <= count; ++k)
        entries << AudioTrackEntry(k, info.AudioStreams[size_t(k - 1)]);
    return entries;
}
