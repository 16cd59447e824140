/*
 * Decodes the stored names and payloads of MP4 metadata items. An Mp4Atom owns its data children,
 * and every typed read on an item is passed to its first child. That child interprets its payload
 * by type word and length at the moment of the call. Reads of a fixed width go through firstBytes,
 * so a short payload is padded with zeros.
 */
#include "tags/Mp4Atom.h"

#include "tags/ByteReader.h"

#include <QStringDecoder>

namespace {

// The first `width` payload bytes; a shorter payload is completed with zero bytes, so a short "trkn"
// still gives the numbers whose bytes are present.
ByteReader firstBytes(const QByteArray &data, int width) {
    QByteArray head = data.left(width);
    head.append(width - head.size(), '\0');
    return ByteReader(head);
}

} // namespace

AtomName AtomName::fromText(const QString &text) {
    AtomName n;
    // Example: "©nam" gives A9 6E 61 6D, since © is U+00A9.
    for (int i = 0; i < 4 && i < text.size(); ++i)
        n.bytes[i] = uint8_t(text.at(i).unicode() & 0xFF);
    return n;
}

AtomName AtomName::fromBytes(const QByteArray &raw) {
    AtomName n;
    for (int i = 0; i < 4 && i < raw.size(); ++i)
        n.bytes[i] = uint8_t(raw.at(i));
    return n;
}

QByteArray AtomName::toBytes() const {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), 4);
}

QString AtomName::toText() const {
    return QString::fromLatin1(toBytes());
}

bool operator==(const AtomName &name, const QString &text) {
    // Only the positions the text has are compared, so a text shorter than four units, even an
    // empty one, matches any name that starts with it.
    for (int i = 0; i < 4 && i < text.size(); ++i) {
        if (text.at(i).unicode() != name.bytes[i])
            return false;
    }
    return true;
}

QString Mp4AtomData::getAsText() const {
    if (m_dataType == 1)
        return QString::fromUtf8(m_data);
    // UTF-16, big-endian as every number in the file; a byte-order mark, when there is one, decides.
    if (m_dataType == 2) {
        // FF FE picks little-endian; FE FF or no mark means big-endian. A mark is sliced off
        // before decoding.
        const bool little = m_data.startsWith("\xFF\xFE");
        const bool marked = little || m_data.startsWith("\xFE\xFF");
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return decoder.decode(QByteArrayView(m_data).sliced(marked ? 2 : 0));
    }
    const int64_t v = getAsInteger();
    // A result of -1, which the 6- and 8-byte reads give for a non-integer type, comes out as
    // empty text rather than "-1".
    return v == -1 ? QString() : QString::number(v);
}

int64_t Mp4AtomData::getAsInteger() const {
    uint32_t low = 0;
    uint16_t hiWord = 0;
    uint32_t hiDWord = 0;
    // Example: payload 00 01 gives 1, while a 3-, 5- or 7-byte payload gives 0.
    switch (m_data.size()) {
    case 1:
        return getAsInteger8();
    case 2:
        return getAsInteger16();
    case 4:
        return getAsInteger32();
    case 6:
        return getAsInteger48(low, hiWord);
    case 8:
        return getAsInteger64(low, hiDWord);
    default:
        return 0;
    }
}

uint8_t Mp4AtomData::getAsInteger8() const {
    return isInteger() ? firstBytes(m_data, 1).u8() : 0;
}

uint16_t Mp4AtomData::getAsInteger16() const {
    return isInteger() ? firstBytes(m_data, 2).u16(ByteOrder::BigEndian) : 0;
}

uint32_t Mp4AtomData::getAsInteger32() const {
    if (!isInteger())
        return 0;
    // Only an exact 4-byte payload is read big-endian; other lengths give their first bytes in storage
    // order. The length-chosen reads never get here with another length, so this stays as it always was.
    return firstBytes(m_data, 4).u32(m_data.size() == 4 ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
}

int64_t Mp4AtomData::getAsInteger48(uint32_t &lowDWord, uint16_t &hiWord) const {
    lowDWord = 0;
    hiWord = 0;
    if (!isInteger())
        return -1;
    // The high word comes first in the stream: payload 00 00 00 03 00 0C gives hiWord 0, lowDWord
    // 0x0003000C and the result 196620.
    ByteReader r = firstBytes(m_data, 6);
    hiWord = r.u16(ByteOrder::BigEndian);
    lowDWord = r.u32(ByteOrder::BigEndian);
    return int64_t(hiWord) << 32 | lowDWord;
}

int64_t Mp4AtomData::getAsInteger64(uint32_t &lowDWord, uint32_t &hiDWord) const {
    lowDWord = 0;
    hiDWord = 0;
    if (!isInteger())
        return -1;
    ByteReader r = firstBytes(m_data, 8);
    hiDWord = r.u32(ByteOrder::BigEndian);
    lowDWord = r.u32(ByteOrder::BigEndian);
    // The cast to 64 bits before the shift keeps all of hiDWord; a hiDWord with its top bit set
    // gives a negative result.
    return int64_t(uint64_t(hiDWord) << 32 | lowDWord);
}

bool Mp4AtomData::getAsBool() const {
    return getAsInteger8() != 0;
}

Mp4AtomData *Mp4Atom::addData() {
    // The new child's index is its position before the push. The vector holds pointers, so the
    // returned object does not move as the vector grows, and it stays valid while the item keeps
    // it.
    m_datas.push_back(std::make_unique<Mp4AtomData>(this, int(m_datas.size())));
    return m_datas.back().get();
}

void Mp4Atom::clear() {
    // The item's name, declared size and flags are kept; only the data children and the mean and
    // name bodies are emptied.
    m_datas.clear();
    m_mean.m_data.clear();
    m_name.m_data.clear();
}

QString Mp4Atom::getAsText() const {
    const Mp4AtomData *d = firstData();
    return d ? d->getAsText() : QString();
}

int64_t Mp4Atom::getAsInteger() const {
    const Mp4AtomData *d = firstData();
    return d ? d->getAsInteger() : 0;
}

uint8_t Mp4Atom::getAsInteger8() const {
    const Mp4AtomData *d = firstData();
    return d ? d->getAsInteger8() : 0;
}

uint16_t Mp4Atom::getAsInteger16() const {
    const Mp4AtomData *d = firstData();
    return d ? d->getAsInteger16() : 0;
}

uint32_t Mp4Atom::getAsInteger32() const {
    const Mp4AtomData *d = firstData();
    return d ? d->getAsInteger32() : 0;
}

int64_t Mp4Atom::getAsInteger48(uint32_t &lowDWord, uint16_t &hiWord) const {
    // The out-parameters are zeroed first, so they read 0 when there is no data child.
    lowDWord = 0;
    hiWord = 0;
    const Mp4AtomData *d = firstData();
    return d ? d->getAsInteger48(lowDWord, hiWord) : -1;
}

int64_t Mp4Atom::getAsInteger64(uint32_t &lowDWord, uint32_t &hiDWord) const {
    lowDWord = 0;
    hiDWord = 0;
    const Mp4AtomData *d = firstData();
    return d ? d->getAsInteger64(lowDWord, hiDWord) : -1;
}

bool Mp4Atom::getAsBool() const {
    return getAsInteger8() != 0;
}
