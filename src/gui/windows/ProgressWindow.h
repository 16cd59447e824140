#pragma once
// The progress window of a batch: what is being converted into what, the status line, time, size,
// bitrate and the bar of the current file, and the Abort / Close command. The batch driver writes
// the texts (through the desktop observer) and owns the abort protocol; this window asks it.
// While several files convert at once the window shows the whole batch instead (files done, a bar
// for all of it, elapsed and remaining time, a line per running conversion).

#include "config/AppParams.h"
#include "engine/BatchProgress.h"
#include "gui/desktop/LanguageAware.h"

#include <QDialog>
#include <QList>

#include <functional>

class ElidedLabel;
class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
struct AppSettings;
struct ProgressDisplay;

class ProgressWindow : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 600;
    // Running conversions the batch view shows a line for.
    static constexpr int MaxJobLines = 16;

    // One running conversion in the batch view: its file name (shortened in the middle) and how far
    // it is.
    struct JobLine {
        QWidget *box = nullptr;
        ElidedLabel *name = nullptr;
        QProgressBar *bar = nullptr;
        QLabel *percent = nullptr;
    };

    explicit ProgressWindow(QWidget *owner = nullptr);

    // The batch driver's abort request. True while a batch runs (the request was taken now or
    // before), false when none runs: the command then reads Close and closes the window.
    using AbortHandler = std::function<bool()>;
    void setAbortHandler(AbortHandler handler) { m_abortHandler = std::move(handler); }

    // Texts of the current language.
    void setLang() override;
    // Width (raised to the minimum) and the close-after-conversion box from the settings record.
    void loadSettings(const AppSettings &settings);
    // The window's part of the settings record, for saving.
    void saveSettings(AppSettings &settings) const;

    // Fill colour of the bar; system colours resolve to the current palette.
    void setProgressBarColor(Color color);
    QColor pbColor() const { return m_pbColor; }

    void setStatus(const QString &text, Color color);
    void setInputFile(const QString &path);
    void setOutputFile(const QString &path);
    void setProgress(int percent);
    void setAbortCaption(const QString &caption);
    // Empties time, size and bitrate.
    void clearProgressDetails();
    // What the output monitor made of FFmpeg's latest line (the application title excepted, which
    // belongs to the main window).
    void showProgress(const ProgressDisplay &display);
    bool closeAfterConversion() const;

    // The whole batch while it converts several files at once. The first call switches to the batch
    // view: the labels of a single file are hidden and the window grows by a line per job slot.
    void showBatchProgress(const BatchProgress &progress);
    // The batch has ended: the status keeps what was written last (the summary), no line runs.
    void finishBatchView();
    // Back to the window of one file at a time, exactly as before any batch view.
    void showSingleView();
    bool isBatchView() const { return m_batchView; }
    // Lines showing a running conversion, top to bottom.
    int visibleJobLines() const;
    const JobLine &jobLine(int index) const { return m_jobLines.at(index); }

    // Label pairs top to bottom, then the bar and the command.
    QLabel *m_lblStatusDesc;
    ElidedLabel *m_lblStatus;
    QLabel *m_lblInputFileDesc;
    ElidedLabel *m_lblInputFile;
    QLabel *m_lblOutputFileDesc;
    ElidedLabel *m_lblOutputFile;
    QLabel *m_lblTimeDesc;
    ElidedLabel *m_lblTime;
    QLabel *m_lblSizeDesc;
    ElidedLabel *m_lblSize;
    QLabel *m_lblBitrateDesc;
    ElidedLabel *m_lblBitrate;
    QLabel *m_lblProgress;
    QProgressBar *m_pbFile;
    // The batch view.
    QLabel *m_lblTotal;
    QProgressBar *m_pbBatch;
    QLabel *m_lblBatchPercent;
    QLabel *m_lblElapsedDesc;
    ElidedLabel *m_lblElapsed;
    QLabel *m_lblTimeLeftDesc;
    ElidedLabel *m_lblTimeLeft;
    QLabel *m_lblRunning;
    QCheckBox *m_chCloseAfterConversion;
    QPushButton *m_btnAbort;
    QAction *m_actAbort;

public Q_SLOTS:
    // Abort while a batch runs; otherwise Close.
    void actAbortExecute();

Q_SIGNALS:
    // The Close command ran: the main window scrolls its settings back to the top.
    void closeCommandExecuted();

protected:
    // The close box aborts a running batch; the window hides either way.
    void closeEvent(QCloseEvent *event) override;
    // Esc must not stop a batch by accident: the window ignores it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *newBarBox(QProgressBar *&bar, QLabel *&percent, ElidedLabel *name);
    void paintBarColor(QProgressBar *bar) const;
    void setBatchView(bool on);
    void showBatchTexts();
    void fitHeight();

    AbortHandler m_abortHandler;
    QColor m_pbColor;
    int m_singleHeight = 0;
    bool m_batchView = false;
    bool m_batchFinished = false;
    int m_jobLinesShown = 0; // lines the window has room for in the batch view
    BatchProgress m_batch;
    QList<QWidget *> m_singleOnly; // hidden in the batch view
    QList<QWidget *> m_batchOnly;  // shown only there (the job lines apart)
    QList<JobLine> m_jobLines;
};
