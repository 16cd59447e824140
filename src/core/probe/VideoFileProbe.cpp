#include "probe/VideoFileProbe.h"

#include "probe/FFmpegProbe.h"
#include "probe/MediaInfoReader.h"
#include "process/RunConsoleProcess.h"

#include <QFileInfo>
#include <QStringList>

TVideoFileInfo UnprobedFileInfo(const QString &fileName) {
    TVideoFileInfo info;
    info.FileName = fileName;
    const QFileInfo file(fileName);
    info.FileSize = file.exists() ? uint32_t(file.size()) : 0; // sizes past 4 GiB wrap, as the field says
    return info;
}

bool CanProbe(const QString &fileName, const QString &ffmpegExe) {
    return QFileInfo::exists(fileName) && !ffmpegExe.isEmpty() && QFileInfo::exists(ffmpegExe);
}

void CompleteFileInfo(const QStringList &ffmpegLines, const QString &mediaInfoLibrary, TVideoFileInfo &info) {
    ParseFFmpegProbeLines(ffmpegLines, info);
    ReadMediaInfo(info.FileName, mediaInfoLibrary, info);
}

void GetVideoFileInfo(const QString &fileName, const QString &ffmpegExe, TVideoFileInfo &info,
                      const QString &mediaInfoLibrary) {
    info = UnprobedFileInfo(fileName);
    if (!CanProbe(fileName, ffmpegExe))
        return;
    // FFmpeg ends with an error here (no output given): the description is all we want.
    QStringList lines;
    RunConsoleProcess(ffmpegExe, FFmpegProbeArguments(fileName), &lines);
    TVideoFileInfo work = info;
    CompleteFileInfo(lines, mediaInfoLibrary, work);
    info = work;
}
