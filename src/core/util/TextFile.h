#pragma once
// Text files the program reads and writes (list files, error log, reports, INI files): byte-order marks
// select the encoding, CR LF, LF and CR all end lines on reading, and writing uses CR LF so the files stay
// interchangeable with Windows. Writes are atomic: the old file survives any failure.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextFile {

enum class Encoding {
    Utf8,    // no byte-order mark: the locale's encoding, UTF-8 here
    Utf8Bom, // EF BB BF
    Utf16LE, // FF FE
    Utf16BE, // FE FF
};

// Decodes bytes by their byte-order mark (dropped from the text); bytes without one are UTF-8.
QString decode(const QByteArray &bytes, Encoding *encoding = nullptr);
// The text in that encoding, with its byte-order mark.
QByteArray encode(const QString &text, Encoding encoding);

// Lines ended by CR LF, LF or CR; a line break at the very end does not start another line.
QStringList splitLines(const QString &text);
// Every line followed by CR LF.
QString joinLines(const QStringList &lines);

// Upper bounds of what the program reads whole. Settings, profiles and language files are a few KB, so
// 4 MiB is generous; a list file of 16 MiB holds over 100,000 paths. Anything larger is no file of ours,
// and reading it whole would only exhaust memory.
constexpr qint64 kMaxIniFileBytes = qint64(4) << 20;
constexpr qint64 kMaxListFileBytes = qint64(16) << 20;

// The bytes of a regular file (or a link to one) of at most `maxBytes`. False, with the reason in
// `error`, for anything else: a missing or unreadable file, a FIFO, device, socket or folder (refused
// before a single byte is read, so a FIFO without a writer never blocks), or a larger file.
bool readBytes(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error = nullptr);
// readBytes, decoded and split into lines. False (and no lines) when the file cannot be read.
bool readLines(const QString &path, QStringList *lines, Encoding *encoding = nullptr,
               qint64 maxBytes = kMaxIniFileBytes, QString *error = nullptr);
// Writes through a temporary file in the same directory renamed over `path`.
bool writeLines(const QString &path, const QStringList &lines, Encoding encoding = Encoding::Utf8);
// Atomic replacement of a file's bytes; false leaves any old file unchanged. Every save of the program
// comes here; a target that exists and is not a regular file (device, FIFO, socket, folder) is refused.
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace TextFile
