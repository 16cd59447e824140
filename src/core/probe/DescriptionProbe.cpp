/*
 * Runs one description request at a time and funnels every outcome through deliver. A request runs
 * either on the probe pool through libraryProbeLines or as an FFmpeg child process. Each request
 * takes a new m_generation, and deliver and the deferred callbacks drop anything tagged with an
 * older one, so answers to a dropped request are ignored. A worker thread reaches the probe only
 * through a shared Handoff whose receiver is cleared under its mutex when the probe lets go, so a
 * worker outliving the probe posts nothing. m_timeout ends a stuck request with the lines gathered
 * so far plus a timeout line.
 */
#include "probe/DescriptionProbe.h"

#include "probe/FFmpegProbe.h"
#include "probe/LibraryProbe.h"
#include "probe/LinkedFFmpegCheck.h"
#include "process/ConsoleProcess.h"

#include <QFileInfo>
#include <QGlobalStatic>
#include <QPointer>
#include <QThreadPool>

#include <mutex>

namespace {

// Probes read little but may wait on a slow disk: a few threads, apart from Qt's global pool.
Q_GLOBAL_STATIC_WITH_ARGS(QThreadPool, probePool, (nullptr))

QThreadPool *pool() {
    static std::once_flag once;
    // The thread cap is set once, and it is at least two even where idealThreadCount reports one.
    std::call_once(once, [] { probePool()->setMaxThreadCount(qMax(2, QThread::idealThreadCount())); });
    return probePool();
}

// Time the worker gets beyond its own limit before the caller stops waiting for it.
constexpr int WorkerGraceMs = 2000;

} // namespace

// The way back from a worker: it posts its lines only while the probe still exists, and the probe's
// going away waits for a post in progress.
struct DescriptionProbe::Handoff {
    std::mutex mutex;
    DescriptionProbe *receiver = nullptr;
};

DescriptionProbe::DescriptionProbe(QObject *parent) : QObject(parent) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // A timer that fires after the request has already been answered does nothing.
        if (!m_busy)
            return;
        // Killing the process and detaching the worker first keeps either from delivering again.
        // For a library probe m_lines is empty, so only the timeout line is reported.
        stopProcess();
        detachWorker();
        QStringList lines = m_lines;
        lines.append(timeoutLine());
        deliver(m_generation, lines, true);
    });
}

DescriptionProbe::~DescriptionProbe() {
    // Detaching first waits, under the mutex, for a worker that is posting, so no post can name a
    // destroyed probe.
    detachWorker();
    stopProcess();
}

QString DescriptionProbe::timeoutLine() const {
    // The line names the last probe argument and gives the limit in seconds; for example, 30000 ms
    // reads as 30.
    return QStringLiteral("%1: no description after %2 s: the file is read too slowly")
        .arg(ffmpegProbeArguments(m_fileName).constLast())
        .arg(m_timeoutMs / 1000.0);
}

void DescriptionProbe::detachWorker() {
    if (!m_handoff)
        return;
    // Taking the lock waits for a post in progress. Once receiver is null, no later post reaches
    // this probe, while the worker's own copy keeps the Handoff alive.
    std::lock_guard lock(m_handoff->mutex);
    m_handoff->receiver = nullptr;
    m_handoff.reset();
}

void DescriptionProbe::stopProcess() {
    if (!m_process)
        return;
    ConsoleProcess *old = m_process;
    m_process = nullptr;
    // Disconnecting before the kill keeps the process's finished signal from delivering for a
    // dropped request.
    old->disconnect(this);
    old->kill();
    old->setParent(nullptr);
    // Reaped in the background; it reports nothing more.
    old->deleteWhenEnded();
}

void DescriptionProbe::cancel() {
    // Bumping the generation turns queued deliveries, pending startProgram calls and pending
    // link-check answers of the earlier request into no-ops.
    ++m_generation;
    m_busy = false;
    m_hasResult = false;
    m_timedOut = false;
    m_result.clear();
    m_timeout.stop();
    detachWorker();
    stopProcess();
}

