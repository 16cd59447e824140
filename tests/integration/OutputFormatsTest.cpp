// Every output format, written by the unattended program with the real ffmpeg from a one-second mono
// tone and read back with ffprobe; and the output check's readers on files FFmpeg really wrote.

#include "HeadlessProgram.h"

#include "engine/OutputAudioCheck.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

namespace {

using headless::HeadlessProgramTest;

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// codec_name, sample_rate and channels of the first audio stream, comma-separated.
QString streamOf(const QString &path) {
    const auto r = testsupport::runTool(
        q("ffprobe"), {q("-v"), q("error"), q("-select_streams"), q("a:0"), q("-show_entries"),
                       q("stream=codec_name,sample_rate,channels"), q("-of"), q("csv=p=0"), path});
    return QString::fromUtf8(r.output).trimmed();
}

double ffprobeSeconds(const QString &path) {
    const auto r = testsupport::runTool(q("ffprobe"), {q("-v"), q("error"), q("-show_entries"),
                                                       q("format=duration"), q("-of"), q("csv=p=0"), path});
    return QString::fromUtf8(r.output).trimmed().toDouble();
}

struct FormatCase {
    const char *name;
    QStringList switches; // after the unattended ones
    const char *profile;  // [AUDIO] keys of a profile given with -profile=, or nullptr
    const char *output;   // the file expected in out/
    const char *stream;   // codec, rate, channels
};

class OutputFormats : public HeadlessProgramTest {};

TEST_F(OutputFormats, EveryFormatFromOneTone) {
    const QString source = path(q("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(source, 1.0, {q("-ac"), q("1"), q("-c:a"), q("aac")}));
    // Auto channels give stereo in the lossy formats and keep the mono source in WAV and FLAC; Opus
    // takes 48 kHz for a 44.1 kHz source and the nearest of its rates for any rate chosen (22050 Hz, which
    // the encoder would refuse, goes in as 24000 Hz; an Opus stream always plays back at 48 kHz).
    const FormatCase cases[] = {
        {"mp3", {q("-format=mp3")}, nullptr, "tone.mp3", "mp3,44100,2"},
        {"wav", {q("-format=wav")}, nullptr, "tone.wav", "pcm_s16le,44100,1"},
        {"opus", {q("-format=opus")}, nullptr, "tone.opus", "opus,48000,2"},
        {"flac", {q("-format=flac")}, nullptr, "tone.flac", "flac,44100,1"},
        {"m4a", {q("-format=m4a")}, nullptr, "tone.m4a", "aac,44100,2"},
        {"ogg", {q("-format=ogg")}, nullptr, "tone.ogg", "vorbis,44100,2"},
        {"opus profile, 22050 Hz, same as source",
         {},
         "OutputFormat=Opus\r\nOpusBitrate=24\r\nAudioSampling=22050\r\nAudioChannels=3\r\n",
         "tone.opus",
         "opus,48000,1"},
        {"switch over profile: vorbis, 32000 Hz",
         {q("-format=vorbis")},
         "OutputFormat=FLAC\r\nVorbisQuality=-1\r\nAudioSampling=32000\r\n",
         "tone.ogg",
         "vorbis,32000,2"},
        {"aac same as source at half volume",
         {q("-format=aac")},
         "AacBitrate=64\r\nAudioChannels=3\r\nVolume=50\r\n",
         "tone.m4a",
         "aac,44100,1"},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(q("out"))).removeRecursively();
        QStringList args = headless::unattended() + c.switches;
        if (c.profile) {
            writeProfile(q("Case"), QByteArray("[AUDIO]\r\n") + c.profile);
            args << q("-profile=Case");
        }
        args << q("-outdir=out") << source;
        const headless::RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        const QString output = path(q("out/") + q(c.output));
        ASSERT_TRUE(QFile::exists(output)) << QDir(path(q("out"))).entryList().join(q(", ")).toStdString();
        EXPECT_EQ(streamOf(output), q(c.stream));
        EXPECT_NEAR(ffprobeSeconds(output), 1.0, 0.1);
    }
}

TEST_F(OutputFormats, BadFormatIsASwitchError) {
    const QString source = path(q("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(source, 0.2, {q("-c:a"), q("aac")}));
    const headless::RunResult r =
        run(headless::unattended() << q("-format=wma") << q("-outdir=out") << source);
    EXPECT_EQ(r.exitCode, 2) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(q("-format=wma"))) << r.errors.toStdString();
    EXPECT_FALSE(QDir(path(q("out"))).exists() && !QDir(path(q("out"))).isEmpty());
}

// The length and emptiness readers of the output check, on what FFmpeg writes for each format: a
// second of audio reads as a second; a file FFmpeg ended before any audio holds only headers.
TEST_F(OutputFormats, OutputCheckReadsEveryFormat) {
    const struct {
        const char *ext;
        QStringList codec;
    } formats[] = {
        {"mp3", {q("-c:a"), q("libmp3lame")}}, {"wav", {}},
        {"opus", {q("-c:a"), q("libopus")}},   {"flac", {q("-c:a"), q("flac")}},
        {"m4a", {q("-c:a"), q("aac")}},        {"ogg", {q("-c:a"), q("libvorbis")}},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.ext);
        const QString full = path(q("full.") + q(f.ext));
        ASSERT_TRUE(testsupport::makeTone(full, 1.0, f.codec));
        EXPECT_NEAR(outputAudioSeconds(full), 1.0, 0.05);
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(holdsOnlyHeaders(file));
        EXPECT_EQ(outputAudioProblem(full, {}), QString());

        // No audio at all: FFmpeg still writes the container's headers.
        const QString empty = path(q("empty.") + q(f.ext));
        ASSERT_TRUE(testsupport::makeTone(empty, 1.0, QStringList{q("-t"), q("0")} + f.codec));
        QFile emptyFile(empty);
        ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
        EXPECT_GT(emptyFile.size(), 0);
        EXPECT_TRUE(holdsOnlyHeaders(emptyFile));

        // A file cut short keeps the reader inside its bytes.
        QByteArray cut = testsupport::readAll(full);
        cut.truncate(cut.size() / 2);
        QBuffer buffer(&cut);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const double seconds = outputAudioSeconds(buffer);
        EXPECT_LE(seconds, 1.05);
    }
}

} // namespace
