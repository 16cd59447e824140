// The job list for GNU parallel: what each line asks of the program, read back through a real shell
// and the program's own command-line parser, and which files cannot go into a list.

#include "app/JobListExport.h"

#include "RunParamsRecorder.h"
#include "app/EncoderProfile.h"
#include "app/RunParams.h"
#include "engine/BatchScript.h"
#include "filelist/FileListModel.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"
#include "util/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts a UTF-8 literal, so names such as the one with ü reach Qt as the same characters the
// files were created with.
QString str(const char *text) {
    return QString::fromUtf8(text);
}

// The words /bin/sh makes of a line whose program prints its arguments, NUL-terminated.
QStringList shellWords(const QString &line) {
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    // EXPECT rather than ASSERT, so a slow or failing shell still lets the words gathered so far
    // be returned and compared.
    EXPECT_TRUE(sh.waitForFinished(30000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    // Each word arrives NUL-terminated, so "a\0b\0" splits into a, b and a trailing empty piece,
    // which is dropped below; with no output at all the single empty piece is dropped too, giving
    // an empty list.
    QStringList words = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

// Each test gets its own temporary folder, removed with the fixture; path() builds every name
// inside it, so nothing touches the real file system outside.
class JobListTest : public ::testing::Test {
protected:
    // ASSERT here stops the test before any path() call could point into a folder that was never
    // created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(str(name)); }
    QString touch(const char *name) const {
        const QString p = path(name);
        // Names carry subfolders such as "music/sub/b.m4a", so the parent folders are made first.
        // The content "x" is compared again later to show that a refused save left an input alone.
        QDir().mkpath(QFileInfo(p).path());
        EXPECT_TRUE(testsupport::writeAll(p, "x"));
        return p;
    }
    // A stand-in for the program: prints each argument it gets.
    QString argumentPrinter(const char *name) const {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        // The script loops over "$@" and prints each argument as its own NUL-terminated record, so
        // a word holding spaces, quotes or a newline comes back whole and unsplit.
        EXPECT_TRUE(testsupport::writeAll(p, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"));
        // The owner's execute bit lets /bin/sh start the script by its path, which is the way the
        // job list line invokes the program.
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOwner);
        return p;
    }

    QTemporaryDir m_dir;
};

// Hostile names survive the shell, and the program's parser takes each word for what it was meant.
TEST_F(JobListTest, LineReachesTheProgramWordForWord) {
    // Each name holds a space, an apostrophe, $, a backtick, double quotes, a leading dash, &, ;
    // or ü; any of them would split, expand or end the command if the line were quoted wrongly.
    const QString program = argumentPrinter("bin dir/it's $HOME/sondrik");
    const QString profile = touch("lists 'a'/jobs $x.profile.ini");
    const QString input = touch("in/-dash 'single' \"double\" $x `id` ü & ;.m4a");
    const QString outDir = path("out 'dir' $y `z`");
    struct LineCase {
        QString outDir;
        QString outFile;
        OverwriteParams policy;
        QString outSwitch;
        const char *policySwitch;
    };
    // In the second case an output folder of "/" comes back as "-outdir=//". In the third an
    // output file is given, so the line carries -outfile, and the parser leaves outDir empty
    // (checked at the end of the loop).
    const LineCase cases[] = {
        {outDir, QString(), opRename, QStringLiteral("-outdir=") + outDir, "-overwrite=rename"},
        {QStringLiteral("/"), QString(), opSkip, QStringLiteral("-outdir=//"), "-overwrite=skip"},
        {outDir, outDir + QStringLiteral("/named.mp3"), opOverwrite,
         QStringLiteral("-outfile=") + outDir + QStringLiteral("/named.mp3"), "-overwrite=overwrite"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.outSwitch.toStdString());
        const QString line = jobListLine(program, profile, input, c.outDir, c.outFile, c.policy);
        const QStringList words = shellWords(line);
        // The fixed switches come first, then the profile, the output and the policy, with the
        // input file as the last word.
        EXPECT_EQ(words, (QStringList{str("-autoconvert"), str("-autoclose"), str("-silent=2"),
                                      str("-jobs=1"), QStringLiteral("-profile=") + profile, c.outSwitch,
                                      str(c.policySwitch), input}));

        // Fresh parameters for each case, so values parsed in an earlier case cannot satisfy this
        // case's checks.
        AppParams params;
        initAppParams(params, path("app"));
        RunParamsRecorder recorder;
        const RunParamsReport report = parseRunParams(words, params, recorder);
        EXPECT_TRUE(report.isEmpty()) << report.switchErrors.join(QLatin1Char('\n')).toStdString();
        // Exactly two side calls, in this order: the profile is loaded before the input is added,
        // and the input word is taken as a file, not as a switch.
        EXPECT_EQ(recorder.m_calls,
                  (QStringList{QStringLiteral("profile:") + profile, QStringLiteral("add:") + input}));
        const RunParams &run = params.runParams;
        EXPECT_TRUE(run.autoConvert && run.autoClose);
        EXPECT_EQ(run.silent, 2);
        EXPECT_EQ(run.jobs, 1);
        EXPECT_TRUE(run.overwriteGiven);
        EXPECT_EQ(run.overwrite, c.policy);
        EXPECT_EQ(run.outFile, c.outFile);
        EXPECT_EQ(run.outDir, c.outFile.isEmpty() ? c.outDir : QString());
    }
}

// Only the last suffix is replaced by ".profile.ini": ".txt" goes, a name with no suffix just
// gains it, a leading-dot name ".jobs" stays whole, a dot in the folder "a.b" is ignored, and
// "x.profile.ini" keeps ".profile" before the new suffix.
TEST_F(JobListTest, ProfileFileBesideTheList) {
    EXPECT_EQ(jobListProfileFile(str("/a/jobs.txt")), str("/a/jobs.profile.ini"));
    EXPECT_EQ(jobListProfileFile(str("/a/jobs")), str("/a/jobs.profile.ini"));
    EXPECT_EQ(jobListProfileFile(str("/a.b/.jobs")), str("/a.b/.jobs.profile.ini"));
    EXPECT_EQ(jobListProfileFile(str("/a/x.profile.ini")), str("/a/x.profile.profile.ini"));
}

// Each checked file gets the output folder and policy a conversion would give it.
TEST_F(JobListTest, OutputsAsConvertPlansThem) {
    const QString program = path("bin/sondrik");
    const QString a = touch("music/a.m4a");
    const QString b = touch("music/sub/b.m4a");
    const QString unchecked = touch("music/c.m4a");
    FileListModel list;
    // Rows follow the order of adding: a is row 0, unchecked is row 1, b is row 2. Only a and b
    // are checked, so the list has a line for a and then one for b.
    ASSERT_EQ(list.addFiles({a, unchecked}), 2);
    // b is added with "music" as its base folder, so its relative subfolder "sub" is what a kept
    // structure reproduces under the output folder.
    ASSERT_EQ(list.addFiles({b}, path("music")), 1);
    list.setChecked(1, false);

    struct OutputCase {
        const char *name;
        BatchOutputOptions options;
        RunParams run;
        QStringList outSwitches; // for a, then b
        const char *policy;
    };
    // A policy given on the command line overrides the options' own policy, so
    // CommandLinePolicyWins expects skip where the options alone would give overwrite.
    RunParams skipRun;
    skipRun.overwriteGiven = true;
    skipRun.overwrite = opSkip;
    RunParams autoRun; // an automatic run's output folder applies, as it would to Convert
    // The automatic run's output folder replaces the options' own folder for both files in
    // CommandLineFolder.
    autoRun.autoConvert = true;
    autoRun.outDir = path("cmd out");
    const QString own = path("own out");
    // In these expectations the first option value picks the policy (0 rename, 1 overwrite, 2
    // skip). Outputs beside the input win over the kept-structure flag, as BesideInput shows.
    const OutputCase cases[] = {
        {"BesideInput",
         {0, 0, true, own, true},
         {},
         {QStringLiteral("-outdir=") + path("music"), QStringLiteral("-outdir=") + path("music/sub")},
         "-overwrite=rename"},
        {"OwnFolder",
         {1, 0, false, own, false},
         {},
         {QStringLiteral("-outdir=") + own, QStringLiteral("-outdir=") + own},
         "-overwrite=overwrite"},
        {"OwnFolderKeepsStructure",
         {2, 0, false, own, true},
         {},
         {QStringLiteral("-outdir=") + own, QStringLiteral("-outdir=") + own + QStringLiteral("/sub")},
         "-overwrite=skip"},
        {"CommandLinePolicyWins",
         {1, 0, false, own, false},
         skipRun,
         {QStringLiteral("-outdir=") + own, QStringLiteral("-outdir=") + own},
         "-overwrite=skip"},
        {"CommandLineFolder",
         {0, 0, false, own, false},
         autoRun,
         {QStringLiteral("-outdir=") + autoRun.outDir, QStringLiteral("-outdir=") + autoRun.outDir},
         "-overwrite=rename"},
    };
    const QString listFile = path("lists/jobs.txt");
    QDir().mkpath(path("lists"));
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.name);
        JobListRequest request{listFile, program, defaultEncoderSettings(), c.options, c.run};
        // The value 4 must still reach the saved profile (compared after loading below), while
        // every line keeps -jobs=1 as shown in the first test.
        request.encoder.simultaneousConversions = 4; // the list runs one file per line anyway
        const JobListResult result = saveJobList(request, list);
        ASSERT_TRUE(result.written) << result.error.toStdString();
        EXPECT_EQ(result.lines, 2);
        EXPECT_TRUE(result.leftOut.isEmpty());
        EXPECT_EQ(result.profileFile, path("lists/jobs.profile.ini"));
        const QStringList lines = QString::fromUtf8(testsupport::readAll(listFile)).split(QLatin1Char('\n'));
        // The list ends with a newline, so splitting two lines yields three pieces, the last of
        // them empty.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[2].isEmpty());
        for (int i = 0; i < 2; ++i) {
            const QString input = i == 0 ? a : b;
            // The expected line is rebuilt from the folder after the "-outdir=" prefix, and from
            // the policy effectivePolicy derives from the run and the options together.
            EXPECT_EQ(lines[i], jobListLine(program, result.profileFile, input,
                                            c.outSwitches[i].mid(QStringLiteral("-outdir=").size()),
                                            QString(), effectivePolicy(c.run, c.options)));
            EXPECT_TRUE(lines[i].contains(QLatin1String(c.policy))) << lines[i].toStdString();
        }
        EncoderSettings loaded;
        ASSERT_TRUE(loadProfile(result.profileFile, loaded));
        EXPECT_EQ(loaded, request.encoder);
    }
}

// Two rows planned onto one output get distinct ones, as a batch gives them; a kept-structure folder
// reached through a link leading out of the output folder is refused and named, as a run refuses it.
TEST_F(JobListTest, OutputsAreDistinctAndStayInsideTheOutputFolder) {
    const QString program = path("bin/sondrik");
    const QString own = path("own out");
    QDir().mkpath(own);
    QDir().mkpath(path("elsewhere"));
    // own/linked is a link to a folder outside own, so a kept subfolder named "linked" would lead
    // out of the output folder.
    QFile::link(path("elsewhere"), own + str("/linked"));
    const QString tuneA = touch("music/tune.m4a");
    const QString tuneB = touch("music/tune.mp4");
    const QString inLinked = touch("music/linked/c.m4a");
    const QString inPlain = touch("music/plain/d.m4a");
    FileListModel list;
    // tune.m4a and tune.mp4 share the base name and are added without a base folder, so both are
    // planned onto own/tune.mp3.
    ASSERT_EQ(list.addFiles({tuneA, tuneB}), 2);
    ASSERT_EQ(list.addFiles({inLinked, inPlain}, path("music")), 2);
    const BatchOutputOptions keepTree{1, 0, false, own, true};
    JobListRequest request{path("jobs.txt"), program, defaultEncoderSettings(), keepTree, {}};
    const JobListResult result = saveJobList(request, list);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    // Three lines: both tunes and plain/d.m4a. c.m4a, whose kept subfolder is the link, is the one
    // left out.
    EXPECT_EQ(result.lines, 3);
    ASSERT_EQ(result.leftOut.size(), 1);
    EXPECT_TRUE(result.leftOut[0].contains(own + str("/linked"))) << result.leftOut[0].toStdString();
    const QString lines = QString::fromUtf8(testsupport::readAll(path("jobs.txt")));
    // shellQuote is applied to match the text as the line holds it, because own contains a space.
    EXPECT_TRUE(lines.contains(str("-outdir=") + shellQuote(own))) << lines.toStdString();
    // The first tune keeps a plain -outdir, while the second is given an explicit -outfile with
    // the "_001" suffix, so the two never collide.
    EXPECT_TRUE(lines.contains(str("-outfile=") + shellQuote(own + str("/tune_001.mp3"))))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(str("-outdir=") + shellQuote(own + str("/plain")))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(str("elsewhere"))) << lines.toStdString();
    // own/plain does not exist yet, so this shows that export only plans folders and creates none.
    EXPECT_FALSE(QFileInfo::exists(own + str("/plain"))) << "saving a list creates no folders";
}

// With a name pattern each line carries the name decided at export, below the root the pattern may not
// leave (the output folder, the kept subfolder, the input's folder); a name that would read as a field is
// left out and named, and an unusable pattern writes nothing.
TEST_F(JobListTest, NamePatternRows) {
    const QString program = path("bin/sondrik");
    const QString a = touch("music/a.m4a");
    const QString b = touch("music/sub/b.m4a");
    // The braces in "{odd}" make its decided name "Nobody/{odd}", which would read as a pattern
    // field, so that row is expected among the left-out files.
    const QString braces = touch("music/{odd}.m4a");
    FileListModel list;
    ASSERT_EQ(list.addFiles({a, braces}), 2);
    ASSERT_EQ(list.addFiles({b}, path("music")), 1);
    const QString own = path("own out");
    struct PatternCase {
        const char *name;
        BatchOutputOptions options;
        QString rootA, rootB;
    };
    const PatternCase cases[] = {
        {"OwnFolder", {0, 0, false, own, false}, own, own},
        {"KeptSubfolder", {0, 0, false, own, true}, own, own + str("/sub")},
        {"BesideInput", {0, 0, true, QString(), false}, path("music"), path("music/sub")},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.name);
        BatchOutputOptions options = c.options;
        options.namePatternOn = true;
        // The test files carry no tags, so the "|Nobody" fallback fills the artist, and the
        // expected names are "Nobody/a" and "Nobody/b".
        options.namePattern = str("{artist|Nobody}/{title}");
        const JobListResult result =
            saveJobList({path("jobs.txt"), program, defaultEncoderSettings(), options, {}}, list);
        ASSERT_TRUE(result.written) << result.error.toStdString();
        EXPECT_EQ(result.lines, 2);
        ASSERT_EQ(result.leftOut.size(), 1);
        EXPECT_TRUE(result.leftOut[0].contains(str("Nobody/{odd}"))) << result.leftOut[0].toStdString();
        const QStringList lines =
            QString::fromUtf8(testsupport::readAll(path("jobs.txt"))).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        // The decided name rides as the last argument of jobListLine, below the root this case
        // expects for the file.
        EXPECT_EQ(lines[0],
                  jobListLine(program, result.profileFile, a, c.rootA, QString(), opRename, str("Nobody/a")));
        EXPECT_EQ(lines[1],
                  jobListLine(program, result.profileFile, b, c.rootB, QString(), opRename, str("Nobody/b")));
        EXPECT_FALSE(QFileInfo::exists(c.rootA + str("/Nobody"))) << "saving a list creates no folders";
    }
    BatchOutputOptions bad{0, 0, false, own, false};
    bad.namePatternOn = true;
    // "../" would climb above the root, so the pattern is refused as a whole and no list file
    // appears.
    bad.namePattern = str("../{title}");
    const JobListResult refused =
        saveJobList({path("bad.txt"), program, defaultEncoderSettings(), bad, {}}, list);
    EXPECT_FALSE(refused.written);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("bad.txt")));
}

