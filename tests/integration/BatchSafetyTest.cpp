// Hostile set-ups around the unattended run, one table per kind of fault: outputs that would land on
// sources, failed conversions next to existing files, special files, runs that produce nothing,
// aborts, links at the output path, two runs into one folder, lists of missing files. Every case
// checks that the sources are unchanged, the exit status, and that the message names the file.

#include "BatchTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace headless;
using namespace batchtable;

namespace {

// An empty subclass gives these tests their own suite name while they use BatchTableTest's
// helpers: runTable, sourceTone, start, finish and installTool.
class BatchSafetyTest : public BatchTableTest {};

} // namespace

TEST_F(BatchSafetyTest, NoOutputLandsOnAnotherSource) {
    // Even under the overwrite policy no source may be replaced, which is what most rows below
    // depend on.
    const QString overwrite = QStringLiteral("-overwrite=overwrite");
    runTable({
        {"-outfile names another source of the batch",
         [&](const QString &f, Untouched &s) {
             // Both inputs are aimed at in/b.mp3, which is itself a source. Neither may land
             // there, so the row expects b_001.mp3 and b_002.mp3 beside it.
             return QStringList{overwrite, opt("-outfile=", f + QStringLiteral("/in/b.mp3")),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s),
                                sourceTone(f + QStringLiteral("/in/b.mp3"), s)};
         },
         0,
         {QStringLiteral("in/b_001.mp3")},
         {QStringLiteral("in/b_001.mp3"), QStringLiteral("in/b_002.mp3")},
         {}},
        {"x.m4a and x.mp3 both converted into the source folder",
         [&](const QString &f, Untouched &s) {
             // x.m4a would convert to x.mp3, which is the other source, so both outputs get
             // numbered names in the working folder instead.
             return QStringList{overwrite, sourceTone(f + QStringLiteral("/in/x.m4a"), s),
                                sourceTone(f + QStringLiteral("/in/x.mp3"), s)};
         },
         0,
         {QStringLiteral("x_001.mp3"), QStringLiteral("x_002.mp3")},
         {QStringLiteral("in/x_001.mp3")},
         {}},
        {"the existing output is a hard link to another source",
         [&](const QString &f, Untouched &s) {
             // The hard link makes out/a.mp3 the very file of source b under another name, so
             // comparing paths alone would not catch it. The row expects a_001.mp3 in its place,
             // while b still converts to out/b.mp3.
             const QString b = sourceTone(f + QStringLiteral("/in/b.m4a"), s);
             QDir().mkpath(f + QStringLiteral("/out"));
             EXPECT_EQ(::link(QFile::encodeName(b).constData(),
                              QFile::encodeName(f + QStringLiteral("/out/a.mp3")).constData()),
                       0);
             return QStringList{overwrite, opt("-outdir=", f + QStringLiteral("/out")),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s), b};
         },
         0,
         {QStringLiteral("out/a_001.mp3")},
         {QStringLiteral("out/b.mp3")},
         {}},
        {"the existing output is a symbolic link to another source",
         [&](const QString &f, Untouched &s) {
             // The same case with a symbolic link; the link must be resolved before it can be told
             // apart from an ordinary old output.
             const QString b = sourceTone(f + QStringLiteral("/in/b.m4a"), s);
             QDir().mkpath(f + QStringLiteral("/out"));
             QFile::link(b, f + QStringLiteral("/out/a.mp3"));
             return QStringList{overwrite, opt("-outdir=", f + QStringLiteral("/out")),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s), b};
         },
         0,
         {QStringLiteral("out/a_001.mp3")},
         {},
         {}},
        {"-outfile reaches another source through a linked folder",
         [&](const QString &f, Untouched &s) {
             // alias is a link to the in folder, so alias/b.mp3 turns out to be the source
             // in/b.mp3 only once the folder link is resolved.
             QFile::link(f + QStringLiteral("/in"), f + QStringLiteral("/alias"));
             return QStringList{overwrite, opt("-outfile=", f + QStringLiteral("/alias/b.mp3")),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s),
                                sourceTone(f + QStringLiteral("/in/b.mp3"), s)};
         },
         0,
         {QStringLiteral("alias/b_001.mp3")},
         {QStringLiteral("in/b_001.mp3")},
         {}},
        {"-outfile names the source itself",
         [&](const QString &f, Untouched &s) {
             // The output path is the input's own path; the row expects in/self_001.mp3 instead.
             return QStringList{overwrite, opt("-outfile=", f + QStringLiteral("/in/self.mp3")),
                                sourceTone(f + QStringLiteral("/in/self.mp3"), s)};
         },
         0,
         {QStringLiteral("in/self_001.mp3")},
         {QStringLiteral("in/self_001.mp3")},
         {}},
        {"skip: an output that is another source is skipped",
         [&](const QString &f, Untouched &s) {
             // Under skip, the output that would hit a source is passed over with a "Skipped: "
             // report, and no numbered file is made.
             return QStringList{QStringLiteral("-overwrite=skip"),
                                opt("-outfile=", f + QStringLiteral("/in/b.mp3")),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s),
                                sourceTone(f + QStringLiteral("/in/b.mp3"), s)};
         },
         0,
         {QStringLiteral("Skipped: ")},
         {},
         {QStringLiteral("in/b_001.mp3")}},
    });
}

