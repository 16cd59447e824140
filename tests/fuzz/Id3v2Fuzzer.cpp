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

void readEveryFrame(const TID3v2Tag &tag) {
    TLanguageID language;
    QString text, mime;
    QStringList list;
    QByteArray bytes;
    QDateTime time;
    int type = 0;
    uint8_t rating = 0;
    uint32_t a = 0, b = 0;
    for (int i = 0; i < tag.FrameCount(); ++i) {
        tag.GetUnicodeText(i);
        tag.GetUnicodeText(i, true);
        tag.GetUnicodeTextMultiple(i, list);
        tag.GetUnicodeContent(i, language, text);
        tag.GetUnicodeCoverPictureStream(i, bytes, mime, text, type);
        tag.GetURL(i);
        tag.GetUnicodeUserDefinedURLLink(i, text);
        tag.GetUnicodeUserDefinedTextInformationMultiple(i, text, list);
        tag.GetUnicodeListFrame(i, list);
        tag.GetTime(i, time);
        tag.GetPlayCount(i);
        tag.GetPopularimeter(i, text, rating, a);
        tag.GetUFID(i, text, bytes);
        tag.GetAlbumColors(i, a, b);
        tag.GetSEBR(i);
        tag.GetSEBRString(i);
        tag.GetSEFC(i);
    }
    tag.FindTXXXByDescription(QString());
    tag.FindUnicodeCommentByDescription(QString(), language, text);
    tag.FindPopularimeter(QString(), rating, a);
    tag.FindUFIDByOwnerIdentifier(QString(), bytes);
    tag.CalculateTagCRC32();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // No copy: a read past the input lands outside libFuzzer's buffer, where the sanitizer sees it.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TID3v2Tag tag;
    if (tag.LoadFromBytes(input) != Id3v2Result::Success)
        return 0;
    readEveryFrame(tag);

    int result = Id3v2Result::Success;
    const QByteArray written = tag.render(0, &result);
    if (result != Id3v2Result::Success)
        return 0;
    TID3v2Tag again;
    if (again.LoadFromBytes(written) != Id3v2Result::Success)
        abort(); // the writer made something its own loader rejects
    int againResult = Id3v2Result::Success;
    if (again.render(0, &againResult) != written || againResult != Id3v2Result::Success)
        abort(); // a second round changed the bytes
    return 0;
}
