// The unattended program run as a child process without a display, on generated files; outputs are
// read back with ffprobe and mutagen.

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// exitCode is -1 when the child crashed or was killed.
struct RunResult {
    int exitCode = -1;
    QString errors;
};

// A private copy of the program: everything it owns (settings, profiles) lives beside it.
class HeadlessRunTest : public ::testing::Test {
protected:
    // The built program is copied into app/ so that anything it keeps beside itself stays in the
    // temporary directory; the owner execute bit is then set on the copy.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(appDir()));
        ASSERT_TRUE(QFile::copy(testsupport::binDir() + QStringLiteral("/sondrik"), program()));
        QFile::setPermissions(program(), QFile::permissions(program()) | QFileDevice::ExeOwner);
        // in/ holds the generated sources.
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("in"))));
    }
    QString appDir() const { return m_dir.filePath(QStringLiteral("app")); }
    QString program() const { return appDir() + QStringLiteral("/sondrik"); }
    QString in(const QString &name) const { return m_dir.filePath(QStringLiteral("in/") + name); }

    // A non-empty path replaces PATH, for example "/nonexistent" so no FFmpeg can be found on it.
    // Removing the display variables makes the child see no display. Only standard error is
    // returned.
    RunResult run(const QStringList &args, const QString &path = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!path.isEmpty())
            env.insert(QStringLiteral("PATH"), path);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(program(), args);
        // The wait is 5 minutes.
        p.waitForFinished(300000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    // SHA-256 of a file's bytes, taken before and after a run to prove the sources were left
    // alone.
    static QByteArray digest(const QString &path) {
        return QCryptographicHash::hash(testsupport::readAll(path), QCryptographicHash::Sha256);
    }

    QTemporaryDir m_dir;
};

// csv=p=0 prints only the codec names, one per stream; a one-stream file yields just its codec.
QString codecOf(const QString &path) {
    const auto r = testsupport::runTool(QStringLiteral("ffprobe"),
                                        {QStringLiteral("-v"), QStringLiteral("error"),
                                         QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                                         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return QString::fromUtf8(r.output).trimmed();
}

} // namespace

TEST_F(HeadlessRunTest, ConvertsGoodFilesAndReportsBadOnes) {
    const QString good1 = in(QStringLiteral("one tone.m4a"));
    // A leading dash, shell characters, quotes and non-ASCII letters in one name.
    const QString good2 = in(QStringLiteral("-dash $x `y` \"q\" ünï.m4a"));
    ASSERT_TRUE(testsupport::makeTone(good1, 1.0,
                                      {QStringLiteral("-c:a"), QStringLiteral("aac"),
                                       QStringLiteral("-metadata"), QStringLiteral("title=Ünïcode Title")}));
    ASSERT_TRUE(testsupport::makeTone(good2, 1.0, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    const QString empty = in(QStringLiteral("empty.m4a"));
    const QString random = in(QStringLiteral("random.m4a"));
    // A zero-byte source.
    testsupport::writeAll(empty, QByteArray());
    QByteArray noise;
    // 5000 bytes that make no media file.
    for (int i = 0; i < 5000; ++i)
        noise.append(char((i * 7919) & 0xFF));
    testsupport::writeAll(random, noise);
    QByteArray truncated = testsupport::readAll(good1);
    // A real file cut to its first third.
    truncated.truncate(truncated.size() / 3);
    const QString cut = in(QStringLiteral("cut.m4a"));
    testsupport::writeAll(cut, truncated);
    // The good files come first and last, so both sides of the failures must still be converted.
    const QStringList inputs{good1, empty, random, cut, good2};
    QList<QByteArray> before;
    for (const QString &f : inputs)
        before << digest(f);

    const RunResult r = run(
        QStringList{QStringLiteral("-autoconvert"), QStringLiteral("-autoclose"), QStringLiteral("-silent")} +
        inputs);
    // Exit 1 means some files failed while others were converted.
    EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
    EXPECT_EQ(codecOf(in(QStringLiteral("one tone.mp3"))), QStringLiteral("mp3"));
    EXPECT_EQ(codecOf(in(QStringLiteral("-dash $x `y` \"q\" ünï.mp3"))), QStringLiteral("mp3"));
    // Failed files leave no output at all, and every source is unchanged.
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("empty.mp3"))));
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("random.mp3"))));
    for (int i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(digest(inputs[i]), before[i]) << inputs[i].toStdString();
    EXPECT_TRUE(r.errors.contains(QStringLiteral("Error (")));
    EXPECT_TRUE(r.errors.contains(QStringLiteral("ExitCode: ")));
    EXPECT_TRUE(r.errors.contains(QStringLiteral("random.m4a")));
    // Each failure's entry names its input, so three failures can be told apart.
    for (const QString &failed : {empty, random, cut})
        EXPECT_TRUE(r.errors.contains(QStringLiteral("File: ") + failed + QLatin1Char('\n')))
            << failed.toStdString();
    // Two good files converted and three bad ones (empty, random, cut) failed.
    EXPECT_TRUE(r.errors.contains(QStringLiteral("2 converted, 3 failed, 0 skipped")))
        << r.errors.toStdString();
    // An unattended run leaves the settings and the last-session profile as they were (absent).
    EXPECT_FALSE(QFile::exists(appDir() + QStringLiteral("/Sondrik.ini")));
    EXPECT_FALSE(QFile::exists(appDir() + QStringLiteral("/profiles/__Last.ini")));
}

