// The MP4 metadata reader on files tagged by ffmpeg and AtomicParsley, checked against what mutagen
// reads from the same files.

#include "tags/Mp4Tag.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testsupport::makeTone;
using testsupport::readAll;
using testsupport::runTool;

namespace {

// The title mixes accented Latin, CJK and an emoji outside the Basic Multilingual Plane, so the
// tagging tools and the reader must carry two-, three- and four-byte UTF-8 sequences through
// unchanged.
const QString kTitle = QStringLiteral("Grüße aus 日本 🎵");
const QString kArtist = QStringLiteral("Ärtist & Čo");

// Renders one 48x32 frame of the given colour with ffmpeg's lavfi color source; the output format
// follows the path's extension, so the same call makes both the JPEG and the PNG cover. Succeeds
// only when ffmpeg exits with status 0.
bool makeImage(const QString &path, const QString &color) {
    return runTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("color=%1:s=48x32").arg(color), QStringLiteral("-frames:v"),
                    QStringLiteral("1"), path})
               .exitCode == 0;
}

// A tone with metadata and a cover written by ffmpeg; faststart puts moov before mdat.
bool ffmpegTagged(const QString &path, const QString &cover, bool faststart) {
    // Both inputs are mapped, and the image stream is copied with the attached_pic disposition, so
    // ffmpeg stores the cover file's bytes unchanged as the cover item that the test later
    // compares byte for byte.
    QStringList args{QStringLiteral("-i"),
                     cover,
                     QStringLiteral("-map"),
                     QStringLiteral("0"),
                     QStringLiteral("-map"),
                     QStringLiteral("1"),
                     QStringLiteral("-c:a"),
                     QStringLiteral("aac"),
                     QStringLiteral("-b:a"),
                     QStringLiteral("48k"),
                     QStringLiteral("-c:v"),
                     QStringLiteral("copy"),
                     QStringLiteral("-disposition:v"),
                     QStringLiteral("attached_pic")};
    // The slash forms become number pairs, which the first two fixture cases expect back as track
    // 3 of 12 and disc 1 of 2.
    const QStringList meta{QStringLiteral("title=") + kTitle, QStringLiteral("artist=") + kArtist,
                           QStringLiteral("genre=Chiptune"),  QStringLiteral("track=3/12"),
                           QStringLiteral("disc=1/2"),        QStringLiteral("date=2024"),
                           QStringLiteral("comment=Line one")};
    for (const QString &m : meta)
        args << QStringLiteral("-metadata") << m;
    // Without the flag moov follows mdat, so the two ffmpeg cases make the reader find the tags on
    // either side of the media data.
    if (faststart)
        args << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    return makeTone(path, 1.0, args);
}

// An untagged tone, then AtomicParsley writes the items in place.
bool atomicParsleyTagged(const QString &path, const QStringList &apArgs) {
    // The tone is encoded to AAC with no tags at all; if that fails, AtomicParsley is never run.
    if (!makeTone(
            path, 1.0,
            {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("48k")}))
        return false;
    QStringList args{path};
    args += apArgs;
    // --overWrite makes AtomicParsley replace the given file rather than leave a tagged copy
    // beside it, so the test reads back the same path it passed in.
    args << QStringLiteral("--overWrite");
    return runTool(QStringLiteral("AtomicParsley"), args).exitCode == 0;
}

// Describes one tagged file: make receives the target path and the temporary directory holding the
// covers, and the remaining fields are what Mp4Tag must read back. An empty string or zero stands
// for an item the tool was not asked to write, or a total it was not given.
struct FixtureCase {
    const char *what;
    const char *fileName; // AtomicParsley renames an audiobook to .m4b, so that one starts as .m4b
    std::function<bool(const QString &path, const QString &dir)> make;
    QString title;
    QString artist;
    QString genre;
    uint16_t track, totalTracks, disc, totalDiscs;
    QString coverFile; // in the temporary directory
    // The data type expected on the cover's data atom: the cases pair 13 with the JPEG cover and
    // 14 with the PNG cover.
    uint32_t coverType;
    // Empty for ffmpeg-tagged files. The last case passes --stik Normal yet expects "Music",
    // because the expected value is the reader's own name for that kind.
    QString mediaType;
};

