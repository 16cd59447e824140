// Feeds arbitrary bytes to the MP4 metadata reader and every read over what it loaded.

#include "tags/Mp4Tag.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // No copy: a read past the input lands outside libFuzzer's buffer, where the sanitizer sees it.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TMP4Tag tag;
    tag.LoadFromBytes(bytes);

    uint32_t low = 0;
    uint16_t hiWord = 0;
    uint32_t hiDWord = 0;
    QStringList values;
    for (const auto &atom : tag.Atoms) {
        atom->GetAsText();
        atom->GetAsBool();
        atom->GetAsInteger16();
        atom->GetAsInteger32();
        atom->GetAsInteger48(low, hiWord);
        atom->GetAsInteger64(low, hiDWord);
        for (const auto &d : atom->Datas)
            d->GetAsText();
    }
    if (!tag.Atoms.empty())
        tag.GetMultipleValues(tag.Atoms.front()->ID, values);
    tag.GetTrack();
    tag.GetTotalTracks();
    tag.GetDisc();
    tag.GetTotalDiscs();
    tag.GetGenre();
    tag.GetMediaType();
    tag.GetPurchaseCountry();
    return 0;
}
