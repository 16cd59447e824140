/*
 * Tests saveToFile and loadFromFile on real files in a temporary folder: bare audio bytes, files
 * with an older tag, new files, and Wave, RF64 and AIFF containers. Expected sizes come from
 * calculateTagSize. A new or rewritten tag takes that size plus 4096 zero bytes of padding, while
 * a tag that fits in the old one is written in place and the file keeps its length. The failure
 * cases use a write function that fails, or make a file or folder unwritable. They check that the
 * original bytes survive and that no extra file is left in the folder.
 */
#include "tags/Id3v2Tag.h"

#include "Id3v2Bytes.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace id3bytes;
using testsupport::readAll;
using testsupport::Unwritable;
using testsupport::writeAll;

namespace {

// The bytes after the tag: 4 + 3000 + 3 = 3007, ending in "END", so any shift or cut shows in the
// comparisons.
const QByteArray Audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(3000, '\x55') + QByteArray("END");

// A small tag whose rendered size is easy to predict.
Id3v2Tag smallTag() {
    // Two UTF-16 text frames; tests take its size from calculateTagSize and hard-code no sizes.
    Id3v2Tag t;
    t.setUnicodeText("TIT2", QStringLiteral("Title"));
    t.setUnicodeText("TENC", QStringLiteral("Sondrik"));
    return t;
}

// Each test gets a fresh temporary folder, which is removed together with the fixture.
class Id3v2TagFile : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Hidden files are listed too, so a leftover dot-file would still fail the entries() checks.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Id3v2TagFile, IntoAnMp3WithoutTag) {
    const QString mp3 = path("a.mp3");
    ASSERT_TRUE(writeAll(mp3, Audio));
    Id3v2Tag t = smallTag();
    // The size of the tag alone, 10-byte header included, with no padding.
    const uint32_t needed = t.calculateTagSize(0);
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    const QByteArray out = readAll(mp3);
    ASSERT_EQ(out.size(), qsizetype(needed + 4096) + Audio.size());
    // The synchsafe size counts everything after the 10-byte header, which is the frames plus the
    // padding: needed - 10 + 4096. A fresh tag is written as version 3.
    EXPECT_EQ(out.left(10), tagHeader(3, 0, needed - 10 + 4096));
    EXPECT_EQ(out.mid(qsizetype(needed), 4096), QByteArray(4096, '\0'));
    EXPECT_EQ(out.mid(qsizetype(needed) + 4096), Audio);
    // No temporary or backup file is left beside the result.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.mp3")});
}

TEST_F(Id3v2TagFile, InPlaceWhenTheNewTagFits) {
    const QString mp3 = path("a.mp3");
    // A version 2.4 tag with one UTF-8 title frame and 500 zero bytes of padding, enough room for
    // the new frames.
    const QByteArray old = tag(4, 0,
                               frame4("TIT2", bytes("\x03"
                                                    "old title",
                                                    10)) +
                                   QByteArray(500, '\0'));
    ASSERT_TRUE(writeAll(mp3, old + Audio));
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromFile(mp3), Id3v2Result::Success);
    t.setUnicodeText("TIT2", QStringLiteral("new"));
    t.setUnicodeText("TSSE", QStringLiteral("-b:a 128k"));
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    const QByteArray out = readAll(mp3);
    // The file length is unchanged: the new tag was written in place over the old one.
    EXPECT_EQ(out.size(), old.size() + Audio.size());
    EXPECT_EQ(out.mid(old.size()), Audio);
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromFile(mp3), Id3v2Result::Success);
    // The in-place write keeps version 4, and m_size still equals the whole old tag, header
    // included, because the padding took up the difference.
    EXPECT_EQ(back.m_majorVersion, 4);
    EXPECT_EQ(back.m_size, uint32_t(old.size()));
    EXPECT_EQ(back.getUnicodeText("TIT2"), QStringLiteral("new"));
    EXPECT_EQ(back.getUnicodeText("TSSE"), QStringLiteral("-b:a 128k"));
}

