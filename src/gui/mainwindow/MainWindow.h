#pragma once
// The main window: the file list, the settings column, the menu and tool bars built from one action
// set, and the tray icon. Start-up and closing follow a fixed order (formCreate, closeEvent); the
// conversion itself is the batch driver's, reached through Convert.

#include "app/EncoderProfile.h"
#include "app/RunParams.h"
#include "app/Settings.h"
#include "config/AppParams.h"
#include "config/ProgramTitle.h"
#include "engine/BatchDriver.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPathRules.h"
#include "gui/desktop/LanguageAware.h"
#include "gui/mainwindow/MainActions.h"
#include "gui/mainwindow/SelectionInspector.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class AudioPanel;
class AdditionalPanel;
class FileListModel;
class FileListView;
class OutputPanel;
class ProfilePanel;
class QSplitter;
class QToolBar;
class SettingsPanelGroup;
class CmdLineWindow;
class FileInfoWindow;
class TextViewerWindow;
class TrayIcon;
class VisualStyles;

// The windows and services the main window works with but does not own. Each may be missing: its
// action is then left out of the menus.
struct MainWindowCompanions {
    QPointer<QWidget> progressWindow; // shown by actShowProgressWindow and with the main window
    QPointer<QWidget> errorLogWindow; // toggled by actShowHideFormErrors
    QPointer<QWidget> optionsWindow;  // shown by actShowOptions
    QPointer<QWidget> aboutWindow;    // shown by actAbout
    BatchDriver *batch = nullptr;     // Convert and Save BAT
    // The preview player: Play (of one input file; from a start point in percent of its playing time,
    // or -1 for the chosen range), and stopping a running player (before a batch, before closing).
    std::function<void(const QString &input, int startPercent)> play;
    std::function<void()> closePreview;
    std::function<bool()> isPreviewPlaying;
    // The progress window's part of the settings file, read back when saving.
    std::function<void(AppSettings &)> readProgressSettings;
};

class MainWindow : public QMainWindow, public LanguageAware {
    Q_OBJECT
public:
    static QString title() { return programTitle(); }

