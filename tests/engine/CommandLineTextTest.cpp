// The command-line window's text: the placeholders, the quoting, and that a shell reads it back as the
// very argument list the conversion runs.
#include "engine/CommandLineText.h"
#include "config/AppParams.h"
#include "engine/EncodingParams.h"
#include "engine/FFmpegArgs.h"
#include "probe/VideoFileInfo.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8 so the non-ASCII file names below arrive intact.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// The words a POSIX shell makes of `text`.
QStringList shellWords(const QString &text) {
    // The shell runs printf with the text appended, printing each word it made followed by a NUL;
    // splitting on NUL recovers the words, and the empty piece after the last NUL is dropped.
    const testsupport::ToolResult r =
        testsupport::runTool(q("/bin/sh"), {q("-c"), q("printf '%s\\0' ") + text});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    QStringList words = QString::fromUtf8(r.output).split(QChar(0));
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

class CommandLineTextTest : public ::testing::Test {
protected:
    void SetUp() override { initAppParams(m_app, m_dir.filePath(q("app"))); }
    QTemporaryDir m_dir;
    AppParams m_app;
};

TEST_F(CommandLineTextTest, PlaceholdersWithoutASelectedFile) {
    AppParams a = m_app;
    a.ffmpeg = m_dir.filePath(q("ffmpeg"));
    ASSERT_TRUE(testsupport::writeAll(a.ffmpeg, "#!/bin/sh\n"));
    // Made executable by its owner; the assert below requires getFFmpegExe to return a path for
    // it, and the expected text opens with that path in double quotes.
    QFile::setPermissions(a.ffmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString ffmpeg = getFFmpegExe(a);
    ASSERT_FALSE(ffmpeg.isEmpty());

    // Auto bitrate of an unknown file falls back to 128 kbit/s; WAV has no bitrate at all.
    EncoderSettings wav = defaultEncoderSettings();
    wav.outputFormat = EncoderItems::OutputFormatWAV;
    struct Case {
        const char *name;
        EncoderSettings settings;
        const char *tail;
    };
    const Case cases[] = {
        {"mp3", defaultEncoderSettings(),
         " -y -i \"<input_file>\" -vn -sn -c:a libmp3lame -b:a 128k -ac 2 \"<output_file.mp3>\""},
        {"wav", wav, " -y -i \"<input_file>\" -vn -sn \"<output_file.wav>\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With no selected file the input and output show as placeholders, and the output
        // placeholder takes the format's extension.
        EXPECT_EQ(commandLineWindowText(c.settings, VideoFileInfo(), a, QString()),
                  QLatin1Char('"') + ffmpeg + QLatin1Char('"') + q(c.tail));
    }
}

TEST_F(CommandLineTextTest, QuotesOnlyWhatTheShellWouldChange) {
    struct Case {
        const char *arg;
        const char *shown;
    };
    // Words like -b:a and 128k stay bare, a path or an empty argument is double-quoted, and text
    // with $, a double quote or a backquote goes in single quotes, each inner ' written as '\''.
    const Case cases[] = {
        {"-b:a", "-b:a"},
        {"128k", "128k"},
        {"/a/b.m4a", "\"/a/b.m4a\""},
        {"/a/my song.m4a", "\"/a/my song.m4a\""},
        {"/a/it's.m4a", "\"/a/it's.m4a\""},
        {"/a/$HOME.m4a", "'/a/$HOME.m4a'"},
        {"/a/\"q\".m4a", "'/a/\"q\".m4a'"},
        {"/a/`ls`'x'.m4a", "'/a/`ls`'\\''x'\\''.m4a'"},
        {"", "\"\""},
        {"<output_file.mp3>", "\"<output_file.mp3>\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandLineText(q("ff"), {q(c.arg)}), q("\"ff\" ") + q(c.shown)) << c.arg;
}

TEST_F(CommandLineTextTest, AShellReadsTheTextAsTheArgumentsThatRun) {
    const char *names[] = {
        "plain.m4a",         "a b  c.m4a",       "it's \"quoted\".m4a", "$(echo x) `id` $HOME.m4a",
        "-dash.m4a",         "back\\slash!.m4a", "ünïcödé 日本.m4a",    "tab\there.m4a",
        "<output_file>.m4a",
    };
    // The time range, volume and second audio track add arguments, so the list checked is longer
    // than defaults give; track 2 is the second stream, whose index 3 appears as 0:3.
    EncoderSettings s = defaultEncoderSettings();
    s.timeStart = {true, 0, 1, 30, 0};
    s.timeEnd = {true, 0, 2, 0, 0};
    s.audioVolume = 150;
    VideoFileInfo info;
    info.numberOfAudioStreams = 2;
    info.audioStreams[1].streamIndex = 3;
    info.audioStreams[1].bitrate = 96;
    s.audioTrack = 2;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QString input = m_dir.filePath(q(name));
        const QString text = commandLineWindowText(s, info, m_app, input);

        EncodingParams ep;
        ep.inputFile = input;
        ep.outputFile = q("/out/x.mp3");
        getEncodingParams(ep, s, info, m_app);
        QStringList expected = QStringList{ep.ffmpeg} + ep.onePassArgs;
        // The window shows the output placeholder where the real run has /out/x.mp3, so only that
        // last word differs.
        expected.last() = q("<output_file.mp3>");
        EXPECT_EQ(shellWords(text), expected) << text.toStdString();
        EXPECT_TRUE(ep.onePassArgs.contains(q("0:3")));
    }
}

TEST_F(CommandLineTextTest, InvalidSettingsShowTheErrorMark) {
    EncoderSettings s = defaultEncoderSettings();
    // A bitrate that is not a number makes the settings invalid; the text marks the spot with
    // ERROR, still ends with the output placeholder and leaves no run of blanks from a dropped
    // argument.
    s.audioBitrateText = q("fast");
    const QString text = commandLineWindowText(s, VideoFileInfo(), m_app, QString());
    EXPECT_TRUE(text.contains(q(" ERROR ")));
    EXPECT_TRUE(text.endsWith(q("\"<output_file.mp3>\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(q("   ")));
}

} // namespace
