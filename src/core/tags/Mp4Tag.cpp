#include "tags/Mp4Tag.h"

#include "tags/Mp4MetaReader.h"
#include "tags/Mp4Tables.h"

#include <QBuffer>
#include <QFile>

int TMP4Tag::LoadFromFile(const QString &fileName) {
    Clear();
    FileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return lrOpenFailed;
    return Mp4MetaReader(*this, file).read();
}

int TMP4Tag::LoadFromDevice(QIODevice *device) {
    Clear();
    if (!device || !device->isOpen() || !device->isReadable() || device->isSequential())
        return lrOpenFailed;
    return Mp4MetaReader(*this, *device).read();
}

int TMP4Tag::LoadFromBytes(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromDevice(&buffer);
}

void TMP4Tag::Clear() {
    Atoms.clear();
    Loaded = false;
    Version = 0;
    Flags = 0;
}

TMP4Atom *TMP4Tag::AddAtom(const TAtomName &id) {
    Atoms.push_back(std::make_unique<TMP4Atom>(this, int(Atoms.size())));
    Atoms.back()->ID = id;
    return Atoms.back().get();
}

TMP4Atom *TMP4Tag::FindAtom(const TAtomName &name) const {
    for (const auto &atom : Atoms) {
        if (atom->ID == name)
            return atom.get();
    }
    return nullptr;
}

QString TMP4Tag::GetText(const TAtomName &name) const {
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsText() : QString();
}

int64_t TMP4Tag::GetInteger(const TAtomName &name) const {
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsInteger() : 0;
}

uint8_t TMP4Tag::GetInteger8(const TAtomName &name) const {
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsInteger8() : 0;
}

uint16_t TMP4Tag::GetInteger16(const TAtomName &name) const {
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsInteger16() : 0;
}

uint32_t TMP4Tag::GetInteger32(const TAtomName &name) const {
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsInteger32() : 0;
}

int64_t TMP4Tag::GetInteger48(const TAtomName &name, uint32_t &LowDWord, uint16_t &HiWord) const {
    LowDWord = 0;
    HiWord = 0;
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsInteger48(LowDWord, HiWord) : -1;
}

int64_t TMP4Tag::GetInteger64(const TAtomName &name, uint32_t &LowDWord, uint32_t &HiDWord) const {
    LowDWord = 0;
    HiDWord = 0;
    const TMP4Atom *atom = FindAtom(name);
    return atom ? atom->GetAsInteger64(LowDWord, HiDWord) : -1;
}

bool TMP4Tag::GetBool(const TAtomName &name) const {
    return GetInteger8(name) != 0;
}

bool TMP4Tag::GetMultipleValues(const TAtomName &name, QStringList &List) const {
    List.clear();
    for (const auto &atom : Atoms) {
        if (atom->ID == name)
            List.append(atom->GetAsText());
    }
    return !List.isEmpty();
}

// "trkn" and "disk": 2 unused bytes, the number, the total, as the low 32 bits of a 48-bit read.
uint32_t TMP4Tag::numberPair(const TAtomName &id) const {
    uint32_t low = 0;
    uint16_t high = 0;
    return GetInteger48(id, low, high) < 0 ? 0 : low;
}

uint16_t TMP4Tag::GetTrack() const {
    return uint16_t(numberPair(TAtomName::of("trkn")) >> 16);
}

uint16_t TMP4Tag::GetTotalTracks() const {
    return uint16_t(numberPair(TAtomName::of("trkn")) & 0xFFFF);
}

uint16_t TMP4Tag::GetDisc() const {
    return uint16_t(numberPair(TAtomName::of("disk")) >> 16);
}

uint16_t TMP4Tag::GetTotalDiscs() const {
    return uint16_t(numberPair(TAtomName::of("disk")) & 0xFFFF);
}

QString TMP4Tag::GetGenre() const {
    // A value outside the table counts as no value, so the free text still comes through.
    const QString name = GenreNameOf(GetInteger16(TAtomName::of("gnre")));
    return name.isEmpty() ? GetText(TAtomName::of("\xA9gen")) : name;
}

QString TMP4Tag::GetMediaType() const {
    // Writers store "stik" as a single byte; reading it by its length keeps that byte the value
    // instead of the high half of a 16-bit number.
    const TMP4Atom *atom = FindAtom(TAtomName::of("stik"));
    return atom ? MediaTypeName(atom->GetAsInteger()) : QString();
}

QString TMP4Tag::GetPurchaseCountry() const {
    return PurchaseCountryName(GetInteger(TAtomName::of("sfID")));
}
