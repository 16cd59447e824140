#pragma once
// Whether an FFmpeg program is the version the program is linked with, so that its description of a
// file can be made inside the program instead. Asked by starting it with -version once per program
// file; everyone who asks meanwhile waits for the same answer. The answer is kept on disk
// ($XDG_CACHE_HOME/sondrik), keyed by the program's path, size and modification time, so a run with
// an unchanged FFmpeg starts no process for it at all.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LinkedFFmpegCheck : public QObject {
    Q_OBJECT
public:
    // A program that has not answered by then is stopped and counts as another version.
    static constexpr int AnswerLimitMs = 10000;
    // Programs remembered on disk; the oldest answers give way.
    static constexpr int MaxKept = 32;

    // The one instance, living on the event thread.
    static LinkedFFmpegCheck &instance();

    // Calls `answer` from the event loop (never from inside ask) with whether `ffmpegExe` reports the
    // linked version; nothing when `context` is gone by then.
    void ask(const QString &ffmpegExe, QObject *context, std::function<void(bool)> answer);

    // The file the answers are kept in; empty without an absolute $XDG_CACHE_HOME or $HOME.
    static QString cacheFile();

private:
    explicit LinkedFFmpegCheck(QObject *parent = nullptr);
    void settle(const QString &key, const QString &version, bool keep);
    static QString keptVersion(const QString &key);
    static void keepVersion(const QString &key, const QString &version);

    struct Waiter {
        QPointer<QObject> context;
        std::function<void(bool)> answer;
    };
    QHash<QString, bool> m_known;
    QHash<QString, QList<Waiter>> m_waiting;
};
