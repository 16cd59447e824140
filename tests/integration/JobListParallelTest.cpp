// A job list run by GNU parallel writes what one unattended run of the same settings writes: the same
// audio (read back with ffprobe) and the same tags (read back with mutagen).

#include "HeadlessProgram.h"

#include "app/EncoderProfile.h"
#include "app/JobListExport.h"
#include "filelist/FileListModel.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Codec, channels, rate, duration and bitrate as ffprobe reports them.
QString audioOf(const QString &path) {
    const auto r = testsupport::runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_name,channels,sample_rate,bit_rate:format=duration,bit_rate"),
         QStringLiteral("-of"), QStringLiteral("default=nw=1"), path});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void; the output is still returned, so the caller's comparison also shows what differs.
    EXPECT_EQ(r.exitCode, 0) << path.toStdString();
    return QString::fromUtf8(r.output);
}

// Every ID3 frame with its text, as mutagen reads it.
QString tagsOf(const QString &path) {
    // translate=False keeps each frame as the file stores it rather than as mutagen would upgrade
    // it, so two files compare by their actual frames. The getattr fallback prints an empty text
    // for frames without one, and only the first text value of each frame is printed.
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

// Fields are in network byte order; port 0 lets the kernel choose a port when the address is
// bound.
sockaddr_in loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port on 127.0.0.1 that was free a moment ago; 0 when none could be had.
quint16 freeLoopbackPort() {
    // Binding to port 0 makes the kernel assign a free port, which getsockname reads back. Any
    // failure leaves port at 0. Closing the socket frees the port again, so it is only likely, not
    // certain, to be free when sshd binds it.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a = loopback(0);
    // getsockname uses size both as the buffer length in and the address length out.
    socklen_t size = sizeof a;
    quint16 port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// Whether an SSH server greets on the port.
bool sshGreets(quint16 port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // The five-second receive timeout bounds recv, so a server that accepts but never speaks makes
    // this return false rather than hang the test.
    timeval wait{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in a = loopback(port);
    char greeting[4] = {};
    // Short-circuit order: recv runs only after connect succeeds. MSG_WAITALL waits for all four
    // bytes, and an SSH server's identification line begins with "SSH-". A refused connection, an
    // early close, a timeout or other bytes all give false.
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    recv(fd, greeting, sizeof greeting, MSG_WAITALL) == sizeof greeting &&
                    QByteArray(greeting, sizeof greeting) == "SSH-";
    close(fd);
    return ok;
}

// The files below `dir`, by their paths relative to it.
QStringList filesBelow(const QString &dir) {
    QStringList files;
    // QDir::Hidden also lists dot files, so hidden leftovers would show in the comparison. Paths
    // stay relative, keeping the subdirectories a name pattern creates.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    // Sorted so two trees compare equal whatever order the iterator visits them in.
    files.sort();
    return files;
}

// An OpenSSH server of the test's own on 127.0.0.1: its host key, the client's key, both configurations
// and the known-hosts line all live in `dir`; nothing outside it changes (but /run/sshd, which a server
// started as root needs to exist).
class LocalSshServer {
public:
    // Nothing is created or started until start().
    explicit LocalSshServer(const QString &dir) : m_dir(dir) {}
    // Asks sshd to end and waits up to ten seconds, then kills it and waits again, so the process
    // has ended before the QProcess member is destroyed. A server that never started is left
    // alone.
    ~LocalSshServer() {
        if (m_sshd.state() != QProcess::NotRunning) {
            m_sshd.terminate();
            if (!m_sshd.waitForFinished(10000))
                m_sshd.kill();
            m_sshd.waitForFinished(10000);
        }
    }

    // Empty when the server accepts connections; else why it could not be started.
    QString start() {
        const QString sshd = QStringLiteral("/usr/sbin/sshd");
        if (!QFileInfo(sshd).isExecutable())
            return QStringLiteral("%1 is not installed (scripts/setup-deps installs openssh-server)")
                .arg(sshd);
        // The client tools are looked up on PATH, because they are later run by name: ssh-keygen
        // here, and ssh by GNU parallel.
        for (const char *tool : {"ssh", "ssh-keygen"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (openssh-client)").arg(QString::fromLatin1(tool));
        }
        // Only a server run as root needs the directory; other users skip this check entirely.
        if (geteuid() == 0 && !QDir(QStringLiteral("/run/sshd")).exists() &&
            !QDir().mkpath(QStringLiteral("/run/sshd")))
            return QStringLiteral("/run/sshd is missing and cannot be made");
        for (const QString &key : {hostKey(), clientKey()}) {
            // -N with an empty string gives keys without a passphrase, so ssh can log in under
            // BatchMode without prompting. -f writes both the key and its .pub file into the test
            // directory.
            const auto r = testsupport::runTool(
                QStringLiteral("ssh-keygen"),
                {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                 QString(), QStringLiteral("-C"), QStringLiteral("sondrik-test"), QStringLiteral("-f"), key});
            if (r.exitCode != 0)
                return QStringLiteral("ssh-keygen failed: ") + QString::fromUtf8(r.errors);
        }
        // Authorizing the client's public key is what lets the client key log in as this user.
        testsupport::writeAll(file("authorized_keys"),
                              testsupport::readAll(clientKey() + QStringLiteral(".pub")));

        // A port free a moment ago; another program taking it in between makes the server fail to start.
        m_port = freeLoopbackPort();
        if (m_port == 0)
            return QStringLiteral("no free port on 127.0.0.1");
        // getpwuid can return null. The name is needed for both AllowUsers on the server and User
        // on the client.
        const struct passwd *pw = getpwuid(getuid());
        const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        if (user.isEmpty())
            return QStringLiteral("this user has no name to log in with");
        // The first arg fills %1 with the port, then the three-argument arg fills %2 to %4 in
        // order. PidFile none keeps the server from writing outside the directory. StrictModes no
        // stops sshd from rejecting the test directory over its permissions. AllowUsers admits
        // only this user. The raised MaxStartups and MaxSessions leave room for the several
        // connections parallel opens at once.
        const QByteArray serverConfig = QStringLiteral("Port %1\n"
                                                       "ListenAddress 127.0.0.1\n"
                                                       "HostKey %2\n"
                                                       "AuthorizedKeysFile %3\n"
                                                       "PidFile none\n"
                                                       "StrictModes no\n"
                                                       "UsePAM no\n"
                                                       "PubkeyAuthentication yes\n"
                                                       "PasswordAuthentication no\n"
                                                       "KbdInteractiveAuthentication no\n"
                                                       "PermitRootLogin prohibit-password\n"
                                                       "AllowUsers %4\n"
                                                       "MaxStartups 100\n"
                                                       "MaxSessions 100\n"
                                                       "LogLevel ERROR\n")
                                            .arg(m_port)
                                            .arg(hostKey(), file("authorized_keys"), user)
                                            .toUtf8();
        testsupport::writeAll(file("sshd_config"), serverConfig);
        const QByteArray hostLine = testsupport::readAll(hostKey() + QStringLiteral(".pub"));
        testsupport::writeAll(file("known_hosts"),
                              QStringLiteral("[127.0.0.1]:%1 ").arg(m_port).toUtf8() + hostLine);
        // IdentitiesOnly limits authentication to the test key, ignoring any keys an agent holds.
        // BatchMode makes ssh fail instead of prompting, so a broken login ends a job rather than
        // blocking it.
        const QByteArray clientConfig = QStringLiteral("Host sondrik-test\n"
                                                       "  HostName 127.0.0.1\n"
                                                       "  Port %1\n"
                                                       "  User %2\n"
                                                       "  IdentityFile %3\n"
                                                       "  IdentitiesOnly yes\n"
                                                       "  UserKnownHostsFile %4\n"
                                                       "  StrictHostKeyChecking yes\n"
                                                       "  BatchMode yes\n")
                                            .arg(m_port)
                                            .arg(user, clientKey(), file("known_hosts"))
                                            .toUtf8();
        testsupport::writeAll(file("ssh_config"), clientConfig);

        // sshd re-executes itself, so it is started by its absolute path.
        m_sshd.setProcessChannelMode(QProcess::MergedChannels);
        // -D keeps sshd in the foreground, so this QProcess tracks the server itself rather than a
        // parent that exits. -f reads only the test's configuration.
        m_sshd.start(sshd,
                     {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), file("sshd_config")});
        if (!m_sshd.waitForStarted(10000))
            return QStringLiteral("sshd did not start: ") + m_sshd.errorString();
        // Ready once it answers; a server that ends instead says why on its standard error.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (m_sshd.state() == QProcess::NotRunning)
                return QStringLiteral("sshd ended at once: ") + QString::fromLocal8Bit(m_sshd.readAll());
            if (sshGreets(m_port))
                return QString();
            QThread::msleep(50);
        }
        return QStringLiteral("sshd does not answer on port %1: ").arg(m_port) +
               QString::fromLocal8Bit(m_sshd.readAll());
    }

    // The login GNU parallel's --sshlogin takes: the ssh command with our configuration and host.
    QString sshLogin() const { return QStringLiteral("ssh -F %1 sondrik-test").arg(file("ssh_config")); }
    // readAll consumes the output, so each call returns only what arrived since the previous one.
    QString log() { return QString::fromLocal8Bit(m_sshd.readAll()); }

private:
    QString file(const char *name) const { return m_dir + QLatin1Char('/') + QString::fromLatin1(name); }
    QString hostKey() const { return file("host_key"); }
    QString clientKey() const { return file("client_key"); }

    QString m_dir;
    // Owned by this object; the destructor stops it.
    QProcess m_sshd;
    // Stays 0 until start() obtains a port.
    quint16 m_port = 0;
};

class JobListParallelTest : public headless::HeadlessProgramTest {};

} // namespace

TEST_F(JobListParallelTest, ParallelRunMatchesOneUnattendedRun) {
    // A missing GNU parallel skips the test rather than failing it.
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup-deps installs the Debian package)";

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
    // The names carry a single quote, double quotes, a leading dash, $HOME, backticks and a
    // non-ASCII letter. A list line that quoted them badly for /bin/sh would expand, split or
    // misread them, and the output would be missing or misnamed.
    const QStringList names{QStringLiteral("plain.m4a"), QStringLiteral("it's a \"tone\".m4a"),
                            QStringLiteral("-dash $HOME `x` ü.m4a")};
    QStringList inputs;
    for (int i = 0; i < names.size(); ++i) {
        const QString input = path(QStringLiteral("in/") + names[i]);
        // The artist holds a quote and $B, which the tag check further down looks for unchanged.
        ASSERT_TRUE(
            testsupport::makeTone(input, 1.5,
                                  {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-metadata"),
                                   QStringLiteral("title=Title %1 ü").arg(i), QStringLiteral("-metadata"),
                                   QStringLiteral("artist=Artist 'A' $B")}));
        inputs << input;
    }

    // Settings unlike the defaults, so a line that lost its profile would show.
    EncoderSettings settings = defaultEncoderSettings();
    // The bitrate is looked up by its text, so the index matches wherever "96" sits in the list.
    // Channels entry 1 is the one the output's channels=1 check expects.
    settings.audioBitrateIndex = int(EncoderItems::cbAudioBitrate().indexOf(QStringLiteral("96")));
    settings.audioBitrateText = QStringLiteral("96");
    settings.audioChannelsIndex = 1;
    settings.audioChannelsText = EncoderItems::cbAudioChannels().at(1);
    settings.timeEnd = {true, 0, 0, 0, 800};

    // The reference: one unattended run of the same settings.
    const QString reference = path(QStringLiteral("reference.ini"));
    // Both the reference run and the job list get the same EncoderSettings; the reference receives
    // them through this saved profile.
    ASSERT_TRUE(saveProfile(reference, settings));
    const headless::RunResult normal =
        run(headless::unattended() +
            QStringList{QStringLiteral("-profile=") + reference,
                        QStringLiteral("-outdir=") + path(QStringLiteral("out normal"))} +
            inputs);
    ASSERT_EQ(normal.exitCode, 0) << normal.errors.toStdString();

    FileListModel list;
    // addFiles returns how many files it took; 3 means none was refused.
    ASSERT_EQ(list.addFiles(inputs), 3);
    // The single quote in the list's folder name must survive being handed to sh, which is why the
    // script below reads the path from "$1".
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("lists 'x'"))));
    const QString listFile = path(QStringLiteral("lists 'x'/jobs.txt"));
    BatchOutputOptions options;
    options.outDirIsInDir = false;
    // The $parallel in the folder name would be expanded by sh if a list line left it unquoted,
    // and the outputs would land somewhere else.
    options.outDir = path(QStringLiteral("out $parallel"));
    const JobListResult exported = saveJobList({listFile, program(), settings, options, {}}, list);
    ASSERT_TRUE(exported.written) << exported.error.toStdString();
    // One line per input file.
    ASSERT_EQ(exported.lines, 3);

    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The jobs run with no display variables or platform choice inherited from the test's
    // environment.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home"))); // parallel keeps notes there
    // PARALLEL_SHELL makes GNU parallel run each line with /bin/sh, so the lines must hold under
    // plain POSIX quoting.
    env.insert(QStringLiteral("PARALLEL_SHELL"), QStringLiteral("/bin/sh"));
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(QStringLiteral("/")); // every path in the list is absolute
    // In sh -c, "sh" becomes $0 and listFile becomes $1. Quoting "$1" keeps the path whole.
    // parallel reads one command per line from standard input and runs two at a time.
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("parallel -j 2 < \"$1\""),
                                         QStringLiteral("sh"), listFile});
    // Five minutes at most; false on a timeout ends the test here.
    ASSERT_TRUE(sh.waitForFinished(300000));
    // EXPECT, so the outputs are still compared after a failed exit and show which lines went
    // wrong.
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString mp3 = replaceExtension(name, QStringLiteral(".mp3"));
        const QString expected = path(QStringLiteral("out normal/") + mp3);
        const QString got = path(QStringLiteral("out $parallel/") + mp3);
        ASSERT_TRUE(QFile::exists(got));
        const QString audio = audioOf(got);
        // Codec and channels are checked on their own as well, since equal texts alone would also
        // pass if both runs ignored the settings.
        EXPECT_TRUE(audio.contains(QStringLiteral("codec_name=mp3\n"))) << audio.toStdString();
        EXPECT_TRUE(audio.contains(QStringLiteral("channels=1\n"))) << audio.toStdString();
        EXPECT_EQ(audio, audioOf(expected));
        const QString tags = tagsOf(got);
        // TPE1 is the ID3 lead artist frame; its text must keep the quote and $B exactly. TSSE,
        // the encoder settings frame, must merely be present.
        EXPECT_TRUE(tags.contains(QStringLiteral("TPE1 Artist 'A' $B\n"))) << tags.toStdString();
        EXPECT_TRUE(tags.contains(QStringLiteral("TSSE "))) << tags.toStdString();
        EXPECT_EQ(tags, tagsOf(expected));
    }
    // Nothing else: one output per line, no leftovers of claims or temporary files.
    EXPECT_EQ(QDir(path(QStringLiteral("out $parallel"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
    // leftOut lists inputs the export did not write a line for.
    EXPECT_TRUE(exported.leftOut.isEmpty());
}

// The job list carried to another machine: GNU parallel sends every line through ssh to a server (this
// machine, under an sshd of the test's own) and the outputs, named from tags by a pattern, are the ones a
// normal run writes: the same files, the same audio, the same tags.
TEST_F(JobListParallelTest, OverSshWithNamePatternMatchesOneUnattendedRun) {
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup-deps installs the Debian package)";
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ssh"))));
    LocalSshServer server(path(QStringLiteral("ssh")));
    // Any reason the server could not start skips the test instead of failing it.
    if (const QString why = server.start(); !why.isEmpty())
        GTEST_SKIP() << "no local ssh server: " << why.toStdString();

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("in"))));
    struct Source {
        QString name, artist, title, track;
    };
    // The last two share every tag: the second gets the next free name, on both ways.
    const QList<Source> sources{
        {QStringLiteral("one.m4a"), QStringLiteral("Art 'A' $B"), QStringLiteral("Öne"), QStringLiteral("1")},
        {QStringLiteral("it's \"two\".m4a"), QStringLiteral("AC/DC"), QStringLiteral("Two: the `x`"),
         QStringLiteral("2")},
        {QStringLiteral("three a.m4a"), QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("3")},
        {QStringLiteral("three b.m4a"), QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("3")}};
    QStringList inputs;
    for (const Source &src : sources) {
        const QString input = path(QStringLiteral("in/") + src.name);
        ASSERT_TRUE(testsupport::makeTone(
            input, 1.0,
            {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-metadata"),
             QStringLiteral("artist=") + src.artist, QStringLiteral("-metadata"),
             QStringLiteral("title=") + src.title, QStringLiteral("-metadata"), QStringLiteral("album=Album"),
             QStringLiteral("-metadata"), QStringLiteral("track=") + src.track}));
        inputs << input;
    }
    // The {track:02} field pads the track to two digits, so track "1" becomes "01". The artist
    // "AC/DC" comes out as the folder "AC_DC" in the expected names, so its slash adds no
    // directory level.
    const QString pattern = QStringLiteral("{artist}/{album}/{track:02} {title}");
    EncoderSettings settings = defaultEncoderSettings();
    settings.audioBitrateIndex = int(EncoderItems::cbAudioBitrate().indexOf(QStringLiteral("96")));
    settings.audioBitrateText = QStringLiteral("96");

    const QString reference = path(QStringLiteral("reference.ini"));
    ASSERT_TRUE(saveProfile(reference, settings));
    const QString normalDir = path(QStringLiteral("out normal"));
    // The reference run gets the same pattern on its command line, so both ways name their outputs
    // from the same tags.
    const headless::RunResult normal =
        run(headless::unattended() +
            QStringList{QStringLiteral("-profile=") + reference, QStringLiteral("-pattern=") + pattern,
                        QStringLiteral("-outdir=") + normalDir} +
            inputs);
    ASSERT_EQ(normal.exitCode, 0) << normal.errors.toStdString();

    FileListModel list;
    ASSERT_EQ(list.addFiles(inputs), 4);
    const QString listFile = path(QStringLiteral("jobs.txt"));
    BatchOutputOptions options;
    options.outDirIsInDir = false;
    const QString sshDir = path(QStringLiteral("out ssh"));
    options.outDir = sshDir;
    // With the pattern on, the export names each output from the file's tags instead of its file
    // name.
    options.namePatternOn = true;
    options.namePattern = pattern;
    const JobListResult exported = saveJobList({listFile, program(), settings, options, {}}, list);
    ASSERT_TRUE(exported.written) << exported.error.toStdString();
    ASSERT_EQ(exported.lines, 4);
    EXPECT_TRUE(exported.leftOut.isEmpty()) << exported.leftOut.join(QLatin1Char('\n')).toStdString();
    // Each line carries the name decided at export, so the tied pair cannot race for one name.
    const QString lines = QString::fromUtf8(testsupport::readAll(listFile));
    // The tied pair's second file gets the _001 suffix, and its name is written single-quoted into
    // the line.
    EXPECT_TRUE(lines.contains(QStringLiteral("-pattern='Same/Album/03 Same_001'"))) << lines.toStdString();

    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home"))); // parallel keeps notes there
    env.insert(QStringLiteral("PARALLEL_SHELL"), QStringLiteral("/bin/sh"));
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(QStringLiteral("/"));
    // "$2" passes the whole ssh command as one argument to --sshlogin, so parallel runs every line
    // through the local server.
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("parallel -j 2 --sshlogin \"$2\" < \"$1\""),
              QStringLiteral("sh"), listFile, server.sshLogin()});
    ASSERT_TRUE(sh.waitForFinished(300000));
    // The server's log, read only on failure, is appended to the message.
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString() << server.log().toStdString();

    const QStringList expected = filesBelow(normalDir);
    // The order follows the sort in filesBelow: "AC_DC" comes before "Art" because 'C' sorts below
    // 'r', and "03 Same.mp3" before "03 Same_001.mp3" because '.' sorts below '_'.
    ASSERT_EQ(expected, (QStringList{QStringLiteral("AC_DC/Album/02 Two: the `x`.mp3"),
                                     QStringLiteral("Art 'A' $B/Album/01 Öne.mp3"),
                                     QStringLiteral("Same/Album/03 Same.mp3"),
                                     QStringLiteral("Same/Album/03 Same_001.mp3")}));
    // The ssh run must produce exactly the same relative paths, so names tied by their tags
    // resolve the same way on both sides.
    EXPECT_EQ(filesBelow(sshDir), expected);
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        const QString got = sshDir + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::exists(got));
        EXPECT_EQ(audioOf(got), audioOf(normalDir + QLatin1Char('/') + name));
        const QString tags = tagsOf(got);
        // TALB is the ID3 album frame, filled from the album=Album metadata of each source.
        EXPECT_TRUE(tags.contains(QStringLiteral("TALB Album\n"))) << tags.toStdString();
        EXPECT_EQ(tags, tagsOf(normalDir + QLatin1Char('/') + name));
    }
}
