// A job list run by GNU parallel writes what one unattended run of the same settings writes: the same
// audio (read back with ffprobe) and the same tags (read back with mutagen).

#include "HeadlessProgram.h"

#include "app/EncoderProfile.h"
#include "app/JobListExport.h"
#include "filelist/FileListModel.h"

#include <QStandardPaths>

namespace {

// Codec, channels, rate, duration and bitrate as ffprobe reports them.
QString audioOf(const QString &path) {
    const auto r = testsupport::runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_name,channels,sample_rate,bit_rate:format=duration,bit_rate"),
         QStringLiteral("-of"), QStringLiteral("default=nw=1"), path});
    EXPECT_EQ(r.exitCode, 0) << path.toStdString();
    return QString::fromUtf8(r.output);
}

// Every ID3 frame with its text, as mutagen reads it.
QString tagsOf(const QString &path) {
    const auto r =
        testsupport::runPython(QStringLiteral("import sys\n"
                                              "from mutagen.id3 import ID3\n"
                                              "t = ID3(sys.argv[1], translate=False)\n"
                                              "for f in t.values():\n"
                                              "    print(f.FrameID, getattr(f, 'text', [''])[0])\n"),
                               {path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    return QString::fromUtf8(r.output);
}

class JobListParallelTest : public headless::HeadlessProgramTest {};

} // namespace

TEST_F(JobListParallelTest, ParallelRunMatchesOneUnattendedRun) {
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup-deps installs the Debian package)";

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
    const QStringList names{QStringLiteral("plain.m4a"), QStringLiteral("it's a \"tone\".m4a"),
                            QStringLiteral("-dash $HOME `x` ü.m4a")};
    QStringList inputs;
    for (int i = 0; i < names.size(); ++i) {
        const QString input = path(QStringLiteral("in/") + names[i]);
        ASSERT_TRUE(
            testsupport::makeTone(input, 1.5,
                                  {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-metadata"),
                                   QStringLiteral("title=Title %1 ü").arg(i), QStringLiteral("-metadata"),
                                   QStringLiteral("artist=Artist 'A' $B")}));
        inputs << input;
    }

    // Settings unlike the defaults, so a line that lost its profile would show.
    EncoderSettings settings = defaultEncoderSettings();
    settings.audioBitrateIndex = int(EncoderItems::cbAudioBitrate().indexOf(QStringLiteral("96")));
    settings.audioBitrateText = QStringLiteral("96");
    settings.audioChannelsIndex = 1;
    settings.audioChannelsText = EncoderItems::cbAudioChannels().at(1);
    settings.timeEnd = {true, 0, 0, 0, 800};

    // The reference: one unattended run of the same settings.
    const QString reference = path(QStringLiteral("reference.ini"));
    ASSERT_TRUE(saveProfile(reference, settings));
    const headless::RunResult normal =
        run(headless::unattended() +
            QStringList{QStringLiteral("-profile=") + reference,
                        QStringLiteral("-outdir=") + path(QStringLiteral("out normal"))} +
            inputs);
    ASSERT_EQ(normal.exitCode, 0) << normal.errors.toStdString();

    FileListModel list;
    ASSERT_EQ(list.addFiles(inputs), 3);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("lists 'x'"))));
    const QString listFile = path(QStringLiteral("lists 'x'/jobs.txt"));
    BatchOutputOptions options;
    options.outDirIsInDir = false;
    options.outDir = path(QStringLiteral("out $parallel"));
    const JobListResult exported = saveJobList({listFile, program(), settings, options, {}}, list);
    ASSERT_TRUE(exported.written) << exported.error.toStdString();
    ASSERT_EQ(exported.lines, 3);

    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home"))); // parallel keeps notes there
    env.insert(QStringLiteral("PARALLEL_SHELL"), QStringLiteral("/bin/sh"));
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(QStringLiteral("/")); // every path in the list is absolute
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("parallel -j 2 < \"$1\""),
                                         QStringLiteral("sh"), listFile});
    ASSERT_TRUE(sh.waitForFinished(300000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString mp3 = replaceExtension(name, QStringLiteral(".mp3"));
        const QString expected = path(QStringLiteral("out normal/") + mp3);
        const QString got = path(QStringLiteral("out $parallel/") + mp3);
        ASSERT_TRUE(QFile::exists(got));
        const QString audio = audioOf(got);
        EXPECT_TRUE(audio.contains(QStringLiteral("codec_name=mp3\n"))) << audio.toStdString();
        EXPECT_TRUE(audio.contains(QStringLiteral("channels=1\n"))) << audio.toStdString();
        EXPECT_EQ(audio, audioOf(expected));
        const QString tags = tagsOf(got);
        EXPECT_TRUE(tags.contains(QStringLiteral("TPE1 Artist 'A' $B\n"))) << tags.toStdString();
        EXPECT_TRUE(tags.contains(QStringLiteral("TSSE "))) << tags.toStdString();
        EXPECT_EQ(tags, tagsOf(expected));
    }
    // Nothing else: one output per line, no leftovers of claims or temporary files.
    EXPECT_EQ(QDir(path(QStringLiteral("out $parallel"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(exported.leftOut.isEmpty());
}