TEST_F(Id3v2TagFile, FooterOfTheOldTagIsReplacedToo) {
    const QString mp3 = path("a.mp3");
    const QByteArray body = frame4("TIT2", bytes("\x03"
                                                 "x",
                                                 2)) +
                            QByteArray(200, '\0');
    // Flag 0x10 announces a footer: ten bytes after the body that repeat the header with "3DI" and
    // the same synchsafe size.
    const QByteArray old =
        tag(4, 0x10, body) + QByteArray("3DI\x04\x00\x10", 6) + synchsafe(uint32_t(body.size()));
    ASSERT_TRUE(writeAll(mp3, old + Audio));
    Id3v2Tag t = smallTag();
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    const QByteArray out = readAll(mp3);
    // The new tag fills the old tag's whole span, footer included, so the audio keeps its offset
    // and none of the footer bytes remain.
    EXPECT_EQ(out.size(), old.size() + Audio.size());
    EXPECT_EQ(out.mid(old.size()), Audio);
    EXPECT_FALSE(out.contains("3DI"));
}

TEST_F(Id3v2TagFile, RewrittenWhenTheOldTagIsTooSmall) {
    const QString mp3 = path("a.mp3");
    // The old tag has no padding at all.
    const QByteArray old = tag(3, 0,
                               frame3("TIT2", bytes("\x00"
                                                    "t",
                                                    2)));
    ASSERT_TRUE(writeAll(mp3, old + Audio));
    // Owner can read and write, group can only read; the rewrite creates a new file, which must
    // copy these bits.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(mp3, permissions));
    Id3v2Tag t = smallTag();
    // 100 more characters make the new tag larger than the old one, which forces the whole file to
    // be rewritten.
    t.setUnicodeText("TALB", QString(100, QLatin1Char('a')));
    const uint32_t needed = t.calculateTagSize(0);
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    // The mask 0xF0FF removes the bits QFile reports for the current user, keeping only owner,
    // group and others.
    EXPECT_EQ(QFile::permissions(mp3) & 0xF0FF,
              permissions); // the new file keeps the mode (owner, group, others)
    const QByteArray out = readAll(mp3);
    ASSERT_EQ(out.size(), qsizetype(needed + 4096) + Audio.size());
    EXPECT_EQ(out.mid(qsizetype(needed + 4096)), Audio);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.mp3")}); // no temporary file left
}

TEST_F(Id3v2TagFile, NothingToWriteLeavesTheFileAlone) {
    const QString mp3 = path("a.mp3");
    const QByteArray original = tag(3, 0,
                                    frame3("TIT2", bytes("\x00"
                                                         "t",
                                                         2))) +
                                Audio;
    ASSERT_TRUE(writeAll(mp3, original));
    Id3v2Tag t;
    // An empty tag gives NoFrames, and a frame with an empty body gives EmptyFrames; neither of
    // them touches the file.
    EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::NoFrames);
    t.addFrame(QStringLiteral("TIT2"));
    EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::EmptyFrames);
    EXPECT_EQ(readAll(mp3), original);
}

TEST_F(Id3v2TagFile, NewFileHoldsOnlyTheTag) {
    const QString mp3 = path("new.mp3");
    Id3v2Tag t = smallTag();
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    // A file that does not yet exist gets the tag plus 4096 bytes of padding and nothing else.
    EXPECT_EQ(readAll(mp3).size(), qsizetype(t.calculateTagSize(4096)));
    // A missing parent folder is reported as WriteFailed; the folder is not created.
    EXPECT_EQ(t.saveToFile(path("no/such/dir.mp3")), Id3v2Result::WriteFailed);
}

TEST_F(Id3v2TagFile, Version22TagIsSavedAs23) {
    const QString mp3 = path("a.mp3");
    // A version 2.2 tag with a three-letter TT2 frame and 100 bytes of padding.
    ASSERT_TRUE(writeAll(mp3, tag(2, 0,
                                  frame2("TT2", bytes("\x00"
                                                      "two",
                                                      4)) +
                                      QByteArray(100, '\0')) +
                                  Audio));
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromFile(mp3), Id3v2Result::Success);
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    const QByteArray out = readAll(mp3);
    // After saving, the header says version 3, whatever version was loaded.
    EXPECT_EQ(out.left(4), QByteArray("ID3\x03"));
    EXPECT_TRUE(out.endsWith(Audio));
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromFile(mp3), Id3v2Result::Success);
    // The 2.2 frame ID TT2 is read back under the four-letter ID TIT2.
    EXPECT_EQ(back.getUnicodeText("TIT2"), QStringLiteral("two"));
}

