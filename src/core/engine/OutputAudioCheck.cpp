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

} // namespace

bool holdsOnlyHeaders(QIODevice &file) {
    const QByteArray magic = readAt(file, 0, 12);
    if (magic.size() == 12 && magic.startsWith("RIFF") && magic.mid(8, 4) == "WAVE")
        return wavHoldsOnlyHeaders(file);
    if (magic.startsWith("ID3") ||
        (magic.size() >= 2 && quint8(magic[0]) == 0xFF && (quint8(magic[1]) & 0xE0) == 0xE0))
        return mp3HoldsOnlyHeaders(file);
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
    const QByteArray magic = readAt(file, 0, 12);
    if (magic.size() == 12 && magic.startsWith("RIFF") && magic.mid(8, 4) == "WAVE")
        return wavSeconds(file);
    if (magic.startsWith("ID3") ||
        (magic.size() >= 2 && quint8(magic[0]) == 0xFF && (quint8(magic[1]) & 0xE0) == 0xE0))
        return mp3Seconds(file);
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
