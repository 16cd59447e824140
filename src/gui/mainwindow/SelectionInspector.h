#pragma once
// What the main window shows about its selected row: the row is probed once per selection, and the
// result fills the audio-track box, the file-information window and the command-line window; the
// "Start from" items need its playing time.

#include "engine/EncoderSettings.h"
#include "probe/LatestFileProbe.h"

#include <QObject>
#include <QTimer>

#include <functional>

struct AppParams;
class CmdLineWindow;
class FileInfoWindow;
class FileListModel;
class FileListView;
class MainActions;
class QWidget;
class SettingsPanelGroup;

class SelectionInspector : public QObject {
    Q_OBJECT
public:
    // `window` owns the inspection windows; the other parts are the main window's and outlive this.
    SelectionInspector(QWidget *window, const AppParams &params, const MainActions &actions,
                       FileListView *listView, FileListModel *files, SettingsPanelGroup *panels,
                       std::function<EncoderSettings()> encoderSettings,
                       std::function<bool()> controlsDisabled);

    FileInfoWindow *fileInfoWindow() const { return m_fileInfo; }
    CmdLineWindow *cmdLineWindow() const { return m_cmdLine; }
    LatestFileProbe *selectionProbe() const { return m_selectionProbe; }

    // The selected row changed (or none is selected any more).
    void selectedRowChanged();
    // The audio-track box for the selected file's probe (entry 0 alone when nothing is known).
    void updateAudioTrackBox(const VideoFileInfo &info);
    // "Start from" is enabled only with a known playing time of the selected file.
    void updateStartPoints();
    void showHideFileInfo();
    void showCmdLine();
    void setLang();

private:
    void probeSelection();
    void selectionProbed(const FileProbeResult &result);
    void refreshCmdLine();

    QWidget *m_window;
    const AppParams &m_params;
    const MainActions &m_actions;
    FileListView *m_listView;
    FileListModel *m_files;
    SettingsPanelGroup *m_settingsPanels;
    std::function<EncoderSettings()> m_encoderSettings;
    std::function<bool()> m_controlsDisabled;
    FileInfoWindow *m_fileInfo = nullptr;
    CmdLineWindow *m_cmdLine = nullptr;
    LatestFileProbe *m_selectionProbe = nullptr;
    FileProbeResult m_probed; // of the selected row, once its probe has reported
    QTimer m_cmdLineRefresh;  // many settings change at once (a profile): one refresh
};