// ---- A failure at any point leaves the original file whole ----

TEST_F(Id3v2TagFile, InterruptedRewriteLeavesTheOriginalByteIdentical) {
    const QString mp3 = path("a.mp3");
    const QByteArray original = tag(3, 0,
                                    frame3("TIT2", bytes("\x00"
                                                         "t",
                                                         2))) +
                                Audio;
    // The rewrite writes the tag, then the audio; fail the first, the second, or half-way through one.
    const struct {
        const char *name;
        int failingWrite;
        bool partial;
    } cases[] = {{"tag", 0, false}, {"tag half-written", 0, true}, {"audio half-written", 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(mp3, original));
        Id3v2Tag t = smallTag();
        int calls = 0;
        // Wraps every write the save makes: the first failingWrite calls pass through, and the
        // next one fails, after writing half of its data when partial is set.
        t.setWriteFunction([&](QIODevice &device, const char *data, qint64 length) -> qint64 {
            if (calls++ < c.failingWrite)
                return device.write(data, length);
            if (c.partial)
                device.write(data, length / 2);
            return -1; // as a full disk would
        });
        EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::WriteFailed);
        // Shows that the failure came at the intended write and not earlier.
        EXPECT_GT(calls, c.failingWrite);
        // The original must be unchanged byte for byte even though the rewrite had already written
        // to a new file.
        EXPECT_EQ(readAll(mp3), original);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("a.mp3")});
    }
}

TEST_F(Id3v2TagFile, FailedInPlaceWriteLeavesTheOriginal) {
    const QString mp3 = path("a.mp3");
    // 300 bytes of padding let the small tag fit, so this save takes the in-place path.
    const QByteArray original = tag(3, 0,
                                    frame3("TIT2", bytes("\x00"
                                                         "t",
                                                         2)) +
                                        QByteArray(300, '\0')) +
                                Audio;
    ASSERT_TRUE(writeAll(mp3, original));
    Id3v2Tag t = smallTag();
    // Every write fails, so the in-place path fails at its first write.
    t.setWriteFunction([](QIODevice &, const char *, qint64) -> qint64 { return -1; });
    EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::WriteFailed);
    EXPECT_EQ(readAll(mp3), original);
}

TEST_F(Id3v2TagFile, UnwritableFileIsLeftAlone) {
    const QString mp3 = path("a.mp3");
    const QByteArray original = tag(3, 0,
                                    frame3("TIT2", bytes("\x00"
                                                         "t",
                                                         2)) +
                                        QByteArray(300, '\0')) +
                                Audio;
    // Both paths: with 300 bytes of padding the small tag fits in place, while 400 more characters
    // force a rewrite.
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "tag fits" : "rewrite needed");
        ASSERT_TRUE(writeAll(mp3, original));
        Unwritable guard(mp3);
        if (!guard.ok())
            GTEST_SKIP() << "cannot make a file unwritable here";
        Id3v2Tag t = smallTag();
        if (!fits)
            t.setUnicodeText("TALB", QString(400, QLatin1Char('a')));
        // Both paths report FileAccess, and the file is left as it was.
        EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::FileAccess);
        EXPECT_EQ(readAll(mp3), original);
    }
}

TEST_F(Id3v2TagFile, DirectoryWithoutRoomForTheTemporaryFile) {
    const QString mp3 = path("a.mp3");
    const QByteArray original = tag(3, 0,
                                    frame3("TIT2", bytes("\x00"
                                                         "t",
                                                         2))) +
                                Audio;
    ASSERT_TRUE(writeAll(mp3, original));
    // The file itself stays writable but its folder does not; with no padding the tag needs a
    // rewrite, which cannot create its new file there.
    Unwritable guard(m_dir.path());
    if (!guard.ok())
        GTEST_SKIP() << "cannot make a directory unwritable here";
    Id3v2Tag t = smallTag();
    // Unlike an unwritable file, this case is reported as WriteFailed.
    EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::WriteFailed);
    EXPECT_EQ(readAll(mp3), original);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.mp3")});
}

