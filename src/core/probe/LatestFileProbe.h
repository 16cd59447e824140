#pragma once
// The probe behind the selection of the main list: FFmpeg's description of one file, completed by
// MediaInfo, without blocking the caller. A new request drops the running one, whose result is then
// never reported: selecting quickly across many rows reports only the last row, and (with the
// description made inside the program) starts no process at all.

#include "config/AppParams.h"
#include "probe/VideoFileInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

class DescriptionProbe;

struct FileProbeResult {
    QString fileName;
    VideoFileInfo info; // cleared but for FileName and fileSize when the probe failed
    // Why nothing is known about the file, in the words of the system or of FFmpeg; empty on success.
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

class LatestFileProbe : public QObject {
    Q_OBJECT
public:
    explicit LatestFileProbe(QObject *parent = nullptr);
    ~LatestFileProbe() override;

    // Probes `fileName` with the FFmpeg program at `ffmpegExe` (resolved) and the MediaInfo library at
    // `mediaInfoLibrary` (as resolveMediaInfoLibrary gives it). Returns at once; `finished` follows.
    void request(const QString &fileName, const QString &ffmpegExe, const QString &mediaInfoLibrary,
                 ProbeMethod method = ProbeMethod::Auto);
    // Drops the request in hand: nothing is reported for it.
    void cancel();
    // A request is waiting for its result.
    bool isBusy() const { return m_busy; }
    // The file of the request in hand, or of the last one reported.
    QString fileName() const { return m_fileName; }

Q_SIGNALS:
    // Once per request that was neither superseded nor cancelled.
    void finished(const FileProbeResult &result);

private:
    void onDescribed(const QStringList &lines);
    void report(quint64 generation, const FileProbeResult &result);

    DescriptionProbe *m_probe = nullptr;
    QString m_fileName;
    QString m_mediaInfoLibrary;
    quint64 m_generation = 0;
    bool m_busy = false;
};
