/*
 * Fills a VideoFileInfo from MediaInfo's per-stream text parameters. applyMediaInfo counts the
 * streams of each kind, then reads the general stream and as many video and audio streams as the
 * record has slots for. Each read goes through a StreamReader, which asks a MediaInfoSource for
 * named parameters and turns the text into numbers. LibrarySource backs that source with a library
 * handle. readMediaInfoWith creates, opens, applies, closes and deletes that handle, and runs the
 * open under a UTF-8 character set; readMediaInfo first loads the process-wide library.
 */
#include "probe/MediaInfoReader.h"

#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstring>
#include <string>

#include <langinfo.h>

namespace {

// A number from MediaInfo may use either separator; only the first of each is replaced.
QString numberText(QString text) {
    // Example: "1,5" becomes "1.5"; text with no comma comes back unchanged.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}

bool isNumber(const QString &text) {
    return isFloatText(numberText(text));
}

double toNumber(const QString &text) {
    // Text that does not parse gives -1.0, but every caller checks isNumber first.
    return textToFloatDef(numberText(text), -1.0);
}

// "3.52 MiB (95%)" gives "3.52 MB" and 95; without a percentage the percent stays.
void splitSizeText(QString text, QString &sizeText, uint8_t &percent) {
    // Each unit is replaced only at its first case-insensitive match; all three units are three
    // characters long, hence the fixed length 3 below.
    static const char *const units[][2] = {{"MiB", "MB"}, {"KiB", "KB"}, {"GiB", "GB"}};
    for (const auto &unit : units) {
        const qsizetype pos = text.indexOf(QLatin1String(unit[0]), 0, Qt::CaseInsensitive);
        if (pos >= 0)
            text.replace(pos, 3, QLatin1String(unit[1]));
    }
    // Without a parenthesis the whole text, untrimmed, becomes the size text and the percent is
    // not touched.
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    if (paren < 0) {
        sizeText = text;
        return;
    }
    sizeText = trimText(text.left(paren));
    QString rest = text.mid(paren + 1);
    // Worked: "3.52 MiB (95%)" leaves rest "95%)", which loses "%)" and becomes "95"; a rest that
    // is not an integer leaves percent as it was.
    const qsizetype close = rest.indexOf(QLatin1String("%)"));
    if (close >= 0)
        rest.remove(close, 2);
    if (isIntegerText(rest))
        percent = uint8_t(strToIntDef(rest, 0));
}

class StreamReader {
public:
    StreamReader(MediaInfoSource &source, int kind, int number)
        : m_source(source), m_kind(kind), m_number(number) {}

    QString text(const char *parameter) const {
        return m_source.get(m_kind, m_number, QString::fromLatin1(parameter));
    }
    // Falls back only when the first parameter gives empty text, not when its text is unusable.
    QString firstNonEmpty(const char *parameter, const char *fallback) const {
        const QString t = text(parameter);
        return t.isEmpty() ? text(fallback) : t;
    }
    // On non-integer text *value is not written and false comes back, so callers keep the field's
    // earlier value.
    bool integer(const char *parameter, int *value) const {
        const QString t = text(parameter);
        if (!isIntegerText(t))
            return false;
        *value = strToIntDef(t, 0);
        return true;
    }

private:
    MediaInfoSource &m_source;
    int m_kind;
    int m_number;
};

// Example: format "AVC", version "2" and id "avc1" give "AVC - 2 (avc1)"; empty parts are left
// out.
QString codecText(const QString &format, const QString &version, const QString &id) {
    QString codec = format;
    if (!version.isEmpty())
        codec += QLatin1String(" - ") + version;
    if (!id.isEmpty())
        codec += QLatin1String(" (") + id + QLatin1Char(')');
    return codec;
}

void readGeneral(const StreamReader &r, VideoFileInfo &info) {
    info.format = r.text("Format");
    info.formatInfo = r.text("Format/Info");
    int bitrate = 0;
    // MediaInfo gives bits per second and the record keeps kb/s, truncated: 128999 becomes 128.
    if (r.integer("OverallBitRate", &bitrate))
        info.overallBitrate = bitrate / 1000;
    info.encodedApplication = r.firstNonEmpty("Encoded_Application", "Encoded_Library");
}

void readVideo(const StreamReader &r, VideoStreamInfo &v) {
    const QString format = r.text("Format");
    // An id equal to the format adds nothing, so it is dropped and the descriptive CodecID/Info is
    // tried instead.
    QString id = r.firstNonEmpty("CodecID/Hint", "CodecID");
    if (id == format)
        id.clear();
    if (id.isEmpty())
        id = r.text("CodecID/Info");
    v.codec = codecText(format, r.text("Format_Version"), id);
    v.profile = r.text("Format_Profile");

    int value = 0;
    if (r.integer("BitRate", &value))
        v.bitrate = value / 1000;
    // A negative value, whether just read or already in the slot, is clamped to zero.
    if (v.bitrate < 0)
        v.bitrate = 0;
    // At this point width, height and fps are the values already in the slot, since MediaInfo's
    // own come below. Example: 2000 kb/s at 1920x1080 and 25 fps gives 2000000 / 51840000, about
    // 0.039. A Bits-(Pixel*Frame) value overrides it further down.
    if (v.bitrate > 0 && v.width > 0 && v.height > 0 && v.fps > 0)
        v.bitsPerPixel = v.bitrate * 1000.0 / (double(v.width) * v.height * v.fps);
    if (r.integer("Width", &value))
        v.width = uint16_t(value);
    if (r.integer("Height", &value))
        v.height = uint16_t(value);

    QString t = r.text("DisplayAspectRatio");
    if (isNumber(t))
        v.dar = toNumber(t);
    // The display string goes through numberText, so a comma decimal reads with a point.
    v.darStr = numberText(r.text("DisplayAspectRatio/String"));
    t = r.text("FrameRate");
    if (isNumber(t))
        v.fps = toNumber(t);
    if (r.integer("FrameCount", &value))
        v.frames = uint32_t(value);
    t = r.text("Bits-(Pixel*Frame)");
    if (isNumber(t))
        v.bitsPerPixel = toNumber(t);
    v.scanType = r.text("ScanType/String");
    if (r.integer("StreamSize", &value))
        v.streamSize = uint32_t(value);
    // The percent keeps its earlier value when the string has no integer percentage.
    splitSizeText(r.text("StreamSize/String"), v.streamSizeStr, v.streamSizeInPercent);
    v.encodedLibrary = r.firstNonEmpty("Encoded_Application", "Encoded_Library/String");
}

// "128000 / 96000" (two rates of one stream) gives their mean.
int audioBitrate(const QString &text) {
    // The 64-bit sum keeps two large rates from overflowing int. Text with a slash where either
    // side is not an integer gives 0.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString a = trimText(text.left(slash));
        const QString b = trimText(text.mid(slash + 1));
        if (isIntegerText(a) && isIntegerText(b))
            return int((int64_t(strToIntDef(a, 0)) + strToIntDef(b, 0)) / 2);
        return 0;
    }
    // Plain text that is not an integer gives 0, which leaves the slot's bitrate unchanged below.
    return strToIntDef(text, 0);
}

void readAudio(const StreamReader &r, VideoFileInfo &info, AudioStreamInfo &a) {
    const QString format = r.text("Format");
    QString id = r.text("CodecID/Hint");
    // A purely numeric hint is not shown; the descriptive CodecID/Info is used instead.
    if (id.isEmpty() || isIntegerText(id))
        id = r.text("CodecID/Info");
    if (id == format)
        id.clear();
    a.codec = codecText(format, r.text("Format_Version"), id);

    // Reset first, so a stream without a Duration reports 0 rather than a value left in the slot.
    a.durationMs = 0;
    int value = 0;
    if (r.integer("Duration", &value)) {
        // The container duration is taken from an audio stream only while the record has no
        // positive duration, so a value already there stays.
        if (!(info.duration > 0)) {
            info.duration = value;
            info.durationStr = msToTimeStr(value);
        }
        a.durationMs = value;
    }
    a.profile = r.text("Format_Profile");

    const int bitrate = audioBitrate(r.text("BitRate"));
    if (bitrate > 0)
        a.bitrate = bitrate / 1000;
    if (a.bitrate < 0)
        a.bitrate = 0;
    // The mode is matched case-insensitively. Example: 127 kb/s with CBR becomes 128, while 127
    // with VBR stays 127.
    a.bitrateMode = r.text("BitRate_Mode");
    // A constant rate is an even number of kb/s; the odd one is a rounding artefact.
    if (a.bitrateMode.toUpper() == QLatin1String("CBR") && a.bitrate % 2 != 0)
        ++a.bitrate;

    // Channel(s) is read only while the count is still zero, so an original count, or one already
    // in the slot, is kept.
    if (r.integer("Channel(s)_Original", &value))
        a.channels = uint8_t(value);
    if (a.channels == 0 && r.integer("Channel(s)", &value))
        a.channels = uint8_t(value);
    a.channelsStr = r.text("Channel(s)/String");
    if (r.integer("SamplingRate", &value))
        a.samplingRate = value;
    if (r.integer("BitDepth", &value))
        a.bitsPerSample = uint8_t(value);
    if (r.integer("SamplingCount", &value))
        a.frames = uint32_t(value);
    if (r.integer("Video_Delay", &value))
        a.videoDelay = value;
    a.language = r.text("Language/String");
    if (r.integer("StreamSize", &value))
        a.streamSize = uint32_t(value);
    splitSizeText(r.text("StreamSize/String"), a.streamSizeStr, a.streamSizeInPercent);
    a.encodedLibrary = r.firstNonEmpty("Encoded_Library", "Encoded_Library/String");
}

// The library turns a wide file name into bytes with the C library's character set; under a
// non-UTF-8 locale (plain "C") a non-ASCII name would not open. File names are UTF-8 here, as Qt
// names them, so the conversion runs under a UTF-8 character set for the call.
class Utf8NamesScope {
public:
    Utf8NamesScope() {
        // When the current character set is already UTF-8, the locale is left alone.
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
            return;
        const char *current = std::setlocale(LC_CTYPE, nullptr);
        m_saved = current ? current : "C";
        // If C.UTF-8 cannot be set, m_changed stays false and the name is converted under the old
        // locale.
        m_changed = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~Utf8NamesScope() {
        // Only a changed locale is restored, so nothing happens here when the constructor changed
        // nothing.
        if (m_changed)
            std::setlocale(LC_CTYPE, m_saved.c_str());
    }
    Utf8NamesScope(const Utf8NamesScope &) = delete;
    Utf8NamesScope &operator=(const Utf8NamesScope &) = delete;

private:
    std::string m_saved;
    bool m_changed = false;
};

class LibrarySource : public MediaInfoSource {
public:
    LibrarySource(MediaInfoLibrary &library, void *handle) : m_library(library), m_handle(handle) {}

