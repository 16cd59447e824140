// The main window's controls: enable rules, option handlers, the action set and its menus.

#include "MainWindowTestSupport.h"

#include "filelist/FileListModel.h"
#include "gui/AdditionalPanel.h"
#include "gui/AudioPanel.h"
#include "gui/FileListView.h"
#include "gui/MainWindow.h"
#include "gui/OutputPanel.h"
#include "gui/ProfilePanel.h"
#include "gui/SettingsPanelGroup.h"
#include "gui/TrayIcon.h"
#include "util/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using guitest::MainWindowFixture;

namespace {

class MainWindowControlsTest : public MainWindowFixture {
protected:
    void SetUp() override { w.FormCreate({}, appDir()); }

    // The texts of a menu, "-" for a separator.
    static QStringList menuTexts(const QMenu *menu) {
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

    MainWindow w;
};

TEST_F(MainWindowControlsTest, EncoderControlsFollowFormatAndBitrateMode) {
    struct Case {
        int format;
        int mode;
        bool bitrate;
        bool modeBox;
        bool preset;
    };
    const Case cases[] = {
        {0, 0, true, true, false},   // MP3 CBR
        {0, 1, true, true, false},   // MP3 ABR
        {0, 2, false, true, true},   // MP3 with a LAME preset
        {1, 0, false, false, false}, // WAV
        {1, 2, false, false, false}, // WAV keeps the preset box off whatever the mode says
    };
    AudioPanel *a = w.audioPanel();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " mode " << c.mode);
        // As the user would: each change runs the window's handler.
        a->cbOutputFormat->setCurrentIndex(c.format);
        a->cbBitrateMode->setCurrentIndex(c.mode);
        EXPECT_EQ(a->cbAudioBitrate->isEnabled(), c.bitrate);
        EXPECT_EQ(a->lblAudioBitrate->isEnabled(), c.bitrate);
        EXPECT_EQ(a->lblAudioKbps->isEnabled(), c.bitrate);
        EXPECT_EQ(a->cbBitrateMode->isEnabled(), c.modeBox);
        EXPECT_EQ(a->lblBitrateMode->isEnabled(), c.modeBox);
        EXPECT_EQ(a->cbPresets->isEnabled(), c.preset);
        EXPECT_EQ(a->lblLamePreset->isEnabled(), c.preset);
        for (QWidget *always :
             {static_cast<QWidget *>(a->cbAudioSampling), static_cast<QWidget *>(a->cbAudioChannels),
              static_cast<QWidget *>(a->tbAudioVolume), static_cast<QWidget *>(a->cbAudioTrackNo)})
            EXPECT_TRUE(always->isEnabled());
    }
}

