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
    FrameRef(int index) : m_index(index), m_byIndex(true) {}              // NOLINT: both forms read naturally
    FrameRef(const TFrameID &id) : m_id(id) {}                            // NOLINT
    FrameRef(const QString &id) : m_id(TFrameID::fromText(id)) {}         // NOLINT
    FrameRef(QLatin1String id) : m_id(TFrameID::fromText(QString(id))) {} // NOLINT
    template <std::size_t N>
    FrameRef(const char (&id)[N]) : m_id(TFrameID::fromBytes(id, int(N - 1))) {} // NOLINT

    bool byIndex() const { return m_byIndex; }
    int index() const { return m_index; }
    const TFrameID &id() const { return m_id; }

private:
    TFrameID m_id;
    int m_index = -1;
    bool m_byIndex = false;
};

class TID3v2Tag {
public:
    TID3v2Tag() { Clear(); }

    // Every byte a save writes goes through this; tests replace it to make writes fail part-way.
    using WriteFunction = std::function<qint64(QIODevice &device, const char *data, qint64 length)>;
    void setWriteFunction(WriteFunction write) { m_write = std::move(write); }

    QString FileName; // file of the last successful load
    bool Loaded = false;
    uint8_t MajorVersion = 3;
    uint8_t MinorVersion = 0;
    uint8_t Flags = 0;
    bool Unsynchronised = false;
    bool Compressed = false;
    bool ExtendedHeader = false;
    bool Experimental = false;
    bool FooterPresent = false;
    uint32_t Size = 0; // total length as read, header included
    QList<TID3v2Frame> Frames;
    TID3v2ExtendedHeader3 ExtendedHeader3;
    TID3v2ExtendedHeader4 ExtendedHeader4;
    uint32_t PaddingSize = 0;
    uint32_t PaddingToWrite = 4096;

    void Clear();
    void Assign(const TID3v2Tag &other) { *this = other; }
    int FrameCount() const { return int(Frames.size()); }

    int LoadFromFile(const QString &fileName);
    // Reads a tag at the stream's position (or in the wave/AIFF container that starts there).
    int LoadFromStream(QIODevice &tagStream);
    int LoadFromBytes(const QByteArray &data);
    int SaveToFile(const QString &fileName);
    // Writes header, frames and `paddingSizeToWrite` zero bytes at the stream's position.
    int SaveToStream(QIODevice &tagStream, uint32_t paddingSizeToWrite);
    // The same into memory; empty with a result code in `result` on failure.
    QByteArray render(uint32_t paddingSizeToWrite, int *result = nullptr);

    int AddFrame(const TFrameID &frameID);
    int AddFrame(const QString &frameID) { return AddFrame(TFrameID::fromText(frameID)); }
    int InsertFrame(const TFrameID &frameID, int position);
    int InsertFrame(const QString &frameID, int position) {
        return InsertFrame(TFrameID::fromText(frameID), position);
    }
    bool DeleteFrame(int frameIndex);
    bool DeleteFrame(const TFrameID &frameID);
    bool DeleteFrame(const QString &frameID) { return DeleteFrame(TFrameID::fromText(frameID)); }
    void DeleteAllFrames() { Frames.clear(); }
    int FrameExists(const TFrameID &frameID) const;
    int FrameExists(const QString &frameID) const { return FrameExists(TFrameID::fromText(frameID)); }
    int FrameTypeCount(const TFrameID &frameID) const;
    int FrameTypeCount(const QString &frameID) const { return FrameTypeCount(TFrameID::fromText(frameID)); }

    uint32_t CalculateTotalFramesSize() const;
    uint32_t FullFrameSize(int frameIndex) const;
    uint32_t CalculateTagSize(uint32_t paddingSize) const;
    uint32_t CalculateTagCRC32() const;
    bool RemoveUnsynchronisationOnAllFrames();
    bool ApplyUnsynchronisationOnAllFrames();

