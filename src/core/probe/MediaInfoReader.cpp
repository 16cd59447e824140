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
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}

bool isNumber(const QString &text) {
    return IsFloatText(numberText(text));
}

double toNumber(const QString &text) {
    return TextToFloatDef(numberText(text), -1.0);
}

// "3.52 MiB (95%)" gives "3.52 MB" and 95; without a percentage the percent stays.
void splitSizeText(QString text, QString &sizeText, uint8_t &percent) {
    static const char *const units[][2] = {{"MiB", "MB"}, {"KiB", "KB"}, {"GiB", "GB"}};
    for (const auto &unit : units) {
        const qsizetype pos = text.indexOf(QLatin1String(unit[0]), 0, Qt::CaseInsensitive);
        if (pos >= 0)
            text.replace(pos, 3, QLatin1String(unit[1]));
    }
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    if (paren < 0) {
        sizeText = text;
        return;
    }
    sizeText = TrimText(text.left(paren));
    QString rest = text.mid(paren + 1);
    const qsizetype close = rest.indexOf(QLatin1String("%)"));
    if (close >= 0)
        rest.remove(close, 2);
    if (IsIntegerText(rest))
        percent = uint8_t(StrToIntDef(rest, 0));
}

class StreamReader {
public:
    StreamReader(MediaInfoSource &source, int kind, int number)
        : source_(source), kind_(kind), number_(number) {}

    QString text(const char *parameter) const {
        return source_.get(kind_, number_, QString::fromLatin1(parameter));
    }
    QString firstNonEmpty(const char *parameter, const char *fallback) const {
        const QString t = text(parameter);
        return t.isEmpty() ? text(fallback) : t;
    }
    bool integer(const char *parameter, int *value) const {
        const QString t = text(parameter);
        if (!IsIntegerText(t))
            return false;
        *value = StrToIntDef(t, 0);
        return true;
    }

private:
    MediaInfoSource &source_;
    int kind_;
    int number_;
};

QString codecText(const QString &format, const QString &version, const QString &id) {
    QString codec = format;
    if (!version.isEmpty())
        codec += QLatin1String(" - ") + version;
    if (!id.isEmpty())
        codec += QLatin1String(" (") + id + QLatin1Char(')');
    return codec;
}

void readGeneral(const StreamReader &r, TVideoFileInfo &info) {
    info.Format = r.text("Format");
    info.FormatInfo = r.text("Format/Info");
    int bitrate = 0;
    if (r.integer("OverallBitRate", &bitrate))
        info.OverallBitrate = bitrate / 1000;
    info.EncodedApplication = r.firstNonEmpty("Encoded_Application", "Encoded_Library");
}

void readVideo(const StreamReader &r, TVideoStreamInfo &v) {
    const QString format = r.text("Format");
    QString id = r.firstNonEmpty("CodecID/Hint", "CodecID");
    if (id == format)
        id.clear();
    if (id.isEmpty())
        id = r.text("CodecID/Info");
    v.Codec = codecText(format, r.text("Format_Version"), id);
    v.Profile = r.text("Format_Profile");

    int value = 0;
    if (r.integer("BitRate", &value))
        v.Bitrate = value / 1000;
    if (v.Bitrate < 0)
        v.Bitrate = 0;
    if (v.Bitrate > 0 && v.Width > 0 && v.Height > 0 && v.FPS > 0)
        v.BitsPerPixel = v.Bitrate * 1000.0 / (double(v.Width) * v.Height * v.FPS);
    if (r.integer("Width", &value))
        v.Width = uint16_t(value);
    if (r.integer("Height", &value))
        v.Height = uint16_t(value);

    QString t = r.text("DisplayAspectRatio");
    if (isNumber(t))
        v.DAR = toNumber(t);
    v.DARStr = numberText(r.text("DisplayAspectRatio/String"));
    t = r.text("FrameRate");
    if (isNumber(t))
        v.FPS = toNumber(t);
    if (r.integer("FrameCount", &value))
        v.Frames = uint32_t(value);
    t = r.text("Bits-(Pixel*Frame)");
    if (isNumber(t))
        v.BitsPerPixel = toNumber(t);
    v.ScanType = r.text("ScanType/String");
    if (r.integer("StreamSize", &value))
        v.StreamSize = uint32_t(value);
    splitSizeText(r.text("StreamSize/String"), v.StreamSizeStr, v.StreamSizeInPercent);
    v.EncodedLibrary = r.firstNonEmpty("Encoded_Application", "Encoded_Library/String");
}

// "128000 / 96000" (two rates of one stream) gives their mean.
int audioBitrate(const QString &text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString a = TrimText(text.left(slash));
        const QString b = TrimText(text.mid(slash + 1));
        if (IsIntegerText(a) && IsIntegerText(b))
            return int((int64_t(StrToIntDef(a, 0)) + StrToIntDef(b, 0)) / 2);
        return 0;
    }
    return StrToIntDef(text, 0);
}