std::vector<FixtureCase> fixtureCases() {
    return {
        {"ffmpeg, moov after mdat, JPEG cover", "ffmpeg-end.m4a",
         [](const QString &p, const QString &d) {
             return ffmpegTagged(p, d + QStringLiteral("/cover.jpg"), false);
         },
         kTitle, kArtist, QStringLiteral("Chiptune"), 3, 12, 1, 2, QStringLiteral("cover.jpg"), 13,
         QString()},
        {"ffmpeg, moov first, PNG cover", "ffmpeg-start.mp4",
         [](const QString &p, const QString &d) {
             return ffmpegTagged(p, d + QStringLiteral("/cover.png"), true);
         },
         kTitle, kArtist, QStringLiteral("Chiptune"), 3, 12, 1, 2, QStringLiteral("cover.png"), 14,
         QString()},
        {"AtomicParsley, genre number, PNG cover", "ap-book.m4b",
         [](const QString &p, const QString &d) {
             // The --rDNSatom option adds a free-form ---- item with mean org.example and name
             // MyName. The comparison loop then checks it against mutagen under the key
             // ----:org.example:MyName.
             return atomicParsleyTagged(
                 p,
                 {QStringLiteral("--title"), kTitle, QStringLiteral("--artist"), kArtist,
                  QStringLiteral("--genre"), QStringLiteral("Rock"), QStringLiteral("--tracknum"),
                  QStringLiteral("5/12"), QStringLiteral("--disk"), QStringLiteral("2/3"),
                  QStringLiteral("--artwork"), d + QStringLiteral("/cover.png"), QStringLiteral("--stik"),
                  QStringLiteral("Audiobook"), QStringLiteral("--rDNSatom"), QStringLiteral("custom välue"),
                  QStringLiteral("name=MyName"), QStringLiteral("domain=org.example")});
         },
         kTitle, kArtist, QStringLiteral("Rock"), 5, 12, 2, 3, QStringLiteral("cover.png"), 14,
         QStringLiteral("Audiobook")},
        {"AtomicParsley, genre text, JPEG cover, track without total", "ap-music.m4a",
         [](const QString &p, const QString &d) {
             // Writes no artist and no disc, and a track with no total, so the expected artist is
             // empty and the track total and both disc fields read as 0.
             return atomicParsleyTagged(p, {QStringLiteral("--title"), QStringLiteral("Plain"),
                                            QStringLiteral("--genre"), QStringLiteral("Nordic Chiptune"),
                                            QStringLiteral("--tracknum"), QStringLiteral("7"),
                                            QStringLiteral("--artwork"), d + QStringLiteral("/cover.jpg"),
                                            QStringLiteral("--stik"), QStringLiteral("Normal")});
         },
         QStringLiteral("Plain"), QString(), QStringLiteral("Nordic Chiptune"), 7, 0, 0, 0,
         QStringLiteral("cover.jpg"), 13, QStringLiteral("Music")},
    };
}

