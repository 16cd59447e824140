/*
 * Checks the rules that decide where a converted file goes. joinInputPath and replaceExtension
 * build paths. planOutput combines the input, the new extension, the command-line RunParams and
 * the BatchOutputOptions into an OutputTarget. That target holds the output path, a directory to
 * create, a subfolder for kept structure, or a refusal. effectivePolicy picks what to do with an
 * existing output, applyOverwritePolicy applies it, and makeTreeDirectory creates kept subfolders
 * inside the output folder.
 */
#include "engine/OutputPathRules.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Joining tidies the result: trailing separators, "." parts and doubled separators vanish, and an
// empty directory leaves the bare name.
TEST(OutputPathRules, PathPieces) {
    struct Case {
        const char *dir, *name, *joined;
    };
    const Case joins[] = {
        {"/music", "a.m4a", "/music/a.m4a"},
        {"/music/", "a.m4a", "/music/a.m4a"},
        {"/music/.", "a.m4a", "/music/a.m4a"},
        {"/", "a.m4a", "/a.m4a"},
        {"", "a.m4a", "a.m4a"},
        {"/a//b", "c.mp4", "/a/b/c.mp4"},
    };
    for (const auto &c : joins)
        EXPECT_EQ(joinInputPath(QString::fromUtf8(c.dir), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.joined))
            << c.dir << " + " << c.name;

    struct Ext {
        const char *path, *result;
    };
    // Only the last suffix of the file name is replaced, and a name without one gets the extension
    // appended. A name that starts with a dot counts wholly as suffix, so ".hidden" becomes
    // ".mp3".
    const Ext exts[] = {
        {"/a/song.m4a", "/a/song.mp3"},         {"/a/song", "/a/song.mp3"},
        {"/a.dir/song", "/a.dir/song.mp3"}, // a dot in a directory name is not an extension
        {"/a/song.tar.m4a", "/a/song.tar.mp3"}, {"/a/.hidden", "/a/.mp3"},
    };
    for (const auto &c : exts)
        EXPECT_EQ(replaceExtension(QString::fromUtf8(c.path), QStringLiteral(".mp3")),
                  QString::fromUtf8(c.result));
}

// Every case plans /in/song.m4a with extension .mp3; outFile and runOutDir stand for the command
// line, inDir and edOutDir for the options.
TEST(OutputPathRules, PlanCases) {
    struct Case {
        const char *name;
        bool autoConvert;
        const char *outFile, *runOutDir;
        bool inDir;
        const char *edOutDir;
        const char *output, *dirToMake;
    };
    // The directory to make is passed on as the options give it, trailing separator included,
    // while the output joins without doubling it. An output file given by name keeps its own
    // extension, as result.wav shows.
    const Case cases[] = {
        // C: beside the input, or in the chosen directory (a trailing separator does not double).
        {"beside input", false, "", "", true, "", "/in/song.mp3", ""},
        {"chosen dir", false, "", "", false, "/out/", "/out/song.mp3", "/out/"},
        // The command line's output only counts in an unattended run.
        {"outfile ignored interactively", false, "x.mp3", "/cl", true, "", "/in/song.mp3", ""},
        // A: the output file; a bare name goes into the run's directory or beside the input.
        {"outfile bare", true, "result.mp3", "", true, "", "/in/result.mp3", ""},
        {"outfile in run dir", true, "result.wav", "/cl", true, "", "/cl/result.wav", ""},
        {"outfile with dir", true, "/x/r.mp3", "/cl", true, "", "/x/r.mp3", ""},
        // B: the run's directory, to be created.
        {"run dir", true, "", "/cl", false, "/out", "/cl/song.mp3", "/cl"},
    };
    for (const auto &c : cases) {
        // A fresh RunParams and options for each case, so no earlier setting carries over.
        RunParams run;
        run.autoConvert = c.autoConvert;
        run.outFile = QString::fromUtf8(c.outFile);
        run.outDir = QString::fromUtf8(c.runOutDir);
        BatchOutputOptions o;
        o.outDirIsInDir = c.inDir;
        o.outDir = QString::fromUtf8(c.edOutDir);
        const OutputTarget t = planOutput(QStringLiteral("/in/song.m4a"), QStringLiteral(".mp3"), run, o);
        EXPECT_EQ(t.output, QString::fromUtf8(c.output)) << c.name;
        EXPECT_EQ(t.directoryToMake, QString::fromUtf8(c.dirToMake)) << c.name;
    }
}