void DescriptionProbe::start(const QString &fileName, const QString &ffmpegExe, ProbeMethod method) {
    cancel();
    m_busy = true;
    m_fileName = fileName;
    m_ffmpegExe = ffmpegExe;
    m_lines.clear();
    const quint64 generation = m_generation;
    if (method == ProbeMethod::Library) {
        startLibrary(generation);
        return;
    }
    if (method == ProbeMethod::FFmpeg) {
        // Deferring the start to the event loop means finished never comes from inside start().
        QTimer::singleShot(0, this, [this, generation] { startProgram(generation); });
        return;
    }
    LinkedFFmpegCheck::instance().ask(ffmpegExe, this, [this, generation](bool same) {
        // The answer is ignored if another start or cancel came in while it was pending.
        if (generation != m_generation)
            return;
        if (same)
            startLibrary(generation);
        else
            startProgram(generation);
    });
}

void DescriptionProbe::startLibrary(quint64 generation) {
    m_handoff = std::make_shared<Handoff>();
    m_handoff->receiver = this;
    // The worker gets copies of the values it needs, never this, so it touches no member of the
    // probe.
    std::shared_ptr<Handoff> handoff = m_handoff;
    const QString fileName = m_fileName;
    const int timeoutMs = m_timeoutMs;
    // The timer allows grace beyond the worker's own limit, so a worker normally reports its own
    // timeout first.
    m_timeout.start(m_timeoutMs + WorkerGraceMs);
    pool()->start([handoff, fileName, timeoutMs, generation] {
        bool timedOut = false;
        const QStringList lines = libraryProbeLines(fileName, timeoutMs, &timedOut);
        // The lock is held while posting so detachWorker cannot clear receiver between the check
        // and the post.
        std::lock_guard lock(handoff->mutex);
        if (DescriptionProbe *receiver = handoff->receiver) {
            QMetaObject::invokeMethod(
                receiver,
                [receiver, generation, lines, timedOut] { receiver->deliver(generation, lines, timedOut); },
                Qt::QueuedConnection);
        }
    });
}

void DescriptionProbe::startProgram(quint64 generation) {
    // A deferred start for a request that has since been dropped does nothing.
    if (generation != m_generation)
        return;
    m_process = new ConsoleProcess(this);
    connect(m_process, &ConsoleProcess::lineReady, this,
            [this](const ConsoleLine &line) { addConsoleLine(m_lines, line); });
    connect(m_process, &ConsoleProcess::finished, this, [this, generation](uint32_t) {
        if (ConsoleProcess *done = m_process) {
            m_process = nullptr;
            done->disconnect(this);
            done->deleteLater();
        }
        // The gathered lines are delivered whatever the exit code was.
        deliver(generation, m_lines, false);
    });
    m_timeout.start(m_timeoutMs);
    if (!m_process->start(m_ffmpegExe, ffmpegProbeArguments(m_fileName), consoleWorkingDir())) {
        const QString line = m_ffmpegExe + QStringLiteral(": ") + m_process->errorString();
        stopProcess();
        // A failed start reports one line with the error, deferred so that finished still comes
        // from the event loop.
        QTimer::singleShot(0, this, [this, generation, line] { deliver(generation, {line}, false); });
    }
}

void DescriptionProbe::deliver(quint64 generation, const QStringList &lines, bool timedOut) {
    // Only the first answer to the current request is taken; a worker result arriving after a
    // timeout finds m_busy false and is dropped.
    if (generation != m_generation || !m_busy)
        return;
    m_busy = false;
    m_hasResult = true;
    m_timedOut = timedOut;
    m_result = lines;
    m_timeout.stop();
    // Dropping the handoff here leaves the finished worker's copy as its last owner.
    m_handoff.reset();
    Q_EMIT finished(lines);
}