// Every text item and the number pairs as mutagen reads them, keyed by the Latin-1 item name.
QJsonObject mutagenItems(const QString &path) {
    // Reduces each item to its first value: strings as they are, number pairs as two-element
    // lists, and free-form bytes decoded as UTF-8. Other values, such as the cover, are left out,
    // so those keys give the loop below no expectation.
    const QString script = QStringLiteral(R"(
import json, sys
from mutagen.mp4 import MP4
out = {}
for key, values in MP4(sys.argv[1]).tags.items():
    v = values[0]
    if isinstance(v, str):
        out[key] = v
    elif isinstance(v, tuple):
        out[key] = [v[0], v[1]]
    elif key.startswith('----'):
        out[key] = bytes(v).decode('utf-8')
print(json.dumps(out))
)");
    // A nonzero exit is recorded as a failure but parsing still goes ahead. Output that is not a
    // JSON object yields an empty object, which the caller's isEmpty assertion stops on.
    const testsupport::ToolResult r = testsupport::runPython(script, {path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.constData();
    return QJsonDocument::fromJson(r.output).object();
}

} // namespace

TEST(Mp4MetaReaderIntegration, ReadsFilesTaggedByOtherTools) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(makeImage(dir.filePath(QStringLiteral("cover.jpg")), QStringLiteral("red")));
    ASSERT_TRUE(makeImage(dir.filePath(QStringLiteral("cover.png")), QStringLiteral("blue")));

    for (const FixtureCase &c : fixtureCases()) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        // Both covers exist before the loop, so each case's make only has to reference them inside
        // dir.
        ASSERT_TRUE(c.make(path, dir.path()));

        Mp4Tag tag;
        ASSERT_EQ(tag.loadFromFile(path), lrLoaded);
        EXPECT_EQ(tag.getText(QStringLiteral("©nam")), c.title);
        EXPECT_EQ(tag.getText(QStringLiteral("©ART")), c.artist);
        EXPECT_EQ(tag.getGenre(), c.genre);
        EXPECT_EQ(tag.getTrack(), c.track);
        EXPECT_EQ(tag.getTotalTracks(), c.totalTracks);
        EXPECT_EQ(tag.getDisc(), c.disc);
        EXPECT_EQ(tag.getTotalDiscs(), c.totalDiscs);
        EXPECT_EQ(tag.getMediaType(), c.mediaType);

        // The cover comes back byte for byte, as the tag copy takes it.
        const Mp4Atom *cover = tag.findAtom(QStringLiteral("covr"));
        ASSERT_NE(cover, nullptr);
        // Each case attaches exactly one image, so a second data atom would mean the reader split
        // or duplicated it.
        ASSERT_EQ(cover->count(), 1);
        EXPECT_EQ(cover->m_datas[0]->m_dataType, c.coverType);
        EXPECT_EQ(cover->m_datas[0]->m_data, readAll(dir.filePath(c.coverFile)));

        // Every text and number pair agrees with an independent reader.
        const QJsonObject expected = mutagenItems(path);
        ASSERT_FALSE(expected.isEmpty());
        int compared = 0;
        for (const auto &atom : tag.m_atoms) {
            // A free-form item's id is only ----, while mutagen keys it as ----:mean:name. The
            // first four bytes of each payload (version and flags) are dropped before appending,
            // giving for example ----:org.example:MyName.
            QString key = atom->m_id.toText();
            if (key == QStringLiteral("----"))
                key += QStringLiteral(":%1:%2").arg(QString::fromUtf8(atom->m_mean.m_data.mid(4)),
                                                    QString::fromUtf8(atom->m_name.m_data.mid(4)));
            const QJsonValue want = expected.value(key);
            SCOPED_TRACE(key.toStdString());
            // Keys that mutagen left out, or reported as neither a string nor a pair, are skipped
            // and not counted.
            if (want.isString()) {
                EXPECT_EQ(atom->getAsText(), want.toString());
                ++compared;
            } else if (want.isArray()) {
                // The pair sits in the upper and lower 16 bits of low. Track 3 of 12 gives low
                // 0x0003000C, so low >> 16 is 3 and low & 0xFFFF is 12, matching mutagen's [3,
                // 12].
                uint32_t low = 0;
                uint16_t high = 0;
                atom->getAsInteger48(low, high);
                EXPECT_EQ(int(low >> 16), want.toArray().at(0).toInt());
                EXPECT_EQ(int(low & 0xFFFF), want.toArray().at(1).toInt());
                ++compared;
            }
        }
        // Requiring at least three matches fails the test if a key mismatch made the loop skip
        // every item.
        EXPECT_GE(compared, 3);
    }
}

// Checks the raw mean and name payloads that the key built in the previous test depends on.
TEST(Mp4MetaReaderIntegration, FreeFormItemKeepsItsParts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("freeform.m4a"));
    ASSERT_TRUE(
        atomicParsleyTagged(path, {QStringLiteral("--rDNSatom"), QStringLiteral("custom välue"),
                                   QStringLiteral("name=MyName"), QStringLiteral("domain=org.example")}));
    Mp4Tag tag;
    ASSERT_EQ(tag.loadFromFile(path), lrLoaded);
    const Mp4Atom *ff = tag.findAtom(QStringLiteral("----"));
    ASSERT_NE(ff, nullptr);
    EXPECT_EQ(ff->m_mean.m_data, QByteArray(4, '\0') + "org.example"); // version and flags, then the text
    EXPECT_EQ(ff->m_name.m_data, QByteArray(4, '\0') + "MyName");
    EXPECT_EQ(ff->getAsText(), QStringLiteral("custom välue"));
}
