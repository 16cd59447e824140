#pragma once
// The file-information window: what the probe learned about the file selected in the main list —
// general values, one audio stream chosen by number, and FFmpeg's stream lines — with links that
// open the file and its folder, and a text report saved on request.

#include "probe/FileInfoTexts.h"
#include "probe/VideoFileInfo.h"

#include <QDialog>

struct AppParams;
class ElidedLabel;
class LatestFileProbe;
struct FileProbeResult;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class FileInfoWindow : public QDialog {
    Q_OBJECT
public:
    // The report probes with the programs `params` name; they must outlive the window.
    explicit FileInfoWindow(const AppParams &params, QWidget *owner = nullptr);

    void setLang();
    // Empties every value label and the grid, and forgets the file.
    void clearAll();
    // Shows `info` with audio stream `audioStreamNo` (1-based; a negative number is 1). The video
    // stream number is accepted for symmetry and not used.
    void updateList(const VideoFileInfo &info, int audioStreamNo, int videoStreamNo = 0);
    // Shows `fileName` with nothing known about it; `reason` says why (empty while a probe is on
    // its way).
    void showUnknown(const QString &fileName, const QString &reason);

    // The file shown (full path), empty when none.
    QString shownFile() const { return m_shownFile; }
    // The reason shown instead of values, empty when the values are shown.
    QString problem() const;

    // The report of the shown file written to `path` through a temporary file, once a fresh probe
    // of the file (with the configured FFmpeg and MediaInfo) has answered; reportSaved() follows. A
    // failure is shown in an error box and leaves no file behind (an old one stays as it was).
    void saveReportTo(const QString &path);

    ElidedLabel *m_lblFileName;
    ElidedLabel *m_lblDirectory;
    QLabel *m_lblFileNameDesc;
    QLabel *m_lblDirectoryDesc;
    QLabel *m_lblProblem;
    QGroupBox *m_gbGeneralInfo;
    QGroupBox *m_gbAudioStream;
    QComboBox *m_cbAudioStreamNo;
    QLabel *m_lblDataStreams;
    QTreeWidget *m_val;
    QAction *m_actSave;
    QAction *m_actClose;
    QAction *m_actEsc;
    QPushButton *m_btnSave;
    QPushButton *m_btnClose;

    // Value labels and their descriptions, in the window's order.
    struct Pair {
        QLabel *desc = nullptr;
        ElidedLabel *value = nullptr;
    };
    Pair m_fileSize, m_duration, m_overallBitrate, m_numberOfDataStreams, m_numberOfAudioStreams, m_format,
        m_encodedApplication;
    Pair m_audioCodec, m_audioProfile, m_audioBitrate, m_channels, m_samplingRate, m_bitsPerSample,
        m_audioFrames, m_audioLanguage, m_audioStreamSize, m_audioEncodedLibrary, m_audioStreamIndex,
        m_audioDuration;

    // What the general values read now, as the report repeats them.
    FileInfoGeneralTexts shownGeneral() const;
    QList<DataStreamRow> shownRows() const;

Q_SIGNALS:
    // The report asked for last has been written to `path` (`ok`), or could not be.
    void reportSaved(const QString &path, bool ok);

public Q_SLOTS:
    void cbAudioStreamNoChange();
    void lblFileNameClick();
    void lblDirectoryClick();
    void actSaveExecute();

private:
    void showName(const QString &fileName);
    void fillAudio(int audioStreamNo);

    void writeReport(const FileProbeResult &fresh);

    const AppParams &m_params;
    LatestFileProbe *m_reportProbe = nullptr;
    // What the window showed when the report was asked for, kept until its probe answers.
    struct PendingReport {
        QString path;
        QString file;
        FileInfoGeneralTexts general;
        QList<DataStreamRow> rows;
    } m_report;
    QString m_shownFile;
    VideoFileInfo m_info; // the record shown, for the stream selector
};
