#pragma once
// The file-information window: what the probe learned about the file selected in the main list —
// general values, one audio stream chosen by number, and FFmpeg's stream lines — with links that
// open the file and its folder, and a text report saved on request.

#include "probe/FileInfoTexts.h"
#include "probe/VideoFileInfo.h"

#include <QDialog>

#include <functional>

class ElidedLabel;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TFormFileInfo : public QDialog {
    Q_OBJECT
public:
    // A fresh probe of one file, for the report.
    using Probe = std::function<void(const QString &fileName, TVideoFileInfo &info)>;

    // `probe` empty: GetVideoFileInfo with the configured FFmpeg and MediaInfo.
    explicit TFormFileInfo(QWidget *owner = nullptr, Probe probe = {});

    void SetLang();
    // Empties every value label and the grid, and forgets the file.
    void ClearAll();
    // Shows `info` with audio stream `audioStreamNo` (1-based; a negative number is 1). The video
    // stream number is accepted for symmetry and not used.
    void UpdateList(const TVideoFileInfo &info, int audioStreamNo, int videoStreamNo = 0);
    // Shows `fileName` with nothing known about it; `reason` says why (empty while a probe is on
    // its way).
    void showUnknown(const QString &fileName, const QString &reason);

    // The file shown (full path), empty when none.
    QString shownFile() const { return m_shownFile; }
    // The reason shown instead of values, empty when the values are shown.
    QString problem() const;

    // The report of the shown file written to `path` through a temporary file; a failure is shown in
    // an error box and leaves no file behind (an old one stays as it was).
    bool saveReportTo(const QString &path);

    ElidedLabel *lblFileName;
    ElidedLabel *lblDirectory;
    QLabel *lblFileNameDesc;
    QLabel *lblDirectoryDesc;
    QLabel *lblProblem;
    QGroupBox *gbGeneralInfo;
    QGroupBox *gbAudioStream;
    QComboBox *cbAudioStreamNo;
    QLabel *lblDataStreams;
    QTreeWidget *val;
    QAction *actSave;
    QAction *actClose;
    QAction *actEsc;
    QPushButton *btnSave;
    QPushButton *btnClose;

    // Value labels and their descriptions, in the window's order.
    struct Pair {
        QLabel *desc = nullptr;
        ElidedLabel *value = nullptr;
    };
    Pair fileSize, duration, overallBitrate, numberOfDataStreams, numberOfAudioStreams, format,
        encodedApplication;
    Pair audioCodec, audioProfile, audioBitrate, channels, samplingRate, bitsPerSample, audioFrames,
        audioLanguage, audioStreamSize, audioEncodedLibrary, audioStreamIndex, audioDuration;

    // What the general values read now, as the report repeats them.
    FileInfoGeneralTexts shownGeneral() const;
    QList<DataStreamRow> shownRows() const;

public Q_SLOTS:
    void cbAudioStreamNoChange();
    void lblFileNameClick();
    void lblDirectoryClick();
    void actSaveExecute();

private:
    void showName(const QString &fileName);
    void fillAudio(int audioStreamNo);

    Probe m_probe;
    QString m_shownFile;
    TVideoFileInfo m_info; // the record shown, for the stream selector
};
