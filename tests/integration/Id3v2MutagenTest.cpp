// ID3v2 tags on MP3 files made by real ffmpeg (which writes its own version 2.4 tag), read back with
// an independent reader (mutagen).

#include "tags/Id3v2Tag.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Prints what mutagen sees: the version, every frame in file order, and the first picture.
const char *const MutagenDump = R"(
import json, sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)  # as stored: no update to 2.4 frames
frames = []
for f in t.values():
    item = {"id": f.FrameID}
    if hasattr(f, "text"):
        item["text"] = [str(x) for x in f.text]
    if f.FrameID == "COMM":
        item["lang"] = f.lang
        item["desc"] = f.desc
    if f.FrameID == "APIC":
        item["mime"] = f.mime
        item["type"] = int(f.type)
        item["desc"] = f.desc
        item["data"] = f.data.hex()
    frames.append(item)
print(json.dumps({"version": list(t.version), "frames": frames}))
)";

// Runs the dump script with the MP3 as its only argument and parses what it prints. A non-zero
// exit is reported but does not stop the test. Output that is not a JSON object gives an empty
// object, so every later lookup yields empty values.
QJsonObject mutagenDump(const QString &path) {
    const testsupport::ToolResult r = testsupport::runPython(QString::fromLatin1(MutagenDump), {path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.constData();
    return QJsonDocument::fromJson(r.output).object();
}

// Lists the frame ids in the order the script printed them, which is mutagen's order in the file.
// Duplicates are kept, so the tests can compare whole sequences.
QStringList frameIds(const QJsonObject &dump) {
    QStringList ids;
    for (const QJsonValue &v : dump.value(QStringLiteral("frames")).toArray())
        ids << v.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

// Returns the first frame with the given id, or an empty object when there is none. Callers then
// see empty strings instead of a crash.
QJsonObject frame(const QJsonObject &dump, const QString &id) {
    for (const QJsonValue &v : dump.value(QStringLiteral("frames")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toString() == id)
            return v.toObject();
    return {};
}

// Only the first string of a text frame is compared. For example, TRCK "5/12" arrives as the
// single string "5/12", not as two numbers.
QString firstText(const QJsonObject &dump, const QString &id) {
    return frame(dump, id).value(QStringLiteral("text")).toArray().first().toString();
}

// The script sends picture bytes as hex because JSON cannot hold raw bytes. Decoding them here
// allows a byte-for-byte comparison with the image file.
QByteArray pictureData(const QJsonObject &dump) {
    return QByteArray::fromHex(
        frame(dump, QStringLiteral("APIC")).value(QStringLiteral("data")).toString().toLatin1());
}

QString ffmpeg() {
    return QStringLiteral("ffmpeg");
}

// Each test gets a fresh temporary folder holding cover.png, cover.jpg and ffmpeg.mp3, plus two
// byte copies taken from that MP3.
class Id3v2Mutagen : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp ends the test before its body runs.
        ASSERT_TRUE(m_dir.isValid());
        // A small cover in ffmpeg's tag, a larger JPEG for ours.
        const QStringList quiet{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                QStringLiteral("error"), QStringLiteral("-y")};
        // A 16x16 red PNG of one frame; it becomes the picture inside ffmpeg's own tag.
        ASSERT_EQ(
            testsupport::runTool(ffmpeg(), quiet + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                               QStringLiteral("-i"),
                                                               QStringLiteral("color=red:s=16x16:d=1"),
                                                               QStringLiteral("-frames:v"),
                                                               QStringLiteral("1"), path("cover.png")})
                .exitCode,
            0);
        // A 160x120 test-pattern JPEG. Much larger than the PNG, it makes a tag written by these
        // tests outgrow ffmpeg's, which forces a rewrite of the file.
        ASSERT_EQ(
            testsupport::runTool(ffmpeg(), quiet + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                               QStringLiteral("-i"),
                                                               QStringLiteral("testsrc=s=160x120:d=1"),
                                                               QStringLiteral("-frames:v"),
                                                               QStringLiteral("1"), path("cover.jpg")})
                .exitCode,
            0);
        // The PNG is mapped as a second stream and copied unchanged, so the embedded picture
        // equals cover.png byte for byte. The attached_pic disposition makes ffmpeg store it as a
        // picture frame, and -id3v2_version 4 asks for a version 2.4 tag. The title carries a
        // non-ASCII letter to exercise text encodings.
        ASSERT_TRUE(testsupport::makeTone(path("ffmpeg.mp3"), 1.0,
                                          {QStringLiteral("-i"),
                                           path("cover.png"),
                                           QStringLiteral("-map"),
                                           QStringLiteral("0"),
                                           QStringLiteral("-map"),
                                           QStringLiteral("1"),
                                           QStringLiteral("-c:a"),
                                           QStringLiteral("libmp3lame"),
                                           QStringLiteral("-b:a"),
                                           QStringLiteral("64k"),
                                           QStringLiteral("-c:v"),
                                           QStringLiteral("copy"),
                                           QStringLiteral("-disposition:v"),
                                           QStringLiteral("attached_pic"),
                                           QStringLiteral("-id3v2_version"),
                                           QStringLiteral("4"),
                                           QStringLiteral("-metadata"),
                                           QStringLiteral("title=T\u00eftle"),
                                           QStringLiteral("-metadata"),
                                           QStringLiteral("artist=Art"),
                                           QStringLiteral("-metadata"),
                                           QStringLiteral("album=Alb")}));
        // Kept whole so the failed-save test can prove the file is untouched afterwards.
        m_original = readAll(path("ffmpeg.mp3"));
        Id3v2Tag t;
        ASSERT_EQ(t.loadFromBytes(m_original), Id3v2Result::Success);
        // m_size serves as the tag's full length in bytes, so everything after it is the audio.
        // Tests check that saved files end with exactly these bytes.
        m_audio = m_original.mid(qsizetype(t.m_size));
        // One second at 64 kbit/s is about 8000 bytes. Requiring more than 1000 catches a tag
        // length that swallowed the audio.
        ASSERT_GT(m_audio.size(), 1000);
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Deleted with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_original;
    QByteArray m_audio; // everything after ffmpeg's tag
};

} // namespace