TEST_F(HeadlessRunTest, SwitchesChooseFormatDirectoryAndPolicy) {
    const QString src = in(QStringLiteral("a.m4a"));
    ASSERT_TRUE(testsupport::makeTone(src, 1.0, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    // A profile asking for WAV in mono, given by name from the profiles folder.
    ASSERT_TRUE(QDir().mkpath(appDir() + QStringLiteral("/profiles")));
    // The profile gives WAV in mono, with CRLF line ends as in the program's INI files.
    testsupport::writeAll(appDir() + QStringLiteral("/profiles/Mono.ini"),
                          "[AUDIO]\r\nOutputFormat=WAV\r\nAudioChannels=1\r\n");
    const QString settings = appDir() + QStringLiteral("/Sondrik.ini");
    // The settings hold a comment line. The byte comparison at the end shows that no run rewrote
    // the file.
    testsupport::writeAll(settings, "[MAIN]\r\nLeft=10\r\n; kept\r\n");
    const QByteArray settingsBefore = testsupport::readAll(settings);

    // The relative -outdir resolves against the child's working directory, the temporary
    // directory, and both levels of out/sub get made.
    const QStringList base{QStringLiteral("-autoconvert"),    QStringLiteral("-autoclose"),
                           QStringLiteral("-silent"),         QStringLiteral("-profile=Mono"),
                           QStringLiteral("-outdir=out/sub"), src};
    RunResult r = run(base);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QString wav = m_dir.filePath(QStringLiteral("out/sub/a.wav"));
    EXPECT_EQ(codecOf(wav), QStringLiteral("pcm_s16le"));
    const auto channels = testsupport::runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=channels"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), wav});
    EXPECT_EQ(QString::fromUtf8(channels.output).trimmed(), QStringLiteral("1"));

    // Again: the default policy renames; "skip" leaves the directory as it is.
    r = run(base);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("out/sub/a_001.wav"))));
    r = run(base + QStringList{QStringLiteral("-overwrite=skip")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("out/sub/a_002.wav"))));
    EXPECT_TRUE(r.errors.contains(QStringLiteral("Skipped")));

    EXPECT_EQ(testsupport::readAll(settings), settingsBefore);
}