TEST_F(BatchSafetyTest, FailedConversionLeavesExistingOutputsAlone) {
    const QString overwrite = QStringLiteral("-overwrite=overwrite");
    runTable({
        {"undecodable input, -outfile names an unrelated text file",
         [&](const QString &f, Untouched &s) {
             // notes.txt is no source of the batch, but registering it with s makes the final
             // check confirm the failed run left it as it was.
             testsupport::writeAll(f + QStringLiteral("/notes.txt"), "my notes\n");
             s.add(f + QStringLiteral("/notes.txt"));
             // noise() produces an input that cannot be decoded, so the run must end with status 1
             // and name bad.m4a.
             return QStringList{overwrite, opt("-outfile=", f + QStringLiteral("/notes.txt")),
                                noise(f + QStringLiteral("/in/bad.m4a"), s)};
         },
         1,
         {QStringLiteral("in/bad.m4a")},
         {},
         {}},
        {"undecodable input beside an existing output of its name",
         [&](const QString &f, Untouched &s) {
             sourceTone(f + QStringLiteral("/in/bad.mp3"), s); // not in the batch, must stay as it is
             return QStringList{overwrite, noise(f + QStringLiteral("/in/bad.m4a"), s)};
         },
         1,
         {QStringLiteral("in/bad.m4a")},
         {},
         {QStringLiteral("in/bad_001.mp3")}},
        {"good input, overwrite onto a file whose format cannot hold MP3: the file keeps its content",
         [&](const QString &f, Untouched &s) {
             sourceTone(f + QStringLiteral("/other.m4a"), s); // not in the batch, named as the output
             return QStringList{overwrite, opt("-outfile=", f + QStringLiteral("/other.m4a")),
                                sourceTone(f + QStringLiteral("/in/good.m4a"), s)};
         },
         1,
         {QStringLiteral("in/good.m4a")},
         {QStringLiteral("other.m4a")},
         {}},
        {"empty input, rename policy: no numbered leftover",
         [&](const QString &f, Untouched &s) {
             // The input has zero bytes and no -overwrite option is given. Besides the existing
             // empty.mp3, the failed run must leave no empty_001.mp3.
             testsupport::writeAll(f + QStringLiteral("/in/empty.m4a"), QByteArray());
             s.add(f + QStringLiteral("/in/empty.m4a"));
             sourceTone(f + QStringLiteral("/in/empty.mp3"), s);
             return QStringList{f + QStringLiteral("/in/empty.m4a")};
         },
         1,
         {QStringLiteral("in/empty.m4a")},
         {},
         {QStringLiteral("in/empty_001.mp3")}},
    });
}

