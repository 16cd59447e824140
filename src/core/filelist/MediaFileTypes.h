#pragma once
// Which files the list accepts: the MP4 family, or with the "any media file" option the media
// extensions below. Extensions are compared upper-cased and without the dot.

#include <QString>
#include <QStringList>

// The extension of the name part (text after its last "."), upper-cased, without the dot; empty when
// the name has no dot.
QString upperFileExt(const QString &fileName);

// The 71 media extensions, upper-case, in the order the open dialog lists them.
const QStringList &mediaFileExtensions();
// The four extensions accepted when the "any media file" option is off.
const QStringList &mp4FamilyExtensions();

bool isMediaFileExt(const QString &fileName);
bool isMp4FamilyFileExt(const QString &fileName);
// The acceptance rule of the file list.
bool isAcceptedFile(const QString &fileName, bool acceptAllMediaFiles);

// "*.mp4", "*.m4a", ... in dialog order, for the open dialog's filter.
QStringList mediaFilePatterns(bool acceptAllMediaFiles);
// A Qt file-dialog filter: "<description> (*.mp4 *.m4a ...)".
QString mediaFileDialogFilter(const QString &description, bool acceptAllMediaFiles);
