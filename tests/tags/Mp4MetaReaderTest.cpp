// The box walk of the MP4 metadata reader: where it finds the item list, where it must give up, and
// what it keeps of each item.

#include "tags/Mp4BoxBuilder.h"
#include "tags/Mp4Tag.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace mp4build;

namespace {

// The © of each item name is the single byte 0xA9, which the tests later look up through the text
// "©nam".
const QByteArray kTitle = item("\xA9nam", {text("Title")});
// The name is split into two literals because a hex escape takes every following hex digit, so
// "\xA9ART" would swallow the A.
const QByteArray kArtist = item("\xA9"
                                "ART",
                                {text("Artist")});

// One layout to load, with the load result expected and the number of items that must be kept.
struct LayoutCase {
    const char *what;
    QByteArray file;
    int result;
    int count;
};

// moov(udta(meta(hdlr, ilst(title, artist)))), no ftyp
QByteArray moovWithItems() {
    // Without ftyp, so each case can decide what comes first. The two items make every successful
    // walk end with a count of 2.
    return box("moov", {box("udta", {meta({hdlr(), ilst({kTitle, kArtist})})})});
}

// Files whose first box is not ftyp give lrNotMp4. A walk that reaches a non-empty ilst gives
// lrLoaded with 2 items. A file that starts with ftyp but has no usable path to items gives
// lrNoItems, including every case where a size is 0, smaller than its header or past the end.
std::vector<LayoutCase> layoutCases() {
    // The mdat is 8 + 300 = 308 bytes, so skipping it needs its size field rather than a search
    // for the next name.
    const QByteArray mdat = box("mdat", QByteArray(300, '\x55'));
    const QByteArray mvhd = box("mvhd", QByteArray(100, '\0'));
    // udtaItems is a complete udta box. It is placed directly under moov, or beside moov at the
    // top level, to show that the walk enters udta wherever it meets one.
    const QByteArray udtaItems = box("udta", {meta({hdlr(), ilst({kTitle, kArtist})})});
    const QByteArray goodIlst = ilst({kTitle, kArtist});
    return {
        {"writer layout", m4a({kTitle, kArtist}), lrLoaded, 2},
        {"moov after mdat", ftyp() + mdat + moovWithItems(), lrLoaded, 2},
        {"other boxes before udta, meta and ilst",
         ftyp() + box("moov", {mvhd, box("trak", {box("tkhd", QByteArray(84, '\0'))}),
                               box("udta", {box("chpl", QByteArray(9, '\0')),
                                            meta({hdlr(), box("free", QByteArray(40, '\0')), goodIlst})})}),
         lrLoaded, 2},
        {"first box free", box("free", QByteArray(8, '\0')) + moovWithItems(), lrNotMp4, 0},
        {"first box mdat", mdat + ftyp() + moovWithItems(), lrNotMp4, 0},
        {"empty input", QByteArray(), lrNotMp4, 0},
        {"input shorter than a header", QByteArray("\x00\x00\x00", 3), lrNotMp4, 0},
        {"moov without udta", ftyp() + box("moov", {mvhd}) + mdat, lrNoItems, 0},
        {"meta without ilst", ftyp() + box("moov", {box("udta", {meta({hdlr()})})}), lrNoItems, 0},
        {"ilst without items", ftyp() + box("moov", {box("udta", {meta({hdlr(), ilst({})})})}), lrNoItems, 0},
        // A 64-bit size is measured from the start of its 16-byte header like any other size.
        {"mdat with a 64-bit size before moov",
         ftyp() + box64("mdat", QByteArray(300, '\x55')) + moovWithItems(), lrLoaded, 2},
        {"moov with a 64-bit size", ftyp() + be32(1) + "moov" + be64(16 + udtaItems.size()) + udtaItems,
         lrLoaded, 2},
        {"top-level box of size 0 before moov", ftyp() + boxDeclared(0, "mdat") + moovWithItems(), lrNoItems,
         0},
        {"top-level box reaching past the end", ftyp() + boxDeclared(0xFFFFFFF0u, "mdat") + moovWithItems(),
         lrNoItems, 0},
        {"ftyp smaller than its header", boxDeclared(4, "ftyp") + moovWithItems(), lrNoItems, 0},
        // Each too-small box below is followed by bytes that a walk stepping on by the declared size
        // would take for a 12-byte box, landing on the boxes that lead to the items.
        {"64-bit box smaller than its header",
         ftyp() + be32(1) + "free" + be64(12) + "skipskip" + moovWithItems(), lrNoItems, 0},
        {"box smaller than its header in moov",
         ftyp() + box("moov", {boxDeclared(4, "\0\0\0\x0C", "skipskip"), udtaItems}), lrNoItems, 0},
        {"box of size 0 in udta",
         ftyp() + box("moov", {box("udta", {boxDeclared(0, "junk"), meta({hdlr(), goodIlst})})}), lrNoItems,
         0},
        {"box smaller than its header in meta",
         ftyp() + box("moov", {box("udta", {meta({boxDeclared(4, "\0\0\0\x0C", "skipskip"), goodIlst})})}),
         lrNoItems, 0},
        // The walk does not stop at the end of a parent box: a udta beside moov is still entered.
        {"udta after a moov without one", ftyp() + box("moov", {mvhd}) + udtaItems, lrLoaded, 2},
        // A large box before ilst at the very end of the file must not send the walk back up a level.
        {"large free box before ilst at the end of the file",
         ftyp() + mdat +
             box("moov", {box("udta", {meta({hdlr(), box("free", QByteArray(4000, '\0')), goodIlst})})}),
         lrLoaded, 2},
    };
}

} // namespace

