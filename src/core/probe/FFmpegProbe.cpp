/*
 * Turns the text FFmpeg prints about an input ("Duration: ..." and "Stream #..." lines) into the
 * fields of a VideoFileInfo record. parseFFmpegProbeLines makes two passes: the first reads every
 * duration line and copies the stream lines into the record's fixed slots, and the second parses
 * those stored lines. This order matters because a video stream's frame count uses the playing
 * seconds found in the duration line. The helpers split a stream line into comma-separated items
 * and read each item by its position.
 */
#include "probe/FFmpegProbe.h"

#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <QFileInfo>

#include <limits>

namespace {

const QString kDuration = QStringLiteral("Duration:");
const QString kStart = QStringLiteral("start:");
const QString kBitrate = QStringLiteral("bitrate:");
const QString kKbs = QStringLiteral("kb/s");
const QString kVideo = QStringLiteral("Video:");
const QString kAudio = QStringLiteral("Audio:");

// If the text contains `mark`, the trimmed part before its first occurrence; else the text as is.
QString cutBefore(const QString &text, const QString &mark) {
    const qsizetype pos = text.indexOf(mark);
    return pos < 0 ? text : trimText(text.left(pos));
}

// The text after the first `mark`, untrimmed; empty when `mark` does not occur.
QString afterFirst(const QString &text, const QString &mark) {
    const qsizetype pos = text.indexOf(mark);
    return pos < 0 ? QString() : text.mid(pos + mark.size());
}

// Either decimal separator is accepted.
QString normalised(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

// On failure `*value` is left as it was, so callers keep their default.
bool toNumber(const QString &text, double *value) {
    const QString t = normalised(text);
    if (!isFloatText(t))
        return false;
    *value = textToFloatDef(t, 0.0);
    return true;
}

// Rounded to even, kept inside the field's range (a playing time is never negative).
uint32_t roundToUInt32(double value) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 0.5 gives 0; values at or above the top of
    // the range give UINT32_MAX.
    constexpr double top = std::numeric_limits<uint32_t>::max();
    if (!(value > 0.0)) // also NaN
        return 0;
    if (value >= top)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(roundHalfEven(value));
}

// Items of a stream line: split at the commas outside parentheses, so that FFmpeg's
// "yuv420p(tv, bt709, progressive)" stays one item and later items keep their positions.
// Pieces are trimmed like splitText's; an empty last piece is dropped.
QStringList streamItems(const QString &line) {
    // Example: "Video: h264 (High), yuv420p(tv, bt709), 1280x720" gives three items, not five.
    QStringList items;
    int depth = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            items.append(trimText(line.mid(from, i - from)));
            from = i + 1;
        }
    }
    const QString last = trimText(line.mid(from));
    if (!last.isEmpty())
        items.append(last);
    return items;
}

// The text after `kind` ("Video:", "Audio:") and the one character after it.
QString codecText(const QString &item, const QString &kind) {
    const qsizetype pos = item.indexOf(kind);
    if (pos < 0)
        return item;
    // The + 1 skips the blank after the colon, so "Audio: mp3" gives "mp3"; an item without `kind`
    // is returned whole.
    return trimText(item.mid(pos + kind.size() + 1));
}

