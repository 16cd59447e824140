// Feeds arbitrary bytes, as a file, to the source tag reader: the content sniffing, the size checks of
// the tag area and TagLib's readers behind them, then the ID3v2 copy over the record.

#include "tags/Id3v2Tag.h"
#include "tags/TagCopy.h"
#include "tags/TagSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    const SourceTags tags = readSourceTags(path);
    if (tags.problem == SourceTags::Problem::None) {
        Id3v2Tag id3;
        copyTagRecord(tags.record, id3);
    }
    return 0;
}
