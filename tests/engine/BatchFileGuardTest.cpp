// Input refusals, the protected files of a batch and the claiming of output names, on real entries
// of a temporary folder: links, hard links, FIFOs, folders.

#include "engine/BatchFileGuard.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts a path to the 8-bit file-name encoding QFile uses, so the POSIX calls below (mkfifo,
// link, open) name exactly the entry Qt would.
QByteArray local(const QString &path) {
    return QFile::encodeName(path);
}

// Each test gets a fresh temporary folder that QTemporaryDir deletes with the fixture, so entries
// made by one test never reach another.
class BatchFileGuardTest : public ::testing::Test {
protected:
    // Only joins the name onto the temporary folder; nothing is created.
    QString p(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

// Builds one entry of every kind, then runs inputRefusal on each: an empty reason accepts the
// path, anything else refuses it. A symlink to an ordinary file is accepted like the file, a
// dangling link is refused like a missing one, and a link to /dev/null is refused as a device, so
// what a link leads to decides, not the link itself.
TEST_F(BatchFileGuardTest, OnlyOrdinaryFilesAreInputs) {
    testsupport::writeAll(p(QStringLiteral("song.m4a")), "x");
    QFile::link(p(QStringLiteral("song.m4a")), p(QStringLiteral("link.m4a")));
    QFile::link(p(QStringLiteral("nowhere.m4a")), p(QStringLiteral("dangling.m4a")));
    QFile::link(QStringLiteral("/dev/null"), p(QStringLiteral("null.m4a")));
    // Asserted so a failed mkfifo stops the test here instead of surfacing later as a confusing
    // "File not found" row.
    ASSERT_EQ(::mkfifo(local(p(QStringLiteral("pipe.m4a"))).constData(), 0644), 0);
    // The folder carries an audio extension, so its refusal cannot come from the name.
    QDir().mkpath(p(QStringLiteral("folder.m4a")));
    struct Case {
        const char *name;
        const char *refusal; // what the reason ends with; empty: accepted
    };
    const Case cases[] = {
        {"song.m4a", ""},
        {"link.m4a", ""},
        {"missing.m4a", "File not found: "},
        {"dangling.m4a", "File not found: "},
        {"null.m4a", " is a device"},
        {"pipe.m4a", " is a FIFO"},
        {"folder.m4a", " is a directory"},
    };
    for (const Case &c : cases) {
        const QString path = p(QString::fromLatin1(c.name));
        const QString reason = inputRefusal(path);
        // An empty refusal string marks a row that must be accepted, with an empty reason.
        if (!*c.refusal) {
            EXPECT_EQ(reason, QString()) << c.name;
        } else {
            EXPECT_TRUE(reason.contains(QString::fromLatin1(c.refusal)))
                << c.name << ": " << reason.toStdString();
            // Every refusal must quote the full path it was given, not just the file name.
            EXPECT_TRUE(reason.contains(path)) << c.name << ": the reason names the file";
        }
    }
}

// Every row gets its own folder c1, c2, ... holding source.m4a and plain.bin, turns out.mp3 into
// one kind of entry and asks claimOutput for that name. The table sets the rule: only an
// unprotected ordinary file, or a link to one, is overwritten in place; a protected entry (by
// name, hard link or symlink) or anything that is not a regular file moves to out_001.mp3 under
// overwrite. Under skip, the taken names in the table are skipped and nothing is claimed.
TEST_F(BatchFileGuardTest, ClaimFollowsThePolicyAndNeverLandsOnAProtectedFile) {
    // The kind of entry standing at the planned name out.mp3 before the claim; None leaves the
    // name free.
    enum Entry {
        None,
        Plain,
        Source,
        HardLinkToSource,
        LinkToPlain,
        LinkToSource,
        Dangling,
        LinkToDir,
        Fifo,
        Dir
    };
    struct Case {
        const char *name;
        Entry entry;
        // One of opOverwrite, opRename or opSkip, the rule applied when the planned name is taken.
        OverwriteParams policy;
        OutputClaim::Action action;
        const char *output; // file name chosen
        // Whether claimOutput created the file to write; false exactly in the Skip rows.
        bool claimed;
    };
    using A = OutputClaim::Action;
    const Case cases[] = {
        {"free name", None, opOverwrite, A::Write, "out.mp3", true},
        {"free name, skip", None, opSkip, A::Write, "out.mp3", true},
        {"ordinary file, overwrite", Plain, opOverwrite, A::Write, "out.mp3", true},
        {"ordinary file, rename", Plain, opRename, A::Write, "out_001.mp3", true},
        {"ordinary file, skip", Plain, opSkip, A::Skip, "out.mp3", false},
        {"a source, overwrite", Source, opOverwrite, A::Write, "out_001.mp3", true},
        {"hard link to a source, overwrite", HardLinkToSource, opOverwrite, A::Write, "out_001.mp3", true},
        {"link to an ordinary file, overwrite", LinkToPlain, opOverwrite, A::Write, "out.mp3", true},
        {"link to an ordinary file, rename", LinkToPlain, opRename, A::Write, "out_001.mp3", true},
        {"link to a source, overwrite", LinkToSource, opOverwrite, A::Write, "out_001.mp3", true},
        {"dangling link, overwrite", Dangling, opOverwrite, A::Write, "out_001.mp3", true},
        {"dangling link, skip", Dangling, opSkip, A::Skip, "out.mp3", false},
        {"link to a folder, overwrite", LinkToDir, opOverwrite, A::Write, "out_001.mp3", true},
        {"FIFO, overwrite", Fifo, opOverwrite, A::Write, "out_001.mp3", true},
        {"folder, overwrite", Dir, opOverwrite, A::Write, "out_001.mp3", true},
    };
    // Pre-incremented, so the first row works in c1; separate folders keep the rows from seeing
    // each other's files.
    int n = 0;
    for (const Case &c : cases) {
        const QString folder = p(QStringLiteral("c%1").arg(++n));
        QDir().mkpath(folder);
        const QString source = folder + QStringLiteral("/source.m4a");
        const QString plain = folder + QStringLiteral("/plain.bin");
        // Rewritten per row and checked after the claim, so any write that reached the source
        // shows up at the end.
        testsupport::writeAll(source, "source bytes");
        testsupport::writeAll(plain, "plain bytes");
        const QString planned = folder + QStringLiteral("/out.mp3");
        switch (c.entry) {
        case None:
            break;
        case Plain:
            testsupport::writeAll(planned, "old output");
            break;
        case Source:
            testsupport::writeAll(planned, "a source named like the output");
            break;
        // A hard link shares the source's file, so its name differs from every protected name and
        // only the file's identity can reveal it.
        case HardLinkToSource:
            ASSERT_EQ(::link(local(source).constData(), local(planned).constData()), 0);
            break;
        case LinkToPlain:
            QFile::link(plain, planned);
            break;
        case LinkToSource:
            QFile::link(source, planned);
            break;
        case Dangling:
            // elsewhere.mp3 is never made; the check after the claim proves nothing was written
            // through the dangling link.
            QFile::link(folder + QStringLiteral("/elsewhere.mp3"), planned);
            break;
        case LinkToDir:
            // Points at the row's own folder, so following the link would land in a directory.
            QFile::link(folder, planned);
            break;
        case Fifo:
            ASSERT_EQ(::mkfifo(local(planned).constData(), 0644), 0);
            break;
        case Dir:
            QDir().mkpath(planned);
            break;
        }
        // Only source.m4a is registered; in the Source row out.mp3 is added too, making an
        // ordinary file protected by name alone. The hard-link and symlink rows register nothing
        // extra, so they pass only if the guard recognises the same file behind another name.
        ProtectedFiles sources;
        sources.add(source);
        if (c.entry == Source)
            sources.add(planned);
        OutputClaim claim = claimOutput(planned, c.policy, sources);
        EXPECT_EQ(claim.action, c.action) << c.name;
        EXPECT_EQ(QFileInfo(claim.output).fileName(), QString::fromLatin1(c.output)) << c.name;
        EXPECT_EQ(claim.claimed, c.claimed) << c.name;
        // existed counts whatever stood at the name, a dangling link, a FIFO or a folder included.
        EXPECT_EQ(claim.existed, c.entry != None) << c.name;
        if (claim.claimed) {
            // A claim is a brand-new empty regular file, never a link, and it keeps the .mp3
            // ending.
            EXPECT_EQ(QFileInfo(claim.writeTo).size(), 0) << c.name << ": the claim is a new, empty file";
            EXPECT_FALSE(QFileInfo(claim.writeTo).isSymLink()) << c.name;
            EXPECT_TRUE(claim.writeTo.endsWith(QLatin1String(".mp3")))
                << c.name << ": FFmpeg needs the format";
        }
        // An overwritten file keeps its content until a finished conversion replaces it.
        if (c.policy == opOverwrite && (c.entry == Plain || c.entry == LinkToPlain)) {
            // For a link, the file replaced is its target plain.bin, so replaces holds the
            // target's canonical path and the temporary writeTo sits in the target's canonical
            // folder rather than beside the link.
            const QString real = c.entry == Plain ? planned : plain;
            EXPECT_EQ(claim.replaces, QFileInfo(real).canonicalFilePath()) << c.name;
            EXPECT_NE(claim.writeTo, claim.output) << c.name;
            EXPECT_EQ(QFileInfo(claim.writeTo).path(), QFileInfo(real).canonicalPath()) << c.name;
            // The old content is still in place after claiming, because the claim wrote to a
            // separate file.
            EXPECT_EQ(testsupport::readAll(real),
                      QByteArray(c.entry == Plain ? "old output" : "plain bytes"));
            QString reason;
            // Writes what FFmpeg would produce into writeTo, then replaceWithConverted moves it
            // over the old file: planned reads the new bytes, writeTo is gone, and in the
            // LinkToPlain row planned is still a symlink, so the target was replaced and the link
            // kept.
            testsupport::writeAll(claim.writeTo, "converted");
            EXPECT_TRUE(replaceWithConverted(claim, &reason)) << reason.toStdString();
            EXPECT_EQ(testsupport::readAll(planned), QByteArray("converted")) << c.name;
            EXPECT_FALSE(QFileInfo::exists(claim.writeTo)) << c.name;
            EXPECT_EQ(QFileInfo(planned).isSymLink(), c.entry == LinkToPlain) << c.name;
        }
        // Checked for every row: the source keeps its bytes and no file appears at the dangling
        // link's target.
        EXPECT_EQ(testsupport::readAll(source), QByteArray("source bytes")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/elsewhere.mp3"))) << c.name;
    }
}

// Claims are made back to back with nothing removed, so each claim's empty file makes its name
// taken for the next: the first takes song.mp3 itself, then song_001.mp3, then song_002.mp3.
TEST_F(BatchFileGuardTest, ClaimedNamesAreTakenOnce) {
    // Two claims on one planned name, as two runs would make them, never share a name.
    const QString planned = p(QStringLiteral("song.mp3"));
    // No protected files, so only the files left by earlier claims make a name taken.
    ProtectedFiles none;
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << claimOutput(planned, opRename, none).output;
    EXPECT_EQ(names,
              (QStringList{planned, p(QStringLiteral("song_001.mp3")), p(QStringLiteral("song_002.mp3"))}));

    // Under skip, a name someone else claimed is skipped rather than shared.
    EXPECT_EQ(claimOutput(planned, opSkip, none).action, OutputClaim::Action::Skip);

    // A folder that cannot hold the file gives a reason, not a loop.
    const OutputClaim c = claimOutput(p(QStringLiteral("no/such/folder/x.mp3")), opRename, none);
    // The parent folder does not exist, so no numbered name could be created either; the claim
    // fails with a reason naming the path.
    EXPECT_EQ(c.action, OutputClaim::Action::Fail);
    EXPECT_TRUE(c.reason.contains(QStringLiteral("no/such/folder/x.mp3"))) << c.reason.toStdString();
}

// Every numbered name taken (song.mp3, song_001.mp3 ... song_100000.mp3): the row fails with a reason,
// and no file is written or claimed.
TEST_F(BatchFileGuardTest, NoFreeOutputNameFailsTheRow) {
    const QString planned = p(QStringLiteral("song.mp3"));
    ASSERT_TRUE(testsupport::writeAll(planned, "first"));
    for (int n = 1; n <= 100000; ++n) {
        // arg(n, 3, 10, '0') pads to at least three digits: 1 becomes song_001.mp3, while 100000
        // stays song_100000.mp3.
        const QByteArray name = local(p(QStringLiteral("song_%1.mp3").arg(n, 3, 10, QLatin1Char('0'))));
        // O_EXCL makes each call create a new empty file, and each descriptor is closed at once so
        // 100000 of them are never open together.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    const OutputClaim c = claimOutput(planned, opRename, ProtectedFiles());
    EXPECT_EQ(c.action, OutputClaim::Action::Fail);
    EXPECT_FALSE(c.claimed);
    EXPECT_TRUE(c.reason.contains(planned)) << c.reason.toStdString();
    EXPECT_EQ(testsupport::readAll(planned), QByteArray("first"));
    // song.mp3 plus 100000 numbered files make 100001; any extra entry, hidden ones included,
    // would be a file the failed claim left behind.
    int entries = 0;
    for (QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); it.hasNext();
         it.next())
        ++entries;
    EXPECT_EQ(entries, 100001) << "a claim was left behind";
}

// The file being overwritten turned into something a file cannot replace (here a folder) while FFmpeg
// wrote: the old entry stays as it is, the converted file goes, and the reason names the target.
TEST_F(BatchFileGuardTest, WhatCannotBeReplacedIsLeftAndTheConvertedFileRemoved) {
    const QString planned = p(QStringLiteral("song.mp3"));
    ASSERT_TRUE(testsupport::writeAll(planned, "old output"));
    OutputClaim claim = claimOutput(planned, opOverwrite, ProtectedFiles());
    ASSERT_EQ(claim.action, OutputClaim::Action::Write);
    // A non-empty replaces shows the claim is an in-place overwrite with a separate writeTo file,
    // the case replaceWithConverted must finish.
    ASSERT_FALSE(claim.replaces.isEmpty());
    ASSERT_TRUE(testsupport::writeAll(claim.writeTo, "converted"));

    // The file is swapped for a non-empty folder after the claim, as if it changed while FFmpeg
    // wrote.
    ASSERT_TRUE(QFile::remove(planned));
    ASSERT_TRUE(QDir().mkpath(planned));
    ASSERT_TRUE(testsupport::writeAll(planned + QStringLiteral("/inside.txt"), "kept"));
    QString reason;
    EXPECT_FALSE(replaceWithConverted(claim, &reason));
    EXPECT_TRUE(reason.contains(claim.replaces)) << reason.toStdString();
    // The reason carries the system's text for EISDIR, as produced by testsupport::errnoText.
    EXPECT_TRUE(reason.contains(testsupport::errnoText(EISDIR))) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(claim.writeTo));
    EXPECT_EQ(testsupport::readAll(planned + QStringLiteral("/inside.txt")), QByteArray("kept"));
    // Only song.mp3 may remain in the temporary folder, hidden files included: the converted file
    // was removed and nothing else was left.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("song.mp3")});
}

// contains must match the added file through other ways of naming it: a path with . and .. parts,
// a hard link, a symlink. A file with the same bytes is a different file and stays unmatched, so
// content plays no part.
TEST_F(BatchFileGuardTest, ProtectedFilesAreKnownByNameAndByIdentity) {
    testsupport::writeAll(p(QStringLiteral("a.m4a")), "a");
    ASSERT_EQ(::link(local(p(QStringLiteral("a.m4a"))).constData(),
                     local(p(QStringLiteral("hard.m4a"))).constData()),
              0);
    QFile::link(p(QStringLiteral("a.m4a")), p(QStringLiteral("soft.m4a")));
    testsupport::writeAll(p(QStringLiteral("other.m4a")), "a"); // same bytes, another file
    ProtectedFiles files;
    files.add(p(QStringLiteral("a.m4a")));
    // Never created; a name added while nothing stood there must still match.
    files.add(p(QStringLiteral("missing.m4a")));
    EXPECT_TRUE(files.contains(p(QStringLiteral("a.m4a"))));
    // sub never exists, so this path cannot be resolved on disk; the match has to come from the
    // name itself.
    EXPECT_TRUE(files.contains(p(QStringLiteral("./sub/../a.m4a"))));
    EXPECT_TRUE(files.contains(p(QStringLiteral("hard.m4a"))));
    EXPECT_TRUE(files.contains(p(QStringLiteral("soft.m4a"))));
    EXPECT_TRUE(files.contains(p(QStringLiteral("missing.m4a"))));
    EXPECT_FALSE(files.contains(p(QStringLiteral("other.m4a"))));
}

// Each row gives a start offset, optional -t arguments and the file's length in ms. A range is
// refused when it leaves nothing: a -t of 0.000, or a start at or past the end (5000 of 5000 is
// refused, 4999 passes). A start of -1 means no start, and a file length of 0 counts as unknown,
// so even a start at 30000 passes.
TEST_F(BatchFileGuardTest, TimeRangesThatLeaveNothing) {
    struct Case {
        const char *name;
        QStringList additional;
        int startMs;
        double fileMs;
        bool refused;
    };
    const Case cases[] = {
        {"no range", {}, -1, 5000, false},
        {"end after start", {QStringLiteral("-t"), QStringLiteral("2.000")}, 1000, 5000, false},
        {"end not after start", {QStringLiteral("-t"), QStringLiteral("0.000")}, 2000, 5000, true},
        {"start inside", {}, 4999, 5000, false},
        {"start at the end", {}, 5000, 5000, true},
        {"start past the end", {}, 30000, 5000, true},
        {"length unknown", {}, 30000, 0, false},
    };
    for (const Case &c : cases) {
        // A fresh EncodingParams per row, so one row's arguments never carry into the next.
        EncodingParams ep;
        ep.paramsAdditionalArgs = c.additional;
        ep.startOffsetMs = c.startMs;
        const QString reason = timeRangeRefusal(QStringLiteral("/m/in.m4a"), ep, c.fileMs);
        EXPECT_EQ(!reason.isEmpty(), c.refused) << c.name << ": " << reason.toStdString();
        if (c.refused) {
            // Every refusal names the input path.
            EXPECT_TRUE(reason.contains(QStringLiteral("/m/in.m4a"))) << c.name;
        }
    }
}