// Example: " Duration: 00:01:30.50, start: 0.500000, bitrate: 1200 kb/s" gives durationStr
// "00:01:30.50" and duration 90.5 s times 1000. The start 0.5 rounds to 0, seconds becomes 90.5 -
// 0.5 = 90, and the video bitrate becomes 1200 - 60 = 1140.
void parseDurationLine(const QString &line, VideoFileInfo &info) {
    const QString afterDuration = afterFirst(line, kDuration);
    const qsizetype comma = afterDuration.indexOf(QLatin1Char(','));
    // Without a comma after the time, nothing on the line is read.
    if (comma < 0)
        return;
    info.durationStr = trimText(afterDuration.left(comma));
    double d = parseTimeText(info.durationStr);
    info.duration = d * 1000.0;
    info.seconds = roundToUInt32(d);

    // When there is no "start:", `rest` still holds the bitrate part, so the bitrate is read
    // either way.
    QString rest = afterDuration.mid(comma + 1);
    if (rest.contains(kStart)) {
        rest = trimText(afterFirst(rest, kStart));
        const qsizetype startComma = rest.indexOf(QLatin1Char(','));
        if (startComma >= 0) {
            double s = 0.0;
            if (toNumber(rest.left(startComma), &s)) {
                // A negative start would wrap in the unsigned field; it counts as 0 there.
                info.start = roundToUInt32(s);
                d -= s;
            }
            if (d < 0)
                d = 0;
            // Seconds are the duration minus the start, never below 0; without a start comma, the
            // value from the whole duration stands.
            info.seconds = roundToUInt32(d);
        }
    }

    if (!rest.contains(kBitrate))
        return;
    const QString bitrateText = cutBefore(afterFirst(rest, kBitrate), kKbs);
    if (!isIntegerText(bitrateText))
        return;
    int n = strToIntDef(bitrateText, 0);
    // The container rate includes the audio; a rough video estimate until a stream line says more.
    if (n > 100)
        n -= 60;
    if (n < 0)
        n = 0;
    info.videoStreams[0].bitrate = n;
}

// FFmpeg's stream number: the digits after the first ":" following the "#".
bool streamNumber(const QString &line, int *number) {
    // Example: "Stream #0:1(und): Audio: ..." gives 1, the digits between the ":" and "(".
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return false;
    const qsizetype colon = line.indexOf(QLatin1Char(':'), hash + 1);
    if (colon < 0)
        return false;
    qsizetype end = colon + 1;
    while (end < line.size() && line.at(end) >= QLatin1Char('0') && line.at(end) <= QLatin1Char('9'))
        ++end;
    const QString digits = line.mid(colon + 1, end - colon - 1);
    if (!isIntegerText(digits))
        return false;
    *number = strToIntDef(digits, 0);
    return true;
}

void setFrameRate(const QString &item, VideoStreamInfo &v) {
    double fps = 0.0;
    // Keeps only the number before "fps" or "tbr", so "23.98 fps" gives 23.98 and "25 tbr" gives
    // 25.
    if (toNumber(cutBefore(cutBefore(item, QStringLiteral("fps")), QStringLiteral("tbr")), &fps))
        v.fps = fps;
}

// Items are read by position: 0 is the codec, 1 the pixel format, 2 the size, 3 the bitrate (or a
// rate when there is no bitrate), and 4 and 5 the frame rate; any later items are ignored.
void parseVideoItems(const QStringList &items, uint32_t seconds, VideoStreamInfo &v) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString item = items.at(i);
        switch (i) {
        case 0:
            v.exists = true;
            v.codec = codecText(item, kVideo);
            break;
        case 1:
            v.pixelFormat = item;
            break;
        case 2: {
            const qsizetype x = item.indexOf(QLatin1Char('x'));
            if (x < 0)
                break;
            const QString w = item.left(x);
            // Drops a trailing "[SAR ...]" part, so "1920x1080 [SAR 1:1 DAR 16:9]" gives the
            // height 1080.
            const QString h = cutBefore(item.mid(x + 1), QStringLiteral("["));
            if (isIntegerText(w))
                v.width = uint16_t(strToIntDef(w, 0));
            if (isIntegerText(h))
                v.height = uint16_t(strToIntDef(h, 0));
            break;
        }
        case 3: {
            item = cutBefore(item, kKbs);
            if (isIntegerText(item)) {
                const int b = strToIntDef(item, 0);
                const int32_t old = v.bitrate;
                // A zero rate keeps the estimate taken from the duration line.
                if (b > 0)
                    v.bitrate = b;
                // FFmpeg prints a maximum, not the real rate, for this codec.
                if (b >= 10000 && v.codec == QLatin1String("mpeg1video"))
                    v.bitrate = old;
            }
            // Checks the item cut before "kb/s", so an item like "25 fps" at this position sets
            // the frame rate instead.
            if (item.contains(QLatin1String("tbr")) || item.contains(QLatin1String("fps")))
                setFrameRate(item, v);
            break;
        }
        case 4:
            setFrameRate(item, v);
            break;
        case 5:
            // Item 5 is used only when item 4 gave no rate.
            if (v.fps == 0.0)
                setFrameRate(item, v);
            break;
        default:
            break;
        }
    }
    // Example: 1000 kb/s at 640x360 and 25 fps gives 1 000 000 / 5 760 000, about 0.174.
    if (v.bitrate > 0 && v.width > 0 && v.height > 0 && v.fps > 0)
        v.bitsPerPixel = v.bitrate * 1000.0 / (double(v.width) * v.height * v.fps);
    v.frames = roundToUInt32(seconds * v.fps);
}

