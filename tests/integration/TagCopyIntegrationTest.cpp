// The tag copy on real files: MP4 sources tagged by AtomicParsley and by ffmpeg, MP3 outputs made by
// ffmpeg (carrying its own version 2.4 tag), and every result read back with mutagen.

#include "tags/TagCopy.h"

#include "tags/ByteReader.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::runTool;

namespace {

#define TITLE "Grüße aus 日本 🎵"
#define ARTIST "Ärtist & Čo"
#define ALBUM "Ålbum «Ünï»"
#define COMMENT "Kommentar: ça va ✓"
const QString kSettings = QStringLiteral("-c:a libmp3lame -b:a 64k -ar 44100");
const QString kTitle = QStringLiteral(TITLE);
const QString kArtist = QStringLiteral(ARTIST);
const QString kAlbum = QStringLiteral(ALBUM);
const QString kComment = QStringLiteral(COMMENT);

// Version and every frame in file order as mutagen stores them (no conversion to 2.4 frames).
const char *const kMutagenFrames = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], translate=False)
frames = []
for f in tag.values():
    d = {"id": f.FrameID, "text": "/".join(str(t) for t in getattr(f, "text", []))}
    for attr in ("lang", "desc", "mime"):
        if hasattr(f, attr):
            d[attr] = getattr(f, attr)
    if f.FrameID == "APIC":
        d["type"] = int(f.type)
        d["data"] = f.data.hex()
    frames.append(d)
print(json.dumps({"version": list(tag.version), "frames": frames}))
)";

