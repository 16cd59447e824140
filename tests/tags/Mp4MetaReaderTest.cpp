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

const QByteArray kTitle = item("\xA9nam", {text("Title")});
const QByteArray kArtist = item("\xA9"
                                "ART",
                                {text("Artist")});

struct LayoutCase {
    const char *what;
    QByteArray file;
    int result;
    int count;
};

// moov(udta(meta(hdlr, ilst(title, artist)))), no ftyp
QByteArray moovWithItems() {
    return box("moov", {box("udta", {meta({hdlr(), ilst({kTitle, kArtist})})})});
}

std::vector<LayoutCase> layoutCases() {
    const QByteArray mdat = box("mdat", QByteArray(300, '\x55'));
    const QByteArray mvhd = box("mvhd", QByteArray(100, '\0'));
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

TEST(Mp4MetaReader, WalksToTheItemList) {
    for (const LayoutCase &c : layoutCases()) {
        SCOPED_TRACE(c.what);
        TMP4Tag tag;
        EXPECT_EQ(tag.LoadFromBytes(c.file), c.result);
        EXPECT_EQ(tag.Count(), c.count);
        EXPECT_EQ(tag.Loaded, c.count > 0);
        if (c.count > 0) {
            EXPECT_EQ(tag.GetText(QStringLiteral("©nam")), QStringLiteral("Title"));
        }
    }
}

namespace {

struct MalformedItemCase {
    const char *what;
    QByteArray file;
    int count;                   // items kept
    std::vector<int> dataCounts; // data children of each kept item
};

std::vector<MalformedItemCase> malformedItemCases() {
    const QByteArray cover = item("covr", {data(13, QByteArray(500, '\xEE'))});
    const QByteArray full = m4a({kTitle, cover});
    QByteArray hugeIlst = ftyp() + box("moov", {box("udta", {meta({hdlr()})})});
    // ilst is the last box; its size claims far more than the file holds.
    hugeIlst += be32(0x7FFFFFF0) + "ilst" + kTitle + kArtist;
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

TEST(Mp4MetaReader, StopsAtMalformedItems) {
    for (const MalformedItemCase &c : malformedItemCases()) {
        SCOPED_TRACE(c.what);
        TMP4Tag tag;
        EXPECT_EQ(tag.LoadFromBytes(c.file), lrLoaded);
        ASSERT_EQ(tag.Count(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(tag.Atoms[i]->Count(), c.dataCounts[i]) << "item " << i;
        EXPECT_EQ(tag.GetText(QStringLiteral("©nam")), QStringLiteral("Title"));
    }
}

TEST(Mp4MetaReader, KeepsItemsWithTheirRawParts) {
    const QByteArray freeForm = item("----", {
                                                 box("mean", QByteArray("\x00\x00\x00\x00" // version, flags
                                                                        "com.apple.iTunes",
                                                                        20)),
                                                 box("name", QByteArray("\x00\x00\x00\x00" // version, flags
                                                                        "iTunNORM",
                                                                        12)),
                                                 text(" 00000A2B"),
                                             });
    const QByteArray twoDatas = item("covr", {data(13, "\xFF\xD8\xFF"), data(14, "\x89PNG")});
    const QByteArray emptyText = item("\xA9"
                                      "cmt",
                                      {data(1, {})});
    const QByteArray file = m4a({kTitle, freeForm, twoDatas, emptyText, item("\xA9nam", {text("Second")}),
                                 item("\xA9"
                                      "day",
                                      {data(1, "2024", 0x01020304)})});
    QByteArray withFlags = file;
    // meta version 1, flags 0A 0B 0C
    const QByteArray metaHead = QByteArray("meta\x00\x00\x00\x00", 8);
    withFlags.replace(withFlags.indexOf(metaHead) + 4, 4, QByteArray("\x01\x0A\x0B\x0C", 4));

    TMP4Tag tag;
    ASSERT_EQ(tag.LoadFromBytes(withFlags), lrLoaded);
    ASSERT_EQ(tag.Count(), 6);
    EXPECT_EQ(tag.Version, 1);
    EXPECT_EQ(tag.Flags, 0x0C0B0Au); // first flag byte lowest

    const TMP4Atom &ff = *tag.Atoms[1];
    EXPECT_EQ(ff.ID, TAtomName::of("----"));
    EXPECT_EQ(ff.Size, uint32_t(freeForm.size()));
    EXPECT_EQ(ff.mean.Data, QByteArray("\x00\x00\x00\x00"
                                       "com.apple.iTunes",
                                       20));
    EXPECT_EQ(ff.name.Data, QByteArray("\x00\x00\x00\x00"
                                       "iTunNORM",
                                       12));
    EXPECT_EQ(ff.GetAsText(), QStringLiteral(" 00000A2B"));
    EXPECT_TRUE(tag.Atoms[0]->mean.Data.isEmpty());

    const TMP4Atom &cover = *tag.Atoms[2];
    ASSERT_EQ(cover.Count(), 2);
    EXPECT_EQ(cover.Datas[0]->DataType, 13u);
    EXPECT_EQ(cover.Datas[0]->Data, QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(cover.Datas[1]->DataType, 14u);
    EXPECT_EQ(cover.Datas[1]->Index, 1);
    EXPECT_EQ(cover.Datas[1]->Parent, &cover);
    EXPECT_EQ(cover.Parent, &tag);
    EXPECT_EQ(cover.Index, 2);

    EXPECT_EQ(tag.Atoms[3]->Count(), 1);
    EXPECT_TRUE(tag.Atoms[3]->Datas[0]->Data.isEmpty());
    EXPECT_EQ(tag.GetText(QStringLiteral("©cmt")), QString());
    EXPECT_EQ(tag.Atoms[5]->Datas[0]->Reserved, 0x04030201u); // stored as it lies in the file

    // Duplicates are kept; reads take the first.
    EXPECT_EQ(tag.GetText(QStringLiteral("©nam")), QStringLiteral("Title"));
    QStringList values{QStringLiteral("stale")};
    EXPECT_TRUE(tag.GetMultipleValues(QStringLiteral("©nam"), values));
    EXPECT_EQ(values, QStringList({QStringLiteral("Title"), QStringLiteral("Second")}));
    EXPECT_FALSE(tag.GetMultipleValues(QStringLiteral("©wrt"), values));
    EXPECT_TRUE(values.isEmpty());
}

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

    TMP4Tag tag;
    ASSERT_EQ(tag.LoadFromFile(first), lrLoaded);
    EXPECT_EQ(tag.FileName, first);
    ASSERT_EQ(tag.LoadFromFile(second), lrLoaded);
    EXPECT_EQ(tag.FileName, second);
    EXPECT_EQ(tag.Count(), 1);
    EXPECT_EQ(tag.GetText(QStringLiteral("©nam")), QString());
    EXPECT_EQ(tag.Flags, 0x010000u);

    EXPECT_EQ(tag.LoadFromFile(dir.filePath(QStringLiteral("missing.m4a"))), lrOpenFailed);
    EXPECT_EQ(tag.Count(), 0);
    EXPECT_FALSE(tag.Loaded);
    EXPECT_EQ(tag.Flags, 0u);
    EXPECT_EQ(tag.LoadFromFile(dir.path()), lrOpenFailed);
    EXPECT_EQ(tag.LoadFromDevice(nullptr), lrOpenFailed);
    QBuffer closed;
    EXPECT_EQ(tag.LoadFromDevice(&closed), lrOpenFailed);
}

namespace {

// A read-only device of any declared size: a few byte runs at given offsets, zeros elsewhere. It counts
// what is read and can refuse reads from an offset on, like a failing disk.
class SparseDevice : public QIODevice {
public:
    SparseDevice(qint64 size, std::map<qint64, QByteArray> runs, qint64 failFrom = -1)
        : m_size(size), m_runs(std::move(runs)), m_failFrom(failFrom) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_size; }
    qint64 bytesRead() const { return m_bytesRead; }

protected:
    qint64 readData(char *out, qint64 max) override {
        const qint64 start = pos();
        if (m_failFrom >= 0 && start + max > m_failFrom)
            return -1;
        const qint64 n = std::min(max, m_size - start);
        std::fill(out, out + n, '\0');
        for (const auto &[offset, run] : m_runs) {
            const qint64 from = std::max(offset, start);
            const qint64 to = std::min(offset + qint64(run.size()), start + n);
            if (from < to)
                std::copy(run.constData() + (from - offset), run.constData() + (to - offset),
                          out + (from - start));
        }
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

TEST(Mp4MetaReader, SeeksOverMediaDataInsteadOfReadingIt) {
    // 700 MB of media data before and after moov; only headers and items may be read.
    const qint64 mdatSize = 700LL * 1024 * 1024;
    const QByteArray cover = item("covr", {data(13, QByteArray(200000, '\xEE'))});
    const QByteArray moov = box("moov", {box("udta", {meta({hdlr(), ilst({kTitle, cover})})})});
    const qint64 moovAt = ftyp().size() + 16 + mdatSize;
    SparseDevice device(
        moovAt + moov.size() + 8 + mdatSize,
        {{0, ftyp() + be32(1) + "mdat" + be64(16 + mdatSize)}, {moovAt, moov + be32(8 + mdatSize) + "free"}});
    TMP4Tag tag;
    ASSERT_EQ(tag.LoadFromDevice(&device), lrLoaded);
    EXPECT_EQ(tag.Count(), 2);
    EXPECT_EQ(tag.Atoms[1]->Datas[0]->Data.size(), 200000);
    EXPECT_LT(device.bytesRead(), 300000);
}

TEST(Mp4MetaReader, ReportsAFailingDeviceAndKeepsWhatWasRead) {
    const QByteArray file = m4a({kTitle, kArtist,
                                 item("\xA9"
                                      "alb",
                                      {text("Album")})});
    const qint64 albumAt = file.indexOf("\xA9"
                                        "alb") -
                           4;
    SparseDevice device(file.size(), {{0, file}}, albumAt + 2);
    TMP4Tag tag;
    EXPECT_EQ(tag.LoadFromDevice(&device), lrReadFailed);
    EXPECT_EQ(tag.Count(), 2);
    EXPECT_TRUE(tag.Loaded);

    SparseDevice deadFromStart(file.size(), {{0, file}}, 0);
    EXPECT_EQ(tag.LoadFromDevice(&deadFromStart), lrReadFailed);
    EXPECT_EQ(tag.Count(), 0);
}
