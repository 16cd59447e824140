/*
 * Creates the main window's actions with shortcuts and icons but no text, arranges them into the
 * menu bar, the tool bar and the file-list pop-up, and gives them their captions from the language
 * strings. create must run first, because the build methods and setLang read the action pointers
 * it sets. setLang checks mnuFile and btnAdd before touching menus or buttons, so it also works
 * before buildMenus or buildToolBar. The `absent` list leaves actions out of the menus, while
 * all() still returns them.
 */
#include "gui/mainwindow/MainActions.h"

#include "gui/widgets/ThemeIcon.h"
#include "lang/AppStrings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

QAction *makeAction(QWidget *owner, const QKeySequence &shortcut = {}, const QIcon &icon = {}) {
    // The owner becomes the parent, so the action is deleted with it. The text stays empty until
    // setLang.
    auto *action = new QAction(icon, QString(), owner);
    // An action without a shortcut keeps Qt's default shortcut context.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The keys work wherever the focus is in the main window, menus closed or not.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

void setCaption(QAction *action, const QString &caption) {
    // One caption serves as menu text, tool tip and status-bar tip.
    action->setText(caption);
    action->setToolTip(caption);
    action->setStatusTip(caption);
}

// Adds the actions in order; nullptr is a separator. Absent actions are skipped, and so is a
// separator that would start the menu or follow another one.
void fill(QMenu *menu, std::initializer_list<QAction *> actions, const QList<QAction *> &absent) {
    // The separator is only remembered here and added before the next action that is present.
    // Example: {A, nullptr, B, nullptr, nullptr, C} with B absent gives A, one separator, C. A
    // trailing nullptr never adds a separator.
    bool pendingSeparator = false;
    for (QAction *action : actions) {
        if (!action) {
            // A nullptr at the start of an empty menu leaves nothing pending.
            pendingSeparator = !menu->actions().isEmpty();
            continue;
        }
        if (absent.contains(action))
            continue;
        if (pendingSeparator)
            menu->addSeparator();
        pendingSeparator = false;
        menu->addAction(action);
    }
}

QToolButton *makeButton(QToolBar *bar, QAction *action) {
    // Only the action's icon is copied. The button's text and tool tip come from setLang, and
    // nothing here ties its click to the action.
    auto *button = new QToolButton(bar);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(action->icon());
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

void MainActions::create(QWidget *owner) {
    using QS = QKeySequence;
    // Each action with a shortcut gets the window-wide context from makeAction.
    actConvert = makeAction(owner, QS(Qt::CTRL | Qt::Key_E), themeIcon("system-run", QStyle::SP_MediaPlay));
    actAddFiles = makeAction(owner, QS(Qt::CTRL | Qt::Key_O), themeIcon("list-add", QStyle::SP_FileIcon));
    actAddFolder =
        makeAction(owner, QS(Qt::CTRL | Qt::Key_F), themeIcon("folder-open", QStyle::SP_DirOpenIcon));
    actSaveBAT = makeAction(owner, {}, themeIcon("document-save", QStyle::SP_DialogSaveButton));
    actSaveJobList = makeAction(owner, {}, themeIcon("document-save", QStyle::SP_DialogSaveButton));
    actShowOptions = makeAction(owner, QS(Qt::Key_F12),
                                themeIcon("preferences-system", QStyle::SP_FileDialogDetailedView));
    actMinimizeToTray = makeAction(owner, QS(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
                                   themeIcon("go-down", QStyle::SP_TitleBarMinButton));
    actExit = makeAction(owner, {}, themeIcon("application-exit", QStyle::SP_DialogCloseButton));

    actRemoveChecked = makeAction(owner, {}, themeIcon("list-remove", QStyle::SP_TrashIcon));
    actRemoveSelected = makeAction(owner, QS(Qt::Key_Delete), themeIcon("edit-delete", QStyle::SP_TrashIcon));
    // Delete belongs to the list; in the settings column the key keeps its usual meaning.
    actRemoveSelected->setShortcutContext(Qt::WidgetShortcut);
    actClearList = makeAction(owner, {}, themeIcon("edit-clear", QStyle::SP_DialogResetButton));
    actCheckAll = makeAction(owner, QS(Qt::CTRL | Qt::Key_A),
                             themeIcon("edit-select-all", QStyle::SP_DialogApplyButton));
    actInvertSelection = makeAction(owner, QS(Qt::CTRL | Qt::Key_I));
    actLoadFileList = makeAction(owner, QS(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                                 themeIcon("document-open", QStyle::SP_DialogOpenButton));
    actSaveFileList = makeAction(owner, QS(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                 themeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    actShowHideFileInfo =
        makeAction(owner, QS(Qt::Key_F10), themeIcon("document-properties", QStyle::SP_FileDialogInfoView));
    actExploreDirectory = makeAction(owner, {}, themeIcon("folder", QStyle::SP_DirIcon));

    actShowProgressWindow = makeAction(owner, QS(Qt::Key_F8));
    actLoadProfile =
        makeAction(owner, QS(Qt::CTRL | Qt::Key_P), themeIcon("document-open", QStyle::SP_DialogOpenButton));
    actSaveProfile =
        makeAction(owner, QS(Qt::CTRL | Qt::Key_S), themeIcon("document-save", QStyle::SP_DialogSaveButton));
    actSetDefaultEncoderSettings =
        makeAction(owner, {}, themeIcon("edit-undo", QStyle::SP_DialogResetButton));
    actPlay = makeAction(owner, QS(Qt::Key_F5), themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    actShowCmdLine =
        makeAction(owner, QS(Qt::Key_F2), themeIcon("utilities-terminal", QStyle::SP_ComputerIcon));
    actShowHideFormErrors =
        makeAction(owner, QS(Qt::Key_F11), themeIcon("dialog-warning", QStyle::SP_MessageBoxWarning));

    actGoToHomePage = makeAction(owner, QS(Qt::Key_F1), themeIcon("go-home", QStyle::SP_DirHomeIcon));
    actGoToFacebook = makeAction(owner, {}, themeIcon("internet-web-browser", QStyle::SP_DriveNetIcon));
    actGoToTwitter = makeAction(owner, {}, themeIcon("internet-web-browser", QStyle::SP_DriveNetIcon));
    actAbout = makeAction(owner, QS(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                          themeIcon("help-about", QStyle::SP_MessageBoxInformation));

    mnuStartFrom = new QMenu(owner);
    // Uses actPlay's icon, so actPlay must be created before this line.
    mnuStartFrom->menuAction()->setIcon(actPlay->icon());
    // Ten entries with empty text; setLang labels each one from startPercent(i).
    for (int i = 0; i < 10; ++i)
        miStartF << mnuStartFrom->addAction(QString());

    // Four actions with no shortcut or icon; none of the build methods here places them, and all()
    // returns them.
    actBrowseOutDir = makeAction(owner);
    actExploreOutDir = makeAction(owner);
    actShowHideMainWindow = makeAction(owner);
    actLoadSelectedProfile = makeAction(owner);
}

void MainActions::buildMenus(QMenuBar *bar, const QList<QAction *> &absent) {
    // The menus appear on the bar in the order they are added.
    mnuFile = bar->addMenu(QString());
    fill(mnuFile,
         {actConvert, nullptr, actAddFiles, actAddFolder, nullptr, actSaveBAT, actSaveJobList, nullptr,
          actShowOptions, nullptr, actMinimizeToTray, actExit},
         absent);
    mnuView = bar->addMenu(QString());
    // The View menu is created and titled in setLang, but its menu-bar entry stays hidden.
    mnuView->menuAction()->setVisible(false);
    mnuFileList = bar->addMenu(QString());
    fill(mnuFileList,
         {actRemoveChecked, actRemoveSelected, actClearList, nullptr, actCheckAll, actInvertSelection,
          nullptr, actLoadFileList, actSaveFileList, nullptr, actShowHideFileInfo, actExploreDirectory},
         absent);
    mnuEncoder = bar->addMenu(QString());
    // The Start-from submenu takes part through its menu action, so the absent list can leave it
    // out like any other action.
    fill(mnuEncoder,
         {actShowProgressWindow, nullptr, actLoadProfile, actSaveProfile, nullptr,
          actSetDefaultEncoderSettings, nullptr, actPlay, mnuStartFrom->menuAction(), nullptr, actShowCmdLine,
          actShowHideFormErrors},
         absent);
    mnuHelp = bar->addMenu(QString());
    fill(mnuHelp, {actGoToHomePage, nullptr, actGoToFacebook, actGoToTwitter, nullptr, actAbout}, absent);
}

void MainActions::buildToolBar(QToolBar *bar) {
    // The bar stays docked at the top with 16 by 16 icons, whatever the icon theme would choose.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    btnAdd = makeButton(bar, actAddFiles);
    btnAddFolder = makeButton(bar, actAddFolder);
    btnRemove = makeButton(bar, actRemoveChecked);
    bar->addSeparator();
    btnConvert = makeButton(bar, actConvert);
    QFont bold = btnConvert->font();
    bold.setBold(true);
    btnConvert->setFont(bold);
    bar->addSeparator();
    // Play and About have buttons that are never shown; File info, Home page and Facebook do show.
    btnPlay = makeButton(bar, actPlay);
    // addWidget wraps the button in a new action at the end of the bar's list, so hiding the last
    // action hides the button just added. This must directly follow that makeButton call.
    bar->actions().constLast()->setVisible(false);
    btnFileInfo = makeButton(bar, actShowHideFileInfo);
    btnHomePage = makeButton(bar, actGoToHomePage);
    btnFacebook = makeButton(bar, actGoToFacebook);
    btnAbout = makeButton(bar, actAbout);
    bar->actions().constLast()->setVisible(false);
}

void MainActions::buildListPopup(QWidget *owner, const QList<QAction *> &absent) {
    // The pop-up is parented to the owner and filled like the menus, with the same absent rule.
    popLv = new QMenu(owner);
    fill(popLv,
         {actConvert, nullptr, actAddFiles, actAddFolder, actRemoveChecked, actRemoveSelected, nullptr,
          actCheckAll, actInvertSelection, nullptr, actLoadFileList, actSaveFileList, nullptr,
          actShowHideFileInfo, actExploreDirectory},
         absent);
}

void MainActions::setLang() {
    const MainModuleStrings &s = appStrings.Main;
    // The five menus exist together once buildMenus has run, so one check covers them all.
    if (mnuFile) {
        mnuFile->setTitle(s.mnuFile);
        mnuView->setTitle(s.mnuView);
        mnuFileList->setTitle(s.mnuFileList);
        mnuEncoder->setTitle(s.mnuEncoder);
        mnuHelp->setTitle(s.mnuHelp);
    }
    setCaption(actConvert, s.actConvert);
    setCaption(actAddFiles, s.actAddFiles);
    setCaption(actAddFolder, s.actAddFolder);
    setCaption(actSaveBAT, s.actSaveBAT);
    setCaption(actSaveJobList, s.actSaveJobList);
    setCaption(actShowOptions, s.actShowOptions);
    setCaption(actMinimizeToTray, s.actMinimizeToTray);
    setCaption(actExit, s.actExit);
    setCaption(actRemoveChecked, s.actRemoveChecked);
    setCaption(actRemoveSelected, s.actRemoveSelected);
    setCaption(actClearList, s.actClearList);
    setCaption(actCheckAll, s.actCheckAll);
    setCaption(actInvertSelection, s.actInvertSelection);
    setCaption(actLoadFileList, s.actLoadFileList);
    setCaption(actSaveFileList, s.actSaveFileList);
    setCaption(actShowHideFileInfo, s.actShowHideFileInfo);
    setCaption(actShowProgressWindow, s.actShowProgressWindow);
    setCaption(actLoadProfile, s.actLoadProfile);
    setCaption(actSaveProfile, s.actSaveProfile);
    setCaption(actSetDefaultEncoderSettings, s.actSetDefaultEncoderSettings);
    setCaption(actPlay, s.Play);
    setCaption(actShowCmdLine, s.actShowCmdLine);
    setCaption(actShowHideFormErrors, s.actShowHideFormErrors);
    setCaption(actGoToHomePage, s.actGoToHomePage);
    setCaption(actGoToFacebook, QStringLiteral("Facebook"));
    setCaption(actGoToTwitter, QStringLiteral("Twitter"));
    setCaption(actAbout, s.actAbout);
    // The submenu title fills the percent placeholder with "...". Each entry fills it with
    // startPercent(i) and a percent sign.
    mnuStartFrom->setTitle(formatMsg(s.StartFrom_Percent, QStringLiteral("...")));
    for (int i = 0; i < miStartF.size(); ++i)
        miStartF[i]->setText(
            formatMsg(s.StartFrom_Percent, QString::number(startPercent(i)) + QLatin1Char('%')));
    setCaption(actBrowseOutDir, s.actBrowseOutDir);
    setCaption(actExploreOutDir, s.actExploreOutDir);

    // buildToolBar creates every button in one pass, so btnAdd stands for all of them.
    if (btnAdd) {
        // Buttons take the short caption, and their tool tip carries the full action caption.
        const auto button = [](QToolButton *b, const QString &caption, const QString &hint) {
            b->setText(caption);
            b->setToolTip(hint);
        };
        button(btnAdd, s.btnAdd, s.actAddFiles);
        button(btnAddFolder, s.btnAddFolder, s.actAddFolder);
        // "Remove" alone reads as removing the highlighted row; the button removes the checked ones.
        button(btnRemove, s.actRemoveChecked, s.actRemoveChecked);
        button(btnConvert, s.btnConvert, s.actConvert);
        button(btnPlay, s.Play, s.Play);
        button(btnFileInfo, s.btnFileInfo, s.actShowHideFileInfo);
        button(btnHomePage, s.btnHomePage, s.actGoToHomePage);
        button(btnFacebook, QStringLiteral("Facebook"), QStringLiteral("Facebook"));
        button(btnAbout, s.btnAbout, s.actAbout);
    }
}

QList<QAction *> MainActions::all() const {
    // Every action that create makes, in creation order; it excludes the menus, the tool buttons
    // and the Start-from entries. Before create runs, every entry is null.
    return {actConvert,
            actAddFiles,
            actAddFolder,
            actSaveBAT,
            actSaveJobList,
            actShowOptions,
            actMinimizeToTray,
            actExit,
            actRemoveChecked,
            actRemoveSelected,
            actClearList,
            actCheckAll,
            actInvertSelection,
            actLoadFileList,
            actSaveFileList,
            actShowHideFileInfo,
            actExploreDirectory,
            actShowProgressWindow,
            actLoadProfile,
            actSaveProfile,
            actSetDefaultEncoderSettings,
            actPlay,
            actShowCmdLine,
            actShowHideFormErrors,
            actGoToHomePage,
            actGoToFacebook,
            actGoToTwitter,
            actAbout,
            actBrowseOutDir,
            actExploreOutDir,
            actShowHideMainWindow,
            actLoadSelectedProfile};
}
