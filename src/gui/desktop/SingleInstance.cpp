/*
 * Keeps one desktop program per user over a local socket. A later start calls
 * handToRunningInstance, which checks the socket file's owner and the peer's uid. It then sends a
 * frame holding a qint64 length and a QDataStream body of greeting and absolute paths, and waits
 * for a short reply, all within one deadline. The running program's SingleInstanceServer aborts
 * connections from other users and waits in readRequest until the whole frame has arrived. It
 * replies and emits filesReceived only for a well-formed request.
 */
#include "gui/desktop/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tells requests of this protocol apart from other data; the reply is matched only by prefix.
constexpr char kGreeting[] = "SONDRIK-FILES-1";
constexpr char kReply[] = "TAKEN";
// Far more than any file manager hands over at once; a longer request is not ours.
constexpr qint64 kMaxRequestBytes = 16 * 1024 * 1024;

// The user at the other end of a connected local socket; -1 when it cannot be told.
qint64 peerUid(const QLocalSocket *socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials that the kernel recorded for the process at the other end.
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return qint64(credentials.uid);
}

// A socket file of another user is never spoken to (and never removed).
bool socketFileIsOurs(const QString &path) {
    struct stat info {};
    // lstat rather than stat, so a symbolic link, even one pointing at a socket, never counts as
    // ours.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

bool dirIsOnlyOurs(const QString &dir) {
    struct stat info {};
    // The 077 bits are the group and other permissions, and all of them must be clear. For
    // example, mode 0700 passes and 0755 fails.
    return !dir.isEmpty() && stat(QFile::encodeName(dir).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString singleInstanceSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An empty or relative XDG_RUNTIME_DIR, or one that others can reach, falls back to the
    // temporary folder. The uid is appended to the name there, so uid 1000 gets its own socket.
    if (QDir::isAbsolutePath(runtime) && dirIsOnlyOurs(runtime))
        return QDir(runtime).filePath(QStringLiteral("sondrik-desktop"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("sondrik-desktop-%1").arg(getuid()));
}

bool argumentsMayHandOver(const QStringList &arguments) {
    for (const QString &a : arguments) {
        if (a == QLatin1String("--"))
            return true; // names only from here on
        // Any switch before "--" asks for a separate run. For example, ["a.mkv", "-x"] gives
        // false, while ["--", "-x.mkv"] gives true.
        if (a.startsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

bool handToRunningInstance(const QStringList &paths, const QString &socketPath, int timeoutMs) {
    if (!socketFileIsOurs(socketPath))
        return false;
    // One deadline covers connecting, writing and reading, so the total wait stays within
    // timeoutMs however the time is split between them.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // The paths go only to a peer running under the same uid.
    if (!socket.waitForConnected(int(deadline.remainingTime())) || peerUid(&socket) != qint64(getuid()))
        return false;
    QStringList absolute;
    for (const QString &p : paths)
        absolute << QFileInfo(p).absoluteFilePath();
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << QByteArray(kGreeting) << absolute;
    QByteArray request;
    QDataStream framed(&request, QIODevice::WriteOnly);
    // The length goes through QDataStream just as readRequest reads it back, as a qint64 ahead of
    // the body.
    framed << qint64(body.size());
    request += body;
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    QByteArray reply;
    // The reply may arrive in pieces, so reading continues until it is at least as long as kReply.
    // sizeof counts the terminator, hence the minus one.
    while (reply.size() < qsizetype(sizeof kReply - 1)) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        reply += socket.readAll();
    }
    // A peer that answered with anything else counts as not having taken the files.
    return reply.startsWith(kReply);
}

SingleInstanceServer::SingleInstanceServer(QObject *parent) : QObject(parent) {}

SingleInstanceServer::~SingleInstanceServer() {
    close();
}

bool SingleInstanceServer::listen(const QString &socketPath) {
    close();
    // Listening would replace whatever is under the name: look first.
    const QFileInfo existing(socketPath);
    // isSymLink also catches a dangling link, which exists() reports as absent.
    if (existing.exists() || existing.isSymLink()) {
        // A socket of another user, or any other file under the name, is left alone.
        if (!socketFileIsOurs(socketPath))
            return false;
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(300))
            return false; // a program of ours answers: it takes the files
        // Left by a program that ended without closing it.
        QLocalServer::removeServer(socketPath);
    }
    auto *server = new QLocalServer(this);
    // UserAccessOption limits access to the socket file to this user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        // Deleted at once so that m_server stays null and isListening stays false.
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::takeConnection);
    return true;
}

void SingleInstanceServer::close() {
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool SingleInstanceServer::isListening() const {
    return m_server && m_server->isListening();
}

void SingleInstanceServer::takeConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Each accepted socket deletes itself on disconnect, including the ones aborted below.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (peerUid(socket) != qint64(getuid())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // Called once at once, because data may already be buffered before readyRead was
        // connected.
        readRequest(socket);
    }
}

void SingleInstanceServer::readRequest(QLocalSocket *socket) {
    // Waits for the 8-byte length. Returning leaves everything buffered for the next readyRead.
    if (socket->bytesAvailable() < qint64(sizeof(qint64)))
        return;
    qint64 size = 0;
    // peek rather than read, so an incomplete frame is parsed again from its start on the next
    // call.
    QDataStream(socket->peek(sizeof(qint64))) >> size;
    // A negative or oversized length aborts at once instead of waiting to buffer that much.
    if (size < 0 || size > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    // Nothing is consumed until the length and the whole body are available together.
    if (socket->bytesAvailable() < qint64(sizeof(qint64)) + size)
        return;
    socket->read(sizeof(qint64));
    QDataStream in(socket->read(size));
    QByteArray greeting;
    QStringList paths;
    in >> greeting >> paths;
    // A truncated or malformed body, or a wrong greeting, drops the connection with no reply, so
    // the sender's wait fails.
    if (in.status() != QDataStream::Ok || greeting != kGreeting) {
        socket->abort();
        return;
    }
    // The reply goes out before filesReceived, so the sender can end without waiting on this
    // program's handling of the files.
    socket->write(kReply);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT filesReceived(paths);
}
