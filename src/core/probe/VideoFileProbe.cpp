/*
 * Steps of one probe: the bare record with its wrapped size, the check that the file and the
 * program exist, and the fill from FFmpeg's lines, then MediaInfo.
 */
#include "probe/VideoFileProbe.h"

#include "probe/FFmpegProbe.h"
#include "probe/MediaInfoReader.h"

#include <QFileInfo>
#include <QStringList>

VideoFileInfo unprobedFileInfo(const QString &fileName) {
    VideoFileInfo info;
    info.fileName = fileName;
    const QFileInfo file(fileName);
    info.fileSize = file.exists() ? uint32_t(file.size()) : 0; // sizes past 4 GiB wrap, as the field says
    return info;
}

bool canProbe(const QString &fileName, const QString &ffmpegExe) {
    return QFileInfo::exists(fileName) && !ffmpegExe.isEmpty() && QFileInfo::exists(ffmpegExe);
}

void completeFileInfo(const QStringList &ffmpegLines, const QString &mediaInfoLibrary, VideoFileInfo &info) {
    // FFmpeg's lines come first, so MediaInfo can override them and reuse their dimensions,
    // durations and channel counts.
    parseFFmpegProbeLines(ffmpegLines, info);
    readMediaInfo(info.fileName, mediaInfoLibrary, info);
}
