#pragma once
// FFmpeg's description of one input ("ffmpeg -i FILE"), asked without blocking: made inside the
// program on a small pool of worker threads, or by starting FFmpeg when that is chosen or the
// configured FFmpeg is not the version the program is linked with. The lines arrive by a queued
// signal; a probe that takes longer than the time limit ends with a line saying so.

#include "config/AppParams.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class ConsoleProcess;

class DescriptionProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 30000;

    explicit DescriptionProbe(QObject *parent = nullptr);
    // A probe still at work is dropped: nothing is reported for it.
    ~DescriptionProbe() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Asks for the description of `fileName`; `finished` follows from the event loop, never from
    // inside start(). A request in hand is dropped first.
    void start(const QString &fileName, const QString &ffmpegExe, ProbeMethod method);
    // Drops the request in hand: nothing is reported for it.
    void cancel();
    bool isBusy() const { return m_busy; }
    // The request in hand has been answered: result() holds the lines reported, timedOut() whether
    // the time limit ended it. A probe made in advance is read this way by whoever takes it over.
    bool hasResult() const { return m_hasResult; }
    const QStringList &result() const { return m_result; }
    bool timedOut() const { return m_timedOut; }
    QString fileName() const { return m_fileName; }

Q_SIGNALS:
    // Once per request that was not dropped: what FFmpeg prints for the file.
    void finished(const QStringList &lines);

private:
    struct Handoff;
    void startLibrary(quint64 generation);
    void startProgram(quint64 generation);
    void deliver(quint64 generation, const QStringList &lines, bool timedOut);
    void stopProcess();
    void detachWorker();
    QString timeoutLine() const;

    QString m_fileName;
    QString m_ffmpegExe;
    int m_timeoutMs = DefaultTimeoutMs;
    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_hasResult = false;
    bool m_timedOut = false;
    QStringList m_result;
    ConsoleProcess *m_process = nullptr;
    QStringList m_lines;
    QTimer m_timeout;
    std::shared_ptr<Handoff> m_handoff;
};
