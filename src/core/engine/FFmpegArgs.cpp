#include "engine/FFmpegArgs.h"

#include "config/AppParams.h"
#include "lang/AppStrings.h"
#include "probe/VideoFileInfo.h"
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <QDir>

#include <algorithm>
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
const TAudioStreamInfo *chosenAudioStream(const EncoderSettings &settings, const TVideoFileInfo &fileInfo) {
    const int k = std::max(settings.audioTrack - 1, 0);
    if (k >= MaxAudioStreams)
        return nullptr;
    return &fileInfo.AudioStreams[static_cast<size_t>(k)];
}

// "0:N" for the chosen track item, or empty for Auto, an item past the file's streams or past the
// described slots.
QString mappedStream(const EncoderSettings &settings, const TVideoFileInfo &fileInfo) {
    const int k = settings.audioTrack;
    if (k <= 0 || k > fileInfo.NumberOfAudioStreams || k > MaxAudioStreams)
        return QString();
    return QStringLiteral("0:%1").arg(fileInfo.AudioStreams[static_cast<size_t>(k - 1)].StreamIndex);
}

// The number an editable box holds; a text that is no integer is counted and reported with `message`.
int boxNumber(const QString &text, const QString &message, int &errorCount, QStringList *errors) {
    if (IsIntegerText(text))
        return StrToIntDef(text, -1);
    ++errorCount;
    if (errors)
        *errors << FormatMsg(message, text);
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

QString GetAudioCodecStr(const EncoderSettings &settings) {
    return settings.outputFormat == EncoderItems::OutputFormatWAV ? QString() : QStringLiteral("libmp3lame");
}

QString GetExt(const EncoderSettings &settings, bool bIncludeDot) {
    const QString ext = settings.outputFormat == EncoderItems::OutputFormatWAV ? QStringLiteral("wav")
                                                                               : QStringLiteral("mp3");
    return bIncludeDot ? QLatin1Char('.') + ext : ext;
}

QString GetMapParams(const EncoderSettings &settings, const TVideoFileInfo &fileInfo) {
    const QString stream = mappedStream(settings, fileInfo);
    return stream.isEmpty() ? QString() : QStringLiteral("-map ") + stream;
}

namespace {

bool usesBitrate(const TEncodingParams &ep) {
    return ep.MP3BitrateMode == bmCbr || ep.MP3BitrateMode == bmAbr;
}

// The bitrate mode, and for an MP3 by CBR or ABR the bitrate: the box's number, or with Auto the
// chosen stream's (128 when unknown), which CBR snaps to a standard MP3 bitrate.
void decodeBitrate(TEncodingParams &ep, const EncoderSettings &settings, const TVideoFileInfo &fileInfo,
                   bool isMp3, int &errorCount, QStringList *errors) {
    ep.MP3BitrateMode = settings.bitrateMode == 0 ? bmCbr : settings.bitrateMode == 1 ? bmAbr : bmPreset;
    ep.AudioBitrate = -1;
    ep.LamePreset = -1;
    if (!isMp3 || !usesBitrate(ep))
        return;
    if (IsAutoText(settings.audioBitrateText)) {
        const TAudioStreamInfo *stream = chosenAudioStream(settings, fileInfo);
        const int source = stream ? stream->Bitrate : 0;
        ep.AudioBitrate = source < 1 ? 128 : source;
        if (ep.MP3BitrateMode == bmCbr)
            ep.AudioBitrate = snapToMp3Bitrate(ep.AudioBitrate);
    } else {
        ep.AudioBitrate = boxNumber(settings.audioBitrateText, AppStrings.Main.AudioBitrateMustBeInteger,
                                    errorCount, errors);
    }
}

// The sampling rate of the box; Auto (-1) keeps the source's.
void decodeSampling(TEncodingParams &ep, const EncoderSettings &settings, int &errorCount,
                    QStringList *errors) {
    ep.AudioSampling = -1;
    if (!IsAutoText(settings.audioSamplingText)) {
        ep.AudioSampling = boxNumber(settings.audioSamplingText, AppStrings.Main.AudioSamplingMustBeInteger,
                                     errorCount, errors);
    }
}

// The number that starts the channel item ("2 (stereo)"); an item without one leaves the layout alone.
void decodeChannels(TEncodingParams &ep, const EncoderSettings &settings, bool isMp3) {
    ep.AudioChannels = -1;
    if (!IsAutoText(settings.audioChannelsText)) {
        const QString number = settings.audioChannelsText.section(QLatin1Char(' '), 0, 0);
        if (IsIntegerText(number))
            ep.AudioChannels = StrToIntDef(number, -1);
    } else if (isMp3) {
        ep.AudioChannels = 2; // Auto gives stereo MP3; WAV keeps the source layout
    }
}

// The codec, then bitrate or preset, sampling rate, channels and volume, each only when set.
void addEncoderOptions(QString &text, QStringList &args, const TEncodingParams &ep,
                       const EncoderSettings &settings, bool isMp3) {
    if (ep.AudioBitrate > 0 && usesBitrate(ep)) {
        addPiece(text, args, {QStringLiteral("-b:a"), QStringLiteral("%1k").arg(ep.AudioBitrate)});
        if (ep.MP3BitrateMode == bmAbr)
            addPiece(text, args, {QStringLiteral("-abr"), QStringLiteral("1")});
    }
    if (isMp3 && ep.MP3BitrateMode == bmPreset) {
        if (settings.preset == 0)
            addPiece(text, args, {QStringLiteral("-b:a"), QStringLiteral("320k")});
        else
            addPiece(text, args, {QStringLiteral("-q:a"), QString::number(settings.preset - 1)});
    }
    if (ep.AudioSampling > 0)
        addPiece(text, args, {QStringLiteral("-ar"), QString::number(ep.AudioSampling)});
    if (ep.AudioChannels > 0)
        addPiece(text, args, {QStringLiteral("-ac"), QString::number(ep.AudioChannels)});
    if (ep.AudioVolume != 100) {
        // FFmpeg's volume scale, on which 256 is unchanged.
        const int64_t scaled = RoundHalfEven(double(ep.AudioVolume) * 256 / 100);
        addPiece(text, args, {QStringLiteral("-vol"), QString::number(scaled)});
    }
    if (!ep.AudioCodec.isEmpty()) {
        text = QStringLiteral("-c:a ") + ep.AudioCodec + text;
        args = QStringList{QStringLiteral("-c:a"), ep.AudioCodec} + args;
    }
    text.remove(QLatin1Char('"'));
    for (QString &arg : args)
        arg.remove(QLatin1Char('"'));
}

// A chosen track adds its map; the text takes the blank even when the track is not in the file.
void addTrackMap(QString &text, QStringList &args, const EncoderSettings &settings,
                 const TVideoFileInfo &fileInfo) {
    if (settings.audioTrack <= 0)
        return;
    text = text + QLatin1Char(' ') + GetMapParams(settings, fileInfo);
    const QString stream = mappedStream(settings, fileInfo);
    if (!stream.isEmpty())
        args << QStringLiteral("-map") << stream;
}

} // namespace

QString GetAudioParamsStr(TEncodingParams &ep, const EncoderSettings &settings,
                          const TVideoFileInfo &fileInfo, QStringList *errors) {
    int errorCount = 0;
    ep.AudioCodec = GetAudioCodecStr(settings);
    const bool isMp3 = settings.outputFormat == EncoderItems::OutputFormatMP3;
    decodeBitrate(ep, settings, fileInfo, isMp3, errorCount, errors);
    decodeSampling(ep, settings, errorCount, errors);
    decodeChannels(ep, settings, isMp3);
    ep.AudioVolume = settings.audioVolume;

    QString text;
    QStringList args;
    addEncoderOptions(text, args, ep, settings, isMp3);
    if (errorCount > 0) {
        ep.ParamsAudioArgs.clear();
        return ParamsErrorSentinel();
    }
    addTrackMap(text, args, settings, fileInfo);
    text = QStringLiteral("-vn -sn ") + text;
    args = QStringList{QStringLiteral("-vn"), QStringLiteral("-sn")} + args;
    ep.ParamsAudioArgs = args;
    return text.trimmed();
}

QString GetAdditionalParamsStr(TEncodingParams &ep, const EncoderSettings &settings) {
    ep.DurationMs = -1;
    ep.StartOffsetMs = -1;
    if (settings.timeStart.enabled) {
        const int start = settings.timeStart.totalMs();
        if (start > 0)
            ep.StartOffsetMs = start;
    }
    ep.EndOffsetMs = -1;
    if (settings.timeEnd.enabled) {
        ep.EndOffsetMs = settings.timeEnd.totalMs();
        if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < ep.StartOffsetMs)
            ep.EndOffsetMs = 0;
        if (ep.EndOffsetMs >= 0) {
            ep.DurationMs = ep.EndOffsetMs - ep.StartOffsetMs;
            if (ep.StartOffsetMs < 0)
                ep.DurationMs -= 1; // cancels the subtraction of the -1 "no start"
        }
        if (ep.DurationMs < 0)
            ep.DurationMs = 0;
    }
    ep.ParamsAdditionalArgs.clear();
    if (ep.DurationMs < 0)
        return QString();
    const QString seconds = MsToSecStr(ep.DurationMs, 0);
    ep.ParamsAdditionalArgs << QStringLiteral("-t") << seconds;
    return QStringLiteral("-t ") + seconds;
}