void readAudio(const StreamReader &r, TVideoFileInfo &info, TAudioStreamInfo &a) {
    const QString format = r.text("Format");
    QString id = r.text("CodecID/Hint");
    if (id.isEmpty() || IsIntegerText(id))
        id = r.text("CodecID/Info");
    if (id == format)
        id.clear();
    a.Codec = codecText(format, r.text("Format_Version"), id);

    a.DurationMs = 0;
    int value = 0;
    if (r.integer("Duration", &value)) {
        if (!(info.Duration > 0)) {
            info.Duration = value;
            info.DurationStr = MsToTimeStr(value);
        }
        a.DurationMs = value;
    }
    a.Profile = r.text("Format_Profile");

    const int bitrate = audioBitrate(r.text("BitRate"));
    if (bitrate > 0)
        a.Bitrate = bitrate / 1000;
    if (a.Bitrate < 0)
        a.Bitrate = 0;
    a.BitrateMode = r.text("BitRate_Mode");
    // A constant rate is an even number of kb/s; the odd one is a rounding artefact.
    if (a.BitrateMode.toUpper() == QLatin1String("CBR") && a.Bitrate % 2 != 0)
        ++a.Bitrate;

    if (r.integer("Channel(s)_Original", &value))
        a.Channels = uint8_t(value);
    if (a.Channels == 0 && r.integer("Channel(s)", &value))
        a.Channels = uint8_t(value);
    a.ChannelsStr = r.text("Channel(s)/String");
    if (r.integer("SamplingRate", &value))
        a.SamplingRate = value;
    if (r.integer("BitDepth", &value))
        a.BitsPerSample = uint8_t(value);
    if (r.integer("SamplingCount", &value))
        a.Frames = uint32_t(value);
    if (r.integer("Video_Delay", &value))
        a.VideoDelay = value;
    a.Language = r.text("Language/String");
    if (r.integer("StreamSize", &value))
        a.StreamSize = uint32_t(value);
    splitSizeText(r.text("StreamSize/String"), a.StreamSizeStr, a.StreamSizeInPercent);
    a.EncodedLibrary = r.firstNonEmpty("Encoded_Library", "Encoded_Library/String");
}

// The library turns a wide file name into bytes with the C library's character set; under a
// non-UTF-8 locale (plain "C") a non-ASCII name would not open. File names are UTF-8 here, as Qt
// names them, so the conversion runs under a UTF-8 character set for the call.
class Utf8NamesScope {
public:
    Utf8NamesScope() {
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
            return;
        const char *current = std::setlocale(LC_CTYPE, nullptr);
        saved_ = current ? current : "C";
        changed_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~Utf8NamesScope() {
        if (changed_)
            std::setlocale(LC_CTYPE, saved_.c_str());
    }
    Utf8NamesScope(const Utf8NamesScope &) = delete;
    Utf8NamesScope &operator=(const Utf8NamesScope &) = delete;

private:
    std::string saved_;
    bool changed_ = false;
};

class LibrarySource : public MediaInfoSource {
public:
    LibrarySource(MediaInfoLibrary &library, void *handle) : library_(library), handle_(handle) {}

    int count(int kind) override {
        const size_t n = library_.CountGet(handle_, kind, size_t(-1));
        return n > size_t(INT_MAX) ? 0 : int(n);
    }
    QString get(int kind, int number, const QString &parameter) override {
        const std::wstring name = parameter.toStdWString();
        const wchar_t *value = library_.Get(handle_, kind, size_t(number), name.c_str(), 1, 0);
        return value ? QString::fromWCharArray(value) : QString();
    }

private:
    MediaInfoLibrary &library_;
    void *handle_;
};

} // namespace

void ApplyMediaInfo(MediaInfoSource &source, TVideoFileInfo &info) {
    for (int kind = mikGeneral; kind <= mikMenu; ++kind) {
        const QString text = source.get(kind, 0, QStringLiteral("StreamCount"));
        if (!IsIntegerText(text))
            continue;
        const int n = StrToIntDef(text, 0);
        info.NumberOfDataStreams = uint16_t(info.NumberOfDataStreams + n);
        if (kind == mikVideo)
            info.NumberOfVideoStreams = uint8_t(n);
        else if (kind == mikAudio)
            info.NumberOfAudioStreams = uint8_t(n);
    }
    if (info.NumberOfDataStreams > 0)
        --info.NumberOfDataStreams; // the general stream is not a data stream

    // Slots follow MediaInfo's own numbering of the streams it found; a stream only FFmpeg lists
    // (a cover picture in the tags, for one) keeps FFmpeg's values.
    if (source.count(mikGeneral) > 0)
        readGeneral(StreamReader(source, mikGeneral, 0), info);
    const int videos = std::min(source.count(mikVideo), MaxVideoStreams);
    for (int k = 0; k < videos; ++k)
        readVideo(StreamReader(source, mikVideo, k), info.VideoStreams[k]);
    const int audios = std::min(source.count(mikAudio), MaxAudioStreams);
    for (int k = 0; k < audios; ++k)
        readAudio(StreamReader(source, mikAudio, k), info, info.AudioStreams[k]);
}

void ReadMediaInfoWith(MediaInfoLibrary &library, const QString &fileName, TVideoFileInfo &info) {
    if (!library.isComplete())
        return;
    void *handle = library.New();
    if (!handle)
        return;
    const std::wstring name = fileName.toStdWString();
    size_t opened = 0;
    {
        const Utf8NamesScope utf8;
        opened = library.Open(handle, name.c_str());
    }
    if (opened != 0) {
        LibrarySource source(library, handle);
        ApplyMediaInfo(source, info);
    }
    library.Close(handle);
    library.Delete(handle);
}

void ReadMediaInfo(const QString &fileName, const QString &libraryPath, TVideoFileInfo &info) {
    // A bare name is for the dynamic loader to find; a path must name a file.
    if (libraryPath.isEmpty() || (libraryPath.contains(QLatin1Char('/')) && !QFileInfo(libraryPath).isFile()))
        return;
    MediaInfoLibrary &library = ProcessMediaInfoLibrary();
    if (!library.load(libraryPath))
        return;
    ReadMediaInfoWith(library, fileName, info);
}
