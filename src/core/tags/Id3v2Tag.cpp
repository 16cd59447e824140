/*
 * Keeps the tag's frames as an ordered list and turns it into bytes: render writes the 10-byte tag
 * header, each written frame with its header and extra header bytes, then zero padding.
 * saveToStream hands the result to the m_write hook when one is set, or else to the device. The
 * size helpers reuse bodyToWrite and frameSizeForBody, so their numbers match the renderer.
 * Version 2.4 keeps unsynchronisation per frame inside each body, while other versions keep bodies
 * plain and the tag flag makes renderFrames unsynchronise the whole frame area.
 */
#include "tags/Id3v2Tag.h"

#include "tags/ByteReader.h"

#include <QIODevice>

#include <zlib.h>

namespace {
// This is the largest value a synchsafe field holds: four bytes of seven bits each, 28 bits.
constexpr uint32_t MaxSynchsafe = 0x0FFFFFFF;
}

void Id3v2Tag::clear() {
    m_frames.clear();
    m_fileName.clear();
    m_loaded = false;
    // Defaults: version 2.3.0, no flags, and 4096 padding bytes to write.
    m_majorVersion = 3;
    m_minorVersion = 0;
    m_flags = 0;
    m_unsynchronised = m_compressed = m_extendedHeader = m_experimental = m_footerPresent = false;
    m_size = 0;
    m_paddingSize = 0;
    m_paddingToWrite = 4096;
    m_extendedHeader3 = Id3v2ExtendedHeader3();
    m_extendedHeader4 = Id3v2ExtendedHeader4();
}

int Id3v2Tag::addFrame(const FrameId &frameID) {
    m_frames.append(Id3v2Frame(frameID));
    return int(m_frames.size()) - 1;
}

int Id3v2Tag::insertFrame(const FrameId &frameID, int position) {
    // The position is clamped: -5 inserts first and anything past the end appends. The index
    // actually used is returned.
    const int at = qBound(0, position, int(m_frames.size()));
    m_frames.insert(at, Id3v2Frame(frameID));
    return at;
}

bool Id3v2Tag::deleteFrame(int frameIndex) {
    if (frameIndex < 0 || frameIndex >= m_frames.size())
        return false;
    // Later frames shift down one place, so indexes held for them go stale.
    m_frames.removeAt(frameIndex);
    return true;
}

bool Id3v2Tag::deleteFrame(const FrameId &frameID) {
    return deleteFrame(frameExists(frameID));
}

int Id3v2Tag::frameExists(const FrameId &frameID) const {
    for (int i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].m_id == frameID)
            return i;
    return -1;
}

int Id3v2Tag::frameTypeCount(const FrameId &frameID) const {
    int count = 0;
    for (const Id3v2Frame &f : m_frames)
        count += f.m_id == frameID ? 1 : 0;
    return count;
}

bool Id3v2Tag::isWritten(const Id3v2Frame &frame) const {
    // Frames with an empty body or an ID failing the four-byte check are left out of the output
    // and of the sizes.
    return isValidFrameId(frame.m_id) && !frame.m_stream.isEmpty();
}

QByteArray Id3v2Tag::bodyToWrite(const Id3v2Frame &frame) const {
    // Version 2.3 unsynchronises the whole tag at once (see renderFrames), so its bodies are written
    // plain; version 2.4 marks each frame and its body is written as held.
    if (m_majorVersion != 4 && frame.m_unsynchronised)
        return ::removeUnsynchronisation(frame.m_stream);
    return frame.m_stream;
}

