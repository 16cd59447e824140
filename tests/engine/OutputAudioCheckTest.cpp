// What counts as an output with audio: MP3 and WAV streams built byte by byte, and FFmpeg's own word.

#include "engine/OutputAudioCheck.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds an ID3 tag header followed by bodySize zero bytes. The size keeps 7 bits per byte, so
// 70000 is stored as 0, 4, 34, 112, and bodySize must stay below 2^28.
QByteArray id3(int bodySize) {
    QByteArray b("ID3\x03\x00\x00", 6); // "ID3", version 2.3, no flags
    // Synchsafe size.
    b.append(char((bodySize >> 21) & 0x7F)).append(char((bodySize >> 14) & 0x7F));
    b.append(char((bodySize >> 7) & 0x7F)).append(char(bodySize & 0x7F));
    // The zero body counts toward the tag length that a reader skips to reach the first frame.
    return b + QByteArray(bodySize, '\0');
}

// MPEG-1 Layer III, 128 kb/s, 44100 Hz, stereo, no padding: 417 bytes.
QByteArray mp3Frame(const char *marker = nullptr) {
    // With no marker, the cases below treat this frame as audio; "Info" or "Xing" in the marker
    // makes it a header frame.
    QByteArray f("\xFF\xFB\x90\x00", 4); // sync, MPEG-1 L3, 128 kb/s, 44.1 kHz, stereo
    f.append(QByteArray(413, '\0'));
    if (marker)
        f.replace(4 + 32, 4, marker); // after the 32-byte side info
    return f;
}

// Little-endian, low byte first: 16 becomes 10 00 00 00.
QByteArray le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// A RIFF WAVE file with a fmt chunk, a LIST chunk of odd size padded to even, and a data chunk
// whose stated size and real byte count can differ.
QByteArray wav(quint32 dataSize, int dataBytes) {
    QByteArray fmt = QByteArray("fmt ") + le32(16) + QByteArray(16, '\x01');
    QByteArray list = QByteArray("LIST") + le32(5) + QByteArray("INFOx") + QByteArray(1, '\0'); // odd: padded
    QByteArray data = QByteArray("data") + le32(dataSize) + QByteArray(dataBytes, '\x7F');
    QByteArray body = QByteArray("WAVE") + fmt + list + data;
    // The RIFF size is the body length: 4 for WAVE, 24 for fmt, 14 for LIST and 8 + dataBytes for
    // data. left(12 + 24 + 14) therefore keeps everything but the data chunk.
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

// bytes is taken by value, so the buffer reads a local copy that lives as long as the buffer does.
bool onlyHeaders(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return holdsOnlyHeaders(buffer);
}

} // namespace

TEST(OutputAudioCheck, HeadersWithoutAudio) {
    struct Case {
        const char *name;
        QByteArray bytes;
        bool onlyHeaders;
    };
    // A frame after the headers, an unknown data length, or bytes that are no frame all count as
    // audio. The 70000-byte tag needs all four size bytes.
    const Case cases[] = {
        {"tag alone", id3(100), true},
        {"tag and Info frame", id3(100) + mp3Frame("Info"), true},
        {"tag and Xing frame", id3(100) + mp3Frame("Xing"), true},
        {"Info frame and one audio frame", id3(100) + mp3Frame("Info") + mp3Frame(), false},
        {"audio frame without a tag", mp3Frame(), false},
        {"audio frame after a large tag", id3(70000) + mp3Frame(), false},
        {"WAV with an empty data chunk", wav(0, 0), true},
        {"WAV without a data chunk", wav(0, 0).left(12 + 24 + 14), true},
        {"WAV with samples", wav(4, 4), false},
        {"WAV with an unknown data length", wav(0xFFFFFFFFu, 4), false},
        {"something else",
         QByteArray("\x00\x00\x00\x20"
                    "ftypM4A ",
                    12),
         false},
        {"tag then bytes that are no frame", id3(10) + QByteArray(500, 'z'), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onlyHeaders(c.bytes), c.onlyHeaders) << c.name;
}

TEST(OutputAudioCheck, ProblemsNameTheFile) {
    // The files live in a temporary directory removed at the end; missing.mp3 is never written.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
    const QString empty = dir.filePath(QStringLiteral("empty.mp3"));
    const QString headers = dir.filePath(QStringLiteral("headers.mp3"));
    const QString good = dir.filePath(QStringLiteral("good.mp3"));
    testsupport::writeAll(empty, QByteArray());
    testsupport::writeAll(headers, id3(30) + mp3Frame("Info"));
    testsupport::writeAll(good, id3(30) + mp3Frame("Info") + mp3Frame() + mp3Frame());
    // FFmpeg's own lines outweigh the file: the good file still gets a problem when a line says
    // nothing was encoded or the writing failed.
    const QStringList quiet;
    const QStringList nothingEncoded{QStringLiteral("[out#0/mp3 @ 0x55] Output file is empty, nothing was "
                                                    "encoded (check -ss / -t / -frames parameters if used)")};
    const QStringList diskFull{
        QStringLiteral("Error writing trailer of /m/good.mp3: No space left on device"),
        QStringLiteral("Error closing file /m/good.mp3: No space left on device")};
    struct Case {
        const char *name;
        QString path;
        QStringList lines;
        const char *problem; // empty: none
    };
    const Case cases[] = {
        {"missing", missing, quiet, "without writing the output file"},
        {"empty", empty, quiet, "without writing anything"},
        {"headers only", headers, quiet, "holds no audio"},
        {"FFmpeg says nothing was encoded", good, nothingEncoded, "encoded no audio"},
        {"FFmpeg could not write it all, yet exited with 0", good, diskFull, "could not finish writing"},
        {"good", good, quiet, ""},
    };
    for (const Case &c : cases) {
        const QString problem = outputAudioProblem(c.path, c.lines);
        // An empty problem text in the table means the file must pass.
        if (!*c.problem) {
            EXPECT_EQ(problem, QString()) << c.name;
        } else {
            EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem)))
                << c.name << ": " << problem.toStdString();
            // Every reported problem has to name the file's path.
            EXPECT_TRUE(problem.contains(c.path)) << c.name;
        }
    }
}
