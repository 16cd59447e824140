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

class TMP4Tag {
public:
    TMP4Tag() = default;
    TMP4Tag(const TMP4Tag &) = delete;
    TMP4Tag &operator=(const TMP4Tag &) = delete;

    QString FileName;
    bool Loaded = false;
    uint32_t Size = 0; // not set by the reader
    std::vector<std::unique_ptr<TMP4Atom>> Atoms;
    uint8_t Version = 0; // of the "meta" box
    uint32_t Flags = 0;  // the three flag bytes of "meta", first byte lowest
    uint32_t PaddingToWrite = 4088;
    static constexpr QStringConverter::Encoding UTF8Encoding = QStringConverter::Utf8;

    // Clears the tag, stores the name and reads the items; returns an Mp4LoadResult.
    int LoadFromFile(const QString &fileName);
    // The same on an open, random-access device read from its start; the device is only read and
    // sought, never read whole. A device that is not open for reading or is sequential gives
    // lrOpenFailed.
    int LoadFromDevice(QIODevice *device);
    int LoadFromBytes(const QByteArray &bytes);

    int Count() const { return int(Atoms.size()); }
    void Clear();
    TMP4Atom *AddAtom(const TAtomName &id); // appends an empty item

    // Every read taking an item name exists for a TAtomName and for a text name, converted with
    // TAtomName::fromText. Reads use the first item of that name and its first data child.
    TMP4Atom *FindAtom(const TAtomName &name) const;
    TMP4Atom *FindAtom(const QString &name) const { return FindAtom(TAtomName::fromText(name)); }

    QString GetText(const TAtomName &name) const;
    QString GetText(const QString &name) const { return GetText(TAtomName::fromText(name)); }
    int64_t GetInteger(const TAtomName &name) const;
    int64_t GetInteger(const QString &name) const { return GetInteger(TAtomName::fromText(name)); }
    uint8_t GetInteger8(const TAtomName &name) const;
    uint8_t GetInteger8(const QString &name) const { return GetInteger8(TAtomName::fromText(name)); }
    uint16_t GetInteger16(const TAtomName &name) const;
    uint16_t GetInteger16(const QString &name) const { return GetInteger16(TAtomName::fromText(name)); }
    uint32_t GetInteger32(const TAtomName &name) const;
    uint32_t GetInteger32(const QString &name) const { return GetInteger32(TAtomName::fromText(name)); }
    // -1 when absent or not an integer item; the halves are 0 then.
    int64_t GetInteger48(const TAtomName &name, uint32_t &LowDWord, uint16_t &HiWord) const;
    int64_t GetInteger48(const QString &name, uint32_t &LowDWord, uint16_t &HiWord) const {
        return GetInteger48(TAtomName::fromText(name), LowDWord, HiWord);
    }
    int64_t GetInteger64(const TAtomName &name, uint32_t &LowDWord, uint32_t &HiDWord) const;
    int64_t GetInteger64(const QString &name, uint32_t &LowDWord, uint32_t &HiDWord) const {
        return GetInteger64(TAtomName::fromText(name), LowDWord, HiDWord);
    }
    bool GetBool(const TAtomName &name) const;
    bool GetBool(const QString &name) const { return GetBool(TAtomName::fromText(name)); }
    // Texts of every item of that name, in file order; true when there is at least one.
    bool GetMultipleValues(const TAtomName &name, QStringList &List) const;
    bool GetMultipleValues(const QString &name, QStringList &List) const {
        return GetMultipleValues(TAtomName::fromText(name), List);
    }

    uint16_t GetTrack() const;          // "trkn" bytes 2-3
    uint16_t GetTotalTracks() const;    // "trkn" bytes 4-5
    uint16_t GetDisc() const;           // "disk" bytes 2-3
    uint16_t GetTotalDiscs() const;     // "disk" bytes 4-5
    QString GetGenre() const;           // "gnre" through GenreNames, else the text of "©gen"
    QString GetMediaType() const;       // "stik"
    QString GetPurchaseCountry() const; // "sfID"

private:
    uint32_t numberPair(const TAtomName &id) const;
};
