/*
 * Loads the metadata items of an MP4 stream into a flat list of Mp4Atom objects and answers
 * lookups by item name. Every load first clears the tag, and once a readable, seekable device is
 * at hand it runs Mp4MetaReader::read. The getters search the list in load order and pass the
 * matching item to the typed reads of Mp4Atom, which look at its first data child.
 */
#include "tags/Mp4Tag.h"

#include "tags/Mp4MetaReader.h"
#include "tags/Mp4Tables.h"

#include <QBuffer>
#include <QFile>

int Mp4Tag::loadFromFile(const QString &fileName) {
    clear();
    // clear leaves m_fileName alone, so it is set here even when the open then fails, and loads
    // from a device or from bytes keep any name set earlier.
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return lrOpenFailed;
    return Mp4MetaReader(*this, file).read();
}

int Mp4Tag::loadFromDevice(QIODevice *device) {
    clear();
    // Sequential devices are refused because the reader seeks to each box.
    if (!device || !device->isOpen() || !device->isReadable() || device->isSequential())
        return lrOpenFailed;
    return Mp4MetaReader(*this, *device).read();
}

int Mp4Tag::loadFromBytes(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    // The buffer lives only for this call, which is enough because read finishes before it
    // returns.
    buffer.open(QIODevice::ReadOnly);
    return loadFromDevice(&buffer);
}

void Mp4Tag::clear() {
    m_atoms.clear();
    m_loaded = false;
    m_version = 0;
    m_flags = 0;
}

Mp4Atom *Mp4Tag::addAtom(const AtomName &id) {
    m_atoms.push_back(std::make_unique<Mp4Atom>(this, int(m_atoms.size())));
    m_atoms.back()->m_id = id;
    return m_atoms.back().get();
}

Mp4Atom *Mp4Tag::findAtom(const AtomName &name) const {
    // Items may share a name: here the first in load order wins, while getMultipleValues collects
    // them all.
    for (const auto &atom : m_atoms) {
        if (atom->m_id == name)
            return atom.get();
    }
    return nullptr;
}

QString Mp4Tag::getText(const AtomName &name) const {
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsText() : QString();
}

int64_t Mp4Tag::getInteger(const AtomName &name) const {
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsInteger() : 0;
}

uint8_t Mp4Tag::getInteger8(const AtomName &name) const {
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsInteger8() : 0;
}

uint16_t Mp4Tag::getInteger16(const AtomName &name) const {
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsInteger16() : 0;
}

uint32_t Mp4Tag::getInteger32(const AtomName &name) const {
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsInteger32() : 0;
}

int64_t Mp4Tag::getInteger48(const AtomName &name, uint32_t &lowDWord, uint16_t &hiWord) const {
    lowDWord = 0;
    hiWord = 0;
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsInteger48(lowDWord, hiWord) : -1;
}

int64_t Mp4Tag::getInteger64(const AtomName &name, uint32_t &lowDWord, uint32_t &hiDWord) const {
    lowDWord = 0;
    hiDWord = 0;
    const Mp4Atom *atom = findAtom(name);
    return atom ? atom->getAsInteger64(lowDWord, hiDWord) : -1;
}

bool Mp4Tag::getBool(const AtomName &name) const {
    return getInteger8(name) != 0;
}

bool Mp4Tag::getMultipleValues(const AtomName &name, QStringList &list) const {
    list.clear();
    for (const auto &atom : m_atoms) {
        if (atom->m_id == name)
            list.append(atom->getAsText());
    }
    return !list.isEmpty();
}

// "trkn" and "disk": 2 unused bytes, the number, the total, as the low 32 bits of a 48-bit read.
uint32_t Mp4Tag::numberPair(const AtomName &id) const {
    uint32_t low = 0;
    uint16_t high = 0;
    // Example: trkn payload 00 00 00 03 00 0C gives low 0x0003000C, track 3 of 12. A 4-byte
    // payload 00 00 00 03 is padded to low 0x00030000, track 3 with total 0. A missing or
    // non-integer item gives 0.
    return getInteger48(id, low, high) < 0 ? 0 : low;
}

uint16_t Mp4Tag::getTrack() const {
    return uint16_t(numberPair(AtomName::of("trkn")) >> 16);
}

uint16_t Mp4Tag::getTotalTracks() const {
    return uint16_t(numberPair(AtomName::of("trkn")) & 0xFFFF);
}

uint16_t Mp4Tag::getDisc() const {
    return uint16_t(numberPair(AtomName::of("disk")) >> 16);
}

uint16_t Mp4Tag::getTotalDiscs() const {
    return uint16_t(numberPair(AtomName::of("disk")) & 0xFFFF);
}

QString Mp4Tag::getGenre() const {
    // A value outside the table counts as no value, so the free text still comes through.
    const QString name = genreNameOf(getInteger16(AtomName::of("gnre")));
    return name.isEmpty() ? getText(AtomName::of("\xA9gen")) : name;
}

QString Mp4Tag::getMediaType() const {
    // Writers store "stik" as a single byte; reading it by its length keeps that byte the value
    // instead of the high half of a 16-bit number.
    const Mp4Atom *atom = findAtom(AtomName::of("stik"));
    // Example: payload 0A gives 10, "TV Show", where a 16-bit read would give 0x0A00.
    return atom ? mediaTypeName(atom->getAsInteger()) : QString();
}

QString Mp4Tag::getPurchaseCountry() const {
    // A missing item reads as 0 and so gives empty text.
    return purchaseCountryName(getInteger(AtomName::of("sfID")));
}