uint32_t Id3v2Tag::frameSizeForBody(const Id3v2Frame &frame, qsizetype bodyLength) const {
    // The frame size field counts the body plus the extra header bytes but not the 10-byte frame
    // header. A version 2.4 body of 100 bytes with grouping and a data length indicator gives 105.
    uint64_t size = uint64_t(bodyLength);
    if (m_majorVersion == 3) {
        // The indicator is only written (and only expected by readers) with compression.
        size += frame.m_compressed ? 4 : 0;
        size += frame.m_encrypted ? 1 : 0;
        size += frame.m_groupingIdentity ? 1 : 0;
    } else if (m_majorVersion == 4) {
        size += frame.m_encrypted ? 1 : 0;
        size += frame.m_groupingIdentity ? 1 : 0;
        size += frame.m_dataLengthIndicator ? 4 : 0;
    }
    return uint32_t(qMin<uint64_t>(size, UINT32_MAX));
}

uint32_t Id3v2Tag::fullFrameSize(int frameIndex) const {
    if (frameIndex < 0 || frameIndex >= m_frames.size())
        return 0;
    const Id3v2Frame &f = m_frames[frameIndex];
    // Zero for an out-of-range index; the 10-byte frame header is not included.
    return frameSizeForBody(f, bodyToWrite(f).size());
}

uint32_t Id3v2Tag::calculateTotalFramesSize() const {
    uint64_t total = 0;
    // Counts only held body bytes of frames with valid IDs, without frame headers or extra header
    // bytes.
    for (const Id3v2Frame &f : m_frames)
        if (isValidFrameId(f.m_id))
            total += uint64_t(f.m_stream.size());
    return uint32_t(qMin<uint64_t>(total, UINT32_MAX));
}

uint32_t Id3v2Tag::calculateTagSize(uint32_t paddingSize) const {
    // Includes the 10-byte tag header, unlike the size field render writes. Two written version
    // 2.3 bodies of 20 and 30 bytes with no flags, plus 4096 padding, give 10 + 4096 + 30 + 40 =
    // 4176.
    uint64_t total = 10 + uint64_t(paddingSize);
    if (m_majorVersion != 4 && m_unsynchronised) {
        // The unsynchronised frame area is only known once rendered.
        QByteArray frames;
        renderFrames(&frames);
        total += uint64_t(frames.size());
    } else {
        for (const Id3v2Frame &f : m_frames)
            if (isWritten(f))
                total += 10 + uint64_t(frameSizeForBody(f, bodyToWrite(f).size()));
    }
    return uint32_t(qMin<uint64_t>(total, UINT32_MAX));
}

bool Id3v2Tag::renderFrames(QByteArray *out) const {
    out->clear();
    const bool v4 = m_majorVersion == 4;
    for (const Id3v2Frame &f : m_frames) {
        if (!isWritten(f))
            continue;
        const QByteArray body = bodyToWrite(f);
        const uint32_t size = frameSizeForBody(f, body.size());
        // A version 2.4 size field is synchsafe, so a larger frame fails the whole render and
        // leaves out partly filled.
        if (v4 && size > MaxSynchsafe)
            return false;
        out->append(f.m_id.toByteArray());
        appendU32BE(*out, v4 ? encodeSynchsafe32(size) : size);
        appendU16BE(*out, v4 ? f.encodeFlags4() : f.encodeFlags3());
        // Extra header bytes follow the flags in a version-specific order. Version 2.4 writes
        // grouping, encryption, then data length; version 2.3 writes the data length value (only
        // when compressed), encryption, then grouping.
        if (v4) {
            if (f.m_groupingIdentity)
                out->append(char(f.m_groupIdentifier));
            if (f.m_encrypted)
                out->append(char(f.m_encryptionMethod));
            if (f.m_dataLengthIndicator)
                appendU32BE(*out, encodeSynchsafe32(f.m_dataLengthIndicatorValue & MaxSynchsafe));
        } else {
            if (f.m_compressed)
                appendU32BE(*out, encodeSynchsafe32(f.m_dataLengthIndicatorValue & MaxSynchsafe));
            if (f.m_encrypted)
                out->append(char(f.m_encryptionMethod));
            if (f.m_groupingIdentity)
                out->append(char(f.m_groupIdentifier));
        }
        out->append(body);
    }
    if (!v4 && m_unsynchronised)
        *out = ::applyUnsynchronisation(*out);
    return true;
}

