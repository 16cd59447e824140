#pragma once
// One desktop program per user: the first start listens on a local socket only its user can reach; a
// later start hands its files to it and ends. Whatever goes wrong (a socket left by a crash, one that
// belongs to someone else, a program that is closing and no longer answers), the later start opens a
// window of its own rather than wait or send files to another user's program.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// The socket of this user: in $XDG_RUNTIME_DIR when it is ours, else in the temporary folder with the
// user id in its name.
QString singleInstanceSocketPath();

// Sends `paths` (made absolute here) to the program listening on `socketPath` and waits up to
// `timeoutMs` for it to take them. True only when it confirmed; false when nobody of this user is
// listening or it did not answer.
bool handToRunningInstance(const QStringList &paths, const QString &socketPath = singleInstanceSocketPath(),
                           int timeoutMs = 1000);

class SingleInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceServer(QObject *parent = nullptr);
    ~SingleInstanceServer() override;

    // Starts listening. A socket nobody answers on is taken over; false when another program of this
    // user is listening already, or the socket cannot be made (the program then runs on its own).
    bool listen(const QString &socketPath = singleInstanceSocketPath());
    // Stops taking files (a closing program): later starts open their own window.
    void close();
    bool isListening() const;

Q_SIGNALS:
    // A later start's files, absolute; empty when it only asked to be shown.
    void filesReceived(const QStringList &paths);

private:
    void takeConnection();
    void readRequest(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};

// Whether a desktop start with these arguments may hand over to a running program: only plain file
// and folder names (or none); switches ask for a run of their own.
bool argumentsMayHandOver(const QStringList &arguments);