// The options' choice is an index: 0 renames, 1 overwrites and 2 skips, and a value outside that
// range, such as -1, falls back to renaming. A policy given on the command line wins over the
// options, so index 1 still skips here.
TEST(OutputPathRules, PolicyChoice) {
    RunParams run;
    BatchOutputOptions o;
    const OverwriteParams byItem[] = {opRename, opOverwrite, opSkip};
    for (int item = 0; item < 3; ++item) {
        o.outputExists = item;
        EXPECT_EQ(effectivePolicy(run, o), byItem[item]);
    }
    o.outputExists = -1;
    EXPECT_EQ(effectivePolicy(run, o), opRename);
    run.overwriteGiven = true;
    run.overwrite = opSkip;
    o.outputExists = 1;
    EXPECT_EQ(effectivePolicy(run, o), opSkip);
}

TEST(OutputPathRules, ExistingOutputs) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("song.mp3"));
    const QString taken = dir.filePath(QStringLiteral("other.mp3"));
    testsupport::writeAll(in, "source");
    testsupport::writeAll(taken, "x");
    // The policy gets its file checks as arguments; here they check real files in a temporary
    // folder.
    auto exists = [](const QString &p) { return QFile::exists(p); };

    struct Case {
        const char *name;
        QString output;
        OverwriteParams policy;
        ExistingAction action;
        QString result;
    };
    const QString fresh = dir.filePath(QStringLiteral("new.mp3"));
    // A missing output is written whatever the policy. Renaming adds _001 before the extension,
    // and an output that is the source itself is renamed even under overwrite.
    const Case cases[] = {
        {"missing output is written", fresh, opSkip, ExistingAction::Write, fresh},
        {"skip", taken, opSkip, ExistingAction::Skip, taken},
        {"overwrite", taken, opOverwrite, ExistingAction::Write, taken},
        {"rename", taken, opRename, ExistingAction::Write, dir.filePath(QStringLiteral("other_001.mp3"))},
        // The source is never overwritten, even when asked to.
        {"overwrite the source", in, opOverwrite, ExistingAction::Write,
         dir.filePath(QStringLiteral("song_001.mp3"))},
    };
    for (const auto &c : cases) {
        const PolicyDecision d = applyOverwritePolicy(in, c.output, c.policy, exists, isSameFile);
        EXPECT_EQ(d.action, c.action) << c.name;
        EXPECT_EQ(d.output, c.result) << c.name;
    }

    // The same file reached through a link or another spelling is still the source.
    const QString link = dir.filePath(QStringLiteral("link.mp3"));
    // Stops the test if the file system cannot make the link, since the checks after it would mean
    // nothing.
    ASSERT_TRUE(QFile::link(in, link));
    EXPECT_EQ(applyOverwritePolicy(in, link, opOverwrite, exists, isSameFile).output,
              dir.filePath(QStringLiteral("link_001.mp3")));
    const QString dotted = dir.path() + QStringLiteral("/./song.mp3");
    // For the dotted spelling only inequality is checked: the path must not come back as given.
    EXPECT_NE(applyOverwritePolicy(in, dotted, opOverwrite, exists, isSameFile).output, dotted);
}