// m_loaded must be true exactly when items were kept. The title check proves the first item was
// decoded, not merely counted.
TEST(Mp4MetaReader, WalksToTheItemList) {
    for (const LayoutCase &c : layoutCases()) {
        SCOPED_TRACE(c.what);
        Mp4Tag tag;
        EXPECT_EQ(tag.loadFromBytes(c.file), c.result);
        EXPECT_EQ(tag.count(), c.count);
        EXPECT_EQ(tag.m_loaded, c.count > 0);
        if (c.count > 0) {
            EXPECT_EQ(tag.getText(QStringLiteral("©nam")), QStringLiteral("Title"));
        }
    }
}

namespace {

// dataCounts[i] holds the number of data children expected under kept item i. Its length equals
// count.
struct MalformedItemCase {
    const char *what;
    QByteArray file;
    int count;                   // items kept
    std::vector<int> dataCounts; // data children of each kept item
};

// The cover's data box is 8 + 8 + 500 = 516 bytes and the item is 524. Cutting 100 bytes off the
// end of full therefore leaves the headers but not the whole payload.
std::vector<MalformedItemCase> malformedItemCases() {
    const QByteArray cover = item("covr", {data(13, QByteArray(500, '\xEE'))});
    const QByteArray full = m4a({kTitle, cover});
    // The meta box here holds only hdlr, so the ilst appended after moov is found at the top
    // level.
    QByteArray hugeIlst = ftyp() + box("moov", {box("udta", {meta({hdlr()})})});
    // ilst is the last box; its size claims far more than the file holds.
    hugeIlst += be32(0x7FFFFFF0) + "ilst" + kTitle + kArtist;
    // In each case a malformed box ends the walk, yet every item read before it stays. Reading
    // goes on past a bad box only where its end is known.
    return {
        {"item child smaller than its header ends the walk",
         m4a({kTitle,
              item("\xA9"
                   "ART",
                   {boxDeclared(3, "data")}),
              kArtist}),
         2,
         {1, 0}},
        {"data box too small for its type and reserved words",
         m4a({kTitle,
              item("\xA9"
                   "ART",
                   {boxDeclared(12, "data", be32(1))}),
              kArtist}),
         2,
         {1, 0}},
        {"item smaller than its header ends the walk",
         m4a({kTitle,
              boxDeclared(0, "\xA9"
                             "ART"),
              kArtist}),
         1,
         {1}},
        {"ilst reaching past the end keeps the items read", hugeIlst, 2, {1, 1}},
        {"truncated cover: the item stays without its data", full.left(full.size() - 100), 2, {1, 0}},
        {"data reaching past its item still belongs to it",
         // item size 20 covers only 12 bytes of its 21-byte data box
         m4a({be32(20) + "\xA9nam" + text("Title"), kArtist}),
         2,
         {1, 1}},
        {"trailing bytes too short for an item", m4a({kTitle, QByteArray(5, '\0')}), 1, {1}},
    };
}

} // namespace

