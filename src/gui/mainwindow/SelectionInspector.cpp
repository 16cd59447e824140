/*
 * Keeps the main window's views of the selected row in step with one asynchronous probe. A
 * selection change runs through selectedRowChanged to probeSelection, which clears m_probed,
 * blanks the open windows and requests the probe; its finished signal lands in selectionProbed,
 * which stores the result, writes the duration to the file's rows, refills the audio-track box and
 * refreshes the open windows and the "Start from" items. refreshCmdLine and updateStartPoints use
 * m_probed only when no probe is busy and its file is the selected row's, so another file's result
 * is not shown. Encoder-setting changes reach the command window through a single-shot timer.
 */
#include "gui/mainwindow/SelectionInspector.h"

#include "config/AppParams.h"
#include "engine/CommandLineText.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/GuiServices.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainActions.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/windows/CmdLineWindow.h"
#include "gui/windows/FileInfoWindow.h"
#include "probe/AudioTrackList.h"
#include "probe/MediaInfoLibrary.h"
#include "util/FileUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

SelectionInspector::SelectionInspector(QWidget *window, const AppParams &params, const MainActions &actions,
                                       FileListView *listView, FileListModel *files,
                                       SettingsPanelGroup *panels,
                                       std::function<EncoderSettings()> encoderSettings,
                                       std::function<bool()> controlsDisabled)
    : QObject(window), m_window(window), m_params(params), m_actions(actions), m_listView(listView),
      m_files(files), m_settingsPanels(panels), m_encoderSettings(std::move(encoderSettings)),
      m_controlsDisabled(std::move(controlsDisabled)) {
    m_fileInfo = new FileInfoWindow(params, window);
    m_cmdLine = new CmdLineWindow(window);
    m_selectionProbe = new LatestFileProbe(this);
    connect(m_selectionProbe, &LatestFileProbe::finished, this, &SelectionInspector::selectionProbed);

    // The command shown follows every encoder setting while the window is open.
    m_cmdLineRefresh.setSingleShot(true);
    // Restarting a pending single-shot timer does not queue a second timeout, so all changes made
    // before the event loop runs again end in one refresh.
    m_cmdLineRefresh.setInterval(0);
    connect(&m_cmdLineRefresh, &QTimer::timeout, this, &SelectionInspector::refreshCmdLine);
    const auto changed = [this] {
        // A closed window is not refreshed; showCmdLine probes or refreshes when it opens.
        if (m_cmdLine->isVisible())
            m_cmdLineRefresh.start();
    };
    AudioPanel *a = m_settingsPanels->m_audio;
    for (QComboBox *box : {a->m_cbOutputFormat, a->m_cbBitrateMode, a->m_cbPresets, a->m_cbAudioBitrate,
                           a->m_cbAudioSampling, a->m_cbAudioChannels, a->m_cbAudioTrackNo})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    // The track chosen belongs to the selected files, not to the batch.
    connect(a, &AudioPanel::audioTrackChosen, this, [this](int track) {
        // The track is written to every selected row, not only to the one being probed.
        for (const int row : m_listView->selectedRows())
            m_files->setAudioTrack(row, track);
    });
    connect(a->m_tbAudioVolume, &QSlider::valueChanged, this, changed);
    for (QSpinBox *edit : a->formatSpinBoxes())
        connect(edit, &QSpinBox::valueChanged, this, changed);
    // Both the start and the end range count: the check box and each of its spin boxes.
    for (const AdditionalPanel::TimeControls *t :
         {&m_settingsPanels->m_additional->m_timeStart, &m_settingsPanels->m_additional->m_timeEnd}) {
        connect(t->check, &QCheckBox::toggled, this, changed);
        for (QSpinBox *edit : t->edits)
            connect(edit, &QSpinBox::valueChanged, this, changed);
    }
}

void SelectionInspector::selectedRowChanged() {
    if (m_listView->selectedRow() < 0) {
        // Nothing selected: the track box keeps its entries, the command shows the placeholders.
        m_selectionProbe->cancel();
        // With the result dropped, updateStartPoints disables the items and refreshCmdLine builds
        // the command with no input and empty file information.
        m_probed = FileProbeResult();
        if (m_cmdLine->isVisible())
            refreshCmdLine();
        updateStartPoints();
        return;
    }
    // A newly selected row is probed again even if an earlier probe already covered the same file.
    probeSelection();
}