// With structure kept, the input's folder below the searched base is repeated below the output
// folder, and treeDirectory names that subfolder for creation. An input directly in the base needs
// none. An input outside the base, or one reached through "..", gets a refusal instead.
TEST(OutputPathRules, KeptFolderStructure) {
    struct Case {
        const char *name;
        bool option, runSwitch, autoConvert, inDir;
        const char *input, *base;
        const char *output, *tree;
        bool refused;
    };
    const Case cases[] = {
        {"album below the searched folder", true, false, false, false, "/music/Artist/Album/01.m4a", "/music",
         "/out/Artist/Album/01.mp3", "/out/Artist/Album", false},
        {"file directly in the searched folder", true, false, false, false, "/music/01.m4a", "/music",
         "/out/01.mp3", "", false},
        {"option off: flat", false, false, false, false, "/music/Artist/01.m4a", "/music", "/out/01.mp3", "",
         false},
        {"single file: flat", true, false, false, false, "/music/Artist/01.m4a", "", "/out/01.mp3", "",
         false},
        {"outputs beside inputs: unchanged", true, false, false, true, "/music/Artist/01.m4a", "/music",
         "/music/Artist/01.mp3", "", false},
        {"switch in an unattended run", false, true, true, false, "/music/A/01.m4a", "/music", "/cl/A/01.mp3",
         "/cl/A", false},
        {"output folder is the input's folder", true, false, false, false, "/out/01.m4a", "/out",
         "/out/01.mp3", "", false},
        {"input not below its folder", true, false, false, false, "/elsewhere/01.m4a", "/music", "", "",
         true},
        {"dot-dot in the way", true, false, false, false, "/music/../x/01.m4a", "/music", "", "", true},
    };
    for (const auto &c : cases) {
        RunParams run;
        run.autoConvert = c.autoConvert;
        run.keepTree = c.runSwitch;
        // run.outDir is set only for unattended cases, where it takes the place of the options'
        // /out.
        if (c.autoConvert)
            run.outDir = QStringLiteral("/cl");
        BatchOutputOptions o;
        o.outDirIsInDir = c.inDir;
        o.outDir = QStringLiteral("/out");
        o.keepFolderStructure = c.option;
        const OutputTarget t =
            planOutput(QString::fromUtf8(c.input), QStringLiteral(".mp3"), run, o, QString::fromUtf8(c.base));
        // A non-empty refusal text marks a refused plan, whose output is then not checked.
        EXPECT_EQ(!t.refusal.isEmpty(), c.refused) << c.name;
        if (c.refused)
            continue;
        EXPECT_EQ(t.output, QString::fromUtf8(c.output)) << c.name;
        EXPECT_EQ(t.treeDirectory, QString::fromUtf8(c.tree)) << c.name;
    }
}

// A link named Artist inside the output folder leads to a sibling folder. Creating a subfolder
// through it must fail, while an ordinary new subfolder two levels deep is made.
TEST(OutputPathRules, TreeFoldersStayInsideTheOutputFolder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(outside));
    // A folder link planted in the output tree.
    ASSERT_TRUE(QFile::link(outside, out + QStringLiteral("/Artist")));

    // Only directoryToMake and treeDirectory are set; directoryToMake is the output folder the
    // tree has to stay in.
    OutputTarget t;
    t.directoryToMake = out;
    QString reason;
    t.treeDirectory = out + QStringLiteral("/Other/Album");
    EXPECT_TRUE(makeTreeDirectory(t, &reason)) << reason.toStdString();
    EXPECT_TRUE(QFileInfo(t.treeDirectory).isDir());

    t.treeDirectory = out + QStringLiteral("/Artist/Album");
    EXPECT_FALSE(makeTreeDirectory(t, &reason));
    // The refusal reason is written to reason and must contain the word outside.
    EXPECT_TRUE(reason.contains(QStringLiteral("outside"))) << reason.toStdString();

    // An empty tree directory means there is nothing to create, which counts as success.
    t.treeDirectory = QString();
    EXPECT_TRUE(makeTreeDirectory(t, &reason));
}
