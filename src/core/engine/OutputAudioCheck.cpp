#include "engine/OutputAudioCheck.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace {

QByteArray readAt(QIODevice &file, qint64 offset, qint64 count) {
    if (offset < 0 || !file.seek(offset))
        return {};
    return file.read(count);
}

quint32 le32(const QByteArray &b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

bool wavHoldsOnlyHeaders(QIODevice &file) {
    const qint64 size = file.size();
    qint64 pos = 12;
    // A handful of chunks (fmt, LIST, fact) come before the samples.
    for (int chunk = 0; chunk < 64; ++chunk) {
        const QByteArray head = readAt(file, pos, 8);
        if (head.size() < 8)
            return true; // no data chunk at all
        const quint32 length = le32(head, 4);
        if (head.startsWith("data"))
            return length == 0 || size <= pos + 8;
        pos += 8 + qint64(length) + (length & 1);
    }
    return false;
}

// The Layer III frame at `pos`: its length, and whether it is the Info/Xing/VBRI frame FFmpeg writes
// ahead of the audio. Length 0 when no Layer III frame header is there.
struct Mp3Frame {
    int length = 0;
    bool infoFrame = false;
    int infoAt = 0; // offset of the Info/Xing tag in the frame
    int samplesPerFrame = 0;
    int sampleRate = 0;
};

Mp3Frame mp3FrameAt(QIODevice &file, qint64 pos) {
    static constexpr std::array<int, 15> mpeg1Rates{0,   32,  40,  48,  56,  64,  80, 96,
                                                    112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> mpeg2Rates{0,  8,  16, 24,  32,  40,  48, 56,
                                                    64, 80, 96, 112, 128, 144, 160};
    static constexpr std::array<int, 3> sampleRates{44100, 48000, 32000};
    const QByteArray h = readAt(file, pos, 40);
    if (h.size() < 40 || quint8(h[0]) != 0xFF || (quint8(h[1]) & 0xE0) != 0xE0)
        return {};
    const int version = (quint8(h[1]) >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (quint8(h[1]) >> 1) & 3;   // 1 Layer III
    const int bitrateIndex = quint8(h[2]) >> 4;
    const int rateIndex = (quint8(h[2]) >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return {};
    const bool mpeg1 = version == 3;
    const int bitrate = (mpeg1 ? mpeg1Rates : mpeg2Rates)[size_t(bitrateIndex)];
    const int sampleRate = sampleRates[size_t(rateIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (quint8(h[2]) >> 1) & 1;
    Mp3Frame f;
    f.length = (mpeg1 ? 144000 : 72000) * bitrate / sampleRate + padding;
    const bool mono = (quint8(h[3]) >> 6) == 3;
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const QByteArray tag = h.mid(4 + sideInfo, 4);
    f.infoFrame = tag == "Xing" || tag == "Info" || h.mid(36, 4) == "VBRI";
    f.infoAt = 4 + sideInfo;
    f.samplesPerFrame = mpeg1 ? 1152 : 576;
    f.sampleRate = sampleRate;
    return f;
}

quint32 be32(const QByteArray &b, int at) {
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint32(quint8(b[at + 3]));
}

// Where the first frame starts: after an ID3v2 tag, when there is one.
qint64 mp3AudioStart(QIODevice &file) {
    const QByteArray id3 = readAt(file, 0, 10);
    if (id3.size() < 10 || !id3.startsWith("ID3"))
        return 0;
    const qint64 body = (qint64(id3[6] & 0x7F) << 21) | (qint64(id3[7] & 0x7F) << 14) |
                        (qint64(id3[8] & 0x7F) << 7) | qint64(id3[9] & 0x7F);
    return 10 + body + ((quint8(id3[5]) & 0x10) ? 10 : 0);
}

double mp3Seconds(QIODevice &file) {
    const qint64 pos = mp3AudioStart(file);
    const Mp3Frame first = mp3FrameAt(file, pos);
    if (first.length == 0 || !first.infoFrame || first.sampleRate <= 0)
        return -1.0;
    // "Xing"/"Info", flags, then the frame count when flag 1 is set.
    const QByteArray info = readAt(file, pos + first.infoAt, 12);
    if (info.size() < 12 || info.startsWith("VBRI") || !(be32(info, 4) & 1))
        return -1.0;
    return double(be32(info, 8)) * first.samplesPerFrame / first.sampleRate;
}

double wavSeconds(QIODevice &file) {
    qint64 pos = 12;
    quint32 byteRate = 0;
    for (int chunk = 0; chunk < 64; ++chunk) {
        const QByteArray head = readAt(file, pos, 16);
        if (head.size() < 8)
            return -1.0;
        const quint32 length = le32(head, 4);
        if (head.startsWith("fmt ") && head.size() >= 16)
            byteRate = le32(readAt(file, pos + 8, 12), 8);
        if (head.startsWith("data")) {
            // FFmpeg leaves the length unset when it cannot seek back: the file's end counts then.
            const qint64 bytes = std::min<qint64>(length, file.size() - pos - 8);
            return byteRate == 0 ? -1.0 : double(bytes) / byteRate;
        }
        pos += 8 + qint64(length) + (length & 1);
    }
    return -1.0;
}

bool mp3HoldsOnlyHeaders(QIODevice &file) {
    const qint64 pos = mp3AudioStart(file);
    if (pos >= file.size())
        return true; // a tag and nothing after it
    const Mp3Frame first = mp3FrameAt(file, pos);
    if (first.length == 0)
        return false; // not a stream this check understands: leave it to the other checks
    if (!first.infoFrame)
        return false;
    return file.size() <= pos + first.length;
}

quint64 le64(const QByteArray &b, int at) {
    return quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
}

quint32 be24(const QByteArray &b, int at) {
    return quint32(quint8(b[at])) << 16 | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2]));
}

// FLAC: the metadata blocks after "fLaC", STREAMINFO among them; the frames follow the last block.
struct FlacLayout {
    bool valid = false;
    qint64 audioStart = 0;
    quint64 totalSamples = 0;
    quint32 sampleRate = 0;
};

FlacLayout flacLayout(QIODevice &file) {
    FlacLayout layout;
    qint64 pos = 4;
    for (int block = 0; block < 1024; ++block) {
        const QByteArray head = readAt(file, pos, 4);
        if (head.size() < 4)
            return layout;
        const bool last = quint8(head[0]) & 0x80;
        const int type = quint8(head[0]) & 0x7F;
        const quint32 length = be24(head, 1);
        if (type == 0) {
            const QByteArray info = readAt(file, pos + 4, 18);
            if (info.size() < 18)
                return layout;
            layout.sampleRate = quint32(quint8(info[10])) << 12 | quint32(quint8(info[11])) << 4 |
                                quint32(quint8(info[12])) >> 4;
            layout.totalSamples = quint64(quint8(info[13]) & 0x0F) << 32 | be32(info, 14);
        }
        pos += 4 + qint64(length);
        if (last) {
            layout.valid = true;
            layout.audioStart = pos;
            return layout;
        }
    }
    return layout;
}

// Ogg (Opus or Vorbis): the first page names the codec and its clock; the last page's granule position
// is the number of samples up to its end.
struct OggLayout {
    bool valid = false;
    qint64 lastGranule = -1;
    qint64 preSkip = 0;
    quint32 sampleRate = 0;
};

OggLayout oggLayout(QIODevice &file) {
    OggLayout layout;
    const QByteArray first = readAt(file, 0, 27 + 255 + 19);
    if (first.size() < 28)
        return layout;
    const int segments = quint8(first[26]);
    const QByteArray packet = first.mid(27 + segments);
    if (packet.startsWith("OpusHead") && packet.size() >= 16) {
        layout.preSkip = quint8(packet[10]) | quint8(packet[11]) << 8;
        layout.sampleRate = 48000; // granule positions of Opus always count at 48 kHz
    } else if (packet.startsWith("\x01vorbis") && packet.size() >= 16) {
        layout.sampleRate = le32(packet, 12);
    } else {
        return layout;
    }
    // A page is at most 27 + 255 + 255 × 255 bytes; the last one starts within that much of the end.
    const qint64 tailLength = std::min<qint64>(file.size(), 27 + 255 + 255 * 255);
    const QByteArray tail = readAt(file, file.size() - tailLength, tailLength);
    qsizetype at = tail.lastIndexOf("OggS");
    while (at >= 0) {
        // A page header that holds together (version 0, its segments inside the file), not four bytes
        // of audio that happen to read "OggS".
        const qsizetype segmentsEnd = at + 27 + (at + 27 <= tail.size() ? quint8(tail[at + 26]) : 0);
        qsizetype pageEnd = segmentsEnd;
        for (qsizetype i = at + 27; i < segmentsEnd && i < tail.size(); ++i)
            pageEnd += quint8(tail[i]);
        if (at + 27 <= tail.size() && tail[at + 4] == 0 && pageEnd <= tail.size()) {
            const quint64 granule = le64(tail, int(at) + 6);
            // All ones: no packet ends on this page, so it tells no position.
            if (granule != ~quint64(0)) {
                layout.lastGranule = qint64(granule);
                layout.valid = true;
                break;
            }
        }
        at = at > 0 ? tail.lastIndexOf("OggS", at - 1) : -1;
    }
    return layout;
}

// MP4 (.m4a): the top-level boxes; the samples are in "mdat", the movie's length in "moov"/"mvhd".
struct Mp4Layout {
    bool valid = false;
    qint64 mediaBytes = 0;
    double seconds = -1.0;
};

// The size of the box whose header starts `head`, and the length of that header; 0 when unusable.
qint64 boxSize(const QByteArray &head, qint64 pos, qint64 fileSize, int &headerLength) {
    headerLength = 8;
    qint64 size = be32(head, 0);
    if (size == 1 && head.size() >= 16) {
        size = qint64(quint64(be32(head, 8)) << 32 | be32(head, 12));
        headerLength = 16;
    } else if (size == 0) {
        size = fileSize - pos;
    }
    return size >= headerLength ? size : 0;
}

double mvhdSeconds(QIODevice &file, qint64 moovStart, qint64 moovEnd) {
    qint64 pos = moovStart;
    for (int box = 0; box < 256 && pos + 8 <= moovEnd; ++box) {
        const QByteArray head = readAt(file, pos, 16);
        int headerLength = 8;
        const qint64 size = boxSize(head, pos, moovEnd, headerLength);
        if (size == 0)
            return -1.0;
        if (head.mid(4, 4) == "mvhd") {
            const QByteArray body = readAt(file, pos + headerLength, 32);
            if (body.size() < 32)
                return -1.0;
            const bool wide = body[0] == 1;
            const quint32 timescale = be32(body, wide ? 20 : 12);
            const quint64 duration =
                wide ? quint64(be32(body, 24)) << 32 | be32(body, 28) : quint64(be32(body, 16));
            return timescale == 0 ? -1.0 : double(duration) / timescale;
        }
        pos += size;
    }
    return -1.0;
}

Mp4Layout mp4Layout(QIODevice &file) {
    Mp4Layout layout;
    const qint64 fileSize = file.size();
    qint64 pos = 0;
    bool sawMovie = false;
    for (int box = 0; box < 1024 && pos + 8 <= fileSize; ++box) {
        const QByteArray head = readAt(file, pos, 16);
        int headerLength = 8;
        const qint64 size = boxSize(head, pos, fileSize, headerLength);
        if (size == 0)
            break;
        const QByteArray type = head.mid(4, 4);
        if (type == "mdat")
            layout.mediaBytes += std::min(size, fileSize - pos) - headerLength;
        if (type == "moov") {
            sawMovie = true;
            layout.seconds = mvhdSeconds(file, pos + headerLength, std::min(pos + size, fileSize));
        }
        pos += size;
    }
    layout.valid = sawMovie;
    return layout;
}

enum class Container { Unknown, Wav, Mp3, Flac, Ogg, Mp4 };

Container containerOf(QIODevice &file) {
    const QByteArray magic = readAt(file, 0, 12);
    if (magic.size() == 12 && magic.startsWith("RIFF") && magic.mid(8, 4) == "WAVE")
        return Container::Wav;
    if (magic.startsWith("ID3") ||
        (magic.size() >= 2 && quint8(magic[0]) == 0xFF && (quint8(magic[1]) & 0xE0) == 0xE0))
        return Container::Mp3;
    if (magic.startsWith("fLaC"))
        return Container::Flac;
    if (magic.startsWith("OggS"))
        return Container::Ogg;
    if (magic.size() >= 8 && magic.mid(4, 4) == "ftyp")
        return Container::Mp4;
    return Container::Unknown;
}

} // namespace

bool holdsOnlyHeaders(QIODevice &file) {
    switch (containerOf(file)) {
    case Container::Wav:
        return wavHoldsOnlyHeaders(file);
    case Container::Mp3:
        return mp3HoldsOnlyHeaders(file);
    case Container::Flac: {
        const FlacLayout flac = flacLayout(file);
        return !flac.valid || file.size() <= flac.audioStart;
    }
    case Container::Ogg: {
        // The codec's header pages carry granule position 0; audio pages count the samples.
        const OggLayout ogg = oggLayout(file);
        return ogg.valid && ogg.lastGranule <= ogg.preSkip;
    }
    case Container::Mp4: {
        const Mp4Layout mp4 = mp4Layout(file);
        return mp4.valid && mp4.mediaBytes <= 0;
    }
    case Container::Unknown:
        break;
    }
    return false;
}

QString outputAudioProblem(const QString &path, const QStringList &ffmpegLines) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("FFmpeg ended without writing the output file %1").arg(path);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return QStringLiteral("The output %1 is not an ordinary file").arg(path);
    // FFmpeg may exit with 0 after a write failed (a full disk shows only at the trailer): its own
    // words about the output are believed first.
    static const char *const writeFailures[] = {"Error writing trailer of", "Error closing file",
                                                "av_interleaved_write_frame()", "Error muxing a packet",
                                                "Error submitting a packet to the muxer"};
    for (const QString &line : ffmpegLines) {
        for (const char *failure : writeFailures) {
            if (line.contains(QLatin1String(failure)))
                return QStringLiteral("FFmpeg could not finish writing the output file %1: %2")
                    .arg(path, line.trimmed());
        }
    }
    for (const QString &line : ffmpegLines) {
        // Newer FFmpeg puts the muxer's name in front of the same words.
        if (line.contains(QLatin1String("Output file is empty, nothing was encoded")))
            return QStringLiteral("FFmpeg encoded no audio into %1").arg(path);
    }
    QFile file(path);
    if (file.size() == 0)
        return QStringLiteral("FFmpeg ended without writing anything into the output file %1").arg(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The output file %1 cannot be read: %2").arg(path, file.errorString());
    if (holdsOnlyHeaders(file))
        return QStringLiteral("The output file %1 holds no audio").arg(path);
    return {};
}

double outputAudioSeconds(QIODevice &file) {
    switch (containerOf(file)) {
    case Container::Wav:
        return wavSeconds(file);
    case Container::Mp3:
        return mp3Seconds(file);
    case Container::Flac: {
        const FlacLayout flac = flacLayout(file);
        return flac.valid && flac.sampleRate > 0 && flac.totalSamples > 0
                   ? double(flac.totalSamples) / flac.sampleRate
                   : -1.0;
    }
    case Container::Ogg: {
        const OggLayout ogg = oggLayout(file);
        return ogg.valid && ogg.sampleRate > 0
                   ? double(std::max<qint64>(ogg.lastGranule - ogg.preSkip, 0)) / ogg.sampleRate
                   : -1.0;
    }
    case Container::Mp4:
        return mp4Layout(file).seconds;
    case Container::Unknown:
        break;
    }
    return -1.0;
}

double outputAudioSeconds(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    return outputAudioSeconds(file);
}

QString sourceDamageProblem(const QString &input, const QStringList &ffmpegLines, double convertedSeconds,
                            double expectedSeconds) {
    // FFmpeg's words for a source it could not read whole; it goes on and exits with 0 all the same.
    static const char *const damage[] = {"Error while decoding stream", "partial file",
                                         "corrupt input packet", "Packet corrupt"};
    int errors = 0;
    bool estimated = false;
    for (const QString &line : ffmpegLines) {
        estimated = estimated || line.contains(QLatin1String("Estimating duration from bitrate"));
        for (const char *words : damage) {
            if (line.contains(QLatin1String(words))) {
                ++errors;
                break;
            }
        }
    }
    const double missing = expectedSeconds - convertedSeconds;
    const bool short_ = !estimated && expectedSeconds > 0 && convertedSeconds >= 0 && missing > 1.0 &&
                        missing > expectedSeconds * 0.02;
    if (!short_ && errors == 0)
        return {};
    QString problem = QStringLiteral("The source %1 is damaged").arg(input);
    if (convertedSeconds >= 0 && expectedSeconds > 0)
        problem +=
            QStringLiteral(": %1 s of %2 s converted")
                .arg(QString::number(convertedSeconds, 'f', 1), QString::number(expectedSeconds, 'f', 1));
    if (errors > 0)
        problem += QStringLiteral(" (FFmpeg reported %1 reading errors)").arg(errors);
    return problem + QStringLiteral("; the output is kept");
}