// Arguments written as UTF-8 literals.
QStringList args(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

QStringList ids(const char *spaceSeparated) {
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Frame {
    QString id;
    QString text; // for COMM the comment, for APIC the MIME type
};

struct Dump {
    QList<int> version;
    QList<QJsonObject> frames;

    QStringList ids() const {
        QStringList out;
        for (const QJsonObject &f : frames)
            out << f.value(QStringLiteral("id")).toString();
        return out;
    }
    QJsonObject frame(const QString &id) const {
        for (const QJsonObject &f : frames)
            if (f.value(QStringLiteral("id")).toString() == id)
                return f;
        return {};
    }
};

Dump readWithMutagen(const QString &path) {
    const testsupport::ToolResult r = testsupport::runPython(QString::fromLatin1(kMutagenFrames), {path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.constData();
    const QJsonObject all = QJsonDocument::fromJson(r.output).object();
    Dump d;
    for (const QJsonValue &v : all.value(QStringLiteral("version")).toArray())
        d.version << v.toInt();
    for (const QJsonValue &v : all.value(QStringLiteral("frames")).toArray())
        d.frames << v.toObject();
    return d;
}

// Frame IDs and texts exactly, in order.
void expectFrames(const Dump &d, const QList<Frame> &expected) {
    QStringList ids;
    for (const Frame &f : expected)
        ids << f.id;
    ASSERT_EQ(d.ids(), ids);
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonObject &got = d.frames.at(i);
        SCOPED_TRACE(expected[i].id.toStdString());
        if (expected[i].id == QStringLiteral("COMM")) {
            EXPECT_EQ(got.value(QStringLiteral("text")).toString(), expected[i].text);
            EXPECT_EQ(got.value(QStringLiteral("lang")).toString(), QStringLiteral("eng"));
            EXPECT_EQ(got.value(QStringLiteral("desc")).toString(), QString());
        } else if (expected[i].id == QStringLiteral("APIC")) {
            EXPECT_EQ(got.value(QStringLiteral("mime")).toString(), expected[i].text);
            EXPECT_EQ(got.value(QStringLiteral("type")).toInt(), 3);
            EXPECT_EQ(got.value(QStringLiteral("desc")).toString(), QString());
        } else {
            EXPECT_EQ(got.value(QStringLiteral("text")).toString(), expected[i].text);
        }
    }
}

// Every frame a fully tagged source gives, in the order they are written, with the common texts and a
// JPEG cover.
QList<Frame> everyFrame(const QString &genre, const QString &year, const QString &track) {
    return {{QStringLiteral("TPE1"), kArtist},
            {QStringLiteral("TALB"), kAlbum},
            {QStringLiteral("TIT2"), kTitle},
            {QStringLiteral("TCON"), genre},
            {QStringLiteral("TYER"), year},
            {QStringLiteral("TRCK"), track},
            {QStringLiteral("COMM"), kComment},
            {QStringLiteral("APIC"), QStringLiteral("image/jpeg")},
            {QStringLiteral("TENC"), tagCopyEncoderText()},
            {QStringLiteral("TSSE"), kSettings}};
}

QByteArray pictureOf(const Dump &d) {
    const QJsonObject apic = d.frame(QStringLiteral("APIC"));
    return QByteArray::fromHex(apic.value(QStringLiteral("data")).toString().toLatin1());
}

// Length of the ID3v2 tag at the start of the file, header included; 0 without one.
qsizetype tagLength(const QByteArray &file) {
    if (!file.startsWith("ID3") || file.size() < 10)
        return 0;
    ByteReader r(file);
    r.seek(6);
    return qsizetype(decodeSynchsafe32(r.u32(ByteOrder::BigEndian))) + 10;
}

QByteArray audioOf(const QString &path) {
    const QByteArray file = readAll(path);
    return file.mid(tagLength(file));
}

bool ffmpeg(const QStringList &arguments) {
    return runTool(QStringLiteral("ffmpeg"), args({"-hide_banner", "-loglevel", "error", "-y"}) + arguments)
               .exitCode == 0;
}

bool hasAtomicParsley() {
    return !QStandardPaths::findExecutable(QStringLiteral("AtomicParsley")).isEmpty();
}

class TagCopyIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QStringList picture = args({"-f", "lavfi", "-i", "testsrc=s=64x48", "-frames:v", "1"});
        ASSERT_TRUE(ffmpeg(picture + QStringList{path("cover.jpg")}));
        ASSERT_TRUE(ffmpeg(picture + QStringList{path("cover.png")}));
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // An untagged AAC tone in an .m4a, then AtomicParsley writes the items.
    bool atomicParsley(const QString &file, const QStringList &apArgs) {
        if (!testsupport::makeTone(file, 1.0, args({"-c:a", "aac", "-b:a", "48k"})))
            return false;
        return runTool(QStringLiteral("AtomicParsley"), QStringList{file} + apArgs + args({"--overWrite"}))
                   .exitCode == 0;
    }

    // The MP3 as the conversion leaves it: ffmpeg's own version 2.4 tag with whatever it copied.
    bool convert(const QString &source, const QString &mp3, const QStringList &extra = {}) {
        return ffmpeg(QStringList{QStringLiteral("-i"), source} + extra +
                      args({"-c:a", "libmp3lame", "-b:a", "64k"}) + QStringList{mp3});
    }

    // Converts, checks ffmpeg's tag is there, copies the tags, and checks the audio did not move.
    Dump convertAndCopy(const QString &source) {
        const QString mp3 = path("out.mp3");
        EXPECT_TRUE(convert(source, mp3));
        EXPECT_EQ(readWithMutagen(mp3).version, (QList<int>{2, 4, 0}));
        const QByteArray audio = audioOf(mp3);
        EXPECT_GT(audio.size(), 1000);
        EXPECT_EQ(addTag(source, mp3, kSettings), 0);
        EXPECT_EQ(audioOf(mp3), audio);
        return readWithMutagen(mp3);
    }

    QTemporaryDir m_dir;
};

#define REQUIRE_ATOMICPARSLEY()                                                                              \
    if (!hasAtomicParsley())                                                                                 \
    GTEST_SKIP() << "AtomicParsley is not installed (scripts/setup-deps installs it); MP4 fixtures "         \
                    "tagged by it cannot be made"

} // namespace

TEST_F(TagCopyIntegration, RichM4aGivesExactlyTheListedFramesInOrder) {
    REQUIRE_ATOMICPARSLEY();
    const QString source = path("rich.m4a");
    ASSERT_TRUE(atomicParsley(
        source, args({"--title", TITLE, "--artist", ARTIST, "--album", ALBUM, "--year", "2019", "--tracknum",
                      "5/12", "--genre", "Rock", "--comment", COMMENT, "--artwork"})
                    << path("cover.jpg")));

    const Dump d = convertAndCopy(source);
    EXPECT_EQ(d.version, (QList<int>{2, 3, 0}));
    expectFrames(d, everyFrame(QStringLiteral("Rock"), QStringLiteral("2019"), QStringLiteral("5/12")));
    EXPECT_EQ(pictureOf(d), readAll(path("cover.jpg")));
}

TEST_F(TagCopyIntegration, PngCoverAndGenreAsText) {
    REQUIRE_ATOMICPARSLEY();
    const QString source = path("png.m4a");
    ASSERT_TRUE(atomicParsley(
        source, args({"--title", TITLE, "--genre", "Nordic Chiptune", "--tracknum", "7", "--artwork"})
                    << path("cover.png")));

    const Dump d = convertAndCopy(source);
    EXPECT_EQ(d.version, (QList<int>{2, 3, 0}));
    expectFrames(d, {{QStringLiteral("TIT2"), kTitle},
                     {QStringLiteral("TCON"), QStringLiteral("Nordic Chiptune")},
                     {QStringLiteral("TRCK"), QStringLiteral("7")},
                     {QStringLiteral("APIC"), QStringLiteral("image/png")},
                     {QStringLiteral("TENC"), tagCopyEncoderText()},
                     {QStringLiteral("TSSE"), kSettings}});
    // A PNG of the same picture.
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(pictureOf(d), "PNG"));
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32),
              QImage(path("cover.png")).convertToFormat(QImage::Format_RGB32));
}