// Example: "Stream #0:1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s" gives codec "mp3", 2
// channels, 16 bits and 128 kb/s. The sampling rate is not read here.
void parseAudioItems(const QStringList &items, AudioStreamInfo &a) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString item = items.at(i);
        if (i == 0) {
            const QString codec = codecText(item, kAudio);
            a.exists = true;
            a.codec = codec;
            const qsizetype blank = codec.indexOf(QLatin1Char(' '));
            // codecFF is the first word of the codec text, so "aac (LC)" gives "aac".
            item = blank < 0 ? codec : codec.left(blank);
            a.codecFF = trimText(item);
        }
        if (item.contains(kKbs)) {
            item = cutBefore(item, kKbs);
            if (isIntegerText(item))
                a.bitrate = strToIntDef(item, 0);
        }
        if (i == 3) {
            item = cutBefore(item, QStringLiteral("("));
            // "s16" is 16 bits; planar and float formats ("s16p", "fltp") say nothing here.
            const QString bits = item.startsWith(QLatin1Char('s')) ? item.mid(1) : item;
            if (isIntegerText(bits))
                a.bitsPerSample = uint8_t(strToIntDef(bits, 0));
        }
        if (item == QLatin1String("stereo") && a.channels == 0)
            a.channels = 2;
        if (item == QLatin1String("mono") && a.channels == 0)
            a.channels = 1;
    }
}

void parseStreamLine(const QString &line, VideoFileInfo &info) {
    int number = 0;
    const bool hasNumber = streamNumber(line, &number);
    const QStringList items = streamItems(line);

    // The two checks are independent, so a line naming both kinds counts once for each.
    if (line.contains(kVideo)) {
        ++info.numberOfVideoStreams;
        // The count goes on rising past the limit while the extra stream is not stored, so readers
        // must clamp the count. The return also skips the audio check for that line.
        if (info.numberOfVideoStreams > MaxVideoStreams)
            return;
        VideoStreamInfo &v = info.videoStreams[info.numberOfVideoStreams - 1];
        if (hasNumber)
            v.streamIndex = uint8_t(number);
        parseVideoItems(items, info.seconds, v);
    }
    if (line.contains(kAudio)) {
        ++info.numberOfAudioStreams;
        if (info.numberOfAudioStreams > MaxAudioStreams)
            return;
        AudioStreamInfo &a = info.audioStreams[info.numberOfAudioStreams - 1];
        if (hasNumber)
            a.streamIndex = uint8_t(number);
        parseAudioItems(items, a);
    }
}

} // namespace

// Expects the record to be cleared: it only adds to the record, and the stream counts grow from
// their starting values.
void parseFFmpegProbeLines(const QStringList &lines, VideoFileInfo &info) {
    int stored = 0;
    for (const QString &line : lines) {
        if (line.contains(kDuration))
            parseDurationLine(line, info);
        // Warnings such as "Guessed Channel Layout for Input Stream #0.0 : mono" mention "Stream
        // #" but are not stream lines. Stream lines beyond MaxStreamLines are dropped.
        if (line.contains(QLatin1String("Stream #")) && !line.startsWith(QLatin1String("Guess")) &&
            stored < MaxStreamLines) {
            info.streamsStr[stored].streamExists = true;
            info.streamsStr[stored].str1 = trimText(line);
            ++stored;
        }
    }
    // This runs after the first loop, so info.seconds is final before any video line derives its
    // frame count from it.
    for (const StreamInfoTexts &s : info.streamsStr) {
        if (s.streamExists)
            parseStreamLine(s.str1, info);
    }
}

QStringList ffmpegProbeArguments(const QString &fileName) {
    return {QStringLiteral("-i"), QFileInfo(fileName).absoluteFilePath()};
}
