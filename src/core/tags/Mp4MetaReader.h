#pragma once
// Fills a Mp4Tag from an MP4 stream. Boxes are walked by seeking: only box headers and the items of
// "ilst" are read, so the media data of a large file never enters memory.

#include "tags/Mp4Atom.h"

#include <QByteArray>

#include <cstdint>

class QIODevice;
class Mp4Tag;

class Mp4MetaReader {
public:
    // `device` must be open for reading and random access.
    Mp4MetaReader(Mp4Tag &tag, QIODevice &device);

    // Reads from the start of the device; returns an Mp4LoadResult.
    int read();

private:
    struct Header {
        AtomName name;
        uint64_t size = 0;    // whole box, header included
        int headerLength = 8; // 16 with a 64-bit size
        int64_t start = 0;
    };

    Header readHeader(bool allowLargeSize = true);
    // Moves past a box; false when its size is below its own header, which would step backwards.
    bool skipBox(const Header &h);
    // Exactly `count` bytes; when fewer remain, empty with the position at the end of the input.
    QByteArray readBytes(int64_t count, bool *ok);
    bool atEnd() const { return m_pos >= m_size; }

    void readItems(const Header &ilst);
    void readAtom(Mp4Atom &atom, const Header &item);
    bool readAtomData(Mp4Atom &atom, const Header &data); // false ends the item

    Mp4Tag &m_tag;
    QIODevice &m_device;
    int64_t m_size = 0;
    int64_t m_pos = 0;
    bool m_ioFailed = false; // the device refused a seek or a read inside its size
    bool m_stop = false;     // a malformed box ended the walk
};