TEST_F(HeadlessRunTest, RunsThatCannotStart) {
    const QString src = in(QStringLiteral("a.m4a"));
    ASSERT_TRUE(testsupport::makeTone(src, 0.5, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    // blocker is a regular file, so the folder blocker/x cannot be created.
    testsupport::writeAll(m_dir.filePath(QStringLiteral("blocker")), "a file");

    struct Case {
        const char *name;
        QStringList args;
        const char *message;
        QString path;
    };
    const QStringList unattended{QStringLiteral("-autoconvert"), QStringLiteral("-autoclose"),
                                 QStringLiteral("-silent")};
    // The first case has no unattended switches while there is no display. The second has switches
    // but no files. The last empties PATH of any FFmpeg. Each must exit 2 with its own message.
    const Case cases[] = {
        {"no display, no switches", {src}, "no display", QString()},
        {"nothing to convert", unattended, "no input files", QString()},
        {"output directory cannot be made",
         unattended + QStringList{QStringLiteral("-outdir=blocker/x"), src}, "Couldn't create directory",
         QString()},
        {"no ffmpeg", unattended + QStringList{src}, "Could not find FFmpeg", QStringLiteral("/nonexistent")},
    };
    for (const auto &c : cases) {
        const RunResult r = run(c.args, c.path);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.message)))
            << c.name << ": " << r.errors.toStdString();
    }
    // No case got as far as converting.
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("a.mp3"))));
}

