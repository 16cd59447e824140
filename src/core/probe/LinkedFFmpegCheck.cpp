#include "probe/LinkedFFmpegCheck.h"

#include "probe/LibraryProbe.h"
#include "process/ConsoleProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>

namespace {

// The file is tiny; anything larger is not ours and is not read.
constexpr qint64 MaxCacheBytes = 256 * 1024;

QJsonArray readKept() {
    const QString path = LinkedFFmpegCheck::cacheFile();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (file.size() > MaxCacheBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

} // namespace

LinkedFFmpegCheck::LinkedFFmpegCheck(QObject *parent) : QObject(parent) {}

LinkedFFmpegCheck &LinkedFFmpegCheck::instance() {
    // Parented to the application, so it goes before the event loop's objects do.
    static QPointer<LinkedFFmpegCheck> check;
    if (!check)
        check = new LinkedFFmpegCheck(QCoreApplication::instance());
    return *check;
}

QString LinkedFFmpegCheck::cacheFile() {
    // Only an absolute base counts, as for the other XDG folders: a relative one would leave folders
    // in whatever directory the program was started from.
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        base = QDir::isAbsolutePath(home) ? home + QStringLiteral("/.cache") : QString();
    }
    return base.isEmpty() ? QString() : QDir::cleanPath(base) + QStringLiteral("/sondrik/linked-ffmpeg.json");
}

QString LinkedFFmpegCheck::keptVersion(const QString &key) {
    for (const QJsonValue &entry : readKept()) {
        const QJsonArray pair = entry.toArray();
        if (pair.size() == 2 && pair.at(0).toString() == key)
            return pair.at(1).toString();
    }
    return {};
}

void LinkedFFmpegCheck::keepVersion(const QString &key, const QString &version) {
    QJsonArray kept{QJsonArray{key, version}};
    for (const QJsonValue &entry : readKept()) {
        const QJsonArray pair = entry.toArray();
        if (kept.size() >= MaxKept)
            break;
        if (pair.size() == 2 && pair.at(0).toString() != key)
            kept.append(pair);
    }
    const QString path = cacheFile();
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Runs side by side may write at once: each replaces the file whole, and a lost answer is only
    // asked again.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(kept).toJson(QJsonDocument::Compact));
        file.commit();
    }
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
    if (const QString version = keptVersion(key); !version.isEmpty()) {
        QTimer::singleShot(0, this, [this, key, version] { settle(key, version, false); });
        return;
    }

    auto *process = new ConsoleProcess(this);
    auto lines = std::make_shared<QStringList>();
    connect(process, &ConsoleProcess::lineReady, this,
            [lines](const ConsoleLine &line) { lines->append(line.text); });
    connect(process, &ConsoleProcess::finished, this, [this, process, lines, key](uint32_t) {
        process->deleteLater();
        const QString version = ffmpegVersionFromOutput(*lines);
        // Only a program that named its version is remembered: one that failed may work next time.
        settle(key, version, !version.isEmpty());
    });
    if (!process->start(ffmpegExe, {QStringLiteral("-version")}, QDir::tempPath())) {
        process->deleteLater();
        // Not our program: the external probe then says why it cannot run either.
        QTimer::singleShot(0, this, [this, key] { settle(key, QString(), false); });
        return;
    }
    // It reads nothing; a program that waits for input or never answers counts as another one.
    process->closeInput();
    QTimer::singleShot(AnswerLimitMs, process, [process] { process->kill(); });
}

void LinkedFFmpegCheck::settle(const QString &key, const QString &version, bool keep) {
    if (keep)
        keepVersion(key, version);
    const bool same = !version.isEmpty() && version == linkedFFmpegVersion();
    m_known.insert(key, same);
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            waiter.answer(same);
    }
}
