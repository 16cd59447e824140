#pragma once
// The probe of one media file: FFmpeg's description of it, completed by the MediaInfo library.

#include "probe/VideoFileInfo.h"

#include <QString>
#include <QStringList>

// The steps of one probe, for a caller that has FFmpeg's description made (DescriptionProbe):
// the record before the description (FileName and fileSize only),
VideoFileInfo unprobedFileInfo(const QString &fileName);
// whether FFmpeg can be asked at all (the file and the program exist),
bool canProbe(const QString &fileName, const QString &ffmpegExe);
// and FFmpeg's lines and the MediaInfo library into that record.
void completeFileInfo(const QStringList &ffmpegLines, const QString &mediaInfoLibrary, VideoFileInfo &info);