TEST_F(BatchSafetyTest, SpecialFilesAreRefusedUpFront) {
    const QString overwrite = QStringLiteral("-overwrite=overwrite");
    runTable({
        {"a FIFO as input",
         [&](const QString &f, Untouched &s) {
             // The FIFO is refused by name before anything runs, while ok.m4a still converts; one
             // failed file makes the exit status 1.
             EXPECT_TRUE(makeFifo(f + QStringLiteral("/in/pipe.m4a")));
             return QStringList{f + QStringLiteral("/in/pipe.m4a"),
                                sourceTone(f + QStringLiteral("/in/ok.m4a"), s)};
         },
         1,
         {QStringLiteral("in/pipe.m4a is a FIFO")},
         {QStringLiteral("in/ok.mp3")},
         {QStringLiteral("in/pipe.mp3")}},
        {"a link to a device as input",
         [&](const QString &f, Untouched &) {
             // A link to /dev/zero is reported as a device, so the check looks at what the link
             // leads to.
             QFile::link(QStringLiteral("/dev/zero"), f + QStringLiteral("/in/zero.m4a"));
             return QStringList{f + QStringLiteral("/in/zero.m4a")};
         },
         1,
         {QStringLiteral("in/zero.m4a is a device")},
         {},
         {QStringLiteral("in/zero.mp3")}},
        {"a directory named in a list file",
         [&](const QString &f, Untouched &s) {
             QDir().mkpath(f + QStringLiteral("/in/folder.m4a"));
             testsupport::writeAll(f + QStringLiteral("/files.lst"),
                                   (f + QStringLiteral("/in/folder.m4a\n")).toUtf8());
             // files.lst is passed like an input, and its lines are read as paths, so the
             // directory in it must be refused the same way.
             return QStringList{f + QStringLiteral("/files.lst"),
                                sourceTone(f + QStringLiteral("/in/ok.m4a"), s)};
         },
         1,
         {QStringLiteral("in/folder.m4a is a directory")},
         {QStringLiteral("in/ok.mp3")},
         {}},
        {"a FIFO at the output path under overwrite",
         [&](const QString &f, Untouched &s) {
             EXPECT_TRUE(makeFifo(f + QStringLiteral("/in/a.mp3")));
             return QStringList{overwrite, sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("in/a_001.mp3")},
         {QStringLiteral("in/a_001.mp3")},
         {}},
        {"a directory at the output path under overwrite",
         [&](const QString &f, Untouched &s) {
             QDir().mkpath(f + QStringLiteral("/in/a.mp3"));
             return QStringList{overwrite, sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("in/a_001.mp3")},
         {QStringLiteral("in/a_001.mp3")},
         {}},
    });
    // runTable gives the k-th row the folder "case<k>" under path(), so case4 is the
    // FIFO-at-the-output row: the FIFO is still a FIFO, and the numbered file holds MP3.
    EXPECT_TRUE(isFifo(path(QStringLiteral("case4/in/a.mp3"))));
    EXPECT_EQ(codecOf(path(QStringLiteral("case4/in/a_001.mp3"))), QStringLiteral("mp3"));
}

// A stopped run (Ctrl+C, SIGTERM) ends even a child that never prints a word, and a killed run takes
// its child with it: nothing of the run is left behind.
TEST_F(BatchSafetyTest, StopsEndEvenASilentChild) {
    struct StopCase {
        const char *name;
        int signal;
        int exitCode;
    };
    // Every signal the program can catch must end with status 1 and a report naming the source.
    // SIGKILL expects -1 and, below, no report and no check on the output file.
    const StopCase cases[] = {
        {"SIGTERM", SIGTERM, 1},
        {"SIGINT (Ctrl+C)", SIGINT, 1},
        {"SIGHUP (terminal closed)", SIGHUP, 1},
        {"SIGKILL", SIGKILL, -1},
    };
    int n = 0;
    for (const StopCase &c : cases) {
        // Each case gets its own folder (stop1 to stop4), so leftovers from one case cannot
        // satisfy or spoil another.
        const QString folder = path(QStringLiteral("stop%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/in")));
        Untouched sources;
        const QString src = sourceTone(folder + QStringLiteral("/in/quiet.m4a"), sources);
        // The fake tool writes its process id into this file, and the test waits for it so the
        // signal arrives while the child is running.
        const QString started = folder + QStringLiteral("/started");
        // The probe answers; the conversion never says anything and never ends by itself.
        installTool(QStringLiteral("#!/bin/sh\n"
                                   "if [ $# -eq 2 ] && [ \"$1\" = -i ]; then exec '%1' \"$@\"; fi\n"
                                   "echo $$ > '%2'\n"
                                   "exec sleep 600\n")
                        .arg(testsupport::fakeFFmpeg(), started)
                        .toUtf8());
        // start() returns at once, and the program is signalled while its child sleeps.
        auto p = start(unattended() + QStringList{src});
        // The test polls for up to 600 × 50 ms = 30 s for the started file to get content.
        for (int i = 0; i < 600 && testsupport::readAll(started).isEmpty(); ++i)
            QThread::msleep(50);
        // $$ is the shell's own id, and exec keeps that id for sleep, so this is the sleeping
        // child itself.
        const qint64 child = testsupport::readAll(started).trimmed().toLongLong();
        ASSERT_GT(child, 0) << c.name;
        ::kill(pid_t(p->processId()), c.signal);
        // finish() waits up to 60000 ms; a child still alive would show up as a hang here, or in
        // the loop below.
        const RunResult r = finish(*p, 60000);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.errors.toStdString();
        if (c.signal != SIGKILL) {
            EXPECT_TRUE(r.errors.contains(src)) << c.name << ": " << r.errors.toStdString();
        }
        // The child is gone (the kernel may take a moment to deliver the parent's death).
        bool gone = false;
        // kill() with signal 0 sends nothing and only tests whether the id still exists. The test
        // waits up to 100 × 50 ms = 5 s for it to go.
        for (int i = 0; i < 100 && !gone; ++i) {
            gone = ::kill(pid_t(child), 0) != 0;
            if (!gone)
                QThread::msleep(50);
        }
        EXPECT_TRUE(gone) << c.name << ": child " << child << " still runs";
        // check() returning an empty string is the pass condition: every registered source is
        // unchanged.
        EXPECT_EQ(sources.check(), QString()) << c.name;
        if (c.signal != SIGKILL) {
            // A handled stop must leave no partial quiet.mp3 behind.
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/in/quiet.mp3"))) << c.name;
        }
        // The fake tool is removed after each case, so the next iteration installs its own script
        // from scratch.
        removeTool();
    }
}

namespace {

// A small tmpfs for a real full disk; only where this test may mount one (root, mounts allowed).
using testsupport::SmallDisk;

} // namespace

TEST_F(BatchSafetyTest, RunsThatProduceNothingUsableFail) {
    // Start and end times come from a profile.
    writeProfile(QStringLiteral("PastTheEnd"), "[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartS=30\r\n");
    writeProfile(QStringLiteral("EndBeforeStart"),
                 "[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartS=2\r\nTimeEnd=1\r\nTimeEndS=1\r\n");
    writeProfile(QStringLiteral("FromThree"), "[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartS=3\r\n");
    writeProfile(QStringLiteral("Fixed128"), "[AUDIO]\r\nAudioBitrate=128\r\n");
    runTable({
        {"a start time past the end of the file",
         [&](const QString &f, Untouched &s) {
             return QStringList{QStringLiteral("-profile=PastTheEnd"),
                                sourceTone(f + QStringLiteral("/in/short.m4a"), s, 1.0)};
         },
         1,
         {QStringLiteral("Nothing to convert in"), QStringLiteral("in/short.m4a")},
         {},
         {QStringLiteral("in/short.mp3")}},
        {"an end time before the start time",
         [&](const QString &f, Untouched &s) {
             return QStringList{QStringLiteral("-profile=EndBeforeStart"),
                                sourceTone(f + QStringLiteral("/in/short.m4a"), s, 3.0)};
         },
         1,
         {QStringLiteral("Nothing to convert in"), QStringLiteral("in/short.m4a")},
         {},
         {QStringLiteral("in/short.mp3")}},
        {"the audio ends before the file does: FFmpeg encodes nothing",
         [&](const QString &f, Untouched &s) {
             // One second of sound in a five-second file (the picture track runs on).
             const QString src = f + QStringLiteral("/in/clip.mp4");
             // The file has 5 s of video but only 1 s of sine audio, so starting at 3 s
             // (FromThree) leaves no audio to encode, though the file itself is long enough.
             EXPECT_EQ(testsupport::runTool(
                           QStringLiteral("ffmpeg"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=size=32x32:rate=5:duration=5"), QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
                            QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                            QStringLiteral("aac"), src})
                           .exitCode,
                       0);
             // The file is registered after it is created, so the final check covers it like any
             // other source.
             s.add(src);
             return QStringList{QStringLiteral("-profile=FromThree"), src};
         },
         1,
         {QStringLiteral("in/clip.mp3"), QStringLiteral("in/clip.mp4")},
         {},
         {QStringLiteral("in/clip.mp3")}},
        {"FFmpeg exits 0 without writing the file",
         [&](const QString &f, Untouched &s) {
             // The wrapper hands everything to the fake tool, which, as the row says, exits 0
             // without writing; the run must still fail with "without writing".
             installTool(
                 QStringLiteral("#!/bin/sh\nexec '%1' \"$@\"\n").arg(testsupport::fakeFFmpeg()).toUtf8());
             return QStringList{sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         1,
         {QStringLiteral("without writing"), QStringLiteral("in/a.m4a")},
         {},
         {QStringLiteral("in/a.mp3")}},
    });
}

TEST_F(BatchSafetyTest, AFullDiskFailsTheFile) {
    writeProfile(QStringLiteral("Fixed128"), "[AUDIO]\r\nAudioBitrate=128\r\n");
    struct DiskCase {
        const char *name;
        const char *size;
        const char *message;
        bool audioKept;
    };
    const DiskCase cases[] = {
        // Ten seconds at 128 kb/s fit; the tag rewrite (with the cover) needs a second copy, which does not.
        {"the tag copy runs out of space", "256k", "could not be written", true},
        // FFmpeg itself runs out of space (and still exits with 0).
        {"the conversion runs out of space", "64k", "could not finish writing", false},
    };
    int n = 0;
    for (const DiskCase &c : cases) {
        const QString disk = path(QStringLiteral("disk%1").arg(++n));
        // The mount has the case's size; when it cannot be made, GTEST_SKIP ends the whole test,
        // later cases included.
        SmallDisk mount(disk, c.size);
        if (!mount.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        Untouched sources;
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
        // A cover the output's own tag lacks: the tag cannot be rewritten in place.
        const QString src = path(QStringLiteral("in/tagged%1.m4a").arg(n));
        // A 10 s tone with one PNG frame, taken from a red 320x240 picture, attached as its cover.
        ASSERT_TRUE(testsupport::makeTone(
            src, 10.0,
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=red:s=320x240:d=1"), QStringLiteral("-map"), QStringLiteral("0:a"),
             QStringLiteral("-map"), QStringLiteral("1:v"), QStringLiteral("-frames:v"), QStringLiteral("1"),
             QStringLiteral("-c:v"), QStringLiteral("png"), QStringLiteral("-disposition:v"),
             QStringLiteral("attached_pic"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
        sources.add(src);
        // The output folder is the small mount, so only the output competes for its space; the
        // source stays on the ordinary disk.
        const RunResult r =
            run(unattended() + QStringList{QStringLiteral("-profile=Fixed128"), opt("-outdir=", disk), src});
        EXPECT_EQ(r.exitCode, 1) << c.name << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << c.name << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(src)) << c.name << r.errors.toStdString();
        EXPECT_EQ(sources.check(), QString()) << c.name;
        const QString out = disk + QStringLiteral("/tagged%1.mp3").arg(n);
        // When audio is kept, the output must be MP3 and, per ffprobe, longer than 9.5 of the 10
        // s, so the tag failure did not cost audio.
        if (c.audioKept) {
            EXPECT_EQ(codecOf(out), QStringLiteral("mp3")) << c.name;
            const auto duration = testsupport::runTool(
                QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), out});
            EXPECT_GT(QString::fromUtf8(duration.output).trimmed().toDouble(), 9.5)
                << c.name << ": the audio is whole";
        } else {
            // When the conversion itself ran out of space, no partial output may remain.
            EXPECT_FALSE(QFile::exists(out)) << c.name << ": a cut-short file stayed";
        }
    }
}

TEST_F(BatchSafetyTest, AbortRemovesTheFileBeingConverted) {
    // A long quiet source that converts for a few seconds; a short one before it finishes first.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
    // The trailing underscore keeps the name apart from Qt's "signals" keyword macro.
    const int signals_[] = {SIGTERM, SIGINT};
    int n = 0;
    for (const int sig : signals_) {
        const QString folder = path(QStringLiteral("abort%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/in")));
        Untouched sources;
        const QString first = sourceTone(folder + QStringLiteral("/in/first.m4a"), sources);
        // 3000 s of silence in FLAC makes a conversion long enough to be caught halfway.
        const QString longOne = folder + QStringLiteral("/in/long.flac");
        ASSERT_EQ(testsupport::runTool(QStringLiteral("ffmpeg"),
                                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"),
                                        QStringLiteral("3000"), longOne})
                      .exitCode,
                  0);
        sources.add(longOne);
        auto p = start(unattended() + QStringList{first, longOne});
        const QString cut = folder + QStringLiteral("/in/long.mp3");
        // Stop once the long file's conversion is under way: FFmpeg writes a temporary file beside it.
        const auto written = [&folder] {
            qint64 most = 0;
            for (const QFileInfo &f :
                 QDir(folder + QStringLiteral("/in"))
                     .entryInfoList({QStringLiteral(".sondrik-*")}, QDir::Files | QDir::Hidden))
                most = std::max(most, f.size());
            return most;
        };
        // The test waits up to 1200 × 25 ms = 30 s for the temporary file to reach 100000 bytes.
        for (int i = 0; i < 1200 && written() < 100000; ++i)
            QThread::msleep(25);
        ASSERT_GE(written(), 100000) << "the long conversion never got going";
        ::kill(pid_t(p->processId()), sig);
        const RunResult r = finish(*p, 60000);
        EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QStringLiteral("Aborted: ") + longOne)) << r.errors.toStdString();
        // isSymLink is tested as well, because exists() is false for a dangling link.
        EXPECT_FALSE(QFileInfo(cut).exists() || QFileInfo(cut).isSymLink()) << "the cut-short output stayed";
        EXPECT_EQ(written(), 0) << "the temporary file stayed";
        EXPECT_EQ(codecOf(folder + QStringLiteral("/in/first.mp3")), QStringLiteral("mp3"));
        EXPECT_EQ(sources.check(), QString());
    }
}

