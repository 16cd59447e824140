#pragma once
// One item of an MP4 "ilst" box and its children. An item keeps its four-byte name and the raw payloads
// of its "data" children; the typed reads interpret the first payload on demand.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The raw four-byte name of a box. Item names such as "©nam" start with the byte 0xA9.
struct TAtomName {
    std::array<uint8_t, 4> bytes{};

    // From a four-byte literal such as "\xA9nam".
    static constexpr TAtomName of(const char (&s)[5]) {
        return TAtomName{{uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3])}};
    }

    // Each of the first four UTF-16 code units cut to its low byte; missing positions are 0.
    static TAtomName fromText(const QString &text);
    // The first four bytes; missing positions are 0.
    static TAtomName fromBytes(const QByteArray &raw);
    QByteArray toBytes() const;
    QString toText() const; // Latin-1, so 0xA9 reads back as "©"

    bool operator==(const TAtomName &other) const = default;
};

// True when each of the text's first four code units equals the byte at its position.
bool operator==(const TAtomName &name, const QString &text);

class TMP4Atom;
class TMP4Tag;

// One "data" child: the type word, the reserved word and the payload.
class TMP4AtomData {
public:
    explicit TMP4AtomData(TMP4Atom *parent = nullptr, int index = 0) : Parent(parent), Index(index) {}

    QByteArray Data;
    uint32_t DataType = 0; // 1 is UTF-8 text, 2 UTF-16 text, 0 and 21 are big-endian integers
    uint32_t Reserved = 0; // the four bytes as they lie in the file, first byte lowest
    TMP4Atom *Parent;
    int Index;

    bool isInteger() const { return DataType == 0 || DataType == 21; }

    QString GetAsText() const;
    int64_t GetAsInteger() const; // chosen by payload length: 1, 2, 4, 6 or 8 bytes, otherwise 0
    uint8_t GetAsInteger8() const;
    uint16_t GetAsInteger16() const;
    uint32_t GetAsInteger32() const;
    int64_t GetAsInteger48(uint32_t &LowDWord, uint16_t &HiWord) const;  // -1 on a non-integer type
    int64_t GetAsInteger64(uint32_t &LowDWord, uint32_t &HiDWord) const; // -1 on a non-integer type
    bool GetAsBool() const;
};

// The body of a "mean" or "name" child of a free-form ("----") item: version and flags, then the text.
class TMP4Atommean {
public:
    explicit TMP4Atommean(TMP4Atom *parent = nullptr) : Parent(parent) {}
    QByteArray Data;
    TMP4Atom *Parent;
};

class TMP4Atomname {
public:
    explicit TMP4Atomname(TMP4Atom *parent = nullptr) : Parent(parent) {}
    QByteArray Data;
    TMP4Atom *Parent;
};

// One item. The reads look only at the first data child; an item without one reads as empty text,
// 0 for the 8/16/32-bit and length-chosen reads, and -1 for the 48/64-bit reads.
class TMP4Atom {
public:
    explicit TMP4Atom(TMP4Tag *parent = nullptr, int index = 0)
        : mean(this), name(this), Parent(parent), Index(index) {}
    TMP4Atom(const TMP4Atom &) = delete;
    TMP4Atom &operator=(const TMP4Atom &) = delete;

    TAtomName ID;
    uint32_t Size = 0; // as declared in the file
    TMP4Atommean mean;
    TMP4Atomname name;
    std::vector<std::unique_ptr<TMP4AtomData>> Datas;
    uint32_t Flags = 0;
    TMP4Tag *Parent;
    int Index;

    TMP4AtomData *AddData();
    int Count() const { return int(Datas.size()); }
    void Clear();
    // The first data child, or null.
    const TMP4AtomData *firstData() const { return Datas.empty() ? nullptr : Datas.front().get(); }

    QString GetAsText() const;
    int64_t GetAsInteger() const;
    uint8_t GetAsInteger8() const;
    uint16_t GetAsInteger16() const;
    uint32_t GetAsInteger32() const;
    int64_t GetAsInteger48(uint32_t &LowDWord, uint16_t &HiWord) const;
    int64_t GetAsInteger64(uint32_t &LowDWord, uint32_t &HiDWord) const;
    bool GetAsBool() const;
};
