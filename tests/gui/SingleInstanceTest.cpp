// One desktop program per user: a second start hands its files to the window already open and ends;
// a socket left by a crash, one of another user, or a program that is closing never make a start
// hang or send files astray.

#include "MainWindowTestSupport.h"

#include "GuiTestSupport.h"

#include "filelist/FileListModel.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/desktop/SingleInstance.h"
#include "gui/mainwindow/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using guitest::MainWindowFixture;

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class SingleInstanceTest : public MainWindowFixture {
protected:
    SingleInstanceTest() {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString socketPath() const { return m_runtime.filePath(q("sondrik-desktop")); }

    // A socket file nobody listens on, as a program that crashed leaves it.
    void makeStaleSocket() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }

    QTemporaryDir m_runtime;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsFilesToTheFirstWindowAndEnds) {
    const QString first = work(q("01 first.m4a"));
    const QString second = work(q("02 second.m4a"));
    for (const QString &file : {first, second})
        testsupport::writeAll(file, QByteArray("not really audio"));
    DesktopProgram p({first}, appDir());
    ASSERT_TRUE(p.listenForLaterStarts(socketPath()));
    // A second listener of the same user steps back: the first one takes the files.
    DesktopProgram other({}, appDir());
    EXPECT_FALSE(other.listenForLaterStarts(socketPath()));

    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(q("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    start.setProcessEnvironment(env);
    start.setWorkingDirectory(workDir());
    // A relative name is the second start's own: it arrives absolute.
    start.start(q(SONDRIK_BIN_DIR "/sondrik"), {first, q("02 second.m4a")});
    ASSERT_TRUE(start.waitForStarted());
    const bool ended = waitUntil([&] { return start.state() == QProcess::NotRunning; }, 10000);
    if (!ended)
        start.kill();
    ASSERT_TRUE(ended) << "the second start did not end";
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 0) << start.readAll().toStdString();
    QCoreApplication::processEvents();
    // The first file was in the list already: it is not added twice.
    const FileListModel &files = *p.mainWindow().fileList();
    ASSERT_EQ(files.count(), 2);
    EXPECT_EQ(files.filePath(0), first);
    EXPECT_EQ(files.filePath(1), second);
}

TEST_F(SingleInstanceTest, AStaleSocketIsTakenOverAndNeverWaitedOn) {
    makeStaleSocket();
    EXPECT_FALSE(handToRunningInstance({q("/m/a.m4a")}, socketPath(), 5000));
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QStringList received;
    QObject::connect(&server, &SingleInstanceServer::filesReceived,
                     [&](const QStringList &p) { received = p; });
    // The client waits for the answer in its own loop; the server needs ours, so it runs in a thread.
    bool handed = false;
    std::unique_ptr<QThread> client(QThread::create([&] {
        handed = handToRunningInstance({q("/m/a.m4a"), q("/m/b c.m4a")}, socketPath());
    }));
    client->start();
    ASSERT_TRUE(waitUntil([&] { return client->isFinished(); }, 10000));
    EXPECT_TRUE(handed);
    EXPECT_EQ(received, (QStringList{q("/m/a.m4a"), q("/m/b c.m4a")}));

    // A program that is closing takes nothing more: the next start opens its own window.
    server.close();
    EXPECT_FALSE(handToRunningInstance({q("/m/c.m4a")}, socketPath(), 5000));
}

TEST_F(SingleInstanceTest, ASocketOfAnotherUserIsLeftAlone) {
    if (getuid() != 0)
        GTEST_SKIP() << "only root can give a socket to another user";
    makeStaleSocket();
    ASSERT_EQ(::chown(QFile::encodeName(socketPath()).constData(), 65534, 65534), 0);
    EXPECT_FALSE(handToRunningInstance({q("/m/a.m4a")}, socketPath(), 5000));
    SingleInstanceServer server;
    EXPECT_FALSE(server.listen(socketPath()));
    EXPECT_TRUE(QFileInfo::exists(socketPath()));
}

TEST(SingleInstance, OnlyPlainNamesHandOver) {
    const struct {
        QStringList args;
        bool handsOver;
    } cases[] = {
        {{}, true},
        {{q("a.m4a"), q("/m/b.m4a")}, true},
        {{q("-autoconvert"), q("a.m4a")}, false},
        {{q("-outdir=/x"), q("a.m4a")}, false},
        {{q("--"), q("-a.m4a")}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(argumentsMayHandOver(c.args), c.handsOver) << c.args.join(q(" ")).toStdString();
}

TEST(SingleInstance, TheSocketIsThisUsersOwn) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    testsupport::ScopedEnv own("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(singleInstanceSocketPath(), runtime.filePath(q("sondrik-desktop")));
    // A runtime folder others may enter is not used: the user id names the socket instead.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    EXPECT_TRUE(singleInstanceSocketPath().endsWith(QStringLiteral("-%1").arg(getuid())));
}

} // namespace
