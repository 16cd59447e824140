#pragma once
// Whether an FFmpeg program is the version the program is linked with, so that its description of a
// file can be made inside the program instead. Asked once per program file and run, by starting it
// with -version; everyone who asks meanwhile waits for the same answer.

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

    // The one instance, living on the event thread.
    static LinkedFFmpegCheck &instance();

    // Calls `answer` from the event loop (never from inside ask) with whether `ffmpegExe` reports the
    // linked version; nothing when `context` is gone by then.
    void ask(const QString &ffmpegExe, QObject *context, std::function<void(bool)> answer);

private:
    explicit LinkedFFmpegCheck(QObject *parent = nullptr);
    void settle(const QString &key, bool same);

    struct Waiter {
        QPointer<QObject> context;
        std::function<void(bool)> answer;
    };
    QHash<QString, bool> m_known;
    QHash<QString, QList<Waiter>> m_waiting;
};