TEST_F(TagCopyIntegration, FFmpegTaggedMp4WithFullDate) {
    const QString source = path("ffmpeg.mp4");
    const QStringList tagging = QStringList{QStringLiteral("-i"), path("cover.jpg")} +
                                args({"-map",           "0",
                                      "-map",           "1",
                                      "-c:a",           "aac",
                                      "-b:a",           "48k",
                                      "-c:v",           "copy",
                                      "-disposition:v", "attached_pic",
                                      "-metadata",      "title=" TITLE,
                                      "-metadata",      "artist=" ARTIST,
                                      "-metadata",      "album=" ALBUM,
                                      "-metadata",      "genre=Chiptune",
                                      "-metadata",      "track=3/12",
                                      "-metadata",      "date=2024-05-06",
                                      "-metadata",      "comment=" COMMENT,
                                      "-metadata",      "album_artist=Album Ärtist"});
    ASSERT_TRUE(testsupport::makeTone(source, 1.0, tagging));

    const Dump d = convertAndCopy(source);
    EXPECT_EQ(d.version, (QList<int>{2, 3, 0}));
    // The year alone in TYER, day and month in TDAT; the album artist follows the cover.
    QList<Frame> frames =
        everyFrame(QStringLiteral("Chiptune"), QStringLiteral("2024"), QStringLiteral("3/12"));
    frames.insert(8, Frame{QStringLiteral("TDAT"), QStringLiteral("0605")});
    frames.insert(9, Frame{QStringLiteral("TPE2"), QStringLiteral("Album Ärtist")});
    expectFrames(d, frames);
    EXPECT_EQ(pictureOf(d), readAll(path("cover.jpg")));
}

TEST_F(TagCopyIntegration, AdtsAacSourceKeepsFFmpegsTag) {
    const QString source = path("tone.aac");
    ASSERT_TRUE(testsupport::makeTone(source, 1.0, args({"-c:a", "aac", "-b:a", "48k"})));
    const QString mp3 = path("out.mp3");
    ASSERT_TRUE(convert(source, mp3, args({"-metadata", "title=" TITLE, "-metadata", "artist=" ARTIST})));
    const Dump before = readWithMutagen(mp3);
    ASSERT_EQ(before.version, (QList<int>{2, 4, 0}));
    ASSERT_EQ(before.ids(), ids("TIT2 TPE1 TSSE"));
    const QByteArray audio = audioOf(mp3);

    ASSERT_EQ(addTag(source, mp3, kSettings), 0);
    const Dump d = readWithMutagen(mp3);
    EXPECT_EQ(d.version, (QList<int>{2, 4, 0}));
    // FFmpeg's frames stay in their order; its "TSSE" takes our settings, "TENC" is appended.
    expectFrames(d, {{QStringLiteral("TIT2"), kTitle},
                     {QStringLiteral("TPE1"), kArtist},
                     {QStringLiteral("TSSE"), kSettings},
                     {QStringLiteral("TENC"), tagCopyEncoderText()}});
    EXPECT_EQ(audioOf(mp3), audio);
}