// Names the command line or a list line cannot carry are left out and named; settings a conversion
// would refuse, or that no switch carries, write nothing.
TEST_F(JobListTest, WhatCannotGoIntoAList) {
    const QString program = path("bin/sondrik");
    const QString good = touch("in/good.m4a");
    // The folder itself contains double quotes. Beside the input, that folder becomes the -outdir
    // switch, which cannot carry it.
    const QString quoteDir = touch("in/say \"hi\"/q.m4a");
    const QString lineBreak = touch("in/two\nlines.m4a");
    FileListModel list;
    ASSERT_EQ(list.addFiles({good, quoteDir, lineBreak}), 3);
    const QString listFile = path("jobs.txt");
    const BatchOutputOptions beside{0, 0, true, QString(), false};

    // Out of three files, only good.m4a makes a line; leftOut names the quote case first and the
    // line-break case second, in row order.
    JobListResult result = saveJobList({listFile, program, defaultEncoderSettings(), beside, {}}, list);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.lines, 1);
    ASSERT_EQ(result.leftOut.size(), 2);
    EXPECT_TRUE(result.leftOut[0].contains(QStringLiteral("double quote")))
        << result.leftOut[0].toStdString();
    EXPECT_TRUE(result.leftOut[1].contains(QStringLiteral("line break"))) << result.leftOut[1].toStdString();
    // Into a folder of its own the quoted folder no longer matters: only the output folder is a switch.
    result = saveJobList({listFile, program, defaultEncoderSettings(), {0, 0, false, path("out"), false}, {}},
                         list);
    // Two lines now, because the quoted path still goes in as the input word; only the newline
    // name stays out.
    EXPECT_EQ(result.lines, 2);
    EXPECT_EQ(result.leftOut.size(), 1);

    // Captured after the two-line save, so every refused case below must leave these exact bytes
    // in place.
    const QByteArray before = testsupport::readAll(listFile);
    struct RefusedCase {
        const char *name;
        std::function<void(JobListRequest &)> change;
        const char *error;
    };
    const RefusedCase refused[] = {
        {"AudioTrack", [](JobListRequest &r) { r.encoder.audioTrack = 2; }, "audio track"},
        {"BitrateNotANumber",
         [](JobListRequest &r) {
             r.encoder.audioBitrateIndex = -1;
             r.encoder.audioBitrateText = QStringLiteral("fast");
         },
         "fast"},
        {"ProfileNameWithQuote", [this](JobListRequest &r) { r.listFile = path("a \"b\".txt"); },
         "double quote"},
        {"ListOverAnInput", [good](JobListRequest &r) { r.listFile = good; }, "is a file of the batch"},
        {"ListOverAnOutput", [this](JobListRequest &r) { r.listFile = path("in/good.mp3"); },
         "is a file of the batch"},
        {"ProfileOverAnOutput",
         [this](JobListRequest &r) {
             // With the list at in/x.txt, its profile would be in/x.profile.ini, the very output
             // file the automatic run names.
             r.listFile = path("in/x.txt");
             r.run.autoConvert = true;
             r.run.outFile = path("in/x.profile.ini");
         },
         "is a file of the batch"},
        {"ProgramWithLineBreak", [](JobListRequest &r) { r.program = QStringLiteral("/bin/x\ny"); },
         "line break"},
    };
    for (const RefusedCase &c : refused) {
        SCOPED_TRACE(c.name);
        JobListRequest request{listFile, program, defaultEncoderSettings(), beside, {}};
        c.change(request);
        const JobListResult r = saveJobList(request, list);
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.error.contains(str(c.error))) << r.error.toStdString();
    }
    // With every row unchecked there is nothing to export; the error is reported before anything
    // is written.
    list.setCheckedRows({0, 1, 2}, false);
    result = saveJobList({listFile, program, defaultEncoderSettings(), beside, {}}, list);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, str("No file is checked."));
    EXPECT_EQ(testsupport::readAll(listFile), before);
    EXPECT_EQ(testsupport::readAll(good), QByteArray("x"));
}

