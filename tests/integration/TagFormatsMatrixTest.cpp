// The tag copy between every source kind and every tagged output format on real files: sources tagged
// by ffmpeg (with an attached cover where the format takes one), outputs converted by ffmpeg without
// metadata as a batch converts them, and every result read back with mutagen and ffprobe.

#include "tags/TagCopy.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::runTool;

namespace {

// Passed to every addTag call as its third argument; no check in this file reads it back.
const QString kSettings = QStringLiteral("-c:a test");
// Non-ASCII titles, artists and albums, so each format's text encoding is crossed both ways.
const char *const kTitle = "Grüße aus 日本";
const char *const kArtist = "Ärtist & Čo";
const char *const kAlbum = "Ålbum «Ünï»";

// Title, artist, album, "track/total", date and the first picture of any file mutagen reads.
const char *const kMutagenRead = R"(
import base64, json, sys
import mutagen
from mutagen.flac import Picture
from mutagen.mp4 import MP4Tags
f = mutagen.File(sys.argv[1])
t = f.tags
out = {"title": "", "artist": "", "album": "", "track": "", "date": "", "cover": "", "encoder": ""}
def first(key):
    v = t.get(key)
    return str(v[0]) if v else ""
if t is None:
    pass
elif hasattr(t, "getall"):  # ID3
    out.update(title=first("TIT2"), artist=first("TPE1"), album=first("TALB"), track=first("TRCK"),
               date=first("TDRC"), encoder=first("TENC"))
    pics = t.getall("APIC")
    out["cover"] = pics[0].data.hex() if pics else ""
elif isinstance(t, MP4Tags):
    out.update(title=first("\xa9nam"), artist=first("\xa9ART"), album=first("\xa9alb"),
               date=first("\xa9day"), encoder=first("\xa9too"))
    if "trkn" in t:
        n, total = t["trkn"][0]
        out["track"] = "%d/%d" % (n, total) if total else str(n)
    out["cover"] = bytes(t["covr"][0]).hex() if "covr" in t else ""
else:  # Vorbis comments
    out.update(title=first("title"), artist=first("artist"), album=first("album"), date=first("date"),
               encoder=first("encoder"))
    n, total = first("tracknumber"), first("tracktotal")
    out["track"] = n + ("/" + total if total else "")
    pics = getattr(f, "pictures", None) or [Picture(base64.b64decode(p)) for p in t.get("metadata_block_picture", [])]
    out["cover"] = pics[0].data.hex() if pics else ""
print(json.dumps(out))
)";

// What one file reads back as: the JSON object printed by kMutagenRead, the first audio stream's
// codec name from ffprobe, and the container duration in seconds.
struct Read {
    QJsonObject tags;
    QString codec;
    double seconds = 0;
};

// Quiet output and overwriting of existing files. A failed run is reported here with ffmpeg's
// errors, and the result is also returned so that callers can ASSERT on it.
bool ffmpeg(const QStringList &arguments) {
    const testsupport::ToolResult r = runTool(
        QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                              QStringLiteral("error"), QStringLiteral("-y")} +
                                      arguments);
    EXPECT_EQ(r.exitCode, 0) << r.errors.constData();
    return r.exitCode == 0;
}

// Reads each file with two tools, mutagen for the tags and ffprobe for the codec and length, so a
// tag copy that damaged the stream shows up as a wrong codec or duration.
Read readBack(const QString &file) {
    Read read;
    const testsupport::ToolResult m = testsupport::runPython(QString::fromLatin1(kMutagenRead), {file});
    EXPECT_EQ(m.exitCode, 0) << m.errors.constData();
    read.tags = QJsonDocument::fromJson(m.output).object();
    const testsupport::ToolResult p =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name:format=duration"), QStringLiteral("-of"),
                 QStringLiteral("json"), file});
    EXPECT_EQ(p.exitCode, 0) << p.errors.constData();
    const QJsonObject probe = QJsonDocument::fromJson(p.output).object();
    // With no audio stream the array is empty, at(0) is undefined and the chain yields an empty
    // name, which the codec check then rejects.
    read.codec = probe.value(QStringLiteral("streams"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("codec_name"))
                     .toString();
    read.seconds = probe.value(QStringLiteral("format"))
                       .toObject()
                       .value(QStringLiteral("duration"))
                       .toString()
                       .toDouble();
    return read;
}

