#pragma once
// An ID3v2 tag in memory: an ordered list of frames with raw bodies, read from bytes, a stream or a
// file (plain, or inside a wave or AIFF container) and written back as version 2.3 or 2.4.
//
// Frame bodies are filled and read by the content operations declared at the end of the class
// (implemented in Id3v2FrameContent*.cpp).

#include "tags/Id3v2ExtendedHeader.h"
#include "tags/Id3v2Frame.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QIODevice;

// Result codes of loading and saving.
namespace Id3v2Result {
enum : int {
    Success = 0,
    NoTag = 1,              // load: no tag found
    NoFrames = 2,           // save: the tag has no frames, nothing written
    EmptyFrames = 3,        // save: the frames hold no bytes, nothing written
    FileAccess = 4,         // the file does not exist (load) or cannot be opened
    ContainerException = 5, // save: the wave/AIFF container could not be examined
    WriteFailed = 6,        // save: a write, the temporary file or the final rename failed
    ContainerTooLarge = 7,  // save: the wave/AIFF container would exceed its length field
    UnsupportedVersion = 8, // major version outside 2-4 (load) or outside 3-4 (save)
    NotRewritable = 10,     // save: the tag does not fit and the file cannot be replaced
    OtherFailure = 0xFFFF,
};
}

// Names a frame either by ID (first frame with it; setters append one when there is none) or by its
// index in the tag (out of range: setters fail, getters give empty results).
class FrameRef {
public:
    FrameRef(int index) : m_index(index), m_byIndex(true) {}             // NOLINT: both forms read naturally
    FrameRef(const FrameId &id) : m_id(id) {}                            // NOLINT
    FrameRef(const QString &id) : m_id(FrameId::fromText(id)) {}         // NOLINT
    FrameRef(QLatin1String id) : m_id(FrameId::fromText(QString(id))) {} // NOLINT
    template <std::size_t N>
    FrameRef(const char (&id)[N]) : m_id(FrameId::fromBytes(id, int(N - 1))) {} // NOLINT

    bool byIndex() const { return m_byIndex; }
    int index() const { return m_index; }
    const FrameId &id() const { return m_id; }

private:
    FrameId m_id;
    int m_index = -1;
    bool m_byIndex = false;
};

class Id3v2Tag {
public:
    Id3v2Tag() { clear(); }

    // Every byte a save writes goes through this; tests replace it to make writes fail part-way.
    using WriteFunction = std::function<qint64(QIODevice &device, const char *data, qint64 length)>;
    void setWriteFunction(WriteFunction write) { m_write = std::move(write); }

    QString m_fileName; // file of the last successful load
    bool m_loaded = false;
    uint8_t m_majorVersion = 3;
    uint8_t m_minorVersion = 0;
    uint8_t m_flags = 0;
    bool m_unsynchronised = false;
    bool m_compressed = false;
    bool m_extendedHeader = false;
    bool m_experimental = false;
    bool m_footerPresent = false;
    uint32_t m_size = 0; // total length as read, header included
    QList<Id3v2Frame> m_frames;
    Id3v2ExtendedHeader3 m_extendedHeader3;
    Id3v2ExtendedHeader4 m_extendedHeader4;
    uint32_t m_paddingSize = 0;
    uint32_t m_paddingToWrite = 4096;

    void clear();
    void assign(const Id3v2Tag &other) { *this = other; }
    int frameCount() const { return int(m_frames.size()); }

    int loadFromFile(const QString &fileName);
    // Reads a tag at the stream's position (or in the wave/AIFF container that starts there).
    int loadFromStream(QIODevice &tagStream);
    int loadFromBytes(const QByteArray &data);
    int saveToFile(const QString &fileName);
    // Writes header, frames and `paddingSizeToWrite` zero bytes at the stream's position.
    int saveToStream(QIODevice &tagStream, uint32_t paddingSizeToWrite);
    // The same into memory; empty with a result code in `result` on failure.
    QByteArray render(uint32_t paddingSizeToWrite, int *result = nullptr);