TEST_F(HeadlessRunTest, HelpListsTheSwitches) {
    // Both spellings must exit 0 and print the usage text to standard output exactly once, listing
    // every switch below.
    for (const char *help : {"--help", "-h"}) {
        QProcess p;
        p.start(program(), {QString::fromLatin1(help)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(out.count(QStringLiteral("Usage:")), 1) << out.toStdString();
        for (const char *sw : {"-autoconvert", "-profile=", "-overwrite=", "-jobs=", "--version"})
            EXPECT_TRUE(out.contains(QLatin1String(sw))) << sw;
    }
}

TEST_F(HeadlessRunTest, Mp3OutputCarriesTheSourceTags) {
    const QString src = in(QStringLiteral("tagged.m4a"));
    ASSERT_TRUE(testsupport::makeTone(src, 1.0,
                                      {QStringLiteral("-c:a"), QStringLiteral("aac"),
                                       QStringLiteral("-metadata"), QStringLiteral("title=Ünïcode Title"),
                                       QStringLiteral("-metadata"), QStringLiteral("artist=Someone")}));
    const RunResult r =
        run({QStringLiteral("-autoconvert"), QStringLiteral("-autoclose"), QStringLiteral("-silent"), src});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // mutagen with translate=False keeps the frames as written; version[1] is the ID3v2 minor
    // version, so 3 means ID3v2.3. Each frame prints as "FrameID text".
    const auto tags = testsupport::runPython(
        QStringLiteral("import sys\n"
                       "from mutagen.id3 import ID3\n"
                       "t = ID3(sys.argv[1], translate=False)\n"
                       "print(t.version[1])\n"
                       "for f in t.values():\n"
                       "    print(f.FrameID, f.text[0] if hasattr(f, 'text') else '')\n"),
        {in(QStringLiteral("tagged.mp3"))});
    ASSERT_EQ(tags.exitCode, 0) << tags.errors.toStdString();
    const QStringList lines = QString::fromUtf8(tags.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("3"));
    EXPECT_TRUE(lines.contains(QStringLiteral("TIT2 Ünïcode Title")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TPE1 Someone")));
    // The encoder settings frame holds the arguments this file was converted with.
    // (Auto bitrate: the source's, moved up to a standard MP3 rate.)
    EXPECT_EQ(
        lines.filter(QRegularExpression(QStringLiteral("^TSSE -vn -sn -c:a libmp3lame -b:a \\d+k -ac 2$")))
            .size(),
        1)
        << tags.output.toStdString();
}

// A library of two albums with the same track names, converted into a parallel tree.
TEST_F(HeadlessRunTest, KeptFolderStructure) {
    // Both artists have Album/01, so a flat output folder would get the same name twice.
    const QStringList tracks{QStringLiteral("Artist A/Album/01.m4a"), QStringLiteral("Artist B/Album/01.m4a"),
                             QStringLiteral("Artist B/02.m4a"), QStringLiteral("top.m4a")};
    for (const QString &t : tracks) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(in(QStringLiteral("Music/") + t)).path()));
        ASSERT_TRUE(testsupport::makeTone(in(QStringLiteral("Music/") + t), 0.3,
                                          {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    }
    // A folder link inside the library that points outside it is not followed: it is named, and the
    // run fails.
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(testsupport::makeTone(outside + QStringLiteral("/far.m4a"), 0.3,
                                      {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    // A folder link inside the library that points at outside.
    ASSERT_TRUE(QFile::link(outside, in(QStringLiteral("Music/linked"))));

    // Every file below a folder, relative to it.
    const auto treeOf = [](const QString &root) {
        QStringList files;
        // QDirIterator lists files in all subfolders; the paths are made relative to root and
        // sorted for comparison.
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    };
    const QStringList unattended{QStringLiteral("-autoconvert"), QStringLiteral("-autoclose"),
                                 QStringLiteral("-silent")};

    RunResult r = run(unattended + QStringList{QStringLiteral("-keeptree"), QStringLiteral("-outdir=tree"),
                                               in(QStringLiteral("Music"))});
    // Exit 1 because the link was left out, even though every real track converted.
    ASSERT_EQ(r.exitCode, 1) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QStringLiteral("Music/linked\": not searched, a link leading outside")))
        << r.errors.toStdString();
    const QStringList kept{QStringLiteral("Artist A/Album/01.mp3"), QStringLiteral("Artist B/02.mp3"),
                           QStringLiteral("Artist B/Album/01.mp3"), QStringLiteral("top.mp3")};
    EXPECT_EQ(treeOf(m_dir.filePath(QStringLiteral("tree"))), kept);
    EXPECT_EQ(codecOf(m_dir.filePath(QStringLiteral("tree/Artist B/Album/01.mp3"))), QStringLiteral("mp3"));
    // outside still holds only its source, so nothing was written into it through the link.
    EXPECT_EQ(treeOf(outside), QStringList{QStringLiteral("far.m4a")});

    // Without the switch: today's flat folder, the second 01 renamed.
    r = run(unattended + QStringList{QStringLiteral("-outdir=flat"), in(QStringLiteral("Music"))});
    ASSERT_EQ(r.exitCode, 1) << r.errors.toStdString();
    EXPECT_EQ(treeOf(m_dir.filePath(QStringLiteral("flat"))),
              (QStringList{QStringLiteral("01.mp3"), QStringLiteral("01_001.mp3"), QStringLiteral("02.mp3"),
                           QStringLiteral("top.mp3")}));

    // A folder link planted in the output tree is refused for its files; the others convert.
    const QString planted = m_dir.filePath(QStringLiteral("planted"));
    ASSERT_TRUE(QDir().mkpath(planted));
    // Here the link sits in the output tree. Writing Artist A's tracks would land in outside, so
    // they are refused, while Artist B's tracks still convert.
    ASSERT_TRUE(QFile::link(outside, planted + QStringLiteral("/Artist A")));
    r = run(unattended + QStringList{QStringLiteral("-keeptree"), QStringLiteral("-outdir=planted"),
                                     in(QStringLiteral("Music"))});
    EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QStringLiteral("outside the output folder"))) << r.errors.toStdString();
    EXPECT_EQ(treeOf(outside), QStringList{QStringLiteral("far.m4a")});
    EXPECT_TRUE(QFile::exists(planted + QStringLiteral("/Artist B/Album/01.mp3")));
}

// Every file named on the command line is converted or named in a message, and then the run exits 1;
// a switch that cannot be used stops the run before anything is converted (exit 2), since it would
// convert with other settings than asked for. Names are taken as given, blanks included.
TEST_F(HeadlessRunTest, NamedFilesAreConvertedOrReportedAndSwitchesChecked) {
    const QString good = in(QStringLiteral("a.m4a"));
    ASSERT_TRUE(testsupport::makeTone(good, 0.5, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    // Byte-identical copies whose names differ from a.m4a only by a leading or a trailing blank.
    const QString leading = in(QStringLiteral(" a.m4a"));
    const QString trailing = in(QStringLiteral("a.m4a "));
    ASSERT_TRUE(QFile::copy(good, leading));
    ASSERT_TRUE(QFile::copy(good, trailing));
    const QString fifoList = in(QStringLiteral("fifo.lst"));
    // A FIFO would block whoever reads it, so the program has to reject it as not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoList).constData(), 0600), 0);
    const QString list = in(QStringLiteral("good.lst"));
    // A list file naming the good source on a CRLF line.
    ASSERT_TRUE(testsupport::writeAll(list, (good + QStringLiteral("\r\n")).toUtf8()));
    ASSERT_TRUE(QDir().mkpath(appDir() + QStringLiteral("/profiles")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(appDir() + QStringLiteral("/profiles/Fifo.ini")).constData(), 0600),
              0);
    const QString hugeProfile = appDir() + QStringLiteral("/profiles/Huge.ini");
    ASSERT_TRUE(testsupport::writeAll(hugeProfile, "[AUDIO]\r\nOutputFormat=WAV\r\n"));
    // The size is 4 MiB plus one byte: (4 << 20) + 1 = 4194305.
    ASSERT_TRUE(QFile::resize(hugeProfile, (qint64(4) << 20) + 1)); // past any settings file
    const QStringList sources{good, leading, trailing};
    QList<QByteArray> before;
    for (const QString &f : sources)
        before << digest(f);

    struct Case {
        const char *name;
        QStringList args;
        int exitCode;
        // Each text must appear on standard error.
        QStringList messages; // each must appear on standard error
        QStringList outputs;  // in the case's output folder, and nothing else
    };
    const QString missing = in(QStringLiteral("missing.m4a"));
    const Case cases[] = {
        {"missing file beside a good one",
         {missing, good},
         1,
         {QStringLiteral("\"%1\": no such file").arg(missing),
          QStringLiteral("1 named on the command line could not be used")},
         {QStringLiteral("a.mp3")}},
        {"only a missing file", {missing}, 1, {QStringLiteral("\"%1\": no such file").arg(missing)}, {}},
        {"leading blank: that file, not the trimmed name's", {leading}, 0, {}, {QStringLiteral(" a.mp3")}},
        {"trailing blank: not a media name, reported",
         {trailing, good},
         1,
         {QStringLiteral("\"%1\": not a file type that is converted").arg(trailing)},
         {QStringLiteral("a.mp3")}},
        {"blanks around a name that exists only trimmed",
         {QStringLiteral("  ") + good + QStringLiteral("  ")},
         1,
         {QStringLiteral("no such file")},
         {}},
        {"list file that is a FIFO",
         {fifoList, list},
         1,
         {QStringLiteral("%1: not a regular file").arg(fifoList)},
         {QStringLiteral("a.mp3")}},
        {"unknown switch",
         {QStringLiteral("-overwirte=skip"), good},
         2,
         {QStringLiteral("\"-overwirte=skip\": unknown switch"), QStringLiteral("nothing converted")},
         {}},
        {"bad value",
         {QStringLiteral("-silent=3"), good},
         2,
         {QStringLiteral("\"-silent=3\": invalid value")},
         {}},
        {"unknown profile",
         {QStringLiteral("-profile=Nope"), good},
         2,
         {QStringLiteral("\"-profile=Nope\": no such profile")},
         {}},
        {"profile that is a FIFO",
         {QStringLiteral("-profile=Fifo"), good},
         2,
         {QStringLiteral("is not a regular file")},
         {}},
        {"profile too large to be one",
         {QStringLiteral("-profile=Huge"), good},
         2,
         {QStringLiteral("Huge.ini\": the profile cannot be read")},
         {}},
        {"missing ffmpeg named",
         {QStringLiteral("-ffmpeg=/nonexistent/ffmpeg"), good},
         2,
         {QStringLiteral("\"-ffmpeg=/nonexistent/ffmpeg\": no such file")},
         {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, out1, out2 and so on, so the outputs of one case never
        // count for another.
        const QString outDir = m_dir.filePath(QStringLiteral("out%1").arg(++n));
        const RunResult r = run(QStringList{QStringLiteral("-autoconvert"), QStringLiteral("-autoclose"),
                                            QStringLiteral("-silent"), QStringLiteral("-outdir=") + outDir} +
                                c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
        for (const QString &m : c.messages)
            EXPECT_TRUE(r.errors.contains(m)) << m.toStdString() << "\n" << r.errors.toStdString();
        // Only files directly in the case's folder are compared.
        QStringList outputs = QDir(outDir).entryList(QDir::Files);
        outputs.sort();
        EXPECT_EQ(outputs, c.outputs);
    }
    // No case may alter any source.
    for (int i = 0; i < sources.size(); ++i)
        EXPECT_EQ(digest(sources[i]), before[i]) << sources[i].toStdString();
}

// A name that is not valid UTF-8 cannot be opened through Qt nor passed to FFmpeg: it is named in the
// message with its bytes, and a look-alike name holding U+FFFD is not converted in its place. The
// arguments go through Python to keep their bytes.
TEST_F(HeadlessRunTest, NameThatIsNotUtf8IsReportedByItsBytes) {
    const QString good = in(QStringLiteral("a.m4a"));
    ASSERT_TRUE(testsupport::makeTone(good, 0.5, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
    const QByteArray inDir = QFile::encodeName(m_dir.filePath(QStringLiteral("in")));
    // Byte path to a name holding a byte that is not valid UTF-8.
    const QByteArray latin1 = inDir + "/caf\xE9.m4a";
    // The valid UTF-8 look-alike from the comment above.
    const QByteArray lookAlike = inDir + "/caf\xEF\xBF\xBD.m4a";
    // No QString names it, so the temporary folder could not remove it.
    const auto removeLatin1 = qScopeGuard([latin1] { ::unlink(latin1.constData()); });
    for (const QByteArray &name : {latin1, lookAlike})
        ASSERT_EQ(::link(QFile::encodeName(good).constData(), name.constData()), 0); // no QString can name it
    const QByteArray before = digest(good);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    // Python turns each hex argument back into raw bytes and runs them as the command, passing its
    // exit code through.
    QStringList hexArgs{QStringLiteral("-c"),
                        QStringLiteral("import subprocess, sys\n"
                                       "r = subprocess.run([bytes.fromhex(a) for a in sys.argv[1:]])\n"
                                       "sys.exit(r.returncode)\n")};
    // Hex lets the raw bytes pass through QString unchanged.
    for (const QByteArray &a :
         {QFile::encodeName(program()), QByteArray("-autoconvert"), QByteArray("-autoclose"),
          QByteArray("-silent"), QByteArray("-outdir=out"), latin1, QFile::encodeName(good)})
        hexArgs << QString::fromLatin1(a.toHex());
    p.start(QStringLiteral("/usr/bin/python3"), hexArgs);
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << errors.toStdString();
    // The message shows the bad byte escaped inside the name.
    EXPECT_TRUE(errors.contains(QStringLiteral("/in/caf\\xE9.m4a\": the name is not valid UTF-8")))
        << errors.toStdString();
    QStringList outputs = QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files);
    // Only the good file is converted: neither the bad name nor the look-alike, which is not on
    // the command line, yields an output.
    EXPECT_EQ(outputs, QStringList{QStringLiteral("a.mp3")});
    EXPECT_EQ(digest(good), before);
}