// ---- Wave and AIFF containers ----

namespace {

// A RIFF chunk: ID, little-endian length of the data without its pad, the data, and one zero pad
// byte when the length is odd.
QByteArray riffChunk(const char *id, const QByteArray &data) {
    QByteArray out = QByteArray(id, 4) + le32(uint32_t(data.size())) + data;
    return data.size() & 1 ? out + '\0' : out;
}

// AIFF chunks use the same layout, with a big-endian length.
QByteArray aiffChunk(const char *id, const QByteArray &data) {
    QByteArray out = QByteArray(id, 4) + be32(uint32_t(data.size())) + data;
    return data.size() & 1 ? out + '\0' : out;
}

// The RIFF length counts "WAVE" plus the chunks, which is the file size minus 8.
QByteArray wave(const QByteArray &chunks) {
    return QByteArray("RIFF") + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

TEST_F(Id3v2TagFile, WaveContainer) {
    const QByteArray fmt = riffChunk("fmt ", QByteArray(16, '\x01'));
    const QByteArray data = riffChunk("data", QByteArray(101, '\x22')); // odd: a pad byte follows
    // A chunk after the tag chunk, which has to move when the tag chunk grows.
    const QByteArray list = riffChunk("LIST", QByteArray("INFOabcd"));
    const struct {
        const char *name;
        QByteArray file;
        // True when the file has no tag chunk, so the new chunk must start where the old file
        // ended.
        bool growsByNewChunk;
    } cases[] = {
        {"no tag chunk: one is appended", wave(fmt + data), true},
        {"tag chunk too small: enlarged, later chunks move",
         wave(fmt +
              riffChunk("id3 ", tag(3, 0,
                                    frame3("TIT2", bytes("\x00"
                                                         "t",
                                                         2)))) +
              data + list),
         false},
        {"chunk without a tag", wave(fmt + riffChunk("id3 ", QByteArray("xyz")) + data), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = this->path("a.wav");
        ASSERT_TRUE(writeAll(path, c.file));
        Id3v2Tag t = smallTag();
        const uint32_t needed = t.calculateTagSize(0);
        ASSERT_EQ(t.saveToFile(path), Id3v2Result::Success);
        const QByteArray out = readAll(path);
        EXPECT_EQ(out.left(4), QByteArray("RIFF"));
        EXPECT_EQ(out.mid(4, 4), le32(uint32_t(out.size() - 8))); // container length follows the file
        EXPECT_TRUE(out.contains(data));
        const qsizetype at = out.indexOf("id3 ");
        ASSERT_GE(at, 0);
        // The chunk length is the tag plus 4096 bytes of padding, made even: 1000 + 4096 = 5096
        // stays as it is, while 1001 + 4096 = 5097 becomes 5098.
        const uint32_t chunkLength = needed + 4096 + ((needed + 4096) & 1);
        EXPECT_EQ(out.mid(at + 4, 4), le32(chunkLength));
        if (c.growsByNewChunk) {
            // The appended chunk starts exactly at the old end of the file.
            EXPECT_EQ(at, c.file.size());
        }
        Id3v2Tag back;
        ASSERT_EQ(back.loadFromFile(path), Id3v2Result::Success);
        EXPECT_EQ(back.getUnicodeText("TIT2"), QStringLiteral("Title"));

        // Now the chunk is big enough: the next save is in place.
        Id3v2Tag again = smallTag();
        again.setUnicodeText("TIT2", QStringLiteral("Second"));
        ASSERT_EQ(again.saveToFile(path), Id3v2Result::Success);
        const QByteArray second = readAll(path);
        // The same length and the same data offset show that the second save was written in place.
        EXPECT_EQ(second.size(), out.size());
        EXPECT_EQ(second.indexOf(data), out.indexOf(data)); // nothing moved
        ASSERT_EQ(back.loadFromFile(path), Id3v2Result::Success);
        EXPECT_EQ(back.getUnicodeText("TIT2"), QStringLiteral("Second"));
    }
}

TEST_F(Id3v2TagFile, AiffContainer) {
    const QByteArray comm = aiffChunk("COMM", QByteArray(18, '\x01'));
    const QByteArray ssnd = aiffChunk("SSND", QByteArray(64, '\x33'));
    const QByteArray chunks = comm + ssnd;
    const QString path = this->path("a.aiff");
    // The FORM length is big-endian and counts "AIFF" plus the chunks.
    ASSERT_TRUE(writeAll(path, QByteArray("FORM") + be32(uint32_t(4 + chunks.size())) + "AIFF" + chunks));
    Id3v2Tag t = smallTag();
    ASSERT_EQ(t.saveToFile(path), Id3v2Result::Success);
    const QByteArray out = readAll(path);
    EXPECT_EQ(out.mid(4, 4), be32(uint32_t(out.size() - 8)));
    EXPECT_TRUE(out.contains(chunks));
    // The "ID3 " chunk comes after the existing chunks, which take the 12-byte FORM header plus
    // the chunks.
    EXPECT_GE(out.indexOf("ID3 "), 12 + chunks.size());
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromFile(path), Id3v2Result::Success);
    EXPECT_EQ(back.getUnicodeText("TENC"), QStringLiteral("Sondrik"));
}

TEST_F(Id3v2TagFile, Rf64LengthLivesInDs64) {
    QByteArray ds64 =
        le32(0) + le32(0) + le32(100) + le32(0) + le32(0) + le32(0) + le32(0); // riff, data, samples, table
    const QByteArray data = riffChunk("data", QByteArray(100, '\x44'));
    const QByteArray chunks = riffChunk("ds64", ds64) + data;
    QByteArray file = QByteArray("RF64") + le32(0xFFFFFFFF) + "WAVE" + chunks;
    // Offset 20 is the low word of riffSize: the 12-byte RF64 header plus the 8-byte header of the
    // ds64 chunk.
    file.replace(20, 4, le32(uint32_t(file.size() - 8))); // riffSize in ds64
    const QString path = this->path("a.wav");
    ASSERT_TRUE(writeAll(path, file));
    Id3v2Tag t = smallTag();
    ASSERT_EQ(t.saveToFile(path), Id3v2Result::Success);
    const QByteArray out = readAll(path);
    // The RF64 header keeps 0xFFFFFFFF, and the real length goes into ds64.
    EXPECT_EQ(out.mid(4, 4), le32(0xFFFFFFFF));
    // ds64 riffSize now holds the new file length minus 8, and its high word stays 0.
    EXPECT_EQ(out.mid(20, 8), le32(uint32_t(out.size() - 8)) + le32(0));
    Id3v2Tag back;
    ASSERT_EQ(back.loadFromFile(path), Id3v2Result::Success);
    EXPECT_EQ(back.getUnicodeText("TIT2"), QStringLiteral("Title"));
}

TEST_F(Id3v2TagFile, OtherRiffFilesGetNoTag) {
    const QString path = this->path("a.avi");
    // A RIFF form of type "AVI " instead of "WAVE".
    const QByteArray avi = QByteArray("RIFF") + le32(12) + "AVI " + riffChunk("JUNK", QByteArray(4, '\0'));
    ASSERT_TRUE(writeAll(path, avi));
    Id3v2Tag t = smallTag();
    // A RIFF form other than WAVE is refused with OtherFailure, and its bytes are left unchanged.
    EXPECT_EQ(t.saveToFile(path), Id3v2Result::OtherFailure);
    EXPECT_EQ(readAll(path), avi);
}

TEST_F(Id3v2TagFile, RewriteThroughASymbolicLinkKeepsTheLink) {
    const QString target = path("target.mp3");
    const QString link = path("link.mp3");
    ASSERT_TRUE(writeAll(target, Audio));
    // The link points to bare audio with no tag, so the save has to rewrite the file.
    ASSERT_TRUE(QFile::link(target, link));
    Id3v2Tag t = smallTag();
    ASSERT_EQ(t.saveToFile(link), Id3v2Result::Success);
    // The rewrite replaces the target and not the link: the link is still there, and the target
    // now starts with the tag.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readAll(target).endsWith(Audio));
    EXPECT_TRUE(readAll(target).startsWith("ID3"));
}
