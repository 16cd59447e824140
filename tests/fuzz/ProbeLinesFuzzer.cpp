// Feeds arbitrary text to the parser of FFmpeg's input description, split into lines as the runner
// splits a child's output, and checks the stream counts it fills against the lines it saw.

#include "probe/FFmpegProbe.h"
#include "util/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = TextFile::splitLines(QString::fromUtf8(bytes));
    VideoFileInfo info;
    clearVideoFileInfo(info);
    parseFFmpegProbeLines(lines, info);
    // A stream line counts once per kind at most (a line naming both kinds counts for both), and only
    // the first MaxStreamLines stream lines are looked at.
    qsizetype streamLines = 0;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("Stream #")) && !line.startsWith(QLatin1String("Guess")))
            ++streamLines;
    }
    streamLines = std::min<qsizetype>(streamLines, MaxStreamLines);
    if (info.numberOfAudioStreams > streamLines || info.numberOfVideoStreams > streamLines)
        std::abort();
    return 0;
}
