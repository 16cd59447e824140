#pragma once
// The iTunes-style metadata of an MP4-family file (.mp4, .m4a, .m4b): the items of the "ilst" box under
// moov/udta/meta, kept in file order with their raw payloads, and typed reads over them.

#include "tags/Mp4Atom.h"

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// Results of the load functions.
enum Mp4LoadResult : int {
    lrLoaded = 0,     // at least one item was read
    lrNoItems = 1,    // no "ilst" found, or it held no item
    lrOpenFailed = 4, // the file could not be opened
    lrReadFailed = 5, // a read or seek failed; the items read before stay
    lrNotMp4 = 9,     // the first box is not "ftyp"
};

class Mp4Tag {
public:
    Mp4Tag() = default;
    Mp4Tag(const Mp4Tag &) = delete;
    Mp4Tag &operator=(const Mp4Tag &) = delete;

    QString m_fileName;
    bool m_loaded = false;
    uint32_t m_size = 0; // not set by the reader
    std::vector<std::unique_ptr<Mp4Atom>> m_atoms;
    uint8_t m_version = 0; // of the "meta" box
    uint32_t m_flags = 0;  // the three flag bytes of "meta", first byte lowest
    uint32_t m_paddingToWrite = 4088;
    static constexpr QStringConverter::Encoding UTF8Encoding = QStringConverter::Utf8;

    // Clears the tag, stores the name and reads the items; returns an Mp4LoadResult.
    int loadFromFile(const QString &fileName);
    // The same on an open, random-access device read from its start; the device is only read and
    // sought, never read whole. A device that is not open for reading or is sequential gives
    // lrOpenFailed.
    int loadFromDevice(QIODevice *device);
    int loadFromBytes(const QByteArray &bytes);

    int count() const { return int(m_atoms.size()); }
    void clear();
    Mp4Atom *addAtom(const AtomName &id); // appends an empty item

    // Every read taking an item name exists for a AtomName and for a text name, converted with
    // AtomName::fromText. Reads use the first item of that name and its first data child.
    Mp4Atom *findAtom(const AtomName &name) const;
    Mp4Atom *findAtom(const QString &name) const { return findAtom(AtomName::fromText(name)); }

    QString getText(const AtomName &name) const;
    QString getText(const QString &name) const { return getText(AtomName::fromText(name)); }
    int64_t getInteger(const AtomName &name) const;
    int64_t getInteger(const QString &name) const { return getInteger(AtomName::fromText(name)); }
    uint8_t getInteger8(const AtomName &name) const;
    uint8_t getInteger8(const QString &name) const { return getInteger8(AtomName::fromText(name)); }
    uint16_t getInteger16(const AtomName &name) const;
    uint16_t getInteger16(const QString &name) const { return getInteger16(AtomName::fromText(name)); }
    uint32_t getInteger32(const AtomName &name) const;
    uint32_t getInteger32(const QString &name) const { return getInteger32(AtomName::fromText(name)); }
    // -1 when absent or not an integer item; the halves are 0 then.
    int64_t getInteger48(const AtomName &name, uint32_t &lowDWord, uint16_t &hiWord) const;
    int64_t getInteger48(const QString &name, uint32_t &lowDWord, uint16_t &hiWord) const {
        return getInteger48(AtomName::fromText(name), lowDWord, hiWord);
    }
    int64_t getInteger64(const AtomName &name, uint32_t &lowDWord, uint32_t &hiDWord) const;
    int64_t getInteger64(const QString &name, uint32_t &lowDWord, uint32_t &hiDWord) const {
        return getInteger64(AtomName::fromText(name), lowDWord, hiDWord);
    }
    bool getBool(const AtomName &name) const;
    bool getBool(const QString &name) const { return getBool(AtomName::fromText(name)); }
    // Texts of every item of that name, in file order; true when there is at least one.
    bool getMultipleValues(const AtomName &name, QStringList &list) const;
    bool getMultipleValues(const QString &name, QStringList &list) const {
        return getMultipleValues(AtomName::fromText(name), list);
    }

    uint16_t getTrack() const;          // "trkn" bytes 2-3
    uint16_t getTotalTracks() const;    // "trkn" bytes 4-5
    uint16_t getDisc() const;           // "disk" bytes 2-3
    uint16_t getTotalDiscs() const;     // "disk" bytes 4-5
    QString getGenre() const;           // "gnre" through GenreNames, else the text of "©gen"
    QString getMediaType() const;       // "stik"
    QString getPurchaseCountry() const; // "sfID"

private:
    uint32_t numberPair(const AtomName &id) const;
};