QString GetFFplayParamsStr(TEncodingParams &ep) {
    QString seek;
    QString limit;
    ep.FFplayArgs = QStringList{QStringLiteral("-i"), FFmpegPathArg(ep.fIn)};
    if (ep.StartOffsetMs > 0) {
        const QString seconds = MsToSecStr(ep.StartOffsetMs, 4);
        seek = QStringLiteral("-ss ") + seconds + QLatin1Char(' ');
        ep.FFplayArgs << QStringLiteral("-ss") << seconds;
    }
    if (ep.DurationMs > 0) {
        const QString seconds = MsToSecStr(ep.DurationMs, 4);
        limit = QStringLiteral(" -t ") + seconds;
        ep.FFplayArgs << QStringLiteral("-t") << seconds;
    }
    const QString title =
        QStringLiteral("Sondrik - ") + fileNamePart(ep.fIn) + QStringLiteral(" - Press Q to exit!");
    ep.FFplayArgs << QStringLiteral("-sn") << QStringLiteral("-window_title") << title;
    return QStringLiteral(" -i \"") + ep.fIn + QStringLiteral("\" ") + seek + limit +
           QStringLiteral(" -sn -window_title \"") + title + QLatin1Char('"');
}

void GetEncodingParams(TEncodingParams &ep, const EncoderSettings &settings, const TVideoFileInfo &fileInfo,
                       const TAppParams &appParams, QStringList *errors) {
    ep.DisableSubtitles = true;
    ep.ffmpeg = GetFFmpegExe(appParams);
    ep.ffplay = GetFFplayExe(appParams);

    QString inputSeek;
    QString outputSeek;
    QStringList inputSeekArgs;
    QStringList outputSeekArgs;
    ep.StartOffsetQuickMs = -1;
    ep.StartOffsetSlowMs = -1;

    ep.ParamsAudio = GetAudioParamsStr(ep, settings, fileInfo, errors);
    ep.ParamsAdditional = GetAdditionalParamsStr(ep, settings);

    if (ep.StartOffsetMs > 0) {
        ep.StartOffsetQuickMs = ep.StartOffsetMs - SeekSplitMs;
        if (ep.StartOffsetQuickMs > 0) {
            const QString quick = MsToSecStr(ep.StartOffsetQuickMs, 0);
            inputSeek = QStringLiteral("-ss ") + quick;
            inputSeekArgs << QStringLiteral("-ss") << quick;
            ep.StartOffsetSlowMs = SeekSplitMs;
        } else {
            ep.StartOffsetSlowMs = ep.StartOffsetMs;
        }
        const QString slow = MsToSecStr(ep.StartOffsetSlowMs, 0);
        outputSeek = QStringLiteral("-ss ") + slow + QLatin1Char(' ');
        outputSeekArgs << QStringLiteral("-ss") << slow;
    }

    if (ep.StartOffsetMs <= 0 && ep.EndOffsetMs <= 0)
        ep.DurationMs = clampToInt(int64_t(fileInfo.Seconds) * 1000);

    ep.ParamsFFplay = GetFFplayParamsStr(ep);
    ep.ParamsALL = ep.ParamsAudio + QLatin1Char(' ') + ep.ParamsAdditional;
    ep.Params_OnePass = QStringLiteral("-y ") + inputSeek + QStringLiteral(" -i \"") + ep.fIn +
                        QStringLiteral("\" ") + outputSeek + ep.ParamsAudio + QLatin1Char(' ') +
                        ep.ParamsAdditional + QStringLiteral(" \"") + ep.fOut + QLatin1Char('"');

    // The list that runs. With invalid settings there is nothing to run: the caller stops at the sentinel.
    ep.OnePassArgs.clear();
    if (ep.ParamsAudio != ParamsErrorSentinel()) {
        ep.OnePassArgs << QStringLiteral("-y") << inputSeekArgs << QStringLiteral("-i")
                       << FFmpegPathArg(ep.fIn) << outputSeekArgs << ep.ParamsAudioArgs
                       << ep.ParamsAdditionalArgs << FFmpegPathArg(ep.fOut);
    }
}

QString FFmpegPathArg(const QString &path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QStringLiteral("./") + path;
}
