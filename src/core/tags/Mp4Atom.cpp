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

TAtomName TAtomName::fromText(const QString &text) {
    TAtomName n;
    for (int i = 0; i < 4 && i < text.size(); ++i)
        n.bytes[i] = uint8_t(text.at(i).unicode() & 0xFF);
    return n;
}

TAtomName TAtomName::fromBytes(const QByteArray &raw) {
    TAtomName n;
    for (int i = 0; i < 4 && i < raw.size(); ++i)
        n.bytes[i] = uint8_t(raw.at(i));
    return n;
}

QByteArray TAtomName::toBytes() const {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), 4);
}

QString TAtomName::toText() const {
    return QString::fromLatin1(toBytes());
}

bool operator==(const TAtomName &name, const QString &text) {
    for (int i = 0; i < 4 && i < text.size(); ++i) {
        if (text.at(i).unicode() != name.bytes[i])
            return false;
    }
    return true;
}

QString TMP4AtomData::GetAsText() const {
    if (DataType == 1)
        return QString::fromUtf8(Data);
    // UTF-16, big-endian as every number in the file; a byte-order mark, when there is one, decides.
    if (DataType == 2) {
        const bool little = Data.startsWith("\xFF\xFE");
        const bool marked = little || Data.startsWith("\xFE\xFF");
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return decoder.decode(QByteArrayView(Data).sliced(marked ? 2 : 0));
    }
    const int64_t v = GetAsInteger();
    return v == -1 ? QString() : QString::number(v);
}

int64_t TMP4AtomData::GetAsInteger() const {
    uint32_t low = 0;
    uint16_t hiWord = 0;
    uint32_t hiDWord = 0;
    switch (Data.size()) {
    case 1:
        return GetAsInteger8();
    case 2:
        return GetAsInteger16();
    case 4:
        return GetAsInteger32();
    case 6:
        return GetAsInteger48(low, hiWord);
    case 8:
        return GetAsInteger64(low, hiDWord);
    default:
        return 0;
    }
}

uint8_t TMP4AtomData::GetAsInteger8() const {
    return isInteger() ? firstBytes(Data, 1).u8() : 0;
}

uint16_t TMP4AtomData::GetAsInteger16() const {
    return isInteger() ? firstBytes(Data, 2).u16(ByteOrder::BigEndian) : 0;
}

uint32_t TMP4AtomData::GetAsInteger32() const {
    if (!isInteger())
        return 0;
    // Only an exact 4-byte payload is read big-endian; other lengths give their first bytes in storage
    // order. The length-chosen reads never get here with another length, so this stays as it always was.
    return firstBytes(Data, 4).u32(Data.size() == 4 ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
}

int64_t TMP4AtomData::GetAsInteger48(uint32_t &LowDWord, uint16_t &HiWord) const {
    LowDWord = 0;
    HiWord = 0;
    if (!isInteger())
        return -1;
    ByteReader r = firstBytes(Data, 6);
    HiWord = r.u16(ByteOrder::BigEndian);
    LowDWord = r.u32(ByteOrder::BigEndian);
    return int64_t(HiWord) << 32 | LowDWord;
}

int64_t TMP4AtomData::GetAsInteger64(uint32_t &LowDWord, uint32_t &HiDWord) const {
    LowDWord = 0;
    HiDWord = 0;
    if (!isInteger())
        return -1;
    ByteReader r = firstBytes(Data, 8);
    HiDWord = r.u32(ByteOrder::BigEndian);
    LowDWord = r.u32(ByteOrder::BigEndian);
    return int64_t(uint64_t(HiDWord) << 32 | LowDWord);
}

bool TMP4AtomData::GetAsBool() const {
    return GetAsInteger8() != 0;
}

TMP4AtomData *TMP4Atom::AddData() {
    Datas.push_back(std::make_unique<TMP4AtomData>(this, int(Datas.size())));
    return Datas.back().get();
}

void TMP4Atom::Clear() {
    Datas.clear();
    mean.Data.clear();
    name.Data.clear();
}

QString TMP4Atom::GetAsText() const {
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsText() : QString();
}

int64_t TMP4Atom::GetAsInteger() const {
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsInteger() : 0;
}

uint8_t TMP4Atom::GetAsInteger8() const {
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsInteger8() : 0;
}

uint16_t TMP4Atom::GetAsInteger16() const {
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsInteger16() : 0;
}

uint32_t TMP4Atom::GetAsInteger32() const {
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsInteger32() : 0;
}

int64_t TMP4Atom::GetAsInteger48(uint32_t &LowDWord, uint16_t &HiWord) const {
    LowDWord = 0;
    HiWord = 0;
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsInteger48(LowDWord, HiWord) : -1;
}

int64_t TMP4Atom::GetAsInteger64(uint32_t &LowDWord, uint32_t &HiDWord) const {
    LowDWord = 0;
    HiDWord = 0;
    const TMP4AtomData *d = firstData();
    return d ? d->GetAsInteger64(LowDWord, HiDWord) : -1;
}

bool TMP4Atom::GetAsBool() const {
    return GetAsInteger8() != 0;
}
