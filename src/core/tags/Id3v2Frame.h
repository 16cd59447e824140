#pragma once
// One ID3v2 frame held in memory: its ID, decoded header flags, the extra header bytes and the body
// bytes exactly as the frame carries them (possibly compressed or unsynchronised, as its flags say).

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Four ID bytes; version 2.2 IDs that have no four-letter counterpart keep a zero fourth byte.
struct FrameId {
    std::array<char, 4> bytes{};

    // Low byte of each of the first four UTF-16 code units, as frame IDs are plain ASCII.
    static FrameId fromText(const QString &text);
    static FrameId fromBytes(const char *data, int count);
    QByteArray toByteArray() const { return QByteArray(bytes.data(), 4); }
    QString toString() const;
    bool operator==(const FrameId &other) const = default;
};

// An ISO-639-2 language code such as "eng".
struct LanguageId {
    std::array<char, 3> bytes{};

    static LanguageId fromText(const QString &text);
    QString toString() const;
    bool operator==(const LanguageId &other) const = default;
};

// Upper-case letters and digits only: 4 bytes, or the first 3 for a version 2.2 ID.
bool isValidFrameId(const FrameId &id, int idLength = 4);

// Unsynchronisation: a zero byte after every 0xFF that a sync reader could mistake for a frame sync.
QByteArray applyUnsynchronisation(const QByteArray &data);
QByteArray removeUnsynchronisation(const QByteArray &data);

// Inflates a zlib stream; false (output untouched) when it is damaged or would exceed `maxSize`.
bool inflateBytes(const QByteArray &compressed, QByteArray *out, qsizetype maxSize = 0x0FFFFFFF);

class Id3v2Frame {
public:
    Id3v2Frame() = default;
    explicit Id3v2Frame(const FrameId &id) : m_id(id) {}

    FrameId m_id;
    uint32_t m_size = 0; // body length as read
    QByteArray m_stream; // the body, without header or extra header bytes
    uint16_t m_flags = 0;

    bool m_tagAlterPreservation = false;
    bool m_fileAlterPreservation = false;
    bool m_readOnly = false;
    bool m_compressed = false;
    bool m_encrypted = false;
    bool m_groupingIdentity = false;
    bool m_unsynchronised = false;
    bool m_dataLengthIndicator = false;

    uint8_t m_groupIdentifier = 0;
    uint8_t m_encryptionMethod = 0;
    uint32_t m_dataLengthIndicatorValue = 0;

    // Empty body, every flag false, indicator value 0; the ID stays.
    void clear();
    void assign(const Id3v2Frame &other) { *this = other; }

    void decodeFlags3(uint16_t flags);
    uint16_t encodeFlags3() const;
    void decodeFlags4(uint16_t flags);
    uint16_t encodeFlags4() const;

    bool compress();
    bool decompress();
    bool removeUnsynchronisation();
    bool applyUnsynchronisation();

    // Replaces the body with plain bytes: the marks that describe a transformed body no longer hold.
    void setPlainBody(const QByteArray &body);
    // The body as its content: unsynchronisation removed and compression undone when flagged.
    // Empty when the body is encrypted or cannot be inflated.
    QByteArray plainBody() const;
};
