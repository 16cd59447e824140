#include "tags/Id3v2Tag.h"

#include "tags/ByteReader.h"

#include <QIODevice>

#include <zlib.h>

namespace {
constexpr uint32_t MaxSynchsafe = 0x0FFFFFFF;
}

void TID3v2Tag::Clear() {
    Frames.clear();
    FileName.clear();
    Loaded = false;
    MajorVersion = 3;
    MinorVersion = 0;
    Flags = 0;
    Unsynchronised = Compressed = ExtendedHeader = Experimental = FooterPresent = false;
    Size = 0;
    PaddingSize = 0;
    PaddingToWrite = 4096;
    ExtendedHeader3 = TID3v2ExtendedHeader3();
    ExtendedHeader4 = TID3v2ExtendedHeader4();
}

int TID3v2Tag::AddFrame(const TFrameID &frameID) {
    Frames.append(TID3v2Frame(frameID));
    return int(Frames.size()) - 1;
}

int TID3v2Tag::InsertFrame(const TFrameID &frameID, int position) {
    const int at = qBound(0, position, int(Frames.size()));
    Frames.insert(at, TID3v2Frame(frameID));
    return at;
}

bool TID3v2Tag::DeleteFrame(int frameIndex) {
    if (frameIndex < 0 || frameIndex >= Frames.size())
        return false;
    Frames.removeAt(frameIndex);
    return true;
}

bool TID3v2Tag::DeleteFrame(const TFrameID &frameID) {
    return DeleteFrame(FrameExists(frameID));
}

int TID3v2Tag::FrameExists(const TFrameID &frameID) const {
    for (int i = 0; i < Frames.size(); ++i)
        if (Frames[i].ID == frameID)
            return i;
    return -1;
}

int TID3v2Tag::FrameTypeCount(const TFrameID &frameID) const {
    int count = 0;
    for (const TID3v2Frame &f : Frames)
        count += f.ID == frameID ? 1 : 0;
    return count;
}

bool TID3v2Tag::isWritten(const TID3v2Frame &frame) const {
    return IsValidFrameID(frame.ID) && !frame.Stream.isEmpty();
}

QByteArray TID3v2Tag::bodyToWrite(const TID3v2Frame &frame) const {
    // Version 2.3 unsynchronises the whole tag at once (see renderFrames), so its bodies are written
    // plain; version 2.4 marks each frame and its body is written as held.
    if (MajorVersion != 4 && frame.Unsynchronised)
        return ::RemoveUnsynchronisation(frame.Stream);
    return frame.Stream;
}

uint32_t TID3v2Tag::frameSizeForBody(const TID3v2Frame &frame, qsizetype bodyLength) const {
    uint64_t size = uint64_t(bodyLength);
    if (MajorVersion == 3) {
        // The indicator is only written (and only expected by readers) with compression.
        size += frame.Compressed ? 4 : 0;
        size += frame.Encrypted ? 1 : 0;
        size += frame.GroupingIdentity ? 1 : 0;
    } else if (MajorVersion == 4) {
        size += frame.Encrypted ? 1 : 0;
        size += frame.GroupingIdentity ? 1 : 0;
        size += frame.DataLengthIndicator ? 4 : 0;
    }
    return uint32_t(qMin<uint64_t>(size, UINT32_MAX));
}

uint32_t TID3v2Tag::FullFrameSize(int frameIndex) const {
    if (frameIndex < 0 || frameIndex >= Frames.size())
        return 0;
    const TID3v2Frame &f = Frames[frameIndex];
    return frameSizeForBody(f, bodyToWrite(f).size());
}

uint32_t TID3v2Tag::CalculateTotalFramesSize() const {
    uint64_t total = 0;
    for (const TID3v2Frame &f : Frames)
        if (IsValidFrameID(f.ID))
            total += uint64_t(f.Stream.size());
    return uint32_t(qMin<uint64_t>(total, UINT32_MAX));
}

uint32_t TID3v2Tag::CalculateTagSize(uint32_t paddingSize) const {
    uint64_t total = 10 + uint64_t(paddingSize);
    if (MajorVersion != 4 && Unsynchronised) {
        // The unsynchronised frame area is only known once rendered.
        QByteArray frames;
        renderFrames(&frames);
        total += uint64_t(frames.size());
    } else {
        for (const TID3v2Frame &f : Frames)
            if (isWritten(f))
                total += 10 + uint64_t(frameSizeForBody(f, bodyToWrite(f).size()));
    }
    return uint32_t(qMin<uint64_t>(total, UINT32_MAX));
}

