// Feeds arbitrary bytes to the ID3v2 loader (plain tags and tags in wave/AIFF chunks), every getter
// over what it loaded, and the writer: what the writer makes must load again and write the same bytes.

#include "tags/Id3v2Tag.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readEveryFrame(const Id3v2Tag &tag) {
    LanguageId language;
    QString text, mime;
    QStringList list;
    QByteArray bytes;
    QDateTime time;
    int type = 0;
    uint8_t rating = 0;
    uint32_t a = 0, b = 0;
    for (int i = 0; i < tag.frameCount(); ++i) {
        tag.getUnicodeText(i);
        tag.getUnicodeText(i, true);
        tag.getUnicodeTextMultiple(i, list);
        tag.getUnicodeContent(i, language, text);
        tag.getUnicodeCoverPictureStream(i, bytes, mime, text, type);
        tag.getURL(i);
        tag.getUnicodeUserDefinedURLLink(i, text);
        tag.getUnicodeUserDefinedTextInformationMultiple(i, text, list);
        tag.getUnicodeListFrame(i, list);
        tag.getTime(i, time);
        tag.getPlayCount(i);
        tag.getPopularimeter(i, text, rating, a);
        tag.getUFID(i, text, bytes);
        tag.getAlbumColors(i, a, b);
        tag.getSEBR(i);
        tag.getSEBRString(i);
        tag.getSEFC(i);
    }
    tag.findTXXXByDescription(QString());
    tag.findUnicodeCommentByDescription(QString(), language, text);
    tag.findPopularimeter(QString(), rating, a);
    tag.findUFIDByOwnerIdentifier(QString(), bytes);
    tag.calculateTagCRC32();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // No copy: a read past the input lands outside libFuzzer's buffer, where the sanitizer sees it.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Id3v2Tag tag;
    if (tag.loadFromBytes(input) != Id3v2Result::Success)
        return 0;
    readEveryFrame(tag);

    int result = Id3v2Result::Success;
    const QByteArray written = tag.render(0, &result);
    if (result != Id3v2Result::Success)
        return 0;
    Id3v2Tag again;
    if (again.loadFromBytes(written) != Id3v2Result::Success)
        abort(); // the writer made something its own loader rejects
    int againResult = Id3v2Result::Success;
    if (again.render(0, &againResult) != written || againResult != Id3v2Result::Success)
        abort(); // a second round changed the bytes
    return 0;
}
