// The description made inside the program against the one "ffmpeg -i" prints, on real files of every
// kind the tests use: the parser must get the same text and so make the same record.

#include "probe/LibraryProbe.h"
#include "probe/DescriptionProbe.h"
#include "probe/FFmpegProbe.h"
#include "probe/VideoFileProbe.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::runTool;

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

QString ffmpegPath() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// How each file is made: ffmpeg's arguments before the output name ("SRC" is the tone made first).
struct Sample {
    const char *name;
    const char *args;
};

const Sample kSamples[] = {
    {"tagged_cover.m4a",
     "-i SRC -i COVER -map 0:a -map 1 -c:a aac -c:v mjpeg -disposition:v attached_pic -metadata "
     "title=Tone -metadata artist=Someone -metadata album=Album"},
    {"book.m4b", "-i SRC -c:a aac -metadata title=Chapter -f ipod"},
    {"plain.aac", "-i SRC -c:a aac"},
    {"two_tracks.mp4",
     "-i SRC -i SRC -map 0:a -map 1:a -c:a aac -metadata:s:a:0 language=eng -metadata:s:a:1 language=ger"},
    {"video_audio.mp4", "-f lavfi -i testsrc=size=64x48:duration=1 -i SRC -c:v mpeg4 -c:a aac -shortest"},
    {"mono.mp3", "-i SRC -ac 1 -c:a libmp3lame -metadata title=Mono"},
    {"surround.m4a", "-i SRC -af pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0 -c:a aac"},
    {"lossless.flac", "-i SRC -c:a flac"},
    {"pcm.wav", "-i SRC -c:a pcm_s16le"},
    {"opus.ogg", "-i SRC -c:a libopus"},
};

class LibraryProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        const QString dir = s_dir->path();
        const QString src = dir + q("/src.wav");
        const QString cover = dir + q("/cover.png");
        ASSERT_TRUE(testsupport::makeTone(src, 2.0));
        ASSERT_EQ(runTool(q("ffmpeg"), {q("-v"), q("error"), q("-y"), q("-f"), q("lavfi"), q("-i"),
                                        q("color=c=red:s=32x32"), q("-frames:v"), q("1"), cover})
                      .exitCode,
                  0);
        for (const Sample &sample : kSamples) {
            QStringList args{q("-v"), q("error"), q("-y")};
            for (const QString &arg : q(sample.args).split(QLatin1Char(' ')))
                args << (arg == q("SRC") ? src : arg == q("COVER") ? cover : arg);
            args << dir + QLatin1Char('/') + q(sample.name);
            ASSERT_EQ(runTool(q("ffmpeg"), args).exitCode, 0) << sample.name;
        }
        // Broken and foreign inputs: cut short, empty, text, a cover alone.
        const QByteArray whole = testsupport::readAll(dir + q("/tagged_cover.m4a"));
        testsupport::writeAll(dir + q("/truncated.m4a"), whole.left(whole.size() / 3));
        testsupport::writeAll(dir + q("/head_only.m4a"), whole.left(64));
        testsupport::writeAll(dir + q("/empty.m4a"), QByteArray());
        testsupport::writeAll(dir + q("/notes.mp3"), QByteArray("not media at all\n").repeated(50));
        // Hostile: 10,000 boxes each inside the one before, and a 4 MB comment in the tags.
        testsupport::writeAll(dir + q("/nested.mp4"), nestedBoxes(10000));
        const QString meta = dir + q("/meta.txt");
        testsupport::writeAll(meta, ";FFMETADATA1\ntitle=Huge\ncomment=" + QByteArray(4 << 20, 'x') + "\n");
        ASSERT_EQ(
            runTool(q("ffmpeg"), {q("-v"), q("error"), q("-y"), q("-i"), src, q("-i"), meta,
                                  q("-map_metadata"), q("1"), q("-c:a"), q("aac"), dir + q("/huge_tags.m4a")})
                .exitCode,
            0);
        QFile::remove(meta);
    }
    // An MP4 head followed by `depth` "moov" boxes, each holding the next.
    static QByteArray nestedBoxes(int depth) {
        QByteArray bytes("\0\0\0\x14"
                         "ftypisom\0\0\x02\0"
                         "isom",
                         20);
        for (int i = 0; i < depth; ++i) {
            const quint32 size = quint32(8 * (depth - i));
            const char head[8] = {
                char(size >> 24), char(size >> 16), char(size >> 8), char(size), 'm', 'o', 'o', 'v'};
            bytes.append(head, 8);
        }
        return bytes;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    static QStringList files() {
        QStringList names;
        for (const QString &name : QDir(s_dir->path()).entryList(QDir::Files, QDir::Name))
            names << s_dir->path() + QLatin1Char('/') + name;
        return names;
    }

    // The text the parser reads, without what differs by nature: the program's banner and closing
    // complaint, and the addresses of the objects that speak.
    static QStringList comparable(const QStringList &lines) {
        static const QRegularExpression address(q(" @ 0x[0-9a-f]+\\]"));
        QStringList out;
        bool banner = true;
        for (QString line : lines) {
            if (banner && (line.startsWith(q("ffmpeg version")) || line.startsWith(q("  "))))
                continue;
            banner = false;
            if (line == q("At least one output file must be specified"))
                continue;
            out << line.replace(address, q(" @ ADDRESS]"));
        }
        return out;
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *LibraryProbeTest::s_dir = nullptr;

TEST_F(LibraryProbeTest, GivesTheProgramsTextAndRecordForEveryFile) {
    const QStringList names = files();
    ASSERT_GE(names.size(), int(std::size(kSamples)) + 4);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const testsupport::ToolResult program = runTool(ffmpegPath(), ffmpegProbeArguments(name));
        const QStringList programLines =
            QString::fromUtf8(program.output + program.errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList libraryLines = libraryProbeLines(name, 10000);
        EXPECT_EQ(comparable(libraryLines), comparable(programLines));

        VideoFileInfo fromProgram = unprobedFileInfo(name);
        VideoFileInfo fromLibrary = fromProgram;
        completeFileInfo(programLines, QString(), fromProgram);
        completeFileInfo(libraryLines, QString(), fromLibrary);
        EXPECT_TRUE(fromLibrary == fromProgram);
        EXPECT_EQ(fromLibrary.durationStr, fromProgram.durationStr);
        EXPECT_EQ(fromLibrary.numberOfAudioStreams, fromProgram.numberOfAudioStreams);
    }
}

TEST_F(LibraryProbeTest, NamesTheFileInFFmpegsWordsWhenItCannotBeRead) {
    // FFmpeg's own words, English whatever the locale, as the program prints them.
    const struct {
        const char *name;
        QString words;
    } cases[] = {
        {"notes.mp3", q("Invalid argument")}, // read as MP3 by its name, then given up
        {"empty.m4a", q("Invalid data found when processing input")},
        {"missing.m4a", q("No such file or directory")},
        {"nested.mp4", q("Invalid data found when processing input")},
    };
    for (const auto &c : cases) {
        const QString name = s_dir->path() + QLatin1Char('/') + q(c.name);
        const QStringList lines = libraryProbeLines(name, 10000);
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_EQ(lines.constLast(), name + q(": ") + c.words) << c.name;
    }
}

// Each method through the asynchronous probe: the lines come by the signal, never from start().
TEST_F(LibraryProbeTest, EveryMethodDeliversTheSameDescription) {
    const QString name = s_dir->path() + q("/two_tracks.mp4");
    QStringList first;
    for (const ProbeMethod method : {ProbeMethod::Library, ProbeMethod::FFmpeg, ProbeMethod::Auto}) {
        DescriptionProbe probe;
        QSignalSpy spy(&probe, &DescriptionProbe::finished);
        probe.start(name, ffmpegPath(), method);
        EXPECT_EQ(spy.count(), 0);
        ASSERT_TRUE(spy.wait(20000));
        const QStringList lines = comparable(spy.at(0).at(0).toStringList());
        EXPECT_EQ(lines.filter(q("Duration:")).size(), 1);
        if (first.isEmpty())
            first = lines;
        EXPECT_EQ(lines, first);
    }
}

// A dropped probe reports nothing, also when its worker finishes afterwards.
TEST_F(LibraryProbeTest, ADroppedProbeReportsNothing) {
    const QString name = s_dir->path() + q("/video_audio.mp4");
    DescriptionProbe probe;
    QSignalSpy spy(&probe, &DescriptionProbe::finished);
    for (int i = 0; i < 20; ++i)
        probe.start(name, ffmpegPath(), ProbeMethod::Library);
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_FALSE(spy.wait(300)); // the dropped ones stay silent
    EXPECT_EQ(spy.count(), 1);
    {
        DescriptionProbe gone;
        gone.start(name, ffmpegPath(), ProbeMethod::Library);
    }
    QTest::qWait(200); // a worker that outlives its probe posts nowhere
}

// A file that never delivers (a pipe nobody writes to) ends the probe after its time limit, in words
// that say so; the window or the batch does not wait for the reader.
TEST_F(LibraryProbeTest, AProbeThatNeverEndsTimesOut) {
    const QString fifo = s_dir->path() + q("/stalled.m4a");
    ASSERT_EQ(runTool(q("mkfifo"), {fifo}).exitCode, 0);
    for (const ProbeMethod method : {ProbeMethod::Library, ProbeMethod::FFmpeg}) {
        DescriptionProbe probe;
        probe.setTimeoutMs(300);
        QSignalSpy spy(&probe, &DescriptionProbe::finished);
        probe.start(fifo, ffmpegPath(), method);
        ASSERT_TRUE(spy.wait(20000));
        EXPECT_TRUE(spy.at(0).at(0).toStringList().constLast().endsWith(q("the file is read too slowly")));
    }
    // The reader still blocked in the library gets its end of file and its thread returns.
    QFile writer(fifo);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.close();
    QFile::remove(fifo);
}

} // namespace