TEST_F(Id3v2Mutagen, ReadsFfmpegsVersion24Tag) {
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromFile(path("ffmpeg.mp3")), Id3v2Result::Success);
    EXPECT_EQ(t.m_majorVersion, 4);
    EXPECT_EQ(t.getUnicodeText("TIT2"), QStringLiteral("T\u00eftle"));
    EXPECT_EQ(t.getUnicodeText("TPE1"), QStringLiteral("Art"));
    QByteArray picture;
    QString mime, description;
    int type = -1;
    // The picture can equal cover.png exactly only because SetUp copied the PNG stream without
    // re-encoding.
    ASSERT_TRUE(t.getUnicodeCoverPictureStream("APIC", picture, mime, description, type));
    EXPECT_EQ(mime, QStringLiteral("image/png"));
    EXPECT_EQ(picture, readAll(path("cover.png")));
}

TEST_F(Id3v2Mutagen, FreshVersion23TagReplacesFfmpegs) {
    const QString mp3 = path("ffmpeg.mp3");
    const QByteArray jpeg = readAll(path("cover.jpg"));
    // FF D8 is the JPEG start-of-image marker; it confirms ffmpeg wrote a real JPEG.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const LanguageId eng = LanguageId::fromText(QStringLiteral("eng"));

    Id3v2Tag t;
    // "Ä" needs more than ASCII. The album's U+1F3B5 lies outside the Basic Multilingual Plane and
    // is a surrogate pair in UTF-16, so encoding is checked beyond both.
    ASSERT_TRUE(t.setUnicodeText("TPE1", QStringLiteral("Ärtist")));
    ASSERT_TRUE(t.setUnicodeText("TALB", QStringLiteral("Album \U0001F3B5")));
    ASSERT_TRUE(t.setUnicodeText("TIT2", QStringLiteral("Title")));
    ASSERT_TRUE(t.setUnicodeText("TCON", QStringLiteral("Rock")));
    // Only the presence and position of this frame are checked below, not its text.
    ASSERT_TRUE(t.setUnicodeText("TYER", QStringLiteral("2024-05-06T07:08:09Z")));
    ASSERT_TRUE(t.setUnicodeText("TRCK", QStringLiteral("5/12")));
    ASSERT_TRUE(t.setUnicodeComment("COMM", QStringLiteral("A comment"), eng, QString()));
    // Picture type 3 is the front cover in ID3, and mutagen must report that same number.
    ASSERT_TRUE(t.setUnicodeCoverPictureFromBytes("APIC", QString(), jpeg, QStringLiteral("image/jpeg"), 3));
    ASSERT_TRUE(t.setUnicodeText("TENC", QStringLiteral("Sondrik 1.0")));
    ASSERT_TRUE(t.setUnicodeText("TSSE", QStringLiteral("-c:a libmp3lame -b:a 64k")));
    // The new tag is larger than ffmpeg's, so the whole file is rewritten: new tag first, then the
    // copied audio.
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success); // bigger than ffmpeg's tag: a rewrite

    const QByteArray out = readAll(mp3);
    EXPECT_TRUE(out.endsWith(m_audio));
    // The file length is the size calculateTagSize(4096) reports plus the audio, so the rewrite
    // sized the tag exactly as that call computes.
    EXPECT_EQ(out.size(), qsizetype(t.calculateTagSize(4096)) + m_audio.size());
    const QJsonObject dump = mutagenDump(mp3);
    // A tag built from scratch is written as version 2.3. translate=False keeps mutagen from
    // presenting it as 2.4.
    EXPECT_EQ(dump.value(QStringLiteral("version")).toArray(), QJsonArray({2, 3, 0}));
    // The frames appear in the order of the set calls above.
    EXPECT_EQ(frameIds(dump),
              QStringList({QStringLiteral("TPE1"), QStringLiteral("TALB"), QStringLiteral("TIT2"),
                           QStringLiteral("TCON"), QStringLiteral("TYER"), QStringLiteral("TRCK"),
                           QStringLiteral("COMM"), QStringLiteral("APIC"), QStringLiteral("TENC"),
                           QStringLiteral("TSSE")}));
    EXPECT_EQ(firstText(dump, QStringLiteral("TPE1")), QStringLiteral("Ärtist"));
    EXPECT_EQ(firstText(dump, QStringLiteral("TALB")), QStringLiteral("Album \U0001F3B5"));
    EXPECT_EQ(firstText(dump, QStringLiteral("TRCK")), QStringLiteral("5/12"));
    EXPECT_EQ(firstText(dump, QStringLiteral("TSSE")), QStringLiteral("-c:a libmp3lame -b:a 64k"));
    const QJsonObject comm = frame(dump, QStringLiteral("COMM"));
    EXPECT_EQ(comm.value(QStringLiteral("lang")).toString(), QStringLiteral("eng"));
    EXPECT_EQ(comm.value(QStringLiteral("desc")).toString(), QString());
    EXPECT_EQ(firstText(dump, QStringLiteral("COMM")), QStringLiteral("A comment"));
    const QJsonObject apic = frame(dump, QStringLiteral("APIC"));
    EXPECT_EQ(apic.value(QStringLiteral("mime")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(apic.value(QStringLiteral("type")).toInt(), 3);
    EXPECT_EQ(pictureData(dump), jpeg);

    // Saved again with a slightly longer text: now it fits, in place, and the length stays.
    t.setUnicodeText("TIT2", QStringLiteral("Title, longer"));
    // The length staying the same shows the longer title fit into the existing tag's room and was
    // written in place, with no rewrite.
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    EXPECT_EQ(readAll(mp3).size(), out.size());
    EXPECT_EQ(firstText(mutagenDump(mp3), QStringLiteral("TIT2")), QStringLiteral("Title, longer"));
}

TEST_F(Id3v2Mutagen, LoadedVersion24TagKeepsItsFramesAndVersion) {
    const QString mp3 = path("ffmpeg.mp3");
    Id3v2Tag t;
    ASSERT_EQ(t.loadFromFile(mp3), Id3v2Result::Success);
    ASSERT_TRUE(t.setUnicodeText("TENC", QStringLiteral("Sondrik 1.0")));
    ASSERT_TRUE(t.setUnicodeText("TSSE", QStringLiteral("settings")));
    ASSERT_EQ(t.saveToFile(mp3), Id3v2Result::Success);
    const QJsonObject dump = mutagenDump(mp3);
    // The loaded 2.4 tag is saved as 2.4 rather than converted to 2.3.
    EXPECT_EQ(dump.value(QStringLiteral("version")).toArray(), QJsonArray({2, 4, 0}));
    // TSSE keeps its fourth place, so ffmpeg had already written it and the set call replaced it
    // where it stood. TENC was new and is appended after the picture.
    EXPECT_EQ(frameIds(dump),
              QStringList({QStringLiteral("TIT2"), QStringLiteral("TPE1"), QStringLiteral("TALB"),
                           QStringLiteral("TSSE"), QStringLiteral("APIC"), QStringLiteral("TENC")}));
    EXPECT_EQ(firstText(dump, QStringLiteral("TIT2")), QStringLiteral("T\u00eftle"));
    EXPECT_EQ(firstText(dump, QStringLiteral("TSSE")), QStringLiteral("settings"));
    EXPECT_EQ(pictureData(dump), readAll(path("cover.png")));
    EXPECT_TRUE(readAll(mp3).endsWith(m_audio));
}

TEST_F(Id3v2Mutagen, FailedSavesLeaveTheMp3ByteIdentical) {
    const QString mp3 = path("ffmpeg.mp3");
    Id3v2Tag t;
    // The JPEG makes this tag bigger than ffmpeg's, so the save must take the rewrite path that
    // copies the audio.
    t.setUnicodeText("TIT2", QStringLiteral("x"));
    t.setUnicodeCoverPictureFromBytes("APIC", QString(), readAll(path("cover.jpg")),
                                      QStringLiteral("image/jpeg"), 3);

    // A rewrite that fails while copying the audio, after part of it reached the new file.
    int calls = 0;
    // The first call, the tag, is written in full. The second writes half its block and then
    // reports failure with -1, imitating a disk error partway through the audio copy.
    t.setWriteFunction([&](QIODevice &device, const char *data, qint64 length) -> qint64 {
        if (calls++ == 0)
            return device.write(data, length); // the tag
        device.write(data, length / 2);        // half of the first block of audio
        return -1;
    });
    EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::WriteFailed);
    // The original MP3 is byte-identical, so the partial output never replaced it.
    EXPECT_EQ(readAll(mp3), m_original);

    // A file that cannot be opened for writing (permission bits do not stop root; the attribute does).
    t.setWriteFunction({});
    // `id -u` prints 0 for root.
    const bool root =
        testsupport::runTool(QStringLiteral("id"), {QStringLiteral("-u")}).output.trimmed() == "0";
    // Root ignores permission bits, so the immutable attribute is set instead. Other users get a
    // read-only owner permission.
    const bool locked =
        root ? testsupport::runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), mp3}).exitCode == 0
             : QFile::setPermissions(mp3, QFileDevice::ReadOwner);
    // Some filesystems or sandboxes refuse chattr, so the rest of the test is skipped there.
    if (!locked)
        GTEST_SKIP() << "cannot make the file unwritable here";
    EXPECT_EQ(t.saveToFile(mp3), Id3v2Result::FileAccess);
    // The lock is undone so the file can be read and the temporary folder can delete it; an
    // immutable file cannot be removed.
    if (root)
        testsupport::runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), mp3});
    else
        QFile::setPermissions(mp3, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(mp3), m_original);
    // Only cover.png, cover.jpg and ffmpeg.mp3 remain in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3); // no temporary file left behind
}
