#include "probe/LinkedFFmpegCheck.h"

#include "probe/LibraryProbe.h"
#include "process/ConsoleProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

LinkedFFmpegCheck::LinkedFFmpegCheck(QObject *parent) : QObject(parent) {}

LinkedFFmpegCheck &LinkedFFmpegCheck::instance() {
    // Parented to the application, so it goes before the event loop's objects do.
    static QPointer<LinkedFFmpegCheck> check;
    if (!check)
        check = new LinkedFFmpegCheck(QCoreApplication::instance());
    return *check;
}

void LinkedFFmpegCheck::ask(const QString &ffmpegExe, QObject *context, std::function<void(bool)> answer) {
    const QFileInfo file(ffmpegExe);
    // A replaced program is a new question.
    const QString key = file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.size()) +
                        QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch());
    if (auto known = m_known.constFind(key); known != m_known.constEnd()) {
        const bool same = *known;
        QTimer::singleShot(0, context, [answer, same] { answer(same); });
        return;
    }
    const bool started = m_waiting.contains(key);
    m_waiting[key].append(Waiter{context, std::move(answer)});
    if (started)
        return;

    auto *process = new ConsoleProcess(this);
    auto lines = std::make_shared<QStringList>();
    connect(process, &ConsoleProcess::lineReady, this,
            [lines](const ConsoleLine &line) { lines->append(line.text); });
    connect(process, &ConsoleProcess::finished, this, [this, process, lines, key](uint32_t) {
        process->deleteLater();
        const QString version = ffmpegVersionFromOutput(*lines);
        settle(key, !version.isEmpty() && version == linkedFFmpegVersion());
    });
    if (!process->start(ffmpegExe, {QStringLiteral("-version")}, QDir::tempPath())) {
        process->deleteLater();
        // Not our program: the external probe then says why it cannot run either.
        QTimer::singleShot(0, this, [this, key] { settle(key, false); });
        return;
    }
    // It reads nothing; a program that waits for input or never answers counts as another one.
    process->closeInput();
    QTimer::singleShot(AnswerLimitMs, process, [process] { process->kill(); });
}

void LinkedFFmpegCheck::settle(const QString &key, bool same) {
    m_known.insert(key, same);
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            waiter.answer(same);
    }
}
