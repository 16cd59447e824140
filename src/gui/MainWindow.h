#pragma once
// The main window: the file list, the settings column, the menu and tool bars built from one action
// set, and the tray icon. Start-up and closing follow a fixed order (FormCreate, closeEvent); the
// conversion itself is the batch driver's, reached through Convert.

#include "app/EncoderProfile.h"
#include "app/RunParams.h"
#include "app/Settings.h"
#include "config/AppParams.h"
#include "config/ProgramTitle.h"
#include "engine/BatchDriver.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPathRules.h"
#include "gui/LanguageAware.h"
#include "gui/MainActions.h"
#include "probe/LatestFileProbe.h"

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
class TFormCmdLine;
class TFormFileInfo;
class TrayIcon;
class TVisualStyles;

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
    // The progress window's part of the settings file, read back when saving.
    std::function<void(AppSettings &)> readProgressSettings;
};

class MainWindow : public QMainWindow, public LanguageAware {
    Q_OBJECT
public:
    static QString title() { return ProgramTitle(); }

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence for an executable in `appDir` (empty: the real one) with the program's
    // arguments (without the program name). Runs once, before the window is shown.
    void FormCreate(const QStringList &arguments, const QString &appDir = QString());

    // Companions are set after they exist (the entry creates them after this window).
    void setCompanions(const MainWindowCompanions &companions);
    const MainWindowCompanions &companions() const { return m_companions; }

    // Window operations other windows and the batch call.
    void InitControls();
    void SetLang() override;
    void DisableAll();
    void EnableAll();
    void scrollSettingsToTop();
    void ClosePreview();
    bool IsConverting() const;
    // How the last Convert ended (NotStarted before any).
    BatchDriver::Outcome lastBatchOutcome() const { return m_lastOutcome; }

    // The encoder controls as a record, and back.
    EncoderSettings encoderSettings() const;
    void applyEncoderSettings(const EncoderSettings &settings);
    // The output controls as the batch reads them.
    BatchOutputOptions outputOptions() const;

    // Profiles (the selector, the files).
    void SetDefaultParams();
    bool LoadProfile(const QString &fileName);
    bool SaveProfile(const QString &fileName);
    void GetProfiles();

    // File list.
    FileListModel *fileList() const { return m_files; }
    FileListView *listView() const { return lv; }
    void AddToList(const QString &fileName);
    void LoadFileList(const QString &listFile);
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
    void actCheckAllExecute();
    void actInvertSelectionExecute();
    void actLoadFileListExecute();
    void actSaveFileListExecute();
    void actExploreDirectoryExecute();
    void actLoadProfileExecute();
    void actSaveProfileExecute();
    void actSetDefaultEncoderSettingsExecute();
    void actLoadSelectedProfileExecute();
    void actBrowseOutDirExecute();
    void actExploreOutDirExecute();
    void actMinimizeToTrayExecute();
    void actShowHideMainWindowExecute();
    void actShowProgressWindowExecute();
    void actShowHideFormErrorsExecute();
    void actShowOptionsExecute();
    void actAboutExecute();
    void btnInfoAudioBitratesClick();
    void actShowHideFileInfoExecute();
    void actShowCmdLineExecute();
    void actPlayFromExecute(int startPercent);

    // The inspection windows follow the selected row; the probe behind them is the latest one's.
    TFormFileInfo *fileInfoWindow() const { return m_fileInfo; }
    TFormCmdLine *cmdLineWindow() const { return m_cmdLine; }
    LatestFileProbe *selectionProbe() const { return m_selectionProbe; }
    // The audio-track box for the selected file's probe (entry 0 alone when nothing is known).
    void UpdateCbAudioTrackNo(const TVideoFileInfo &info);

    // The controls other windows and the tests reach.
    const MainActions &mainActions() const { return act; }
    SettingsPanelGroup *settingsPanels() const { return cpg; }
    QToolBar *mainToolBar() const { return tbMain; }
    TrayIcon *trayIcon() const { return ti; }
    // Scrolls the settings back to the top a moment later (tmStart), after the window has settled.
    void scrollSettingsToTopLater() { tmStart.start(); }

    OutputPanel *outputPanel() const;
    ProfilePanel *profilePanel() const;
    AudioPanel *audioPanel() const;
    AdditionalPanel *additionalPanel() const;

    // The looks the program can take; created during start-up.
    TVisualStyles *visualStyles() const { return m_visualStyles.get(); }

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
    void PrepareControls();
    void lvSelectItem();
    void tmStartTimer();
    void tmExitTimer();
    void saveOnExit();
    void showCentred(QWidget *window);
    void setInitialDirectories();
    QString mediaOpenFilter() const;
    bool shouldSaveOnExit() const;
    void setUpInspection();
    void probeSelection();
    void selectionProbed(const FileProbeResult &result);
    void refreshCmdLine();
    void updateStartPoints();

    // Controls, by their names.
    MainActions act;
    FileListView *lv = nullptr;
    SettingsPanelGroup *cpg = nullptr;
    QSplitter *spl = nullptr;
    QToolBar *tbMain = nullptr;
    TrayIcon *ti = nullptr;
    QTimer tmStart;
    QTimer tmExit;

    FileListModel *m_files = nullptr;
    MainWindowCompanions m_companions;
    QList<TProfileInfo> ProfileInfos;
    AppSettings m_settings; // as read at start-up; the window's state replaces it when saving
    QString m_styleName = QStringLiteral("Windows"); // the saved style, applied at start-up
    std::unique_ptr<TVisualStyles> m_visualStyles;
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
    bool m_controlsDisabled = false;
    TFormFileInfo *m_fileInfo = nullptr;
    TFormCmdLine *m_cmdLine = nullptr;
    LatestFileProbe *m_selectionProbe = nullptr;
    FileProbeResult m_probed; // of the selected row, once its probe has reported
    QTimer m_cmdLineRefresh;  // many settings change at once (a profile): one refresh
};