    int count(int kind) override {
        const size_t n = m_library.m_countGet(m_handle, kind, size_t(-1));
        // A count beyond the range of int is reported as no streams.
        return n > size_t(INT_MAX) ? 0 : int(n);
    }
    QString get(int kind, int number, const QString &parameter) override {
        const std::wstring name = parameter.toStdWString();
        // The wide name lives until the call returns; the returned text is turned into a QString
        // straight away.
        const wchar_t *value = m_library.m_get(m_handle, kind, size_t(number), name.c_str(), 1, 0);
        return value ? QString::fromWCharArray(value) : QString();
    }

private:
    MediaInfoLibrary &m_library;
    void *m_handle;
};

} // namespace

void applyMediaInfo(MediaInfoSource &source, VideoFileInfo &info) {
    // Each kind from general to menu is asked for StreamCount on its first stream; a kind that
    // gives no integer adds nothing to any count.
    for (int kind = mikGeneral; kind <= mikMenu; ++kind) {
        const QString text = source.get(kind, 0, QStringLiteral("StreamCount"));
        if (!isIntegerText(text))
            continue;
        const int n = strToIntDef(text, 0);
        info.numberOfDataStreams = uint16_t(info.numberOfDataStreams + n);
        if (kind == mikVideo)
            info.numberOfVideoStreams = uint8_t(n);
        else if (kind == mikAudio)
            info.numberOfAudioStreams = uint8_t(n);
    }
    // Example: one general, one video and two audio streams sum to 4, which leaves 3 data streams.
    if (info.numberOfDataStreams > 0)
        --info.numberOfDataStreams; // the general stream is not a data stream

    // Slots follow MediaInfo's own numbering of the streams it found; a stream only FFmpeg lists
    // (a cover picture in the tags, for one) keeps FFmpeg's values.
    if (source.count(mikGeneral) > 0)
        readGeneral(StreamReader(source, mikGeneral, 0), info);
    // Streams beyond the record's slots were counted above but are not read.
    const int videos = std::min(source.count(mikVideo), MaxVideoStreams);
    for (int k = 0; k < videos; ++k)
        readVideo(StreamReader(source, mikVideo, k), info.videoStreams[k]);
    const int audios = std::min(source.count(mikAudio), MaxAudioStreams);
    for (int k = 0; k < audios; ++k)
        readAudio(StreamReader(source, mikAudio, k), info, info.audioStreams[k]);
}

void readMediaInfoWith(MediaInfoLibrary &library, const QString &fileName, VideoFileInfo &info) {
    // None of the entry points is called unless all six were found.
    if (!library.isComplete())
        return;
    void *handle = library.m_create();
    if (!handle)
        return;
    const std::wstring name = fileName.toStdWString();
    size_t opened = 0;
    {
        const Utf8NamesScope utf8;
        // A zero result means the file did not open; the handle is still closed and deleted below.
        opened = library.m_open(handle, name.c_str());
    }
    if (opened != 0) {
        LibrarySource source(library, handle);
        applyMediaInfo(source, info);
    }
    library.m_close(handle);
    library.m_destroy(handle);
}

void readMediaInfo(const QString &fileName, const QString &libraryPath, VideoFileInfo &info) {
    // A bare name is for the dynamic loader to find; a path must name a file.
    if (libraryPath.isEmpty() || (libraryPath.contains(QLatin1Char('/')) && !QFileInfo(libraryPath).isFile()))
        return;
    // The first library loaded in the process stays loaded; load ignores a later, different path.
    MediaInfoLibrary &library = processMediaInfoLibrary();
    if (!library.load(libraryPath))
        return;
    readMediaInfoWith(library, fileName, info);
}
