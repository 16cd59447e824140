// Feeds arbitrary bytes to the list-file reader (byte-order marks, any line ends, any path text) and
// checks that every row it adds stands for an absolute, clean path without NUL named on one of the lines.

#include "filelist/FileListModel.h"
#include "util/TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FileListModel list;
    // Every media file, so that the extension rules do not hide the path handling.
    list.setAcceptAllMediaFiles(true);
    const int added = list.addFileListBytes(bytes);
    const QStringList lines = TextFile::splitLines(TextFile::decode(bytes));
    if (added != list.count() || added > lines.size())
        std::abort();
    for (int row = 0; row < list.count(); ++row) {
        const QString path = list.filePath(row);
        if (!QDir::isAbsolutePath(path) || path.contains(QLatin1String("//")) || path.contains(QChar(0)) ||
            list.rec(row).fileName.isEmpty())
            std::abort();
    }
    // What the list writes must read back as the same rows.
    FileListModel again;
    again.setAcceptAllMediaFiles(true);
    again.addFileListBytes(
        TextFile::encode(TextFile::joinLines(list.fileListLines()), TextFile::Encoding::Utf8));
    if (again.fileListLines() != list.fileListLines())
        std::abort();
    return 0;
}