TEST_F(MainWindowControlsTest, ListCommandsFollowRowsAndChecks) {
    const MainActions &act = w.mainActions();
    struct Case {
        const char *name;
        int rows;
        int checked;
    };
    const Case cases[] = {{"empty list", 0, 0}, {"rows, none checked", 2, 0}, {"one of two checked", 2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileListModel *files = w.fileList();
        files->checkAll();
        files->removeChecked();
        for (int i = 0; i < c.rows; ++i)
            w.AddToList(work(QStringLiteral("song%1.m4a").arg(i)));
        for (int i = c.checked; i < c.rows; ++i)
            files->setChecked(i, false);
        const bool rows = c.rows > 0;
        const bool checked = c.checked > 0;
        for (QAction *a : {act.actShowHideFileInfo, act.actSaveFileList, act.actCheckAll,
                           act.actInvertSelection, act.actPlay})
            EXPECT_EQ(a->isEnabled(), rows) << a->text().toStdString();
        EXPECT_EQ(act.btnFileInfo->isEnabled(), rows);
        EXPECT_EQ(act.btnPlay->isEnabled(), rows);
        for (QAction *a : {act.actConvert, act.actSaveBAT, act.actSaveJobList, act.actRemoveChecked})
            EXPECT_EQ(a->isEnabled(), checked) << a->text().toStdString();
        EXPECT_EQ(act.btnConvert->isEnabled(), checked);
        EXPECT_EQ(act.btnRemove->isEnabled(), checked);
    }
}

TEST_F(MainWindowControlsTest, OwnOutputDirectoryEnablesItsControls) {
    OutputPanel *o = w.outputPanel();
    ASSERT_TRUE(o->rbOutDirIsInDir->isChecked());
    EXPECT_FALSE(o->edOutDir->isEnabled());
    EXPECT_FALSE(o->chKeepFolderStructure->isEnabled());
    EXPECT_FALSE(o->btnBrowseOutDir->isEnabled());
    EXPECT_FALSE(w.mainActions().actBrowseOutDir->isEnabled());
    EXPECT_FALSE(w.mainActions().actExploreOutDir->isEnabled());

    o->rbOutDir->click();
    EXPECT_TRUE(o->edOutDir->isEnabled());
    EXPECT_TRUE(o->chKeepFolderStructure->isEnabled());
    EXPECT_TRUE(o->btnBrowseOutDir->isEnabled());
    EXPECT_TRUE(w.mainActions().actExploreOutDir->isEnabled());
    o->chKeepFolderStructure->click();
    EXPECT_TRUE(w.outputOptions().keepFolderStructure);

    o->rbOutDirIsInDir->click();
    EXPECT_FALSE(o->edOutDir->isEnabled());
}

TEST_F(MainWindowControlsTest, TimeRangeCheckBoxesEnableTheirEdits) {
    AdditionalPanel *p = w.additionalPanel();
    for (QSpinBox *edit : p->timeStart.edits)
        EXPECT_FALSE(edit->isEnabled());
    p->timeStart.check->click();
    for (QSpinBox *edit : p->timeStart.edits)
        EXPECT_TRUE(edit->isEnabled());
    for (QSpinBox *edit : p->timeEnd.edits)
        EXPECT_FALSE(edit->isEnabled());
}

TEST_F(MainWindowControlsTest, VolumeLabelShowsThePosition) {
    w.audioPanel()->tbAudioVolume->setValue(250);
    EXPECT_EQ(w.audioPanel()->lblAudioVolume->text(), QStringLiteral("250 %"));
}

TEST_F(MainWindowControlsTest, BrowsingStartsAtAnExistingOutputDirectoryOnly) {
    OutputPanel *o = w.outputPanel();
    o->edOutDir->setText(work(QStringLiteral("missing")));
    services.folderAnswer.clear(); // cancelled
    w.actBrowseOutDirExecute();
    // Not the program's folder: the home folder.
    EXPECT_EQ(services.folderStarts.value(0), QDir::homePath());
    EXPECT_EQ(o->edOutDir->text(), work(QStringLiteral("missing")));

    o->edOutDir->setText(workDir());
    services.folderAnswer = QStringLiteral("/chosen");
    w.actBrowseOutDirExecute();
    EXPECT_EQ(services.folderStarts.value(1), workDir());
    EXPECT_EQ(o->edOutDir->text(), QStringLiteral("/chosen"));
}

TEST_F(MainWindowControlsTest, EncoderSettingsSurviveAProfileRoundTrip) {
    AudioPanel *a = w.audioPanel();
    a->cbBitrateMode->setCurrentIndex(1);
    a->cbAudioBitrate->setCurrentIndex(a->cbAudioBitrate->findText(QStringLiteral("192")));
    a->cbAudioSampling->setCurrentIndex(a->cbAudioSampling->findText(QStringLiteral("22050")));
    a->cbAudioChannels->setCurrentIndex(1);
    a->tbAudioVolume->setValue(180);
    w.additionalPanel()->timeEnd.check->setChecked(true);
    w.additionalPanel()->timeEnd.edits[2]->setValue(42);
    const EncoderSettings chosen = w.encoderSettings();

    const QString file = work(QStringLiteral("p.ini"));
    ASSERT_TRUE(w.SaveProfile(file));
    w.actSetDefaultEncoderSettingsExecute();
    EXPECT_EQ(a->tbAudioVolume->value(), 100);
    EXPECT_EQ(w.profilePanel()->cbProfile->currentIndex(), 1);
    ASSERT_TRUE(w.LoadProfile(file));
    EXPECT_EQ(w.encoderSettings(), chosen);
    // The enable rules ran after the load: ABR keeps the bitrate box on.
    EXPECT_TRUE(a->cbAudioBitrate->isEnabled());
    EXPECT_TRUE(w.additionalPanel()->timeEnd.edits[2]->isEnabled());
}

TEST_F(MainWindowControlsTest, ProfileSelectorLoadsTheChosenProfile) {
    IniFile ini;
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("DisplayName"),
                    QStringLiteral("Voice[clf=128,000,000]"));
    ini.writeString(QStringLiteral("AUDIO"), QStringLiteral("OutputFormat"), QStringLiteral("WAV"));
    ASSERT_TRUE(ini.save(appDir() + QStringLiteral("/profiles/voice.ini")));
    w.GetProfiles();
    ProfilePanel *p = w.profilePanel();
    ASSERT_EQ(p->cbProfile->count(), 3);
    p->cbProfile->setCurrentIndex(2);
    Q_EMIT p->cbProfile->activated(2);
    EXPECT_EQ(w.audioPanel()->cbOutputFormat->currentIndex(), 1);
    EXPECT_FALSE(w.audioPanel()->cbBitrateMode->isEnabled());
}

