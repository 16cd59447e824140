#include "probe/VideoFileProbe.h"

#include "probe/FFmpegProbe.h"
#include "probe/MediaInfoReader.h"
#include "process/RunConsoleProcess.h"

#include <QFileInfo>
#include <QStringList>

void GetVideoFileInfo(const QString &fileName, const QString &ffmpegExe, TVideoFileInfo &info,
                      const QString &mediaInfoLibrary) {
    TVideoFileInfo work;
    work.FileName = fileName;
    const QFileInfo file(fileName);
    work.FileSize = file.exists() ? uint32_t(file.size()) : 0; // sizes past 4 GiB wrap, as the field says
    info = work;
    if (!file.exists() || ffmpegExe.isEmpty() || !QFileInfo::exists(ffmpegExe))
        return;

    // FFmpeg ends with an error here (no output given): the description is all we want.
    QStringList lines;
    RunConsoleProcess(ffmpegExe, FFmpegProbeArguments(fileName), &lines);
    ParseFFmpegProbeLines(lines, work);
    ReadMediaInfo(fileName, mediaInfoLibrary, work);
    info = work;
}