bool TID3v2Tag::renderFrames(QByteArray *out) const {
    out->clear();
    const bool v4 = MajorVersion == 4;
    for (const TID3v2Frame &f : Frames) {
        if (!isWritten(f))
            continue;
        const QByteArray body = bodyToWrite(f);
        const uint32_t size = frameSizeForBody(f, body.size());
        if (v4 && size > MaxSynchsafe)
            return false;
        out->append(f.ID.toByteArray());
        AppendU32BE(*out, v4 ? EncodeSynchsafe32(size) : size);
        AppendU16BE(*out, v4 ? f.EncodeFlags4() : f.EncodeFlags3());
        if (v4) {
            if (f.GroupingIdentity)
                out->append(char(f.GroupIdentifier));
            if (f.Encrypted)
                out->append(char(f.EncryptionMethod));
            if (f.DataLengthIndicator)
                AppendU32BE(*out, EncodeSynchsafe32(f.DataLengthIndicatorValue & MaxSynchsafe));
        } else {
            if (f.Compressed)
                AppendU32BE(*out, EncodeSynchsafe32(f.DataLengthIndicatorValue & MaxSynchsafe));
            if (f.Encrypted)
                out->append(char(f.EncryptionMethod));
            if (f.GroupingIdentity)
                out->append(char(f.GroupIdentifier));
        }
        out->append(body);
    }
    if (!v4 && Unsynchronised)
        *out = ::ApplyUnsynchronisation(*out);
    return true;
}

QByteArray TID3v2Tag::render(uint32_t paddingSizeToWrite, int *result) {
    auto fail = [&](int code) {
        if (result)
            *result = code;
        return QByteArray();
    };
    if (MajorVersion == 2)
        MajorVersion = 3;
    if (MajorVersion != 3 && MajorVersion != 4)
        return fail(Id3v2Result::UnsupportedVersion);
    PaddingSize = paddingSizeToWrite;
    QByteArray frames;
    if (!renderFrames(&frames))
        return fail(Id3v2Result::OtherFailure);
    const uint64_t bodySize = uint64_t(frames.size()) + PaddingSize;
    if (bodySize > MaxSynchsafe)
        return fail(Id3v2Result::OtherFailure);

    bool allMarked = !frames.isEmpty();
    for (const TID3v2Frame &f : Frames)
        if (isWritten(f) && !f.Unsynchronised)
            allMarked = false;
    // Version 2.4: the header flag claims every frame is unsynchronised, so it is only set when true.
    const bool unsyncFlag = MajorVersion == 4 ? Unsynchronised && allMarked : Unsynchronised;

    QByteArray out;
    out.reserve(qsizetype(10 + bodySize));
    out.append("ID3", 3);
    out.append(char(MajorVersion)).append(char(MinorVersion));
    out.append(char((unsyncFlag ? 0x80 : 0) | (Experimental ? 0x20 : 0)));
    AppendU32BE(out, EncodeSynchsafe32(uint32_t(bodySize)));
    out.append(frames);
    out.append(QByteArray(qsizetype(PaddingSize), '\0'));
    if (result)
        *result = Id3v2Result::Success;
    return out;
}

bool TID3v2Tag::writeBytes(QIODevice &device, const QByteArray &data) const {
    const qint64 written = m_write ? m_write(device, data.constData(), data.size())
                                   : device.write(data.constData(), data.size());
    return written == data.size();
}

int TID3v2Tag::SaveToStream(QIODevice &tagStream, uint32_t paddingSizeToWrite) {
    int result = Id3v2Result::Success;
    const QByteArray bytes = render(paddingSizeToWrite, &result);
    if (result != Id3v2Result::Success)
        return result;
    return writeBytes(tagStream, bytes) ? Id3v2Result::Success : Id3v2Result::WriteFailed;
}

uint32_t TID3v2Tag::CalculateTagCRC32() const {
    // Over the frames as they would be written, without unsynchronisation.
    TID3v2Tag plain(*this);
    plain.RemoveUnsynchronisationOnAllFrames();
    QByteArray frames;
    plain.renderFrames(&frames);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(frames.constData()), uInt(frames.size()));
    return uint32_t(crc);
}

bool TID3v2Tag::RemoveUnsynchronisationOnAllFrames() {
    for (TID3v2Frame &f : Frames)
        if (f.Unsynchronised)
            f.RemoveUnsynchronisation();
    Unsynchronised = false;
    return true;
}

bool TID3v2Tag::ApplyUnsynchronisationOnAllFrames() {
    if (MajorVersion == 4) {
        for (TID3v2Frame &f : Frames)
            if (!f.Unsynchronised)
                f.ApplyUnsynchronisation();
    }
    // Versions 2.2/2.3 keep bodies plain in memory; the flag makes the writer unsynchronise the tag.
    Unsynchronised = true;
    return true;
}