namespace {

// Every frame as mutagen reads it raw (values of a multi-valued text frame as a list), and the date
// mutagen makes of TYER, TDAT and TIME when it reads the tag as version 2.4.
const char *const kMutagenValues = R"(
import json, sys
from mutagen.id3 import ID3
raw = ID3(sys.argv[1], translate=False)
frames = {}
for f in raw.values():
    t = getattr(f, "text", None)
    frames[f.FrameID] = [str(x) for x in t] if isinstance(t, list) else [str(t)]
print(json.dumps({"frames": frames, "order": [f.FrameID for f in raw.values()],
                  "TDRC": [str(x) for x in ID3(sys.argv[1]).get("TDRC", [])]}))
)";

// Replaces `from` by `to` (same length) at its only place in the file.
bool patchOnce(const QString &file, const QByteArray &from, const QByteArray &to) {
    QByteArray bytes = readAll(file);
    const qsizetype at = bytes.indexOf(from);
    if (from.size() != to.size() || at < 0 || bytes.indexOf(from, at + 1) >= 0)
        return false;
    bytes.replace(at, from.size(), to);
    return testsupport::writeAll(file, bytes);
}

} // namespace

// The items FFmpeg would keep by itself, a full date, a text stored as UTF-16 and texts holding a NUL:
// AtomicParsley tags the file, and the byte forms no tool writes (UTF-16, NUL) are patched in at the
// same length.
TEST_F(TagCopyIntegration, AlbumArtistComposerDiscGroupingLyricsTempoDateUtf16AndNul) {
    REQUIRE_ATOMICPARSLEY();
    const QString source = path("more.m4a");
    ASSERT_TRUE(atomicParsley(
        source, args({"--title", "XXXXXX", "--artist", "One#Two", "--albumArtist", "Älbum Artist",
                      "--composer", "Kompo Nistin", "--disk", "2/3", "--grouping", "Grüppe", "--lyrics",
                      "Line one\nLine two#junk", "--bpm", "128", "--year", "2021-07-04T18:30:00Z"})));
    // The title as UTF-16 big-endian "Tü!" (data type 2); the artist and the lyrics with a NUL.
    ASSERT_TRUE(patchOnce(source, QByteArray("data\0\0\0\x01\0\0\0\0XXXXXX", 18),
                          QByteArray("data\0\0\0\x02\0\0\0\0\0T\0\xFC\0!", 18)));
    ASSERT_TRUE(patchOnce(source, "One#Two", QByteArray("One\0Two", 7)));
    ASSERT_TRUE(patchOnce(source, "two#junk", QByteArray("two\0junk", 8)));

    const QString mp3 = path("out.mp3");
    ASSERT_TRUE(convert(source, mp3));
    ASSERT_EQ(addTag(source, mp3, kSettings), 0);
    const testsupport::ToolResult r = testsupport::runPython(QString::fromLatin1(kMutagenValues), {mp3});
    ASSERT_EQ(r.exitCode, 0) << r.errors.constData();
    const QJsonObject all = QJsonDocument::fromJson(r.output).object();
    QStringList order;
    for (const QJsonValue &v : all.value(QStringLiteral("order")).toArray())
        order << v.toString();
    EXPECT_EQ(order, ids("TPE1 TIT2 TYER TDAT TIME TPE2 TCOM TPOS TIT1 USLT TBPM TENC TSSE"));
    const struct {
        const char *id;
        const char *value; // exactly one value each
    } expected[] = {
        {"TPE1", "One"},          {"TIT2", "Tü!"},
        {"TYER", "2021"},         {"TDAT", "0407"},
        {"TIME", "1830"},         {"TPE2", "Älbum Artist"},
        {"TCOM", "Kompo Nistin"}, {"TPOS", "2/3"},
        {"TIT1", "Grüppe"},       {"USLT", "Line one\nLine two"},
        {"TBPM", "128"},
    };
    const QJsonObject frames = all.value(QStringLiteral("frames")).toObject();
    for (const auto &e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(frames.value(QString::fromLatin1(e.id)).toArray(), QJsonArray{QString::fromUtf8(e.value)});
    }
    EXPECT_EQ(all.value(QStringLiteral("TDRC")).toArray(), QJsonArray{QStringLiteral("2021-07-04 18:30:00")});
}
