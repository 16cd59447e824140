#pragma once
// One file of a batch, from its probe to its tags. A job owns everything its conversion writes: the
// probe result, the encoding parameters, FFmpeg's output lines and the child process. So several jobs
// can run side by side; each steps on its child's signals and never waits in an event loop of its own.

#include "config/AppParams.h"
#include "engine/BatchFileGuard.h"
#include "engine/BatchScript.h"
#include "engine/EncoderSettings.h"
#include "engine/EncodingParams.h"
#include "engine/OutputMonitor.h"
#include "filelist/FileListRow.h"
#include "probe/VideoFileInfo.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ConsoleProcess;
class DescriptionProbe;

// Copies the source's tags into the output (any format but WAV), with the encoder settings text of the
// conversion; returns the tag module's result (0 = success).
using TagCopier =
    std::function<int(const QString &input, const QString &output, const QString &settingsText)>;

// What the batch decided before the job starts.
struct ConversionJobSetup {
    int row = -1;
    int fileNo = 0;    // 1-based, in the order the batch starts its files
    int fileCount = 0; // files of the batch
    QString input;     // absolute
    QString output;    // the name the row reports
    // The name reserved for this job; FFmpeg writes claim.writeTo when set, else `output`.
    OutputClaim claim;
    QString treeDirectory;   // a folder the script must make first
    RowStatus successStatus; // Done, Renamed or Overwritten
    EncoderSettings settings;
    const AppParams *appParams = nullptr;
    QString ffmpeg; // resolved
    QString mediaInfoLibrary;
    int pauseMs = 0;         // before and after the probe, so windows repaint around it
    bool scriptOnly = false; // probe and record the command; convert nothing
    TagCopier tagCopier;
    // The input's description asked for in advance (running or answered); the job takes it over.
    QPointer<DescriptionProbe> readAhead;
};

struct ConversionJobResult {
    enum class Kind {
        Converted,   // FFmpeg ran to a good end and the output is complete (and tagged)
        Failed,      // FFmpeg failed: exitCode and its output in logText
        Refused,     // nothing usable came of it, for the reason in logText
        Aborted,     // the batch was stopped
        Recorded,    // script-only: `command` holds the file's command
        BadSettings, // the encoder settings give no arguments: the batch ends
        NotStarted,  // a child could not be started: startError
    };
    Kind kind = Kind::Converted;
    uint32_t exitCode = 0;
    RowStatus status; // the row's status
    QString logText;  // Failed: the error-log entry's text (FFmpeg's output), without number and date
    QString reason;   // Refused: why; NotStarted: "<program>: <system text>"
    ScriptCommand command;
};

class ConversionJob : public QObject {
    Q_OBJECT
public:
    explicit ConversionJob(ConversionJobSetup setup, QObject *parent = nullptr);
    ~ConversionJob() override;

    // Begins with the pause before the probe (or at the next turn of the event loop); `finished`
    // always comes later, never from inside start().
    void start();
    // The stop key to the child running now; the job then ends as Aborted without starting another.
    void requestStop();
    // The forced stage: the stop key again, and the child and what it started are killed 500 ms later.
    void forceStop();

    const ConversionJobSetup &setup() const { return m_setup; }
    const VideoFileInfo &fileInfo() const { return m_info; }
    const EncodingParams &encodingParams() const { return m_params; }
    const QStringList &outputLines() const { return m_lines; }
    // Length of the part being converted, in seconds; 0 until the arguments are built.
    int64_t totalSeconds() const { return m_totalSeconds; }
    bool stopRequested() const { return m_stopRequested; }
    // Of the conversion, 0..100, as FFmpeg's newest progress line says.
    int percent() const { return m_percent; }

Q_SIGNALS:
    // The probe has ended; fileInfo() holds what it found.
    void probed();
    // The arguments are built and FFmpeg is about to start.
    void conversionStarting();
    // What the output monitor made of FFmpeg's newest line.
    void progress(const ProgressDisplay &display);
    // Once, at the end.
    void finished(const ConversionJobResult &result);

private:
    using ChildDone = void (ConversionJob::*)(uint32_t exitCode);
    bool startChild(const QStringList &args, ChildDone done);
    void releaseChild();
    void after(int ms, void (ConversionJob::*step)());

    void startProbe();
    void stopProbe();
    void onProbeFinished(const QStringList &lines);
    void takeReadAhead();
    void afterProbe();
    void prepareConversion();
    void onConversionFinished(uint32_t exitCode);
    QString tagProblem() const;
    QString damageProblem() const;
    void dropClaim();
    void finish(ConversionJobResult result);
    void refuse(const QString &reason);

    ConversionJobSetup m_setup;
    VideoFileInfo m_info;
    EncodingParams m_params;
    QStringList m_lines;
    OutputMonitor m_monitor; // the progress in m_lines, kept as they come
    ConsoleProcess *m_process = nullptr;
    DescriptionProbe *m_probe = nullptr;
    int64_t m_totalSeconds = 0;
    int m_percent = 0;
    bool m_converting = false; // FFmpeg is converting (not probing): its lines are progress
    QString m_writeTo;
    bool m_claimed = false;
    // What was at m_writeTo before FFmpeg ran, so a failed run removes only what it wrote.
    struct Snapshot {
        bool existed = false;
        qint64 size = 0;
        QDateTime modified;
        static Snapshot of(const QString &path);
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot m_before;
    bool m_stopRequested = false;
    bool m_finished = false;
};
