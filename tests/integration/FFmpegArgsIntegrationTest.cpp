// The argument lists the builder makes, run by the real ffmpeg and ffplay.

#include "config/AppParams.h"
#include "engine/FFmpegArgs.h"
#include "probe/VideoFileInfo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::makeTone;
using testsupport::runTool;

// Shorthand for a UTF-8 literal as a QString, so the non-ASCII file names below keep their
// characters.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// Outcome of one child run. exitCode stays -1 and output stays empty when the child fails to
// start, runs past the time limit or does not exit normally.
struct ChildRun {
    int exitCode = -1;
    QString output;
};

// Starts program with args in workDir and waits for it. The environment defaults to the test's
// own, and the FFplay test passes one with dummy drivers.
ChildRun runIn(const QString &program, const QStringList &args, const QString &workDir,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    // Merging puts the tools' diagnostics, which go to standard error, into output. Failures can
    // then print them, and the FFplay check can look for its "from" line there.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(workDir);
    p.setProcessEnvironment(env);
    p.start(program, args);
    ChildRun r;
    // The wait to start is 10 s; a program that cannot be started returns the -1 result.
    if (!p.waitForStarted(10000))
        return r;
    // With stdin closed, a tool that reads from it gets end of input instead of blocking the test.
    p.closeWriteChannel();
    // The limit is 2 minutes. On timeout the child is killed and reaped, so no process outlives
    // the test, and any output it wrote is dropped.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    // A crash counts as -1 rather than whatever exitCode() holds after it.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

class FFmpegArgsRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        initAppParams(m_app, m_dir.filePath(q("app"))); // no tools copy: the system's programs
    }

    // Converts `in` to `out` (relative names are taken in the temporary directory) and returns the run.
    ChildRun convert(const EncoderSettings &s, const QString &in, const QString &out,
                     const VideoFileInfo &info = VideoFileInfo{}) {
        EncodingParams ep;
        ep.inputFile = in;
        ep.outputFile = out;
        // The builder fills ffmpeg and onePassArgs from the settings, the probe info and the app
        // parameters. The input and output names go in as given, so the builder alone has to keep
        // odd names intact.
        getEncodingParams(ep, s, info, m_app);
        EXPECT_FALSE(ep.ffmpeg.isEmpty());
        EXPECT_FALSE(ep.onePassArgs.isEmpty());
        // Runs in the temporary directory, so relative names resolve there.
        return runIn(ep.ffmpeg, ep.onePassArgs, m_dir.path());
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // nw=1:nk=1 prints bare values one per line, without section wrappers or keys. Asking for
    // three entries therefore yields three lines in the order asked.
    QString probe(const QString &file, const char *entries) {
        const auto r = runTool(q("ffprobe"), {q("-v"), q("error"), q("-show_entries"), q(entries), q("-of"),
                                              q("default=nw=1:nk=1"), file});
        return QString::fromUtf8(r.output).trimmed();
    }

    // volumedetect reports on standard error, so errors is parsed. With no match it returns
    // 1000.0, far above any real level, so the comparisons fail instead of passing by accident.
    double meanVolume(const QString &file) {
        const auto r = runTool(q("ffmpeg"), {q("-hide_banner"), q("-i"), file, q("-af"), q("volumedetect"),
                                             q("-f"), q("null"), q("-")});
        const auto m =
            QRegularExpression(q("mean_volume: (-?[0-9.]+) dB")).match(QString::fromUtf8(r.errors));
        return m.hasMatch() ? m.captured(1).toDouble() : 1000.0;
    }

    QTemporaryDir m_dir;
    AppParams m_app;
};