QByteArray Id3v2Tag::render(uint32_t paddingSizeToWrite, int *result) {
    auto fail = [&](int code) {
        if (result)
            *result = code;
        return QByteArray();
    };
    if (m_majorVersion == 2)
        m_majorVersion = 3;
    if (m_majorVersion != 3 && m_majorVersion != 4)
        return fail(Id3v2Result::UnsupportedVersion);
    m_paddingSize = paddingSizeToWrite;
    QByteArray frames;
    if (!renderFrames(&frames))
        return fail(Id3v2Result::OtherFailure);
    const uint64_t bodySize = uint64_t(frames.size()) + m_paddingSize;
    // The header's synchsafe size covers frames and padding, so their sum must fit 28 bits.
    if (bodySize > MaxSynchsafe)
        return fail(Id3v2Result::OtherFailure);

    bool allMarked = !frames.isEmpty();
    // An empty frame area never counts as all marked.
    for (const Id3v2Frame &f : m_frames)
        if (isWritten(f) && !f.m_unsynchronised)
            allMarked = false;
    // Version 2.4: the header flag claims every frame is unsynchronised, so it is only set when true.
    const bool unsyncFlag = m_majorVersion == 4 ? m_unsynchronised && allMarked : m_unsynchronised;

    QByteArray out;
    out.reserve(qsizetype(10 + bodySize));
    out.append("ID3", 3);
    out.append(char(m_majorVersion)).append(char(m_minorVersion));
    // Only the unsynchronisation (0x80) and experimental (0x20) bits can be set. For example, 1000
    // frame bytes plus 4096 padding give size 5096, written 00 00 27 68.
    out.append(char((unsyncFlag ? 0x80 : 0) | (m_experimental ? 0x20 : 0)));
    appendU32BE(out, encodeSynchsafe32(uint32_t(bodySize)));
    out.append(frames);
    out.append(QByteArray(qsizetype(m_paddingSize), '\0'));
    if (result)
        *result = Id3v2Result::Success;
    return out;
}

bool Id3v2Tag::writeBytes(QIODevice &device, const QByteArray &data) const {
    // Success only when the whole buffer is reported written.
    const qint64 written = m_write ? m_write(device, data.constData(), data.size())
                                   : device.write(data.constData(), data.size());
    return written == data.size();
}

int Id3v2Tag::saveToStream(QIODevice &tagStream, uint32_t paddingSizeToWrite) {
    int result = Id3v2Result::Success;
    const QByteArray bytes = render(paddingSizeToWrite, &result);
    // A render failure returns its code and writes nothing.
    if (result != Id3v2Result::Success)
        return result;
    return writeBytes(tagStream, bytes) ? Id3v2Result::Success : Id3v2Result::WriteFailed;
}

uint32_t Id3v2Tag::calculateTagCRC32() const {
    // Over the frames as they would be written, without unsynchronisation.
    Id3v2Tag plain(*this);
    // Working on a copy leaves this tag untouched. Clearing the copy's tag flag also keeps
    // renderFrames from unsynchronising a version 2.3 frame area.
    plain.removeUnsynchronisationOnAllFrames();
    QByteArray frames;
    plain.renderFrames(&frames);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(frames.constData()), uInt(frames.size()));
    return uint32_t(crc);
}

bool Id3v2Tag::removeUnsynchronisationOnAllFrames() {
    // Frame results are ignored, so this always returns true.
    for (Id3v2Frame &f : m_frames)
        if (f.m_unsynchronised)
            f.removeUnsynchronisation();
    m_unsynchronised = false;
    return true;
}

bool Id3v2Tag::applyUnsynchronisationOnAllFrames() {
    if (m_majorVersion == 4) {
        for (Id3v2Frame &f : m_frames)
            if (!f.m_unsynchronised)
                f.applyUnsynchronisation();
    }
    // Versions 2.2/2.3 keep bodies plain in memory; the flag makes the writer unsynchronise the tag.
    m_unsynchronised = true;
    return true;
}