    int addFrame(const FrameId &frameID);
    int addFrame(const QString &frameID) { return addFrame(FrameId::fromText(frameID)); }
    int insertFrame(const FrameId &frameID, int position);
    int insertFrame(const QString &frameID, int position) {
        return insertFrame(FrameId::fromText(frameID), position);
    }
    bool deleteFrame(int frameIndex);
    bool deleteFrame(const FrameId &frameID);
    bool deleteFrame(const QString &frameID) { return deleteFrame(FrameId::fromText(frameID)); }
    void deleteAllFrames() { m_frames.clear(); }
    int frameExists(const FrameId &frameID) const;
    int frameExists(const QString &frameID) const { return frameExists(FrameId::fromText(frameID)); }
    int frameTypeCount(const FrameId &frameID) const;
    int frameTypeCount(const QString &frameID) const { return frameTypeCount(FrameId::fromText(frameID)); }

    uint32_t calculateTotalFramesSize() const;
    uint32_t fullFrameSize(int frameIndex) const;
    uint32_t calculateTagSize(uint32_t paddingSize) const;
    uint32_t calculateTagCRC32() const;
    bool removeUnsynchronisationOnAllFrames();
    bool applyUnsynchronisationOnAllFrames();

    // ---- Frame content: the encoders the tag copy uses ----
    bool setUnicodeText(const FrameRef &frame, const QString &text);
    bool setUnicodeComment(const FrameRef &frame, const QString &comment, const LanguageId &languageID,
                           const QString &description);
    bool setUnicodeContent(const FrameRef &frame, const QString &content, const LanguageId &languageID,
                           const QString &description);
    // Copies the whole stream from its start; the picture bytes are not checked.
    bool setUnicodeCoverPictureFromStream(const FrameRef &frame, const QString &description,
                                          QIODevice &pictureStream, const QString &mimeType, int coverType);
    bool setUnicodeCoverPictureFromBytes(const FrameRef &frame, const QString &description,
                                         const QByteArray &picture, const QString &mimeType, int coverType);
    bool setUnicodeCoverPictureFromFile(const FrameRef &frame, const QString &description,
                                        const QString &pictureFileName, const QString &mimeType,
                                        int coverType);