// Each awkward name is converted twice, once relative and once absolute. The directory must then
// hold exactly the sources and outputs, so a name taken as an option or split apart would show up
// as a missing or extra file.
TEST_F(FFmpegArgsRun, AwkwardFileNamesRoundTrip) {
    const QStringList names{q("a b.m4a"),
                            q("\"quoted\" 'single'.m4a"),
                            q("$HOME `id` $(id).m4a"),
                            q("Zażółć 日本.m4a"),
                            q("-dash.m4a"),
                            q("-i.m4a"),
                            q("name:colon.m4a"),
                            q("semi;amp&.m4a")};
    QStringList expected;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(makeTone(path(name), 0.3, {q("-c:a"), q("aac")}));
        // Drops ".m4a": "a b.m4a" becomes the stem "a b".
        const QString stem = name.chopped(4);
        // Relative names run in the directory; absolute ones anywhere.
        const ChildRun rel = convert(defaultEncoderSettings(), name, stem + q(".mp3"));
        EXPECT_EQ(rel.exitCode, 0) << rel.output.toStdString();
        const ChildRun absolute = convert(defaultEncoderSettings(), path(name), path(stem + q(" abs.mp3")));
        EXPECT_EQ(absolute.exitCode, 0) << absolute.output.toStdString();
        expected << name << stem + q(".mp3") << stem + q(" abs.mp3");
    }
    // Exactly the names asked for, and nothing else.
    QStringList found = QDir(m_dir.path()).entryList(QDir::Files);
    // Both lists are sorted because entryList order need not match insertion order.
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(FFmpegArgsRun, VolumeChangesLoudness) {
    ASSERT_TRUE(makeTone(path(q("in.m4a")), 1.0, {q("-c:a"), q("aac")}));
    EncoderSettings s = defaultEncoderSettings();
    ASSERT_EQ(convert(s, path(q("in.m4a")), path(q("v100.mp3"))).exitCode, 0);
    // audioVolume is a percentage; 100 is the default kept by the first run.
    s.audioVolume = 150;
    const ChildRun louder = convert(s, path(q("in.m4a")), path(q("v150.mp3")));
    ASSERT_EQ(louder.exitCode, 0) << louder.output.toStdString();
    s.audioVolume = 0;
    ASSERT_EQ(convert(s, path(q("in.m4a")), path(q("v0.mp3"))).exitCode, 0);

    // 150 % is 20·log10(1.5) = 3.5 dB louder; 0 % is silence.
    EXPECT_NEAR(meanVolume(path(q("v150.mp3"))) - meanVolume(path(q("v100.mp3"))), 3.52, 0.3);
    // Below -80 dB counts as silent for a lossy MP3.
    EXPECT_LT(meanVolume(path(q("v0.mp3"))), -80.0);
}

TEST_F(FFmpegArgsRun, BitrateModesAndWavSettings) {
    ASSERT_TRUE(makeTone(path(q("in.m4a")), 1.0, {q("-c:a"), q("aac"), q("-ac"), q("2")}));
    const QString in = path(q("in.m4a"));
    EncoderSettings s = defaultEncoderSettings();

    s.audioBitrateText = q("96");
    ASSERT_EQ(convert(s, in, path(q("cbr.mp3"))).exitCode, 0);
    // Default mode at bitrate text "96" must give a stream bit_rate of exactly 96000.
    EXPECT_EQ(probe(path(q("cbr.mp3")), "stream=bit_rate"), q("96000"));
    // FFmpeg writes an "Info" header into CBR files and a "Xing" header into ABR and VBR ones.
    EXPECT_TRUE(testsupport::readAll(path(q("cbr.mp3"))).left(4096).contains("Info"));

    s.bitrateMode = 1;
    ASSERT_EQ(convert(s, in, path(q("abr.mp3"))).exitCode, 0);
    EXPECT_TRUE(testsupport::readAll(path(q("abr.mp3"))).left(4096).contains("Xing"));

    s.bitrateMode = 2;
    s.preset = 1; // -V 0
    ASSERT_EQ(convert(s, in, path(q("v0.mp3"))).exitCode, 0);
    s.preset = 10; // -V 9
    ASSERT_EQ(convert(s, in, path(q("v9.mp3"))).exitCode, 0);
    EXPECT_TRUE(testsupport::readAll(path(q("v9.mp3"))).left(4096).contains("Xing"));
    // On the same input the highest quality, V 0, must give a larger file than V 9.
    EXPECT_GT(QFileInfo(path(q("v0.mp3"))).size(), QFileInfo(path(q("v9.mp3"))).size());

    s = defaultEncoderSettings();
    s.outputFormat = EncoderItems::OutputFormatWAV;
    s.audioSamplingText = q("22050");
    s.audioChannelsText = q("1 - Mono");
    ASSERT_EQ(convert(s, in, path(q("out.wav"))).exitCode, 0);
    // The three values come back as three lines, in the order asked.
    EXPECT_EQ(probe(path(q("out.wav")), "stream=codec_name,sample_rate,channels"), q("pcm_s16le\n22050\n1"));
}