void SelectionInspector::probeSelection() {
    const int row = m_listView->selectedRow();
    // showHideFileInfo and showCmdLine also call this, so an empty selection is checked here too.
    if (row < 0)
        return;
    const QString file = m_files->filePath(row);
    // Cleared before the request so that nothing reads the previous file's result while this probe
    // runs.
    m_probed = FileProbeResult();
    // Until the probe lists this file's tracks, the box shows its choice among the ones it has.
    m_settingsPanels->m_audio->showAudioTrack(m_files->rec(row).audioTrack);
    // With m_probed empty this disables "Start from" until the probe reports.
    updateStartPoints();
    // Until the probe reports, the windows name the new file and show nothing of the old one.
    if (m_fileInfo->isVisible())
        m_fileInfo->showUnknown(file, QString());
    if (m_cmdLine->isVisible())
        m_cmdLine->showCommand(QString());
    m_selectionProbe->request(file, getFFmpegExe(m_params), resolveMediaInfoLibrary(m_params.mediaInfoDll),
                              m_params.runParams.probe);
}

void SelectionInspector::selectionProbed(const FileProbeResult &result) {
    m_probed = result;
    // The duration is stored only for a successful probe with a positive playing time, on every
    // row whose file is the probed one.
    if (result.ok() && result.info.seconds > 0) {
        for (const int row : m_files->rowsOfFile(result.fileName))
            m_files->setDuration(row, result.info.seconds);
    }
    // The box is refilled after a failed probe too, from whatever information the result carries.
    updateAudioTrackBox(result.info);
    if (m_fileInfo->isVisible()) {
        if (result.ok())
            m_fileInfo->updateList(result.info, 1);
        else
            m_fileInfo->showUnknown(result.fileName, result.failure);
    }
    if (m_cmdLine->isVisible())
        refreshCmdLine();
    updateStartPoints();
}

void SelectionInspector::updateAudioTrackBox(const VideoFileInfo &info) {
    // With no selected row there is no row whose track choice the entries could show.
    if (m_listView->selectedRow() < 0)
        return;
    const int row = m_listView->selectedRow();
    m_settingsPanels->m_audio->setAudioTrackEntries(audioTrackEntries(info), m_files->rec(row).audioTrack);
}

void SelectionInspector::refreshCmdLine() {
    const int row = m_listView->selectedRow();
    QString input;
    VideoFileInfo info;
    QString problem;
    if (row >= 0) {
        input = m_files->filePath(row);
        // The selected file's probe is on its way; it refreshes the window when it reports.
        if (m_selectionProbe->isBusy() || m_probed.fileName != input)
            return;
        info = m_probed.info;
        problem = m_probed.failure;
    }
    m_cmdLine->showCommand(commandLineWindowText(m_encoderSettings(), info, m_params, input), problem);
}

void SelectionInspector::updateStartPoints() {
    // A start point is a share of the playing time: without a probed duration there is none.
    const int row = m_listView->selectedRow();
    // Each condition must hold; for example a file that probes successfully with 0 seconds leaves
    // the items disabled.
    const bool known = !m_controlsDisabled() && row >= 0 && !m_selectionProbe->isBusy() && m_probed.ok() &&
                       m_probed.fileName == m_files->filePath(row) && m_probed.info.seconds > 0;
    m_actions.mnuStartFrom->setEnabled(known);
    for (QAction *item : m_actions.miStartF)
        item->setEnabled(known);
}

void SelectionInspector::showHideFileInfo() {
    // Opening the window with files but no selection selects the first row, so there is a file to
    // show.
    if (m_files->count() > 0 && m_listView->selectedRow() < 0)
        m_listView->selectRow(0);
    const bool show = !m_fileInfo->isVisible();
    m_fileInfo->setVisible(show);
    // Hiding the window, or an empty list, probes nothing.
    if (!show || m_listView->selectedRow() < 0)
        return;
    m_fileInfo->raise();
    // Without the ffmpeg executable no probe is requested: the window names the file as unknown
    // and the user is told ffmpeg is missing.
    if (!fileExists(getFFmpegExe(m_params))) {
        m_fileInfo->showUnknown(m_files->filePath(m_listView->selectedRow()), QString());
        showFFmpegNotExists(m_window);
        return;
    }
    probeSelection();
}

void SelectionInspector::showCmdLine() {
    if (m_cmdLine->isVisible()) {
        m_cmdLine->hide();
        return;
    }
    m_cmdLine->show();
    m_cmdLine->raise();
    // With a selected row the command is refreshed when the probe reports; without one it is built
    // at once.
    if (m_listView->selectedRow() >= 0)
        probeSelection();
    else
        refreshCmdLine();
}

void SelectionInspector::setLang() {
    m_fileInfo->setLang();
    m_cmdLine->setLang();
}
