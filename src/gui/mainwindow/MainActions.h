#pragma once
// The main window's one action set: the menu bar, the tool bar, the list's pop-up menu and the tray
// menu are built from these. Captions and hints come from the string table (setLang).

#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;

struct MainActions {
    // File
    QAction *actConvert = nullptr;
    QAction *actAddFiles = nullptr;
    QAction *actAddFolder = nullptr;
    QAction *actSaveBAT = nullptr;
    QAction *actSaveJobList = nullptr; // one unattended run per checked file, for GNU parallel
    QAction *actShowOptions = nullptr;
    QAction *actMinimizeToTray = nullptr;
    QAction *actExit = nullptr;
    // File list
    QAction *actRemoveChecked = nullptr;
    QAction *actRemoveSelected = nullptr; // Delete in the list: the highlighted rows, not the checked ones
    QAction *actClearList = nullptr;
    QAction *actCheckAll = nullptr;
    QAction *actInvertSelection = nullptr;
    QAction *actLoadFileList = nullptr;
    QAction *actSaveFileList = nullptr;
    QAction *actShowHideFileInfo = nullptr;
    QAction *actExploreDirectory = nullptr;
    // Encoder
    QAction *actShowProgressWindow = nullptr;
    QAction *actLoadProfile = nullptr;
    QAction *actSaveProfile = nullptr;
    QAction *actSetDefaultEncoderSettings = nullptr;
    QAction *actPlay = nullptr;
    QAction *actShowCmdLine = nullptr;
    QAction *actShowHideFormErrors = nullptr;
    // Help
    QAction *actGoToHomePage = nullptr;
    QAction *actGoToFacebook = nullptr;
    QAction *actGoToTwitter = nullptr;
    QAction *actAbout = nullptr;
    // Not in the menus
    QAction *actBrowseOutDir = nullptr;
    QAction *actExploreOutDir = nullptr;
    QAction *actShowHideMainWindow = nullptr;
    QAction *actLoadSelectedProfile = nullptr;

    // Tool buttons: they call the handlers directly, so their enabled states are set separately.
    QToolButton *btnAdd = nullptr;
    QToolButton *btnAddFolder = nullptr;
    QToolButton *btnRemove = nullptr;
    QToolButton *btnConvert = nullptr;
    QToolButton *btnPlay = nullptr;
    QToolButton *btnFileInfo = nullptr;
    QToolButton *btnHomePage = nullptr;
    QToolButton *btnFacebook = nullptr;
    QToolButton *btnAbout = nullptr;

    // Menus of the bar, in order: File, View (hidden), File list, Encoder, Help.
    QMenu *mnuFile = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuFileList = nullptr;
    QMenu *mnuEncoder = nullptr;
    QMenu *mnuHelp = nullptr;
    QMenu *popLv = nullptr;
    // "Start from N%" under Play: the preview from 0 %, 10 % ... 90 % of the file.
    QMenu *mnuStartFrom = nullptr;
    QList<QAction *> miStartF; // miStartF0 ... miStartF90
    static int startPercent(int item) { return item * 10; }

    // Creates the actions with their shortcut keys and icons; `owner` receives the shortcuts.
    void create(QWidget *owner);
    // The menu bar. Actions in `absent` (windows not built yet) are left out of the menus.
    void buildMenus(QMenuBar *bar, const QList<QAction *> &absent);
    void buildToolBar(QToolBar *bar);
    // popLv: the file list's pop-up menu.
    void buildListPopup(QWidget *owner, const QList<QAction *> &absent);
    void setLang();
    // Every action of the set, for disabling them all during a batch.
    QList<QAction *> all() const;
};