TEST_F(FFmpegArgsRun, TimeRangeWithSplitSeek) {
    // 43 s: a start past 40 s takes the quick input seek and the exact 40 s after it.
    ASSERT_TRUE(makeTone(path(q("long.m4a")), 43.0, {q("-c:a"), q("aac"), q("-ar"), q("8000")}));
    EncoderSettings s = defaultEncoderSettings();
    // Start 41 s and end 42 s 500 ms give the 1.5 s checked below.
    s.timeStart = TimeSetting{true, 0, 0, 41, 0};
    s.timeEnd = TimeSetting{true, 0, 0, 42, 500};
    s.outputFormat = EncoderItems::OutputFormatWAV;
    ASSERT_EQ(convert(s, path(q("long.m4a")), path(q("cut.wav"))).exitCode, 0);
    EXPECT_NEAR(probe(path(q("cut.wav")), "format=duration").toDouble(), 1.5, 0.05);

    // With the end switched off, starting at 1 s of the 43 s tone leaves 42 s.
    s.timeStart = TimeSetting{true, 0, 0, 1, 0};
    s.timeEnd = TimeSetting{false, 0, 0, 0, 0};
    ASSERT_EQ(convert(s, path(q("long.m4a")), path(q("tail.wav"))).exitCode, 0);
    EXPECT_NEAR(probe(path(q("tail.wav")), "format=duration").toDouble(), 42.0, 0.05);
}

TEST_F(FFmpegArgsRun, ChosenTrackIsMapped) {
    // Two audio streams: mono first, stereo second. WAV with Auto channels keeps the chosen one's layout.
    ASSERT_TRUE(makeTone(path(q("mono.m4a")), 0.5, {q("-c:a"), q("aac"), q("-ac"), q("1")}));
    ASSERT_TRUE(makeTone(path(q("stereo.m4a")), 0.5, {q("-c:a"), q("aac"), q("-ac"), q("2")}));
    // two.m4a gets the mono tone as its first audio stream and the stereo one as its second.
    ASSERT_EQ(runTool(q("ffmpeg"), {q("-v"), q("error"), q("-y"), q("-i"), path(q("mono.m4a")), q("-i"),
                                    path(q("stereo.m4a")), q("-map"), q("0:a"), q("-map"), q("1:a"), q("-c"),
                                    q("copy"), path(q("two.m4a"))})
                  .exitCode,
              0);
    VideoFileInfo info;
    info.numberOfAudioStreams = 2;
    info.audioStreams[0].streamIndex = 0;
    info.audioStreams[1].streamIndex = 1;
    EncoderSettings s = defaultEncoderSettings();
    s.outputFormat = EncoderItems::OutputFormatWAV;
    // The expected channel count equals the track number: track 1 maps the mono stream (1 channel)
    // and track 2 the stereo one (2 channels).
    for (int track : {1, 2}) {
        s.audioTrack = track;
        const QString out = path(QStringLiteral("track%1.wav").arg(track));
        ASSERT_EQ(convert(s, path(q("two.m4a")), out, info).exitCode, 0);
        EXPECT_EQ(probe(out, "stream=channels"), QString::number(track));
    }
}

TEST_F(FFmpegArgsRun, FFplayOpensTheExactFile) {
    // A leading dash, quotes and a dollar sign, all in one relative name.
    const QString name = q("-play \"me\" $x.m4a");
    ASSERT_TRUE(makeTone(path(name), 0.5, {q("-c:a"), q("aac")}));
    EncodingParams ep;
    ep.inputFile = name;
    EncoderSettings s = defaultEncoderSettings();
    // Ending at 200 ms keeps playback short.
    s.timeEnd = TimeSetting{true, 0, 0, 0, 200};
    getEncodingParams(ep, s, VideoFileInfo{}, m_app);
    ASSERT_FALSE(ep.ffplay.isEmpty());
    // No window or sound device here: play to the end without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(q("SDL_AUDIODRIVER"), q("dummy"));
    env.insert(q("SDL_VIDEODRIVER"), q("dummy"));
    const ChildRun r =
        runIn(ep.ffplay, ep.ffplayArgs + QStringList{q("-autoexit"), q("-nodisp")}, m_dir.path(), env);
    EXPECT_EQ(r.exitCode, 0);
    // FFplay echoes the input name it was given. The expected text shows the relative name passed
    // behind "./", which keeps the leading dash from reading as an option.
    EXPECT_TRUE(r.output.contains(q("from './") + name + q("'"))) << r.output.toStdString();
}

} // namespace