    // ---- Other setters ----
    bool setText(const FrameRef &frame, const QString &text);
    bool setRawText(const FrameRef &frame, const QString &text);
    bool setUTF8Text(const FrameRef &frame, const QString &text);
    bool setUnicodeTextMultiple(const FrameRef &frame, const QStringList &list);
    bool setContent(const FrameRef &frame, const QString &content, const LanguageId &languageID,
                    const QString &description);
    bool setUTF8Content(const FrameRef &frame, const QString &content, const LanguageId &languageID,
                        const QString &description);
    bool setUnicodeLyrics(const FrameRef &frame, const QString &lyrics, const LanguageId &languageID,
                          const QString &description);
    bool setUnicodeCommentByDescription(const QString &description, const LanguageId &languageID,
                                        const QString &comment);
    bool setURL(const FrameRef &frame, const QString &url);
    bool setUserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description);
    bool setUTF8UserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description);
    bool setUnicodeUserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description);
    bool setUnicodeUserDefinedURLLinkByDescription(const QString &description, const QString &url);
    bool setUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                       const QString &text);
    bool setUTF8UserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                           const QString &text);
    bool setUnicodeUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                              const QString &text);
    bool setUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, const QString &description,
                                                      const QStringList &list);
    bool setUnicodeTXXX(const FrameRef &frame, const QString &description, const QString &text);
    bool setUnicodeTXXXByDescription(const QString &description, const QString &text);
    bool setUnicodeTXXXByDescriptionMultiple(const QString &description, const QStringList &list);
    // `list` holds "name=value" entries.
    bool setUnicodeListFrame(const FrameRef &frame, const QStringList &list);
    bool setTime(const FrameRef &frame, const QDateTime &dateTime);
    bool setTLEN(const FrameRef &frame, qint64 tlenMs);
    bool setPlayCount(const FrameRef &frame, uint32_t playCount);
    bool setPopularimeter(const FrameRef &frame, const QString &email, uint8_t rating, uint32_t playCounter);
    bool setPopularimeterByEmail(const QString &email, uint8_t rating, uint32_t playCounter);
    bool setUFID(const FrameRef &frame, const QString &ownerIdentifier, const QByteArray &identifier);
    bool setUFIDByOwnerIdentifier(const QString &ownerIdentifier, const QByteArray &identifier);
    bool setAlbumColors(const FrameRef &frame, uint32_t titleColor, uint32_t textColor);
    // Another application's private frames: a bit rate text ("~" marks an average), a sample count,
    // and an opaque sample cache block.
    bool setSEBR(const FrameRef &frame, const QString &sebr);
    bool setSEFC(const FrameRef &frame, qint64 sefc);
    bool setSampleCache(const FrameRef &frame, const QByteArray &cache);

    // ---- Getters (empty results or 0 when the frame is absent) ----
    // Values separated by terminators come back joined by CR LF.
    QString getUnicodeText(const FrameRef &frame, bool returnNativeText = false) const;
    bool getUnicodeTextMultiple(const FrameRef &frame, QStringList &list) const;
    QString getUnicodeContent(const FrameRef &frame, LanguageId &languageID, QString &description) const;
    QString getUnicodeComment(const FrameRef &frame, LanguageId &languageID, QString &description) const;
    QString getUnicodeLyrics(const FrameRef &frame, LanguageId &languageID, QString &description) const;
    // Index of the first "COMM" whose description matches regardless of case, or -1.
    int findUnicodeCommentByDescription(const QString &description, LanguageId &languageID,
                                        QString &comment) const;
    bool getUnicodeCoverPictureStream(const FrameRef &frame, QByteArray &picture, QString &mimeType,
                                      QString &description, int &coverType) const;
    bool getUnicodeCoverPictureInfo(const FrameRef &frame, QString &mimeType, QString &description,
                                    int &coverType) const;
    QString getURL(const FrameRef &frame) const;
    QString getUnicodeUserDefinedURLLink(const FrameRef &frame, QString &description) const;
    int findUnicodeUserDefinedURLLinkByDescription(const QString &description, QString &url) const;
    QString getUnicodeUserDefinedTextInformation(const FrameRef &frame, QString &description) const;
    bool getUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, QString &description,
                                                      QStringList &list) const;
    QString findTXXXByDescription(const QString &description) const;
    bool findTXXXByDescriptionMultiple(const QString &description, QStringList &list) const;
    // Index of the first frame with that ID whose description matches regardless of case, or -1.
    int findCustomFrame(const QString &frameID, const QString &description) const;
    bool getUnicodeListFrame(const FrameRef &frame, QStringList &list) const;
    bool getTime(const FrameRef &frame, QDateTime &dateTime) const;
    uint32_t getPlayCount(const FrameRef &frame) const;
    bool getPopularimeter(const FrameRef &frame, QString &email, uint8_t &rating,
                          uint32_t &playCounter) const;
    int findPopularimeter(const QString &email, uint8_t &rating, uint32_t &playCounter) const;
    bool getUFID(const FrameRef &frame, QString &ownerIdentifier, QByteArray &identifier) const;
    int findUFIDByOwnerIdentifier(const QString &ownerIdentifier, QByteArray &identifier) const;
    bool getAlbumColors(const FrameRef &frame, uint32_t &titleColor, uint32_t &textColor) const;
    double getSEBR(const FrameRef &frame) const;
    QString getSEBRString(const FrameRef &frame) const;
    qint64 getSEFC(const FrameRef &frame) const;
    QByteArray getSampleCache(const FrameRef &frame) const;

private:
    friend class Id3v2FileSaver;

    // The frame a setter writes: by ID the first one (appended when absent), by index the one there.
    Id3v2Frame *frameForWrite(const FrameRef &frame);
    const Id3v2Frame *frameForRead(const FrameRef &frame) const;
    bool setBody(const FrameRef &frame, const QByteArray &body);
    QByteArray bodyOf(const FrameRef &frame) const;
    int findFrameByDescription(const FrameId &id, const QString &description) const;

    // A frame's body as it will be written, and whether the frame is written at all.
    QByteArray bodyToWrite(const Id3v2Frame &frame) const;
    bool isWritten(const Id3v2Frame &frame) const;
    uint32_t frameSizeForBody(const Id3v2Frame &frame, qsizetype bodyLength) const;
    bool renderFrames(QByteArray *out) const;
    bool writeBytes(QIODevice &device, const QByteArray &data) const;

    WriteFunction m_write;
};
