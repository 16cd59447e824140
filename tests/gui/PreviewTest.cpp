// Preview with the real ffplay (SDL's dummy video and audio drivers): it plays until stopped, a new
// preview stops the running one, another child does not hide it, and the player gets the range
// computed for the probed file.
#include "gui/desktop/Preview.h"
#include "config/AppParams.h"
#include "engine/EncodingParams.h"
#include "engine/PreviewPlayer.h"
#include "probe/VideoFileInfo.h"
#include "process/TerminateApp.h"
#include "support/ConsoleRun.h"
#include "support/TestSupport.h"
#include "util/SystemServices.h"

#include "GuiTestSupport.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

using testsupport::ScopedEnv;

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class PreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        // Long enough that it is still playing whenever a test stops it.
        s_tone = s_dir->filePath(q("tone 'x' & y.m4a"));
        s_made = testsupport::makeTone(s_tone, 60.0, {q("-c:a"), q("aac"), q("-b:a"), q("32k")});
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_made);
        ASSERT_TRUE(m_dir.isValid());
        initAppParams(m_app, m_dir.filePath(q("app"))); // no tools copy: the system's programs
        m_ffplay = QFileInfo(QStandardPaths::findExecutable(q("ffplay"))).canonicalFilePath();
        ASSERT_FALSE(m_ffplay.isEmpty());
    }

    void TearDown() override {
        // Never leave a player behind, whatever failed.
        if (!m_ffplay.isEmpty())
            terminateApp(m_ffplay);
        EXPECT_FALSE(m_player.isPlaying());
    }

    // Our ffplay children that are alive (an ended, unreaped one has no executable any more).
    int players() const {
        int n = 0;
        for (const qint64 pid : childProcessIds(::getpid()))
            n += getProcessExePath(pid) == m_ffplay;
        return n;
    }

    // A stand-in probe, answering on the spot: what the real probe would learn about the tone.
    PreviewProbe probe(int seconds = 60) {
        return [this, seconds](const QString &file, const QString &ffmpegExe, VideoFileInfo &info) {
            m_probed << file;
            m_probedWith = ffmpegExe;
            info.fileName = file;
            info.seconds = uint32_t(seconds);
        };
    }

    // Starts the tone and waits until the player has opened the file.
    bool playTone() {
        EXPECT_TRUE(m_player.play(s_tone, defaultEncoderSettings(), m_app, probe()))
            << m_player.errorText().toStdString();
        EXPECT_TRUE(waitUntil([&] {
            return m_player.lines().join(QLatin1Char('\n')).contains(q("Duration:"));
        })) << m_player.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m_player.isPlaying());
        return waitUntil([&] { return players() == 1; });
    }

    // Runs events until the player has ended (the scripted stand-in ends by itself).
    bool waitForEnd() {
        return waitUntil([&] { return !m_player.isPlaying(); }, 60000);
    }

    ScopedEnv m_video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv m_audio{"SDL_AUDIODRIVER", "dummy"};
    QTemporaryDir m_dir;
    AppParams m_app;
    PreviewPlayer m_player;
    QString m_ffplay;
    QStringList m_probed;
    QString m_probedWith;
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_tone;
    static inline bool s_made = false;
};

TEST_F(PreviewTest, PlaysUntilStopEndsIt) {
    QStringList ends;
    QObject::connect(&m_player, &PreviewPlayer::ended, [&ends](const QString &failure) { ends << failure; });
    m_player.stop(); // nothing running: nothing happens
    EXPECT_TRUE(ends.isEmpty());
    ASSERT_TRUE(playTone());
    m_player.stop();
    EXPECT_EQ(m_probed, QStringList{s_tone});
    EXPECT_EQ(m_probedWith, getFFmpegExe(m_app));
    EXPECT_FALSE(m_probedWith.isEmpty());
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(ends, QStringList{QString()}); // stopped: nothing to report
    EXPECT_TRUE(waitUntil([&] { return players() == 0; }));
    // It played the very file, name with quotes and blanks included.
    EXPECT_TRUE(m_player.lines().join(QLatin1Char('\n')).contains(q("from '") + s_tone + q("'")));
}