    // `params` are the session's parameters: filled by formCreate, read by every window, saved on
    // exit. They belong to the caller and must outlive the window.
    explicit MainWindow(AppParams &params, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppParams &appParams() { return m_params; }
    const AppParams &appParams() const { return m_params; }

    // The start-up sequence for an executable in `appDir` (empty: the real one) with the program's
    // arguments (without the program name). Runs once, before the window is shown.
    void formCreate(const QStringList &arguments, const QString &appDir = QString());

    // Companions are set after they exist (the entry creates them after this window).
    void setCompanions(const MainWindowCompanions &companions);
    const MainWindowCompanions &companions() const { return m_companions; }

    // Window operations other windows and the batch call.
    void initControls();
    void setLang() override;
    void disableAll();
    void enableAll();
    void scrollSettingsToTop();
    void closePreview();
    bool isConverting() const;
    // The batch has ended and what follows it has been done: the window's own part of the end.
    void batchEnded(BatchDriver::Outcome outcome);
    // What the last batch did ("29 converted, 1 failed, 0 skipped") in the current language; empty
    // before any, while one runs, and after a script run.
    QString lastBatchSummary() const;
    // How the last Convert ended (NotStarted before any).
    BatchDriver::Outcome lastBatchOutcome() const { return m_lastOutcome; }

    // The encoder controls as a record, and back.
    EncoderSettings encoderSettings() const;
    void applyEncoderSettings(const EncoderSettings &settings);
    // The output controls as the batch reads them.
    BatchOutputOptions outputOptions() const;

    // Profiles (the selector, the files).
    void setDefaultParams();
    bool loadProfile(const QString &fileName);
    bool saveProfile(const QString &fileName);
    void getProfiles();

    // File list.
    FileListModel *fileList() const { return m_files; }
    FileListView *listView() const { return m_listView; }
    void addToList(const QString &fileName);
    void loadFileList(const QString &listFile);
    // Dropped paths from a file manager: list files loaded, folders searched, files added.
    void dropPaths(const QStringList &paths);

    // The window keys of the settings file as the window holds them now.
    AppSettings currentSettings() const;
    void applySettings(const AppSettings &settings);

    // Action handlers.
    void actConvertExecute();
    void actPlayExecute();
    void actSaveBATExecute();
    void actSaveJobListExecute();
    void actAddFilesExecute();
    void actAddFolderExecute();
    void actRemoveCheckedExecute();
    void actRemoveSelectedExecute();
    void actClearListExecute();
    void actCheckAllExecute();
    void actInvertSelectionExecute();
    void actLoadFileListExecute();
    void actSaveFileListExecute();
    void actExploreDirectoryExecute();
    void actLoadProfileExecute();
    void actSaveProfileExecute();
    void actSetDefaultEncoderSettingsExecute();
    void actLoadSelectedProfileExecute();
    void actDeleteProfileExecute();
    void actBrowseOutDirExecute();
    void actExploreOutDirExecute();
    void actMinimizeToTrayExecute();
    void actShowHideMainWindowExecute();
    void actShowProgressWindowExecute();
    void actShowHideFormErrorsExecute();
    void actShowOptionsExecute();
    void actAboutExecute();
    void btnInfoAudioBitratesClick();
    void actGoToHomePageExecute();
    void actShowHideFileInfoExecute();
    void actShowCmdLineExecute();
    void actPlayFromExecute(int startPercent);

    // The inspection windows follow the selected row; the probe behind them is the latest one's.
    FileInfoWindow *fileInfoWindow() const { return m_inspector->fileInfoWindow(); }
    CmdLineWindow *cmdLineWindow() const { return m_inspector->cmdLineWindow(); }
    LatestFileProbe *selectionProbe() const { return m_inspector->selectionProbe(); }
    // The audio-track box for the selected file's probe (entry 0 alone when nothing is known).
    void updateAudioTrackBox(const VideoFileInfo &info) { m_inspector->updateAudioTrackBox(info); }

    // The controls other windows and the tests reach.
    const MainActions &mainActions() const { return m_actions; }
    SettingsPanelGroup *settingsPanels() const { return m_settingsPanels; }
    QToolBar *mainToolBar() const { return m_mainToolBar; }
    TrayIcon *trayIcon() const { return m_trayIcon; }
    // Scrolls the settings back to the top a moment later (m_startTimer), after the window has settled.
    void scrollSettingsToTopLater() { m_startTimer.start(); }

    OutputPanel *outputPanel() const;
    ProfilePanel *profilePanel() const;
    AudioPanel *audioPanel() const;
    AdditionalPanel *additionalPanel() const;

    // The looks the program can take; created during start-up.
    VisualStyles *visualStyles() const { return m_visualStyles.get(); }

    // Set when the last close was refused (a batch runs, or a preview had to be stopped first).
    bool closeWasDeferred() const { return m_closeDeferred; }
    // The window has closed for good.
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    // The window is closing for good (after the settings were saved, or not).
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildLayout();
    void connectActions();
    void updateAbsentActions();
    void prepareControls();
    void selectedRowChanged();
    void startTimerElapsed();
    void exitTimerElapsed();
    void saveOnExit();
    void showCentred(QWidget *window);
    void setInitialDirectories();
    // One message naming the folders the last folder search left out, when it left any.
    void warnAboutSkippedFolders();
    // After an add: how many files were already in the list, when any were.
    void tellDuplicatesSkipped();
    QString mediaOpenFilter() const;
    bool shouldSaveOnExit() const;
    void setUpInspection();
    void updateStartPoints();
    void setLangOfStatusLine();
    void showTextWindow(QPointer<TextViewerWindow> &window, const QString &file, const QString &title,
                        bool markdown);

    AppParams &m_params;
    // Controls, by their names.
    MainActions m_actions;
    FileListView *m_listView = nullptr;
    SettingsPanelGroup *m_settingsPanels = nullptr;
    QSplitter *m_splitter = nullptr;
    QToolBar *m_mainToolBar = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    QTimer m_startTimer;
    QTimer m_exitTimer;

    FileListModel *m_files = nullptr;
    MainWindowCompanions m_companions;
    QList<ProfileInfo> m_profileInfos;
    AppSettings m_settings; // as read at start-up; the window's state replaces it when saving
    QString m_styleName = QStringLiteral("Windows"); // the saved style, applied at start-up
    std::unique_ptr<VisualStyles> m_visualStyles;
    QString m_openDialogDir;    // dlgOpen, follows the last added file
    QString m_saveBatDialogDir; // dlgSaveBAT
    QString m_saveJobListDialogDir;
    QString m_fileListDialogDir; // dlgOpenFileList / dlgSaveFileList
    BatchDriver::Outcome m_lastOutcome = BatchDriver::Outcome::NotStarted;
    bool m_closeDeferred = false;
    bool m_closeAfterBatch = false; // the user closed the window while a batch ran
    bool m_saveOnClose = true;
    bool m_previewClosing = false; // the second pass after stopping a preview
    bool m_closed = false;
    bool m_started = false;
    // The output format the start-up read before "-format=" replaced it; -1 without the switch.
    int m_formatBeforeSwitch = -1;
    bool m_controlsDisabled = false;
    SelectionInspector *m_inspector = nullptr;
    QPointer<TextViewerWindow> m_manualWindow;   // Help > Home page without a configured home page
    QPointer<TextViewerWindow> m_bitratesWindow; // the bitrate table behind Info
};