// A target that cannot be written fails and leaves whatever was there.
TEST_F(JobListTest, UnwritableTarget) {
    const QString good = touch("in/good.m4a");
    FileListModel list;
    ASSERT_EQ(list.addFiles({good}), 1);
    const BatchOutputOptions beside{0, 0, true, QString(), false};

    // No such folder: neither file appears.
    JobListResult r =
        saveJobList({path("missing/jobs.txt"), path("sondrik"), defaultEncoderSettings(), beside, {}}, list);
    EXPECT_FALSE(r.written);
    // The save does not create the missing folder.
    EXPECT_FALSE(QFile::exists(path("missing")));

    // A folder in place of the list: the profile is complete, the folder untouched.
    QDir().mkpath(path("taken.txt"));
    r = saveJobList({path("taken.txt"), path("sondrik"), defaultEncoderSettings(), beside, {}}, list);
    EXPECT_FALSE(r.written);
    // A folder stands where the list should go; the error names it, and it is still a folder
    // afterwards.
    EXPECT_TRUE(r.error.contains(path("taken.txt"))) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(path("taken.txt")).isDir());

    // The profile cannot be written (a folder has its name): an existing list keeps its bytes.
    QDir().mkpath(path("kept/jobs.profile.ini"));
    ASSERT_TRUE(testsupport::writeAll(path("kept/jobs.txt"), "old\n"));
    r = saveJobList({path("kept/jobs.txt"), path("sondrik"), defaultEncoderSettings(), beside, {}}, list);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.error.contains(path("kept/jobs.profile.ini"))) << r.error.toStdString();
    EXPECT_EQ(testsupport::readAll(path("kept/jobs.txt")), QByteArray("old\n"));

    // A read-only folder: both files keep their bytes, no temporary file is left.
    QDir().mkpath(path("ro"));
    ASSERT_TRUE(testsupport::writeAll(path("ro/jobs.txt"), "old\n"));
    ASSERT_TRUE(testsupport::writeAll(path("ro/jobs.profile.ini"), "[MAIN]\n"));
    {
        // The inner block bounds readOnly's lifetime to the save call alone; the folder's contents
        // are read only after that scope ends.
        testsupport::Unwritable readOnly(path("ro"));
        if (!readOnly.ok())
            GTEST_SKIP() << "cannot make a directory unwritable here (neither permissions nor chattr +i)";
        r = saveJobList({path("ro/jobs.txt"), path("sondrik"), defaultEncoderSettings(), beside, {}}, list);
    }
    EXPECT_FALSE(r.written);
    EXPECT_EQ(testsupport::readAll(path("ro/jobs.txt")), QByteArray("old\n"));
    EXPECT_EQ(testsupport::readAll(path("ro/jobs.profile.ini")), QByteArray("[MAIN]\n"));
    // Exactly the two original files, hidden ones included, so no temporary file from the failed
    // save is left behind.
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