TEST_F(PreviewTest, PlayWhilePlayingStopsTheRunningPlayerFirst) {
    ASSERT_TRUE(playTone());
    ASSERT_TRUE(playTone());
    const int playersDuringSecond = players();
    m_player.stop();
    EXPECT_EQ(playersDuringSecond, 1);
    EXPECT_EQ(m_probed.size(), 2);
    EXPECT_TRUE(waitUntil([&] { return players() == 0; }));
}

TEST_F(PreviewTest, ProbeWhilePlayingLeavesThePlayerInReach) {
    ASSERT_TRUE(playTone());
    // Another child of the program runs and ends meanwhile.
    EXPECT_TRUE(testsupport::runToEnd(q("/bin/true"), {}).started);
    EXPECT_TRUE(m_player.isPlaying());
    m_player.stop();
    EXPECT_TRUE(waitUntil([&] { return players() == 0; }));
}

TEST_F(PreviewTest, EmptyInputOnlyStopsThePlayer) {
    ASSERT_TRUE(playTone());
    EXPECT_TRUE(m_player.play(QString(), defaultEncoderSettings(), m_app, probe()));
    EXPECT_TRUE(waitUntil([&] { return players() == 0; }));
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(m_probed.size(), 1);
}

TEST_F(PreviewTest, PlayerGetsTheRangeOfTheProbedFile) {
    // The scripted stand-in records its arguments instead of playing.
    m_app.ffplay = testsupport::fakeFFmpeg();
    const QString argsFile = m_dir.filePath(q("args.txt"));
    ScopedEnv record("FAKE_FFMPEG_ARGS_FILE", argsFile.toUtf8());

    struct Case {
        const char *name;
        TimeSetting start;
        TimeSetting end;
        QStringList expected; // after "-i" and the file
    };
    const QStringList tail{q("-sn"), q("-window_title"), q("Sondrik - tone 'x' & y.m4a - Press Q to exit!")};
    const Case cases[] = {
        {"whole file", {}, {}, QStringList{q("-t"), q("0125.000")} + tail},
        {"1:30 to 2:00",
         {true, 0, 1, 30, 0},
         {true, 0, 2, 0, 0},
         QStringList{q("-ss"), q("0090.000"), q("-t"), q("0030.000")} + tail},
        {"from 0:10 on", {true, 0, 0, 10, 0}, {}, QStringList{q("-ss"), q("0010.000")} + tail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EncoderSettings s = defaultEncoderSettings();
        s.timeStart = c.start;
        s.timeEnd = c.end;
        ASSERT_TRUE(m_player.play(s_tone, s, m_app, probe(125)));
        ASSERT_TRUE(waitForEnd());
        QStringList args = QString::fromUtf8(testsupport::readAll(argsFile)).split(QLatin1Char('\n'));
        ASSERT_GE(args.size(), 3);
        args.removeFirst(); // working directory
        if (args.last().isEmpty())
            args.removeLast();
        EXPECT_EQ(args.mid(0, 2), (QStringList{q("-i"), s_tone}));
        EXPECT_EQ(args.mid(2), c.expected);
        QFile::remove(argsFile);
    }

    // The real probe: the whole of the 60-second tone.
    ASSERT_TRUE(m_player.play(s_tone, defaultEncoderSettings(), m_app));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(QString::fromUtf8(testsupport::readAll(argsFile)).contains(q("\n-t\n0060.000\n")));
}

TEST_F(PreviewTest, MissingPlayerIsReportedInAMessageBox) {
    QWidget owner;
    m_app.ffplay = m_dir.filePath(q("nowhere/ffplay"));
    ScopedEnv path("PATH", m_dir.path().toUtf8()); // nothing on PATH either
    Preview preview(&owner, &m_app, probe());
    ModalAnswer answer;
    EXPECT_FALSE(preview.play(s_tone, defaultEncoderSettings()));
    EXPECT_TRUE(answer.seen().shown);
    EXPECT_EQ(answer.seen().title, q("Sondrik"));
    EXPECT_EQ(answer.seen().parent, &owner);
    EXPECT_TRUE(answer.seen().text.startsWith(q("ffplay"))) << answer.seen().text.toStdString();
    EXPECT_FALSE(preview.isPlaying());
}

TEST_F(PreviewTest, PlayerWithoutAnAudioDeviceSaysWhy) {
    // SDL offers no such audio target: ffplay gives up before playing.
    ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-device");
    QWidget owner;
    Preview preview(&owner, &m_app, probe());
    ModalAnswer answer;
    // It starts; the player gives up on its own, and then says why.
    EXPECT_TRUE(preview.play(s_tone, defaultEncoderSettings()));
    ASSERT_TRUE(waitUntil([&] { return answer.seen().shown; }));
    EXPECT_EQ(answer.seen().parent, &owner);
    const QString text = answer.seen().text;
    // ffplay's own words, and which file it was.
    EXPECT_TRUE(text.contains(q("Audio target 'no-such-device' not available"))) << text.toStdString();
    EXPECT_TRUE(text.contains(q("tone 'x' & y.m4a"))) << text.toStdString();
    EXPECT_FALSE(text.contains(q("ffplay version"))) << text.toStdString();
    EXPECT_FALSE(preview.isPlaying());
}

TEST_F(PreviewTest, PlayerStoppedByUsOrByTheUserReportsNothing) {
    QWidget owner;
    Preview preview(&owner, &m_app, probe());
    ModalAnswer answer;
    EXPECT_TRUE(preview.play(s_tone, defaultEncoderSettings()));
    EXPECT_TRUE(waitUntil([&] { return players() == 1; }));
    preview.close();
    EXPECT_FALSE(preview.isPlaying());
    EXPECT_TRUE(waitUntil([&] { return players() == 0; }));
    EXPECT_FALSE(answer.seen().shown) << answer.seen().text.toStdString();
}

// What ffplay printed decides whether it played; canned outputs of the cases seen on this platform.
TEST(PreviewFailure, ReasonFromFFplayOutput) {
    struct Case {
        const char *name;
        QStringList lines;
        uint32_t exitCode;
        const char *reason; // empty: it played
    };
    const QString banner = q("ffplay version 5.1 Copyright (c) 2003-2022 the FFmpeg developers");
    const Case cases[] = {
        {"played, then the user quit",
         {banner, q("  libavutil      57. 28.100"), q("Input #0, mov,mp4,m4a, from 'a.m4a':"),
          q("  Duration: 00:00:03.00"),
          q("   0.90 M-A:  0.000 fd=   0 aq=    0KB vq=    0KB sq=    0B f=0/0   ")},
         0,
         ""},
        {"no audio device",
         {banner, q("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default"),
          q("SDL_OpenAudio (1 channels, 44100 Hz): ALSA: Couldn't open audio device: No such file or "
            "directory"),
          q("No more combinations to try, audio open failed"),
          q("Failed to open file 'a.m4a' or configure filtergraph")},
         0,
         "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"
         "SDL_OpenAudio (1 channels, 44100 Hz): ALSA: Couldn't open audio device: No such file or directory\n"
         "No more combinations to try, audio open failed\n"
         "Failed to open file 'a.m4a' or configure filtergraph"},
        {"missing input, clock never started",
         {banner, q("/x/a.m4a: No such file or directory"),
          q("    nan    :  0.000 fd=   0 aq=    0KB vq=    0KB sq=    0B f=0/0   ")},
         0,
         "/x/a.m4a: No such file or directory"},
        {"no lines, an error code", {}, 1, "ffplay ended with exit code 1."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(previewFailureReason(c.lines, c.exitCode), q(c.reason)) << c.name;
        // Only a missing sound device is named before ffplay's own lines.
        const QString message = previewFailureMessage(q("a.m4a"), q(c.reason));
        const bool noDevice = QByteArray(c.name) == "no audio device";
        EXPECT_EQ(message.startsWith(q("No audio output device found\n\nThe preview of \"a.m4a\"")), noDevice)
            << c.name;
        EXPECT_TRUE(message.endsWith(q(c.reason))) << c.name;
    }
}

} // namespace