// A FLAC picture block (as METADATA_BLOCK_PICTURE carries it): front cover, JPEG, no size known.
QByteArray pictureBlock(const QByteArray &jpeg) {
    // Every number is a big-endian 32-bit field: type 3, MIME length, MIME, description length,
    // four zero picture sizes, data length, data. A 2000-byte JPEG gives 4 + 4 + 10 + 4 + 16 + 4 +
    // 2000 = 2042 bytes.
    QByteArray b;
    // Appends the most significant byte first, so 10 becomes 00 00 00 0A.
    const auto u32 = [&b](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char((v >> shift) & 0xFF));
    };
    const QByteArray mime("image/jpeg");
    u32(3);
    u32(quint32(mime.size()));
    b.append(mime);
    u32(0); // description
    u32(0); // width, height, depth, colours
    u32(0);
    u32(0);
    u32(0);
    u32(quint32(jpeg.size()));
    b.append(jpeg);
    return b;
}

// SetUp makes a 64x48 single-frame test picture as JPEG and as PNG, used as covers by the sources.
class TagFormatsMatrix : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QStringList picture{QStringLiteral("-f"),        QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),        QStringLiteral("testsrc=s=64x48"),
                                  QStringLiteral("-frames:v"), QStringLiteral("1")};
        ASSERT_TRUE(ffmpeg(picture + QStringList{path("cover.jpg")}));
        ASSERT_TRUE(ffmpeg(picture + QStringList{path("cover.png")}));
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The same five items go into every source; the read-back checks expect track "3/12" and date
    // "2024-05-06" from each output.
    QStringList metadata() const {
        return {QStringLiteral("-metadata"), QStringLiteral("title=") + QString::fromUtf8(kTitle),
                QStringLiteral("-metadata"), QStringLiteral("artist=") + QString::fromUtf8(kArtist),
                QStringLiteral("-metadata"), QStringLiteral("album=") + QString::fromUtf8(kAlbum),
                QStringLiteral("-metadata"), QStringLiteral("track=3/12"),
                QStringLiteral("-metadata"), QStringLiteral("date=2024-05-06")};
    }

    // A one-second tone encoded with `codec`, tagged, with `cover` attached when given.
    bool source(const QString &file, const QStringList &codec, const QString &cover) {
        // The cover is a second input mapped next to the audio and copied without re-encoding,
        // with the attached-picture disposition, so the stored cover can equal the file's bytes.
        QStringList args;
        if (!cover.isEmpty())
            args << QStringLiteral("-i") << cover << QStringLiteral("-map") << QStringLiteral("0")
                 << QStringLiteral("-map") << QStringLiteral("1") << QStringLiteral("-c:v")
                 << QStringLiteral("copy") << QStringLiteral("-disposition:v")
                 << QStringLiteral("attached_pic");
        return testsupport::makeTone(file, 1.0, args + codec + metadata());
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TagFormatsMatrix, EverySourceIntoEveryOutput) {
    const QString jpeg = path("cover.jpg"), png = path("cover.png");
    // The Opus row carries its cover in a METADATA_BLOCK_PICTURE comment as a base64 picture block
    // instead of an attached stream, so its `cover` is empty while `coverBytes` is still the JPEG.
    const QString opusPicture = QString::fromLatin1(pictureBlock(readAll(jpeg)).toBase64());
    struct Source {
        const char *file;
        QStringList codec;
        QString cover; // attached as a video stream; empty: none, or carried in `codec`
        QByteArray coverBytes;
    };
    // plain.ogg has no cover, so its expected cover bytes are empty and every output made from it
    // must read back without one.
    const Source sources[] = {
        {"jpeg.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, jpeg, readAll(jpeg)},
        {"png.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, png, readAll(png)},
        {"id3v24.mp3",
         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-id3v2_version"),
          QStringLiteral("4")},
         jpeg,
         readAll(jpeg)},
        {"picture.flac", {QStringLiteral("-c:a"), QStringLiteral("flac")}, jpeg, readAll(jpeg)},
        {"cover.opus",
         {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-metadata"),
          QStringLiteral("METADATA_BLOCK_PICTURE=") + opusPicture},
         QString(),
         readAll(jpeg)},
        {"plain.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, QString(), QByteArray()},
    };
    struct Output {
        const char *extension;
        const char *codecArg;
        const char *codecName; // as ffprobe names it
    };
    // libvorbis output reads back as "vorbis"; the others keep the encoder's name.
    const Output outputs[] = {
        {"mp3", "libmp3lame", "mp3"}, {"opus", "libopus", "opus"},    {"flac", "flac", "flac"},
        {"m4a", "aac", "aac"},        {"ogg", "libvorbis", "vorbis"},
    };
    for (const Source &s : sources) {
        const QString src = path(s.file);
        ASSERT_TRUE(source(src, s.codec, s.cover)) << s.file;
        // The source as ffmpeg tagged it, so a failure below is ours.
        const Read in = readBack(src);
        ASSERT_EQ(in.tags.value(QStringLiteral("title")).toString(), QString::fromUtf8(kTitle)) << s.file;
        // Comparing the raw bytes also checks that the source's cover went in unchanged, so a
        // cover mismatch in an output points at the copy.
        ASSERT_EQ(QByteArray::fromHex(in.tags.value(QStringLiteral("cover")).toString().toLatin1()),
                  s.coverBytes)
            << s.file;
        for (const Output &o : outputs) {
            const QString what =
                QString::fromUtf8(s.file) + QStringLiteral(" -> ") + QLatin1String(o.extension);
            SCOPED_TRACE(what.toStdString());
            // One output path per extension is reused for every source and removed at the end of
            // each pass.
            const QString out = path("out.") + QLatin1String(o.extension);
            // As a batch converts: the audio only, none of the source's metadata.
            ASSERT_TRUE(ffmpeg({QStringLiteral("-i"), src, QStringLiteral("-map"), QStringLiteral("0:a"),
                                QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-c:a"),
                                QLatin1String(o.codecArg), out}));
            // The return value is compared with 0; any other value stops the test with the pair
            // named by the trace.
            ASSERT_EQ(addTag(src, out, kSettings), 0);

            const Read r = readBack(out);
            EXPECT_EQ(r.codec, QLatin1String(o.codecName));
            // The copy must keep the audio: the output is still about the one-second tone.
            EXPECT_NEAR(r.seconds, 1.0, 0.1);
            EXPECT_EQ(r.tags.value(QStringLiteral("title")).toString(), QString::fromUtf8(kTitle));
            EXPECT_EQ(r.tags.value(QStringLiteral("artist")).toString(), QString::fromUtf8(kArtist));
            EXPECT_EQ(r.tags.value(QStringLiteral("album")).toString(), QString::fromUtf8(kAlbum));
            // Formats store the number and total apart; the mutagen script joins them as
            // "n/total", so "3/12" means both survived.
            EXPECT_EQ(r.tags.value(QStringLiteral("track")).toString(), QStringLiteral("3/12"));
            EXPECT_EQ(r.tags.value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-06"));
            // The output was converted without metadata, so this text can only come from the copy.
            EXPECT_EQ(r.tags.value(QStringLiteral("encoder")).toString(), tagCopyEncoderText());
            EXPECT_EQ(QByteArray::fromHex(r.tags.value(QStringLiteral("cover")).toString().toLatin1()),
                      s.coverBytes);
            QFile::remove(out);
        }
    }
}

namespace {

// Adds to an Ogg file, with mutagen, either `count` comments or one picture of `pictureBytes` bytes.
const char *const kMutagenStuff = R"(
import base64, sys
import mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
count, picture = int(sys.argv[2]), int(sys.argv[3])
if count:
    f.tags.extend([("X%d" % i, "v") for i in range(count)])
if picture:
    p = Picture()
    p.type, p.mime, p.data = 3, "image/jpeg", b"\xff\xd8" + b"\0" * (picture - 2)
    f.tags["METADATA_BLOCK_PICTURE"] = [base64.b64encode(p.write()).decode()]
f.save()
)";

} // namespace

// Hostile or broken sources and an output that cannot take its tags: the code says why, nothing
// crashes, and the converted audio stays exactly as it was.
TEST_F(TagFormatsMatrix, BadSourcesAndOutputsKeepTheAudio) {
    const QString flac = path("picture.flac"), ogg = path("plain.ogg"), opus = path("cover.opus");
    // Three plain sources, which the cases below cut or enlarge.
    ASSERT_TRUE(source(flac, {QStringLiteral("-c:a"), QStringLiteral("flac")}, path("cover.jpg")));
    ASSERT_TRUE(source(ogg, {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, QString()));
    ASSERT_TRUE(source(opus, {QStringLiteral("-c:a"), QStringLiteral("libopus")}, QString()));
    const QString output = path("converted.flac");
    // The converted output whose bytes each case restores before tagging, so a case starts from
    // the same file.
    ASSERT_TRUE(ffmpeg({QStringLiteral("-i"), ogg, QStringLiteral("-map_metadata"), QStringLiteral("-1"),
                        QStringLiteral("-c:a"), QStringLiteral("flac"), output}));
    const QByteArray converted = readAll(output);

    // "fLaC" and 2000 eight-byte APPLICATION blocks, then a last padding block: 4 + 16000 + 4 =
    // 16008 bytes.
    QByteArray manyBlocks("fLaC");
    for (int i = 0; i < 2000; ++i)
        manyBlocks += QByteArray("\x02\x00\x00\x04" // APPLICATION block, 4 bytes
                                 "abcd",
                                 8);
    manyBlocks += QByteArray("\x81\x00\x00\x00", 4); // the last: padding
    const QString bigPicture = path("big-picture.opus"), manyComments = path("many-comments.ogg");
    // Copies, so the enlarged files do not change the Opus and Ogg sources that other cases use.
    ASSERT_TRUE(QFile::copy(opus, bigPicture));
    ASSERT_TRUE(QFile::copy(ogg, manyComments));
    // A 20 MiB picture, 20971520 bytes: the JPEG start marker followed by zeros.
    ASSERT_EQ(testsupport::runPython(QString::fromLatin1(kMutagenStuff),
                                     {bigPicture, QStringLiteral("0"), QString::number(20 * 1024 * 1024)})
                  .exitCode,
              0);
    // 100,000 comments named X0 to X99999, each with the value "v".
    ASSERT_EQ(testsupport::runPython(QString::fromLatin1(kMutagenStuff),
                                     {manyComments, QStringLiteral("100000"), QStringLiteral("0")})
                  .exitCode,
              0);

    struct Case {
        const char *what;
        const char *name;
        QByteArray bytes; // empty: the file named is already there
        QByteArray outputBytes;
        int code;
    };
    // In the ID3 case the four synchsafe size bytes of 0x7F give 2^28 - 1 = 268435455 bytes of
    // tag, though only 100 bytes follow the header.
    const Case cases[] = {
        {"FLAC cut inside its picture", "cut.flac", readAll(flac).left(600), converted,
         TagCopyResult::SourceUnreadable},
        {"Ogg cut inside its first page", "cut.ogg", readAll(ogg).left(60), converted,
         TagCopyResult::SourceUnreadable},
        {"garbage under a FLAC name: no tags, no problem", "garbage.flac", QByteArray(5000, '\x5A'),
         converted, TagCopyResult::Success},
        {"2000 metadata blocks", "blocks.flac", manyBlocks, converted, TagCopyResult::SourceTooLarge},
        {"an ID3v2 tag of 256 MB", "huge.mp3",
         QByteArray("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + QByteArray(100, '\0'), converted,
         TagCopyResult::SourceTooLarge},
        {"a 20 MB picture", "big-picture.opus", QByteArray(), converted, TagCopyResult::SourceTooLarge},
        {"100,000 comments", "many-comments.ogg", QByteArray(), converted, TagCopyResult::SourceTooLarge},
        {"an output that is no FLAC", "picture.flac", QByteArray(), QByteArray(3000, '\x11'),
         TagCopyResult::OutputUnreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString src = path(c.name);
        // Cases with no bytes of their own use a file already present, such as the enlarged copies
        // or the intact FLAC source.
        if (!c.bytes.isEmpty())
            ASSERT_TRUE(testsupport::writeAll(src, c.bytes));
        // The output is written fresh for each case, so a tag written by an earlier case cannot
        // hide a failure.
        ASSERT_TRUE(testsupport::writeAll(output, c.outputBytes));
        const int code = addTag(src, output, kSettings);
        EXPECT_EQ(code, c.code) << tagCopyResultText(code).toStdString();
        // On any failure the output must be byte for byte what was written; on success the copy's
        // encoder text must be there.
        if (c.code != TagCopyResult::Success)
            EXPECT_EQ(readAll(output), c.outputBytes);
        else
            EXPECT_EQ(readBack(output).tags.value(QStringLiteral("encoder")).toString(),
                      tagCopyEncoderText());
        // Each result code, success included, has a text that can be shown.
        EXPECT_FALSE(tagCopyResultText(code).isEmpty());
    }
    // Nothing of ours is left beside the output.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".sondrik-*")}, QDir::Hidden | QDir::Files),
              QStringList());

    // A full disk: the tagged copy cannot be written beside the output, which stays as it was.
    const QString disk = path("disk");
    // A 96 KiB tmpfs; where none can be mounted, the rest of the test is skipped.
    testsupport::SmallDisk mount(disk, "96k");
    if (!mount.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString onDisk = disk + QStringLiteral("/converted.flac");
    ASSERT_TRUE(ffmpeg({QStringLiteral("-i"), ogg, QStringLiteral("-map_metadata"), QStringLiteral("-1"),
                        QStringLiteral("-c:a"), QStringLiteral("flac"), onDisk}));
    const QByteArray before = readAll(onDisk);
    // Above 48 KiB, the output and a tagged copy of at least its size cannot both fit in 96 KiB.
    ASSERT_GT(before.size(), 48 * 1024); // more than half the disk: no second copy fits
    // The copy fails to be written, the output keeps its bytes, and no partial copy is left next
    // to it.
    EXPECT_EQ(addTag(flac, onDisk, kSettings), TagCopyResult::ReplaceFailed);
    EXPECT_EQ(readAll(onDisk), before);
    EXPECT_EQ(QDir(disk).entryList(QDir::Hidden | QDir::Files),
              QStringList{QStringLiteral("converted.flac")});
}
