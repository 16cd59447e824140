#include "engine/FFmpegArgs.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"
#include "probe/VideoFileInfo.h"
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// FFmpeg jumps by an input seek to this much before the wanted start, then decodes the rest exactly.
constexpr int SeekSplitMs = 40000;

constexpr int StandardMp3Bitrates[] = {40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// CBR takes a standard MP3 bitrate: the first one not below the source's.
int snapToMp3Bitrate(int kbps) {
    if (kbps <= 32)
        return 32;
    for (int standard : StandardMp3Bitrates) {
        if (kbps <= standard)
            return standard;
    }
    return 320;
}

// The audio stream the track box points at: item 0 (Auto) is the first one. Streams past the
// described slots are not looked at.
const AudioStreamInfo *chosenAudioStream(const EncoderSettings &settings, const VideoFileInfo &fileInfo) {
    const int k = std::max(settings.audioTrack - 1, 0);
    if (k >= MaxAudioStreams)
        return nullptr;
    return &fileInfo.audioStreams[static_cast<size_t>(k)];
}

// "0:N" for the chosen track item, or empty for Auto, an item past the file's streams or past the
// described slots.
QString mappedStream(const EncoderSettings &settings, const VideoFileInfo &fileInfo) {
    const int k = settings.audioTrack;
    if (k <= 0 || k > fileInfo.numberOfAudioStreams || k > MaxAudioStreams)
        return QString();
    return QStringLiteral("0:%1").arg(fileInfo.audioStreams[static_cast<size_t>(k - 1)].streamIndex);
}

// The number an editable box holds; a text that is no integer is counted and reported with `message`.
int boxNumber(const QString &text, const QString &message, int &errorCount, QStringList *errors) {
    if (isIntegerText(text))
        return strToIntDef(text, -1);
    ++errorCount;
    if (errors)
        *errors << formatMsg(message, text);
    return -1;
}

// One optional piece of the argument text: it brings its own leading blank, and its tokens.
void addPiece(QString &text, QStringList &args, const QStringList &tokens) {
    for (const QString &token : tokens) {
        text += QLatin1Char(' ') + token;
        args << token;
    }
}

QString fileNamePart(const QString &path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

int clampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QString getAudioCodecStr(const EncoderSettings &settings) {
    switch (settings.outputFormat) {
    case EncoderItems::OutputFormatWAV:
        return QString();
    case EncoderItems::OutputFormatOpus:
        return QStringLiteral("libopus");
    case EncoderItems::OutputFormatFLAC:
        return QStringLiteral("flac");
    case EncoderItems::OutputFormatAAC:
        return QStringLiteral("aac");
    case EncoderItems::OutputFormatVorbis:
        return QStringLiteral("libvorbis");
    default:
        return QStringLiteral("libmp3lame");
    }
}

QString getExt(const EncoderSettings &settings, bool includeDot) {
    QString ext;
    switch (settings.outputFormat) {
    case EncoderItems::OutputFormatWAV:
        ext = QStringLiteral("wav");
        break;
    case EncoderItems::OutputFormatOpus:
        ext = QStringLiteral("opus");
        break;
    case EncoderItems::OutputFormatFLAC:
        ext = QStringLiteral("flac");
        break;
    case EncoderItems::OutputFormatAAC:
        ext = QStringLiteral("m4a");
        break;
    case EncoderItems::OutputFormatVorbis:
        ext = QStringLiteral("ogg");
        break;
    default:
        ext = QStringLiteral("mp3");
    }
    return includeDot ? QLatin1Char('.') + ext : ext;
}

int opusSamplingRate(int hz) {
    static constexpr int rates[] = {48000, 24000, 16000, 12000, 8000};
    int best = rates[0];
    for (int rate : rates) {
        if (std::abs(int64_t(hz) - rate) < std::abs(int64_t(hz) - best))
            best = rate;
    }
    return best;
}

QString getMapParams(const EncoderSettings &settings, const VideoFileInfo &fileInfo) {
    const QString stream = mappedStream(settings, fileInfo);
    return stream.isEmpty() ? QString() : QStringLiteral("-map ") + stream;
}

namespace {

bool usesBitrate(const EncodingParams &ep) {
    return ep.mp3BitrateMode == bmCbr || ep.mp3BitrateMode == bmAbr;
}

// The bitrate mode, and for an MP3 by CBR or ABR the bitrate: the box's number, or with Auto the
// chosen stream's (128 when unknown), which CBR snaps to a standard MP3 bitrate.
void decodeBitrate(EncodingParams &ep, const EncoderSettings &settings, const VideoFileInfo &fileInfo,
                   bool isMp3, int &errorCount, QStringList *errors) {
    ep.mp3BitrateMode = settings.bitrateMode == 0 ? bmCbr : settings.bitrateMode == 1 ? bmAbr : bmPreset;
    ep.audioBitrate = -1;
    ep.lamePreset = -1;
    if (!isMp3 || !usesBitrate(ep))
        return;
    if (isAutoText(settings.audioBitrateText)) {
        const AudioStreamInfo *stream = chosenAudioStream(settings, fileInfo);
        const int source = stream ? stream->bitrate : 0;
        ep.audioBitrate = source < 1 ? 128 : source;
        if (ep.mp3BitrateMode == bmCbr)
            ep.audioBitrate = snapToMp3Bitrate(ep.audioBitrate);
    } else {
        ep.audioBitrate = boxNumber(settings.audioBitrateText, appStrings.Main.AudioBitrateMustBeInteger,
                                    errorCount, errors);
    }
}

// The sampling rate of the box; Auto (-1) keeps the source's. Opus takes only a few rates: another
// goes to the nearest of them, so FFmpeg is never asked for one the encoder refuses.
void decodeSampling(EncodingParams &ep, const EncoderSettings &settings, int &errorCount,
                    QStringList *errors) {
    ep.audioSampling = -1;
    if (!isAutoText(settings.audioSamplingText)) {
        ep.audioSampling = boxNumber(settings.audioSamplingText, appStrings.Main.AudioSamplingMustBeInteger,
                                     errorCount, errors);
        if (ep.audioSampling > 0 && settings.outputFormat == EncoderItems::OutputFormatOpus)
            ep.audioSampling = opusSamplingRate(ep.audioSampling);
    }
}

// The number that starts the channel item ("2 (stereo)"); an item without one, "Same as source"
// among them, leaves the layout alone.
void decodeChannels(EncodingParams &ep, const EncoderSettings &settings, bool autoStereo) {
    ep.audioChannels = -1;
    if (settings.audioChannelsIndex == EncoderItems::ChannelsSameAsSource)
        return;
    if (!isAutoText(settings.audioChannelsText)) {
        const QString number = settings.audioChannelsText.section(QLatin1Char(' '), 0, 0);
        if (isIntegerText(number))
            ep.audioChannels = strToIntDef(number, -1);
    } else if (autoStereo) {
        ep.audioChannels = 2; // Auto gives stereo MP3; WAV keeps the source layout
    }
}

// Auto channels give stereo in the lossy formats, as MP3 always did; the lossless ones keep the layout.
bool autoGivesStereo(int format) {
    return format == EncoderItems::OutputFormatMP3 || format == EncoderItems::OutputFormatOpus ||
           format == EncoderItems::OutputFormatAAC || format == EncoderItems::OutputFormatVorbis;
}

// The quality choice of the formats beyond MP3 and WAV. Their tags are written by us afterwards,
// so FFmpeg copies none of the source's.
void addOtherFormatOptions(QString &text, QStringList &args, const EncoderSettings &settings) {
    EncoderSettings s = settings;
    clampFormatValues(s);
    switch (settings.outputFormat) {
    case EncoderItems::OutputFormatOpus:
        addPiece(text, args,
                 {QStringLiteral("-b:a"), QStringLiteral("%1k").arg(s.opusBitrate), QStringLiteral("-vbr"),
                  QStringLiteral("on")});
        break;
    case EncoderItems::OutputFormatFLAC:
        addPiece(text, args, {QStringLiteral("-compression_level"), QString::number(s.flacCompressionLevel)});
        break;
    case EncoderItems::OutputFormatAAC:
        addPiece(text, args, {QStringLiteral("-b:a"), QStringLiteral("%1k").arg(s.aacBitrate)});
        break;
    case EncoderItems::OutputFormatVorbis:
        addPiece(text, args, {QStringLiteral("-q:a"), QString::number(s.vorbisQuality)});
        break;
    default:
        break;
    }
}

bool isOtherFormat(int format) {
    return format >= EncoderItems::OutputFormatOpus && format <= EncoderItems::OutputFormatVorbis;
}

// The codec, then bitrate or preset, sampling rate, channels and volume, each only when set.
void addEncoderOptions(QString &text, QStringList &args, const EncodingParams &ep,
                       const EncoderSettings &settings, bool isMp3) {
    if (ep.audioBitrate > 0 && usesBitrate(ep)) {
        addPiece(text, args, {QStringLiteral("-b:a"), QStringLiteral("%1k").arg(ep.audioBitrate)});
        if (ep.mp3BitrateMode == bmAbr)
            addPiece(text, args, {QStringLiteral("-abr"), QStringLiteral("1")});
    }
    if (isMp3 && ep.mp3BitrateMode == bmPreset) {
        if (settings.preset == 0)
            addPiece(text, args, {QStringLiteral("-b:a"), QStringLiteral("320k")});
        else
            addPiece(text, args, {QStringLiteral("-q:a"), QString::number(settings.preset - 1)});
    }
    addOtherFormatOptions(text, args, settings);
    if (ep.audioSampling > 0)
        addPiece(text, args, {QStringLiteral("-ar"), QString::number(ep.audioSampling)});
    if (ep.audioChannels > 0)
        addPiece(text, args, {QStringLiteral("-ac"), QString::number(ep.audioChannels)});
    if (ep.audioVolume != 100) {
        // FFmpeg's volume scale, on which 256 is unchanged.
        const int64_t scaled = roundHalfEven(double(ep.audioVolume) * 256 / 100);
        addPiece(text, args, {QStringLiteral("-vol"), QString::number(scaled)});
    }
    if (isOtherFormat(settings.outputFormat))
        addPiece(text, args, {QStringLiteral("-map_metadata"), QStringLiteral("-1")});
    if (!ep.audioCodec.isEmpty()) {
        text = QStringLiteral("-c:a ") + ep.audioCodec + text;
        args = QStringList{QStringLiteral("-c:a"), ep.audioCodec} + args;
    }
    text.remove(QLatin1Char('"'));
    for (QString &arg : args)
        arg.remove(QLatin1Char('"'));
}

// A chosen track adds its map; the text takes the blank even when the track is not in the file.
void addTrackMap(QString &text, QStringList &args, const EncoderSettings &settings,
                 const VideoFileInfo &fileInfo) {
    if (settings.audioTrack <= 0)
        return;
    text = text + QLatin1Char(' ') + getMapParams(settings, fileInfo);
    const QString stream = mappedStream(settings, fileInfo);
    if (!stream.isEmpty())
        args << QStringLiteral("-map") << stream;
}

} // namespace

QString getAudioParamsStr(EncodingParams &ep, const EncoderSettings &settings, const VideoFileInfo &fileInfo,
                          QStringList *errors) {
    int errorCount = 0;
    ep.audioCodec = getAudioCodecStr(settings);
    const bool isMp3 = settings.outputFormat == EncoderItems::OutputFormatMP3;
    decodeBitrate(ep, settings, fileInfo, isMp3, errorCount, errors);
    decodeSampling(ep, settings, errorCount, errors);
    decodeChannels(ep, settings, autoGivesStereo(settings.outputFormat));
    ep.audioVolume = settings.audioVolume;

    QString text;
    QStringList args;
    addEncoderOptions(text, args, ep, settings, isMp3);
    if (errorCount > 0) {
        ep.paramsAudioArgs.clear();
        return paramsErrorSentinel();
    }
    addTrackMap(text, args, settings, fileInfo);
    text = QStringLiteral("-vn -sn ") + text;
    args = QStringList{QStringLiteral("-vn"), QStringLiteral("-sn")} + args;
    ep.paramsAudioArgs = args;
    return text.trimmed();
}

QString getAdditionalParamsStr(EncodingParams &ep, const EncoderSettings &settings) {
    ep.durationMs = -1;
    ep.startOffsetMs = -1;
    if (settings.timeStart.enabled) {
        const int start = settings.timeStart.totalMs();
        if (start > 0)
            ep.startOffsetMs = start;
    }
    ep.endOffsetMs = -1;
    if (settings.timeEnd.enabled) {
        ep.endOffsetMs = settings.timeEnd.totalMs();
        if (ep.startOffsetMs > 0 && ep.endOffsetMs < ep.startOffsetMs)
            ep.endOffsetMs = 0;
        if (ep.endOffsetMs >= 0) {
            ep.durationMs = ep.endOffsetMs - ep.startOffsetMs;
            if (ep.startOffsetMs < 0)
                ep.durationMs -= 1; // cancels the subtraction of the -1 "no start"
        }
        if (ep.durationMs < 0)
            ep.durationMs = 0;
    }
    ep.paramsAdditionalArgs.clear();
    if (ep.durationMs < 0)
        return QString();
    const QString seconds = msToSecStr(ep.durationMs, 0);
    ep.paramsAdditionalArgs << QStringLiteral("-t") << seconds;
    return QStringLiteral("-t ") + seconds;
}

QString getFFplayParamsStr(EncodingParams &ep) {
    QString seek;
    QString limit;
    ep.ffplayArgs = QStringList{QStringLiteral("-i"), ffmpegPathArg(ep.inputFile)};
    if (ep.startOffsetMs > 0) {
        const QString seconds = msToSecStr(ep.startOffsetMs, 4);
        seek = QStringLiteral("-ss ") + seconds + QLatin1Char(' ');
        ep.ffplayArgs << QStringLiteral("-ss") << seconds;
    }
    if (ep.durationMs > 0) {
        const QString seconds = msToSecStr(ep.durationMs, 4);
        limit = QStringLiteral(" -t ") + seconds;
        ep.ffplayArgs << QStringLiteral("-t") << seconds;
    }
    const QString title =
        QStringLiteral("Sondrik - ") + fileNamePart(ep.inputFile) + QStringLiteral(" - Press Q to exit!");
    ep.ffplayArgs << QStringLiteral("-sn") << QStringLiteral("-window_title") << title;
    return QStringLiteral(" -i \"") + ep.inputFile + QStringLiteral("\" ") + seek + limit +
           QStringLiteral(" -sn -window_title \"") + title + QLatin1Char('"');
}

void getEncodingParams(EncodingParams &ep, const EncoderSettings &settings, const VideoFileInfo &fileInfo,
                       const AppParams &appParams, QStringList *errors) {
    ep.disableSubtitles = true;
    ep.ffmpeg = getFFmpegExe(appParams);
    ep.ffplay = getFFplayExe(appParams);

    QString inputSeek;
    QString outputSeek;
    QStringList inputSeekArgs;
    QStringList outputSeekArgs;
    ep.startOffsetQuickMs = -1;
    ep.startOffsetSlowMs = -1;

    ep.paramsAudio = getAudioParamsStr(ep, settings, fileInfo, errors);
    ep.paramsAdditional = getAdditionalParamsStr(ep, settings);

    if (ep.startOffsetMs > 0) {
        ep.startOffsetQuickMs = ep.startOffsetMs - SeekSplitMs;
        if (ep.startOffsetQuickMs > 0) {
            const QString quick = msToSecStr(ep.startOffsetQuickMs, 0);
            inputSeek = QStringLiteral("-ss ") + quick;
            inputSeekArgs << QStringLiteral("-ss") << quick;
            ep.startOffsetSlowMs = SeekSplitMs;
        } else {
            ep.startOffsetSlowMs = ep.startOffsetMs;
        }
        const QString slow = msToSecStr(ep.startOffsetSlowMs, 0);
        outputSeek = QStringLiteral("-ss ") + slow + QLatin1Char(' ');
        outputSeekArgs << QStringLiteral("-ss") << slow;
    }

    if (ep.startOffsetMs <= 0 && ep.endOffsetMs <= 0)
        ep.durationMs = clampToInt(int64_t(fileInfo.seconds) * 1000);

    ep.paramsFFplay = getFFplayParamsStr(ep);
    ep.paramsAll = ep.paramsAudio + QLatin1Char(' ') + ep.paramsAdditional;
    ep.paramsOnePass = QStringLiteral("-y ") + inputSeek + QStringLiteral(" -i \"") + ep.inputFile +
                       QStringLiteral("\" ") + outputSeek + ep.paramsAudio + QLatin1Char(' ') +
                       ep.paramsAdditional + QStringLiteral(" \"") + ep.outputFile + QLatin1Char('"');

    // The list that runs. With invalid settings there is nothing to run: the caller stops at the sentinel.
    ep.onePassArgs.clear();
    if (ep.paramsAudio != paramsErrorSentinel()) {
        ep.onePassArgs << QStringLiteral("-y") << inputSeekArgs << QStringLiteral("-i")
                       << ffmpegPathArg(ep.inputFile) << outputSeekArgs << ep.paramsAudioArgs
                       << ep.paramsAdditionalArgs << ffmpegPathArg(ep.outputFile);
    }
}

QString ffmpegPathArg(const QString &path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QStringLiteral("./") + path;
}
