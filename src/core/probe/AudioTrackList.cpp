/*
 * Builds the audio-track entries from a probe's stream records, with the labels in the current
 * language.
 */
#include "probe/AudioTrackList.h"

#include "lang/AppStrings.h"

#include <algorithm>

QString audioTrackEntry(int number, const AudioStreamInfo &stream) {
    const MainModuleStrings &s = appStrings.Main;
    // Any codec description containing "(MP3)" is shown as just MP3.
    const QString codec =
        stream.codec.contains(QStringLiteral("(MP3)")) ? QStringLiteral("MP3") : stream.codec;
    const QString language = stream.language.isEmpty() ? s.AudioLanguageUndefined : stream.language;
    QString entry = QString::number(number) + QStringLiteral(": ") + codec + QStringLiteral(" - ") +
                    QString::number(stream.bitrate) + QStringLiteral(" kbit/s - ") + s.AudioChannels +
                    QLatin1Char(' ') + QString::number(stream.channels) + QStringLiteral(" - ") +
                    s.AudioLanguage + QLatin1Char(' ') + language;
    const QString unknownBitrate = QStringLiteral(" - 0 kbit/s");
    const qsizetype pos = entry.indexOf(unknownBitrate);
    // A bitrate of 0 means unknown, and its part is cut out, so "1: AAC - 0 kbit/s - Channels: 2 -
    // ..." becomes "1: AAC - Channels: 2 - ...".
    if (pos >= 0)
        entry.remove(pos, unknownBitrate.size());
    return entry;
}

QStringList audioTrackEntries(const VideoFileInfo &info) {
    QStringList entries;
    // The count is capped at MaxAudioStreams because audioStreams holds no more. Entries are
    // numbered from 1, while the array index starts at 0.
    const int count = std::min<int>(info.numberOfAudioStreams, MaxAudioStreams);
    for (int k = 1; k <= count; ++k)
        entries << audioTrackEntry(k, info.audioStreams[size_t(k - 1)]);
    return entries;
}
