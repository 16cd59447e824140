// The output check on what real FFmpeg writes: a start past the end gives headers only, a short
// tone gives audio, in both output formats.

#include "engine/OutputAudioCheck.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A start of 5 s lies past the end of the 1-s source, so ffmpeg writes headers with no audio.
// holdsOnlyHeaders must report true for those files and false for the full tone and a 0.03-s clip,
// in both MP3 and WAV.
TEST(OutputAudioCheckIntegration, RealFFmpegOutputs) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.m4a"));
    ASSERT_TRUE(testsupport::makeTone(src, 1.0, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    struct Case {
        const char *name;
        QStringList seek;
        const char *codec;
        bool onlyHeaders;
    };
    const Case cases[] = {
        {"empty.mp3", {QStringLiteral("-ss"), QStringLiteral("5")}, "libmp3lame", true},
        {"empty.wav", {QStringLiteral("-ss"), QStringLiteral("5")}, "pcm_s16le", true},
        {"tone.mp3", {}, "libmp3lame", false},
        {"tone.wav", {}, "pcm_s16le", false},
        {"short.mp3", {QStringLiteral("-t"), QStringLiteral("0.03")}, "libmp3lame", false},
    };
    // The seek or length options come before -i, so -ss and -t apply to the input. A nonzero
    // ffmpeg exit aborts the test, naming the case and showing ffmpeg's errors.
    for (const Case &c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        const auto r = testsupport::runTool(
            QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + c.seek +
                QStringList{QStringLiteral("-i"), src, QStringLiteral("-c:a"), QString::fromLatin1(c.codec),
                            out});
        ASSERT_EQ(r.exitCode, 0) << c.name << r.errors.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(holdsOnlyHeaders(file), c.onlyHeaders) << c.name;
    }
}