// Every case still loads as lrLoaded and keeps the title, so a bad item never throws away what was
// read before it. The ASSERT on count guards the indexing of m_atoms and dataCounts.
TEST(Mp4MetaReader, StopsAtMalformedItems) {
    for (const MalformedItemCase &c : malformedItemCases()) {
        SCOPED_TRACE(c.what);
        Mp4Tag tag;
        EXPECT_EQ(tag.loadFromBytes(c.file), lrLoaded);
        ASSERT_EQ(tag.count(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(tag.m_atoms[i]->count(), c.dataCounts[i]) << "item " << i;
        EXPECT_EQ(tag.getText(QStringLiteral("©nam")), QStringLiteral("Title"));
    }
}

TEST(Mp4MetaReader, KeepsItemsWithTheirRawParts) {
    // The mean and name bodies are kept raw, including their four version and flag bytes, as the
    // checks on m_mean and m_name show.
    const QByteArray freeForm = item("----", {
                                                 box("mean", QByteArray("\x00\x00\x00\x00" // version, flags
                                                                        "com.apple.iTunes",
                                                                        20)),
                                                 box("name", QByteArray("\x00\x00\x00\x00" // version, flags
                                                                        "iTunNORM",
                                                                        12)),
                                                 text(" 00000A2B"),
                                             });
    // Two data children under one item are kept in file order with indices 0 and 1.
    const QByteArray twoDatas = item("covr", {data(13, "\xFF\xD8\xFF"), data(14, "\x89PNG")});
    // A data box of exactly 16 bytes: the item keeps one data child whose payload is empty.
    const QByteArray emptyText = item("\xA9"
                                      "cmt",
                                      {data(1, {})});
    // Item indices are 0 title, 1 free-form, 2 covr, 3 ©cmt, 4 a second ©nam and 5 ©day, whose
    // data has reserved word 01 02 03 04.
    const QByteArray file = m4a({kTitle, freeForm, twoDatas, emptyText, item("\xA9nam", {text("Second")}),
                                 item("\xA9"
                                      "day",
                                      {data(1, "2024", 0x01020304)})});
    QByteArray withFlags = file;
    // meta version 1, flags 0A 0B 0C
    const QByteArray metaHead = QByteArray("meta\x00\x00\x00\x00", 8);
    // m4a writes meta with four zero bytes, so this pattern finds the meta header, and the four
    // bytes after the name are overwritten.
    withFlags.replace(withFlags.indexOf(metaHead) + 4, 4, QByteArray("\x01\x0A\x0B\x0C", 4));

    Mp4Tag tag;
    ASSERT_EQ(tag.loadFromBytes(withFlags), lrLoaded);
    ASSERT_EQ(tag.count(), 6);
    // The version is the first byte after the name. The next three bytes are combined
    // first-lowest: 0x0A + 0x0B·256 + 0x0C·65536 = 0x0C0B0A.
    EXPECT_EQ(tag.m_version, 1);
    EXPECT_EQ(tag.m_flags, 0x0C0B0Au); // first flag byte lowest

    const Mp4Atom &ff = *tag.m_atoms[1];
    EXPECT_EQ(ff.m_id, AtomName::of("----"));
    // m_size is the item's whole box size, header included.
    EXPECT_EQ(ff.m_size, uint32_t(freeForm.size()));
    EXPECT_EQ(ff.m_mean.m_data, QByteArray("\x00\x00\x00\x00"
                                           "com.apple.iTunes",
                                           20));
    EXPECT_EQ(ff.m_name.m_data, QByteArray("\x00\x00\x00\x00"
                                           "iTunNORM",
                                           12));
    EXPECT_EQ(ff.getAsText(), QStringLiteral(" 00000A2B"));
    // An item with no mean box leaves m_mean empty.
    EXPECT_TRUE(tag.m_atoms[0]->m_mean.m_data.isEmpty());

    const Mp4Atom &cover = *tag.m_atoms[2];
    ASSERT_EQ(cover.count(), 2);
    EXPECT_EQ(cover.m_datas[0]->m_dataType, 13u);
    EXPECT_EQ(cover.m_datas[0]->m_data, QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(cover.m_datas[1]->m_dataType, 14u);
    EXPECT_EQ(cover.m_datas[1]->m_index, 1);
    // Each data child points to its item, and each item points to the tag and knows its position
    // in m_atoms.
    EXPECT_EQ(cover.m_datas[1]->m_parent, &cover);
    EXPECT_EQ(cover.m_parent, &tag);
    EXPECT_EQ(cover.m_index, 2);

    EXPECT_EQ(tag.m_atoms[3]->count(), 1);
    EXPECT_TRUE(tag.m_atoms[3]->m_datas[0]->m_data.isEmpty());
    EXPECT_EQ(tag.getText(QStringLiteral("©cmt")), QString());
    // The four bytes are copied without a byte swap, so the expected 0x04030201 holds when they
    // are read on a little-endian host.
    EXPECT_EQ(tag.m_atoms[5]->m_datas[0]->m_reserved, 0x04030201u); // stored as it lies in the file

    // Duplicates are kept; reads take the first.
    EXPECT_EQ(tag.getText(QStringLiteral("©nam")), QStringLiteral("Title"));
    // The list starts with "stale" to show that getMultipleValues replaces its contents rather
    // than appending to them.
    QStringList values{QStringLiteral("stale")};
    EXPECT_TRUE(tag.getMultipleValues(QStringLiteral("©nam"), values));
    EXPECT_EQ(values, QStringList({QStringLiteral("Title"), QStringLiteral("Second")}));
    // An absent name returns false and still leaves the list empty.
    EXPECT_FALSE(tag.getMultipleValues(QStringLiteral("©wrt"), values));
    EXPECT_TRUE(values.isEmpty());
}

// The second file's meta has version 0 and flag bytes 00 00 01, which first-lowest gives 0x010000.
// Seeing that value and a count of 1 shows nothing from the first load survived.
TEST(Mp4MetaReader, LoadingAgainStartsAfresh) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.m4a"));
    const QString second = dir.filePath(QStringLiteral("second.m4a"));
    ASSERT_TRUE(testsupport::writeAll(first, m4a({kTitle, kArtist})));
    ASSERT_TRUE(testsupport::writeAll(
        second,
        ftyp() + box("moov",
                     {box("udta", {meta({hdlr(), ilst({kArtist})}, QByteArray("\x00\x00\x00\x01", 4))})})));

    Mp4Tag tag;
    ASSERT_EQ(tag.loadFromFile(first), lrLoaded);
    EXPECT_EQ(tag.m_fileName, first);
    ASSERT_EQ(tag.loadFromFile(second), lrLoaded);
    EXPECT_EQ(tag.m_fileName, second);
    EXPECT_EQ(tag.count(), 1);
    EXPECT_EQ(tag.getText(QStringLiteral("©nam")), QString());
    EXPECT_EQ(tag.m_flags, 0x010000u);

    // A failed open clears the items, m_loaded and the flags left by the previous successful load.
    EXPECT_EQ(tag.loadFromFile(dir.filePath(QStringLiteral("missing.m4a"))), lrOpenFailed);
    EXPECT_EQ(tag.count(), 0);
    EXPECT_FALSE(tag.m_loaded);
    EXPECT_EQ(tag.m_flags, 0u);
    // A directory path cannot be opened as a file and is reported the same way as a missing file.
    EXPECT_EQ(tag.loadFromFile(dir.path()), lrOpenFailed);
    EXPECT_EQ(tag.loadFromDevice(nullptr), lrOpenFailed);
    QBuffer closed;
    // A QBuffer that was never opened is refused like a null device.
    EXPECT_EQ(tag.loadFromDevice(&closed), lrOpenFailed);
}

namespace {

// A read-only device of any declared size: a few byte runs at given offsets, zeros elsewhere. It counts
// what is read and can refuse reads from an offset on, like a failing disk.
class SparseDevice : public QIODevice {
public:
    // The device opens itself unbuffered, so no read-ahead is done by QIODevice. Each read reaches
    // readData, and bytesRead counts only what the reader asked for.
    SparseDevice(qint64 size, std::map<qint64, QByteArray> runs, qint64 failFrom = -1)
        : m_size(size), m_runs(std::move(runs)), m_failFrom(failFrom) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_size; }
    qint64 bytesRead() const { return m_bytesRead; }

protected:
    // A read fails outright if any byte of it would reach m_failFrom. Otherwise the range is
    // zero-filled and the overlapping part of each run is copied. Example: a 4-byte run at 10,
    // read at 12 for up to 8 bytes, copies run bytes 2..4 to out[0..2].
    qint64 readData(char *out, qint64 max) override {
        const qint64 start = pos();
        if (m_failFrom >= 0 && start + max > m_failFrom)
            return -1;
        // The count is clipped to the declared size, so a read near the end returns fewer bytes.
        const qint64 n = std::min(max, m_size - start);
        std::fill(out, out + n, '\0');
        for (const auto &[offset, run] : m_runs) {
            const qint64 from = std::max(offset, start);
            const qint64 to = std::min(offset + qint64(run.size()), start + n);
            if (from < to)
                std::copy(run.constData() + (from - offset), run.constData() + (to - offset),
                          out + (from - start));
        }
        // Only bytes actually handed back are counted.
        m_bytesRead += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    std::map<qint64, QByteArray> m_runs;
    qint64 m_failFrom;
    qint64 m_bytesRead = 0;
};

} // namespace

// Each mdat of 700 MB would be read in full by a walk that reads boxes instead of seeking past
// them. The 300000 limit leaves room only for the 200000-byte cover, the headers and the small
// items.
TEST(Mp4MetaReader, SeeksOverMediaDataInsteadOfReadingIt) {
    // 700 MB of media data before and after moov; only headers and items may be read.
    const qint64 mdatSize = 700LL * 1024 * 1024;
    const QByteArray cover = item("covr", {data(13, QByteArray(200000, '\xEE'))});
    const QByteArray moov = box("moov", {box("udta", {meta({hdlr(), ilst({kTitle, cover})})})});
    // 24 bytes of ftyp plus the 16-byte 64-bit header plus the media data put moov at 734003240.
    const qint64 moovAt = ftyp().size() + 16 + mdatSize;
    // The trailing free box's 8-byte header declares 8 + mdatSize, which reaches exactly the
    // device's end. The walk must also step over it without reading it.
    SparseDevice device(
        moovAt + moov.size() + 8 + mdatSize,
        {{0, ftyp() + be32(1) + "mdat" + be64(16 + mdatSize)}, {moovAt, moov + be32(8 + mdatSize) + "free"}});
    Mp4Tag tag;
    ASSERT_EQ(tag.loadFromDevice(&device), lrLoaded);
    EXPECT_EQ(tag.count(), 2);
    EXPECT_EQ(tag.m_atoms[1]->m_datas[0]->m_data.size(), 200000);
    EXPECT_LT(device.bytesRead(), 300000);
}

TEST(Mp4MetaReader, ReportsAFailingDeviceAndKeepsWhatWasRead) {
    const QByteArray file = m4a({kTitle, kArtist,
                                 item("\xA9"
                                      "alb",
                                      {text("Album")})});
    // The offset of ©alb's size field, four bytes before its name.
    const qint64 albumAt = file.indexOf("\xA9"
                                        "alb") -
                           4;
    // Failing from two bytes into that header makes any read of the third item's header fail. The
    // first two items have already been read by then.
    SparseDevice device(file.size(), {{0, file}}, albumAt + 2);
    Mp4Tag tag;
    // A read failure is reported as lrReadFailed, yet the items read before it stay loaded and
    // m_loaded stays true.
    EXPECT_EQ(tag.loadFromDevice(&device), lrReadFailed);
    EXPECT_EQ(tag.count(), 2);
    EXPECT_TRUE(tag.m_loaded);

    // Failing from offset 0 makes the very first read fail. The count of 0 also shows that the
    // earlier load's items were dropped.
    SparseDevice deadFromStart(file.size(), {{0, file}}, 0);
    EXPECT_EQ(tag.loadFromDevice(&deadFromStart), lrReadFailed);
    EXPECT_EQ(tag.count(), 0);
}
