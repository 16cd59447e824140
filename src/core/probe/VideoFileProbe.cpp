#include "probe/VideoFileProbe.h"

#include "probe/FFmpegProbe.h"
#include "probe/MediaInfoReader.h"
#include "process/RunConsoleProcess.h"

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
    parseFFmpegProbeLines(ffmpegLines, info);
    readMediaInfo(info.fileName, mediaInfoLibrary, info);
}

void getVideoFileInfo(const QString &fileName, const QString &ffmpegExe, VideoFileInfo &info,
                      const QString &mediaInfoLibrary) {
    info = unprobedFileInfo(fileName);
    if (!canProbe(fileName, ffmpegExe))
        return;
    // FFmpeg ends with an error here (no output given): the description is all we want.
    QStringList lines;
    runConsoleProcess(ffmpegExe, ffmpegProbeArguments(fileName), &lines);
    VideoFileInfo work = info;
    completeFileInfo(lines, mediaInfoLibrary, work);
    info = work;
}