TEST_F(BatchSafetyTest, LinksAtTheOutputPathAreNeverFollowedOutOfTheFolder) {
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    runTable({
        {"a dangling link, overwrite",
         [&](const QString &f, Untouched &s) {
             // A dangling link at the output path points into elsewhere; writing through it would
             // create planted1.mp3 there.
             QFile::link(elsewhere + QStringLiteral("/planted1.mp3"), f + QStringLiteral("/in/a.mp3"));
             return QStringList{QStringLiteral("-overwrite=overwrite"),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("in/a_001.mp3")},
         {QStringLiteral("in/a_001.mp3")},
         {}},
        {"a dangling link, rename",
         [&](const QString &f, Untouched &s) {
             QFile::link(elsewhere + QStringLiteral("/planted2.mp3"), f + QStringLiteral("/in/a.mp3"));
             return QStringList{sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("in/a_001.mp3")},
         {QStringLiteral("in/a_001.mp3")},
         {}},
        {"a dangling link, skip",
         [&](const QString &f, Untouched &s) {
             QFile::link(elsewhere + QStringLiteral("/planted3.mp3"), f + QStringLiteral("/in/a.mp3"));
             return QStringList{QStringLiteral("-overwrite=skip"),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("Skipped: ")},
         {},
         {QStringLiteral("in/a_001.mp3")}},
        {"a link to a folder, overwrite",
         [&](const QString &f, Untouched &s) {
             // A link to a folder at the output path; the output goes to a numbered name instead.
             QFile::link(elsewhere, f + QStringLiteral("/in/a.mp3"));
             return QStringList{QStringLiteral("-overwrite=overwrite"),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("in/a_001.mp3")},
         {QStringLiteral("in/a_001.mp3")},
         {}},
        {"a link to an ordinary file that is no source, overwrite: written through",
         [&](const QString &f, Untouched &s) {
             testsupport::writeAll(elsewhere + QStringLiteral("/old.mp3"), "old contents");
             QFile::link(elsewhere + QStringLiteral("/old.mp3"), f + QStringLiteral("/in/a.mp3"));
             return QStringList{QStringLiteral("-overwrite=overwrite"),
                                sourceTone(f + QStringLiteral("/in/a.m4a"), s)};
         },
         0,
         {QStringLiteral("OK - Overwritten: ")},
         {},
         {QStringLiteral("in/a_001.mp3")}},
    });
    // Nothing appeared where the dangling links pointed; the links are still links.
    for (const char *name : {"planted1.mp3", "planted2.mp3", "planted3.mp3"})
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QLatin1Char('/') + QLatin1String(name))) << name;
    // case1 is the first row, where the dangling link was left in place rather than written
    // through.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("case1/in/a.mp3"))).isSymLink());
    // Only old.mp3 is in elsewhere, and it now holds MP3, so nothing was created at any planted
    // name.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("old.mp3")});
    EXPECT_EQ(codecOf(elsewhere + QStringLiteral("/old.mp3")), QStringLiteral("mp3"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("case5/in/a.mp3"))).isSymLink());
}

TEST_F(BatchSafetyTest, TwoRunsIntoOneFolderPickDistinctNames) {
    struct RaceCase {
        const char *policy;
        int outputs;   // files in the folder afterwards
        int converted; // both runs together
    };
    // Six inputs per run. Under rename both runs convert all six into 12 distinct files; under
    // skip the folder ends with 6, each written by one run.
    const RaceCase cases[] = {{"-overwrite=rename", 12, 12}, {"-overwrite=skip", 6, 6}};
    int n = 0;
    for (const RaceCase &c : cases) {
        const QString folder = path(QStringLiteral("race%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/in")));
        Untouched sources;
        QStringList inputs;
        for (int i = 0; i < 6; ++i)
            inputs << sourceTone(folder + QStringLiteral("/in/t%1.m4a").arg(i), sources, 0.3);
        const QStringList args =
            unattended() +
            QStringList{QString::fromLatin1(c.policy), opt("-outdir=", folder + QStringLiteral("/out"))} +
            inputs;
        // Both runs are started before either is waited for, so they race for the same output
        // names.
        auto a = start(args);
        auto b = start(args);
        const RunResult ra = finish(*a);
        const RunResult rb = finish(*b);
        EXPECT_EQ(ra.exitCode, 0) << c.policy << ra.errors.toStdString();
        EXPECT_EQ(rb.exitCode, 0) << c.policy << rb.errors.toStdString();
        const QStringList outputs = QDir(folder + QStringLiteral("/out")).entryList(QDir::Files);
        EXPECT_EQ(outputs.size(), c.outputs)
            << c.policy << ": " << outputs.join(QLatin1Char(' ')).toStdString();
        for (const QString &o : outputs)
            EXPECT_EQ(codecOf(folder + QStringLiteral("/out/") + o), QStringLiteral("mp3"))
                << o.toStdString();
        // Every converted file is reported by the run that wrote it, and the counts add up.
        int converted = 0;
        // Each report must contain "N converted", and the first number in each is summed. For
        // example, 4 + 2 = 6 under skip.
        for (const QString &errors : {ra.errors, rb.errors}) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(\\d+) converted")).match(errors);
            ASSERT_TRUE(m.hasMatch()) << errors.toStdString();
            converted += m.captured(1).toInt();
        }
        EXPECT_EQ(converted, c.converted) << c.policy;
        EXPECT_EQ(sources.check(), QString());
    }
}