    // ---- Frame content: the encoders the tag copy uses ----
    bool SetUnicodeText(const FrameRef &frame, const QString &text);
    bool SetUnicodeComment(const FrameRef &frame, const QString &comment, const TLanguageID &languageID,
                           const QString &description);
    bool SetUnicodeContent(const FrameRef &frame, const QString &content, const TLanguageID &languageID,
                           const QString &description);
    // Copies the whole stream from its start; the picture bytes are not checked.
    bool SetUnicodeCoverPictureFromStream(const FrameRef &frame, const QString &description,
                                          QIODevice &pictureStream, const QString &mimeType, int coverType);
    bool SetUnicodeCoverPictureFromBytes(const FrameRef &frame, const QString &description,
                                         const QByteArray &picture, const QString &mimeType, int coverType);
    bool SetUnicodeCoverPictureFromFile(const FrameRef &frame, const QString &description,
                                        const QString &pictureFileName, const QString &mimeType,
                                        int coverType);

    // ---- Other setters ----
    bool SetText(const FrameRef &frame, const QString &text);
    bool SetRawText(const FrameRef &frame, const QString &text);
    bool SetUTF8Text(const FrameRef &frame, const QString &text);
    bool SetUnicodeTextMultiple(const FrameRef &frame, const QStringList &list);
    bool SetContent(const FrameRef &frame, const QString &content, const TLanguageID &languageID,
                    const QString &description);
    bool SetUTF8Content(const FrameRef &frame, const QString &content, const TLanguageID &languageID,
                        const QString &description);
    bool SetUnicodeLyrics(const FrameRef &frame, const QString &lyrics, const TLanguageID &languageID,
                          const QString &description);
    bool SetUnicodeCommentByDescription(const QString &description, const TLanguageID &languageID,
                                        const QString &comment);
    bool SetURL(const FrameRef &frame, const QString &url);
    bool SetUserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description);
    bool SetUTF8UserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description);
    bool SetUnicodeUserDefinedURLLink(const FrameRef &frame, const QString &url, const QString &description);
    bool SetUnicodeUserDefinedURLLinkByDescription(const QString &description, const QString &url);
    bool SetUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                       const QString &text);
    bool SetUTF8UserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                           const QString &text);
    bool SetUnicodeUserDefinedTextInformation(const FrameRef &frame, const QString &description,
                                              const QString &text);
    bool SetUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, const QString &description,
                                                      const QStringList &list);
    bool SetUnicodeTXXX(const FrameRef &frame, const QString &description, const QString &text);
    bool SetUnicodeTXXXByDescription(const QString &description, const QString &text);
    bool SetUnicodeTXXXByDescriptionMultiple(const QString &description, const QStringList &list);
    // `list` holds "name=value" entries.
    bool SetUnicodeListFrame(const FrameRef &frame, const QStringList &list);
    bool SetTime(const FrameRef &frame, const QDateTime &dateTime);
    bool SetTLEN(const FrameRef &frame, qint64 tlenMs);
    bool SetPlayCount(const FrameRef &frame, uint32_t playCount);
    bool SetPopularimeter(const FrameRef &frame, const QString &email, uint8_t rating, uint32_t playCounter);
    bool SetPopularimeterByEmail(const QString &email, uint8_t rating, uint32_t playCounter);
    bool SetUFID(const FrameRef &frame, const QString &ownerIdentifier, const QByteArray &identifier);
    bool SetUFIDByOwnerIdentifier(const QString &ownerIdentifier, const QByteArray &identifier);
    bool SetAlbumColors(const FrameRef &frame, uint32_t titleColor, uint32_t textColor);
    // Another application's private frames: a bit rate text ("~" marks an average), a sample count,
    // and an opaque sample cache block.
    bool SetSEBR(const FrameRef &frame, const QString &sebr);
    bool SetSEFC(const FrameRef &frame, qint64 sefc);
    bool SetSampleCache(const FrameRef &frame, const QByteArray &cache);

    // ---- Getters (empty results or 0 when the frame is absent) ----
    // Values separated by terminators come back joined by CR LF.
    QString GetUnicodeText(const FrameRef &frame, bool returnNativeText = false) const;
    bool GetUnicodeTextMultiple(const FrameRef &frame, QStringList &list) const;
    QString GetUnicodeContent(const FrameRef &frame, TLanguageID &languageID, QString &description) const;
    QString GetUnicodeComment(const FrameRef &frame, TLanguageID &languageID, QString &description) const;
    QString GetUnicodeLyrics(const FrameRef &frame, TLanguageID &languageID, QString &description) const;
    // Index of the first "COMM" whose description matches regardless of case, or -1.
    int FindUnicodeCommentByDescription(const QString &description, TLanguageID &languageID,
                                        QString &comment) const;
    bool GetUnicodeCoverPictureStream(const FrameRef &frame, QByteArray &picture, QString &mimeType,
                                      QString &description, int &coverType) const;
    bool GetUnicodeCoverPictureInfo(const FrameRef &frame, QString &mimeType, QString &description,
                                    int &coverType) const;
    QString GetURL(const FrameRef &frame) const;
    QString GetUnicodeUserDefinedURLLink(const FrameRef &frame, QString &description) const;
    int FindUnicodeUserDefinedURLLinkByDescription(const QString &description, QString &url) const;
    QString GetUnicodeUserDefinedTextInformation(const FrameRef &frame, QString &description) const;
    bool GetUnicodeUserDefinedTextInformationMultiple(const FrameRef &frame, QString &description,
                                                      QStringList &list) const;
    QString FindTXXXByDescription(const QString &description) const;
    bool FindTXXXByDescriptionMultiple(const QString &description, QStringList &list) const;
    // Index of the first frame with that ID whose description matches regardless of case, or -1.
    int FindCustomFrame(const QString &frameID, const QString &description) const;
    bool GetUnicodeListFrame(const FrameRef &frame, QStringList &list) const;
    bool GetTime(const FrameRef &frame, QDateTime &dateTime) const;
    uint32_t GetPlayCount(const FrameRef &frame) const;
    bool GetPopularimeter(const FrameRef &frame, QString &email, uint8_t &rating,
                          uint32_t &playCounter) const;
    int FindPopularimeter(const QString &email, uint8_t &rating, uint32_t &playCounter) const;
    bool GetUFID(const FrameRef &frame, QString &ownerIdentifier, QByteArray &identifier) const;
    int FindUFIDByOwnerIdentifier(const QString &ownerIdentifier, QByteArray &identifier) const;
    bool GetAlbumColors(const FrameRef &frame, uint32_t &titleColor, uint32_t &textColor) const;
    double GetSEBR(const FrameRef &frame) const;
    QString GetSEBRString(const FrameRef &frame) const;
    qint64 GetSEFC(const FrameRef &frame) const;
    QByteArray GetSampleCache(const FrameRef &frame) const;

private:
    friend class Id3v2FileSaver;

    // The frame a setter writes: by ID the first one (appended when absent), by index the one there.
    TID3v2Frame *frameForWrite(const FrameRef &frame);
    const TID3v2Frame *frameForRead(const FrameRef &frame) const;
    bool setBody(const FrameRef &frame, const QByteArray &body);
    QByteArray bodyOf(const FrameRef &frame) const;
    int findFrameByDescription(const TFrameID &id, const QString &description) const;

    // A frame's body as it will be written, and whether the frame is written at all.
    QByteArray bodyToWrite(const TID3v2Frame &frame) const;
    bool isWritten(const TID3v2Frame &frame) const;
    uint32_t frameSizeForBody(const TID3v2Frame &frame, qsizetype bodyLength) const;
    bool renderFrames(QByteArray *out) const;
    bool writeBytes(QIODevice &device, const QByteArray &data) const;

    WriteFunction m_write;
};
