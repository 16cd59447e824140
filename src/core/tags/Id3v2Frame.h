#pragma once
// One ID3v2 frame held in memory: its ID, decoded header flags, the extra header bytes and the body
// bytes exactly as the frame carries them (possibly compressed or unsynchronised, as its flags say).

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Four ID bytes; version 2.2 IDs that have no four-letter counterpart keep a zero fourth byte.
struct TFrameID {
    std::array<char, 4> bytes{};

    // Low byte of each of the first four UTF-16 code units, as frame IDs are plain ASCII.
    static TFrameID fromText(const QString &text);
    static TFrameID fromBytes(const char *data, int count);
    QByteArray toByteArray() const { return QByteArray(bytes.data(), 4); }
    QString toString() const;
    bool operator==(const TFrameID &other) const = default;
};

// An ISO-639-2 language code such as "eng".
struct TLanguageID {
    std::array<char, 3> bytes{};

    static TLanguageID fromText(const QString &text);
    QString toString() const;
    bool operator==(const TLanguageID &other) const = default;
};

// Upper-case letters and digits only: 4 bytes, or the first 3 for a version 2.2 ID.
bool IsValidFrameID(const TFrameID &id, int idLength = 4);

// Unsynchronisation: a zero byte after every 0xFF that a sync reader could mistake for a frame sync.
QByteArray ApplyUnsynchronisation(const QByteArray &data);
QByteArray RemoveUnsynchronisation(const QByteArray &data);

// Inflates a zlib stream; false (output untouched) when it is damaged or would exceed `maxSize`.
bool InflateBytes(const QByteArray &compressed, QByteArray *out, qsizetype maxSize = 0x0FFFFFFF);

class TID3v2Frame {
public:
    TID3v2Frame() = default;
    explicit TID3v2Frame(const TFrameID &id) : ID(id) {}

    TFrameID ID;
    uint32_t Size = 0; // body length as read
    QByteArray Stream; // the body, without header or extra header bytes
    uint16_t Flags = 0;

    bool TagAlterPreservation = false;
    bool FileAlterPreservation = false;
    bool ReadOnly = false;
    bool Compressed = false;
    bool Encrypted = false;
    bool GroupingIdentity = false;
    bool Unsynchronised = false;
    bool DataLengthIndicator = false;

    uint8_t GroupIdentifier = 0;
    uint8_t EncryptionMethod = 0;
    uint32_t DataLengthIndicatorValue = 0;

    // Empty body, every flag false, indicator value 0; the ID stays.
    void Clear();
    void Assign(const TID3v2Frame &other) { *this = other; }

    void DecodeFlags3(uint16_t flags);
    uint16_t EncodeFlags3() const;
    void DecodeFlags4(uint16_t flags);
    uint16_t EncodeFlags4() const;

    bool Compress();
    bool DeCompress();
    bool RemoveUnsynchronisation();
    bool ApplyUnsynchronisation();

    // Replaces the body with plain bytes: the marks that describe a transformed body no longer hold.
    void setPlainBody(const QByteArray &body);
    // The body as its content: unsynchronisation removed and compression undone when flagged.
    // Empty when the body is encrypted or cannot be inflated.
    QByteArray plainBody() const;
};