TEST_F(BatchSafetyTest, MissingAndSpecialListEntriesStartNoChild) {
    // Real FFmpeg behind a wrapper that counts its starts.
    const QString count = path(QStringLiteral("starts"));
    struct ListCase {
        const char *name;
        int missing;
        bool specials;
    };
    const ListCase cases[] = {
        {"twenty thousand missing files", 20000, false},
        {"missing files, a FIFO and a folder", 3, true},
    };
    int n = 0;
    for (const ListCase &c : cases) {
        installTool(QStringLiteral("#!/bin/sh\necho x >> '%1'\nexec ffmpeg \"$@\"\n").arg(count).toUtf8());
        // The count file is removed so the previous case's lines do not add to this one.
        QFile::remove(count);
        const QString folder = path(QStringLiteral("list%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/in")));
        Untouched sources;
        QByteArray lines;
        // The list names 20000 paths, gone0 to gone19999, none of which exists.
        for (int i = 0; i < c.missing; ++i)
            lines += (folder + QStringLiteral("/in/gone%1.m4a\n").arg(i)).toUtf8();
        if (c.specials) {
            ASSERT_TRUE(makeFifo(folder + QStringLiteral("/in/pipe.m4a")));
            QDir().mkpath(folder + QStringLiteral("/in/folder.m4a"));
            lines += (folder + QStringLiteral("/in/pipe.m4a\n") + folder + QStringLiteral("/in/folder.m4a\n"))
                         .toUtf8();
        }
        const QString real = sourceTone(folder + QStringLiteral("/in/real.m4a"), sources);
        lines += (real + QLatin1Char('\n')).toUtf8();
        testsupport::writeAll(folder + QStringLiteral("/files.lst"), lines);

        const RunResult r = run(unattended() + QStringList{folder + QStringLiteral("/files.lst")});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        // One probe and one conversion, both for the real file.
        EXPECT_EQ(testsupport::readAll(count).count('x'), 2) << c.name;
        // The first and last missing names are reported, and the "File not found: " count equals
        // c.missing, so none is dropped or repeated.
        EXPECT_TRUE(r.errors.contains(QStringLiteral("File not found: %1/in/gone0.m4a").arg(folder)))
            << c.name;
        EXPECT_TRUE(r.errors.contains(
            QStringLiteral("File not found: %1/in/gone%2.m4a").arg(folder).arg(c.missing - 1)))
            << c.name;
        EXPECT_EQ(r.errors.count(QStringLiteral("File not found: ")), c.missing) << c.name;
        if (c.specials) {
            EXPECT_TRUE(r.errors.contains(QStringLiteral("in/pipe.m4a is a FIFO"))) << r.errors.toStdString();
            EXPECT_TRUE(r.errors.contains(QStringLiteral("in/folder.m4a is a directory")))
                << r.errors.toStdString();
        }
        // The real file at the end of the list still converts, so the bad entries do not stop the
        // run.
        EXPECT_EQ(codecOf(folder + QStringLiteral("/in/real.mp3")), QStringLiteral("mp3"));
        EXPECT_EQ(sources.check(), QString());
        removeTool();
    }
}

