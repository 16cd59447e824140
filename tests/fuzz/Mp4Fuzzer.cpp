// Feeds arbitrary bytes to the MP4 metadata reader and every read over what it loaded.

#include "tags/Mp4Tag.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // No copy: a read past the input lands outside libFuzzer's buffer, where the sanitizer sees it.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Mp4Tag tag;
    tag.loadFromBytes(bytes);

    uint32_t low = 0;
    uint16_t hiWord = 0;
    uint32_t hiDWord = 0;
    QStringList values;
    for (const auto &atom : tag.m_atoms) {
        atom->getAsText();
        atom->getAsBool();
        atom->getAsInteger16();
        atom->getAsInteger32();
        atom->getAsInteger48(low, hiWord);
        atom->getAsInteger64(low, hiDWord);
        for (const auto &d : atom->m_datas)
            d->getAsText();
    }
    if (!tag.m_atoms.empty())
        tag.getMultipleValues(tag.m_atoms.front()->m_id, values);
    tag.getTrack();
    tag.getTotalTracks();
    tag.getDisc();
    tag.getTotalDiscs();
    tag.getGenre();
    tag.getMediaType();
    tag.getPurchaseCountry();
    return 0;
}
