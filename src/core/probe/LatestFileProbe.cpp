#include "probe/LatestFileProbe.h"

#include "probe/DescriptionProbe.h"
#include "probe/FFmpegProbe.h"
#include "probe/MediaInfoReader.h"
#include "probe/VideoFileProbe.h"

#include <QFileInfo>
#include <QTimer>

#include <cerrno>

namespace {

QString systemReason(const QString &subject, int error) {
    return subject + QStringLiteral(": ") + qt_error_string(error);
}

// FFmpeg names the input in front of its complaint ("/a/b.txt: Invalid data found when processing
// input"); that line says most. Otherwise its last words.
QString ffmpegReason(const QStringList &lines, const QString &probedName) {
    const QString prefix = probedName + QStringLiteral(": ");
    QString last;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(prefix))
            return line;
        if (last.isEmpty())
            last = line;
    }
    return last;
}

// A description with neither a duration nor a single stream line is no description.
bool describesMedia(const VideoFileInfo &info) {
    return info.streamsStr[0].streamExists || info.duration > 0.0;
}

} // namespace

LatestFileProbe::LatestFileProbe(QObject *parent) : QObject(parent), m_probe(new DescriptionProbe(this)) {
    connect(m_probe, &DescriptionProbe::finished, this, &LatestFileProbe::onDescribed);
}

LatestFileProbe::~LatestFileProbe() = default;

void LatestFileProbe::cancel() {
    ++m_generation;
    m_probe->cancel();
    m_busy = false;
}

void LatestFileProbe::request(const QString &fileName, const QString &ffmpegExe,
                              const QString &mediaInfoLibrary, ProbeMethod method) {
    cancel();
    const quint64 generation = m_generation;
    m_busy = true;
    m_fileName = fileName;
    m_mediaInfoLibrary = mediaInfoLibrary;

    FileProbeResult early;
    early.fileName = fileName;
    early.info = unprobedFileInfo(fileName);
    const QFileInfo file(fileName);
    if (!file.exists())
        early.failure = systemReason(fileName, ENOENT);
    else if (ffmpegExe.isEmpty() || !QFileInfo::exists(ffmpegExe))
        early.failure = systemReason(ffmpegExe.isEmpty() ? QStringLiteral("ffmpeg") : ffmpegExe, ENOENT);
    if (!early.ok()) {
        // Reported from the event loop, as a probe that ran would be.
        QTimer::singleShot(0, this, [this, generation, early] { report(generation, early); });
        return;
    }
    m_probe->start(fileName, ffmpegExe, method);
}

void LatestFileProbe::onDescribed(const QStringList &lines) {
    FileProbeResult result;
    result.fileName = m_fileName;
    VideoFileInfo work = unprobedFileInfo(m_fileName);
    parseFFmpegProbeLines(lines, work);
    if (describesMedia(work)) {
        readMediaInfo(m_fileName, m_mediaInfoLibrary, work);
        result.info = work;
    } else {
        // Whatever FFmpeg printed besides its complaint is not about this file.
        result.info.fileName = work.fileName;
        result.info.fileSize = work.fileSize;
        result.failure = ffmpegReason(lines, ffmpegProbeArguments(m_fileName).constLast());
        if (result.failure.isEmpty())
            result.failure = m_fileName;
    }
    report(m_generation, result);
}

void LatestFileProbe::report(quint64 generation, const FileProbeResult &result) {
    if (generation != m_generation)
        return;
    m_busy = false;
    Q_EMIT finished(result);
}