TEST_F(MainWindowControlsTest, MenusFollowTheActionTable) {
    QStringList bar;
    for (const QAction *a : w.menuBar()->actions())
        bar << (a->isVisible() ? a->text() : QStringLiteral("(hidden) ") + a->text());
    EXPECT_EQ(bar,
              (QStringList{QStringLiteral("File"), QStringLiteral("(hidden) View"),
                           QStringLiteral("File list"), QStringLiteral("Encoder"), QStringLiteral("Help")}));

    // Windows that do not exist yet keep their commands out of the menus.
    const MainActions &act = w.mainActions();
    EXPECT_EQ(menuTexts(act.mnuFile),
              (QStringList{act.actConvert->text(), QStringLiteral("-"), act.actAddFiles->text(),
                           act.actAddFolder->text(), QStringLiteral("-"), act.actSaveJobList->text(),
                           QStringLiteral("-"), act.actMinimizeToTray->text(), act.actExit->text()}));
    EXPECT_EQ(menuTexts(act.mnuFileList),
              (QStringList{act.actRemoveChecked->text(), act.actRemoveSelected->text(), QStringLiteral("-"),
                           act.actCheckAll->text(), act.actInvertSelection->text(), QStringLiteral("-"),
                           act.actLoadFileList->text(), act.actSaveFileList->text(), QStringLiteral("-"),
                           act.actShowHideFileInfo->text(), act.actExploreDirectory->text()}));
    // Without a player the preview and its start points stay out; the command line is there.
    EXPECT_EQ(menuTexts(act.mnuEncoder),
              (QStringList{act.actLoadProfile->text(), act.actSaveProfile->text(), QStringLiteral("-"),
                           act.actSetDefaultEncoderSettings->text(), QStringLiteral("-"),
                           act.actShowCmdLine->text()}));
    EXPECT_EQ(menuTexts(act.mnuHelp), (QStringList{act.actGoToHomePage->text(), QStringLiteral("-"),
                                                   QStringLiteral("Facebook"), QStringLiteral("Twitter")}));
    EXPECT_EQ(
        menuTexts(act.popLv),
        (QStringList{act.actConvert->text(), QStringLiteral("-"), act.actAddFiles->text(),
                     act.actAddFolder->text(), act.actRemoveChecked->text(), act.actRemoveSelected->text(),
                     QStringLiteral("-"), act.actCheckAll->text(), act.actInvertSelection->text(),
                     QStringLiteral("-"), act.actLoadFileList->text(), act.actSaveFileList->text(),
                     QStringLiteral("-"), act.actShowHideFileInfo->text(), act.actExploreDirectory->text()}));

    const struct {
        QAction *action;
        const char *keys;
    } shortcuts[] = {{act.actConvert, "Ctrl+E"},
                     {act.actAddFiles, "Ctrl+O"},
                     {act.actAddFolder, "Ctrl+F"},
                     {act.actMinimizeToTray, "Ctrl+Shift+M"},
                     {act.actCheckAll, "Ctrl+A"},
                     {act.actInvertSelection, "Ctrl+I"},
                     {act.actLoadFileList, "Ctrl+Shift+O"},
                     {act.actSaveFileList, "Ctrl+Shift+S"},
                     {act.actShowHideFileInfo, "F10"},
                     {act.actShowProgressWindow, "F8"},
                     {act.actLoadProfile, "Ctrl+P"},
                     {act.actSaveProfile, "Ctrl+S"},
                     {act.actPlay, "F5"},
                     {act.actShowCmdLine, "F2"},
                     {act.actShowHideFormErrors, "F11"},
                     {act.actGoToHomePage, "F1"},
                     {act.actAbout, "Ctrl+Shift+P"},
                     {act.actShowOptions, "F12"}};
    for (const auto &s : shortcuts)
        EXPECT_EQ(s.action->shortcut().toString(), QString::fromLatin1(s.keys)) << s.keys;
}

TEST_F(MainWindowControlsTest, ExploreDirectoryNamesTheSelectedRowsFolder) {
    w.AddToList(work(QStringLiteral("a.m4a")));
    EXPECT_FALSE(w.mainActions().actExploreDirectory->isEnabled());
    w.listView()->selectRow(0);
    EXPECT_TRUE(w.mainActions().actExploreDirectory->isEnabled());
    EXPECT_EQ(w.mainActions().actExploreDirectory->text(),
              QStringLiteral("Open directory \"%1\"").arg(workDir()));
    w.actExploreDirectoryExecute();
    EXPECT_EQ(services.opened, QStringList{workDir()});
}

} // namespace

namespace {

TEST_F(MainWindowControlsTest, TrayShowsAndHidesTheWindow) {
    w.show();
    ASSERT_TRUE(w.isVisible());
    w.actShowHideMainWindowExecute();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.mainActions().actShowHideMainWindow->text(), QStringLiteral("Show main window"));

    // Clicking the tray icon brings a hidden window back.
    Q_EMIT w.trayIcon()->clicked();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.mainActions().actShowHideMainWindow->text(), QStringLiteral("Minimize to system tray"));
    // A visible window ignores the click.
    Q_EMIT w.trayIcon()->clicked();
    EXPECT_TRUE(w.isVisible());
}

} // namespace
