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
struct AtomName {
    std::array<uint8_t, 4> bytes{};

    // From a four-byte literal such as "\xA9nam".
    static constexpr AtomName of(const char (&s)[5]) {
        return AtomName{{uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3])}};
    }

    // Each of the first four UTF-16 code units cut to its low byte; missing positions are 0.
    static AtomName fromText(const QString &text);
    // The first four bytes; missing positions are 0.
    static AtomName fromBytes(const QByteArray &raw);
    QByteArray toBytes() const;
    QString toText() const; // Latin-1, so 0xA9 reads back as "©"

    bool operator==(const AtomName &other) const = default;
};

// True when each of the text's first four code units equals the byte at its position.
bool operator==(const AtomName &name, const QString &text);

class Mp4Atom;
class Mp4Tag;

// One "data" child: the type word, the reserved word and the payload.
class Mp4AtomData {
public:
    explicit Mp4AtomData(Mp4Atom *parent = nullptr, int index = 0) : m_parent(parent), m_index(index) {}

    QByteArray m_data;
    uint32_t m_dataType = 0; // 1 is UTF-8 text, 2 UTF-16 text, 0 and 21 are big-endian integers
    uint32_t m_reserved = 0; // the four bytes as they lie in the file, first byte lowest
    Mp4Atom *m_parent;
    int m_index;

    bool isInteger() const { return m_dataType == 0 || m_dataType == 21; }

    QString getAsText() const;
    int64_t getAsInteger() const; // chosen by payload length: 1, 2, 4, 6 or 8 bytes, otherwise 0
    uint8_t getAsInteger8() const;
    uint16_t getAsInteger16() const;
    uint32_t getAsInteger32() const;
    int64_t getAsInteger48(uint32_t &lowDWord, uint16_t &hiWord) const;  // -1 on a non-integer type
    int64_t getAsInteger64(uint32_t &lowDWord, uint32_t &hiDWord) const; // -1 on a non-integer type
    bool getAsBool() const;
};

// The body of a "mean" or "name" child of a free-form ("----") item: version and flags, then the text.
class Mp4AtomMean {
public:
    explicit Mp4AtomMean(Mp4Atom *parent = nullptr) : m_parent(parent) {}
    QByteArray m_data;
    Mp4Atom *m_parent;
};

class Mp4AtomName {
public:
    explicit Mp4AtomName(Mp4Atom *parent = nullptr) : m_parent(parent) {}
    QByteArray m_data;
    Mp4Atom *m_parent;
};

// One item. The reads look only at the first data child; an item without one reads as empty text,
// 0 for the 8/16/32-bit and length-chosen reads, and -1 for the 48/64-bit reads.
class Mp4Atom {
public:
    explicit Mp4Atom(Mp4Tag *parent = nullptr, int index = 0)
        : m_mean(this), m_name(this), m_parent(parent), m_index(index) {}
    Mp4Atom(const Mp4Atom &) = delete;
    Mp4Atom &operator=(const Mp4Atom &) = delete;

    AtomName m_id;
    uint32_t m_size = 0; // as declared in the file
    Mp4AtomMean m_mean;
    Mp4AtomName m_name;
    std::vector<std::unique_ptr<Mp4AtomData>> m_datas;
    uint32_t m_flags = 0;
    Mp4Tag *m_parent;
    int m_index;

    Mp4AtomData *addData();
    int count() const { return int(m_datas.size()); }
    void clear();
    // The first data child, or null.
    const Mp4AtomData *firstData() const { return m_datas.empty() ? nullptr : m_datas.front().get(); }

    QString getAsText() const;
    int64_t getAsInteger() const;
    uint8_t getAsInteger8() const;
    uint16_t getAsInteger16() const;
    uint32_t getAsInteger32() const;
    int64_t getAsInteger48(uint32_t &lowDWord, uint16_t &hiWord) const;
    int64_t getAsInteger64(uint32_t &lowDWord, uint32_t &hiDWord) const;
    bool getAsBool() const;
};