// Overwriting replaces the old file only with a complete conversion, and leaves no helper file behind.
TEST_F(BatchSafetyTest, OverwriteReplacesTheOldFileOnlyWhenTheNewOneIsComplete) {
    const QString folder = path(QStringLiteral("replace"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = folder + QStringLiteral("/song.m4a");
    ASSERT_TRUE(tone(source, 1.0));
    const QString old = folder + QStringLiteral("/song.mp3");
    // The old file is a few bytes of text; afterwards more than 1000 bytes show that the
    // conversion replaced it.
    testsupport::writeAll(old, "an older file of that name\n");
    const QString link = folder + QStringLiteral("/link.mp3");
    // The link is used only by the second run, as its -outfile.
    ASSERT_TRUE(QFile::link(old, link));

    RunResult r = run(unattended() + QStringList{QStringLiteral("-overwrite=overwrite"), source});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(testsupport::readAll(old).size() > 1000);
    // Hidden and System are included so that any hidden helper file left behind would appear.
    // Sorted by name, exactly three entries are allowed.
    EXPECT_EQ(
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
        (QStringList{QStringLiteral("link.mp3"), QStringLiteral("song.m4a"), QStringLiteral("song.mp3")}));

    // Through a link to an ordinary file, the file it leads to is replaced and the link stays a link.
    r = run(unattended() +
            QStringList{QStringLiteral("-overwrite=overwrite"), opt("-outfile=", link), source});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(testsupport::readAll(old).size() > 1000);
    // After writing through the link, the folder still holds only the link, the source and the
    // replaced file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}
