// The main window's controls: enable rules, option handlers, the action set and its menus.

#include "MainWindowTestSupport.h"

#include "filelist/FileListModel.h"
#include "gui/desktop/TrayIcon.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/mainwindow/ProfilePanel.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "util/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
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

// Each test gets a window that SetUp has already run formCreate on, with no arguments, so it
// starts from defaults.
class MainWindowControlsTest : public MainWindowFixture {
protected:
    void SetUp() override { m_w.formCreate({}, appDir()); }

    // The texts of a menu, "-" for a separator.
    static QStringList menuTexts(const QMenu *menu) {
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

    // m_params must stay declared before m_w, because members are built in declaration order and
    // m_w is constructed from m_params.
    AppParams m_params;
    MainWindow m_w{m_params};
};

// Each row gives a format index (0 MP3, 1 WAV, going by the row comments) and a bitrate-mode
// index, with the enable state expected for the bitrate, mode and preset controls.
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
    AudioPanel *a = m_w.audioPanel();
    for (const Case &c : cases) {
        // The trace tags each failure with its format and mode, because one loop checks every
        // case.
        SCOPED_TRACE(testing::Message() << "format " << c.format << " mode " << c.mode);
        // As the user would: each change runs the window's handler.
        a->m_cbOutputFormat->setCurrentIndex(c.format);
        // The mode is set after the format, so the last row checks that WAV keeps the preset box
        // off even when the mode would turn it on.
        a->m_cbBitrateMode->setCurrentIndex(c.mode);
        EXPECT_EQ(a->m_cbAudioBitrate->isEnabled(), c.bitrate);
        EXPECT_EQ(a->m_lblAudioBitrate->isEnabled(), c.bitrate);
        EXPECT_EQ(a->m_lblAudioKbps->isEnabled(), c.bitrate);
        EXPECT_EQ(a->m_cbBitrateMode->isEnabled(), c.modeBox);
        EXPECT_EQ(a->m_lblBitrateMode->isEnabled(), c.modeBox);
        EXPECT_EQ(a->m_cbPresets->isEnabled(), c.preset);
        EXPECT_EQ(a->m_lblLamePreset->isEnabled(), c.preset);
        // The casts give the braced list one element type. These four controls must stay enabled
        // in every case.
        for (QWidget *always :
             {static_cast<QWidget *>(a->m_cbAudioSampling), static_cast<QWidget *>(a->m_cbAudioChannels),
              static_cast<QWidget *>(a->m_tbAudioVolume), static_cast<QWidget *>(a->m_cbAudioTrackNo)})
            EXPECT_TRUE(always->isEnabled());
    }
}

// Each format shows its own quality control and none of another's; sampling, channels, volume and the
// track are there for all.
TEST_F(MainWindowControlsTest, EachFormatShowsOnlyItsControls) {
    AudioPanel *a = m_w.audioPanel();
    const QList<QWidget *> mp3Only{a->m_cbBitrateMode, a->m_cbPresets, a->m_cbAudioBitrate,
                                   a->m_btnInfoAudioBitrates};
    // own[i] holds the controls that only format i shows: MP3 has four, WAV has none, and formats
    // 2 to 5 each have a spin box with its label.
    const QList<QWidget *> own[] = {mp3Only,
                                    {},
                                    {a->m_seOpusBitrate, a->m_lblOpusBitrate},
                                    {a->m_seFlacCompressionLevel, a->m_lblFlacCompressionLevel},
                                    {a->m_seAacBitrate, a->m_lblAacBitrate},
                                    {a->m_seVorbisQuality, a->m_lblVorbisQuality}};
    for (int format = 0; format < 6; ++format) {
        SCOPED_TRACE(format);
        a->m_cbOutputFormat->setCurrentIndex(format);
        for (int other = 0; other < 6; ++other) {
            // isHidden is checked and not isVisible, because the window is never shown, so
            // isVisible would be false for every widget. Every list is compared against the
            // current format, so each control must be shown for its own format and hidden for all
            // five others.
            for (QWidget *w : own[other])
                EXPECT_EQ(!w->isHidden(), other == format)
                    << w->objectName().toStdString() << " of " << other;
        }
        for (QWidget *w :
             {static_cast<QWidget *>(a->m_cbAudioSampling), static_cast<QWidget *>(a->m_cbAudioChannels),
              static_cast<QWidget *>(a->m_tbAudioVolume), static_cast<QWidget *>(a->m_cbAudioTrackNo)})
            EXPECT_FALSE(w->isHidden());
        // The format combo's index is what encoderSettings reports as outputFormat.
        EXPECT_EQ(m_w.encoderSettings().outputFormat, format);
    }
}

// Opus takes a few sampling rates: the window says which one a chosen rate becomes.
TEST_F(MainWindowControlsTest, OpusSamplingNote) {
    AudioPanel *a = m_w.audioPanel();
    const struct {
        int format;
        const char *rate;
        const char *note; // nullptr: no note shown
    } cases[] = {
        {2, "44100", "Opus encodes at 48000 Hz"},
        {2, "22050", "Opus encodes at 24000 Hz"},
        {2, "48000", nullptr},
        {2, nullptr, nullptr}, // Auto
        {3, "44100", nullptr},
        {0, "22050", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << (c.rate ? c.rate : "Auto"));
        a->m_cbOutputFormat->setCurrentIndex(c.format);
        // findText finds the rate by its text. A null rate selects index 0, the Auto entry.
        a->m_cbAudioSampling->setCurrentIndex(
            c.rate ? a->m_cbAudioSampling->findText(QString::fromUtf8(c.rate)) : 0);
        // The note shows only for Opus (format 2) with a rate other than 48000 or Auto; other
        // formats never show it.
        EXPECT_EQ(!a->m_lblSamplingNote->isHidden(), c.note != nullptr);
        if (c.note)
            EXPECT_EQ(a->m_lblSamplingNote->text(), QString::fromUtf8(c.note));
    }
}

TEST_F(MainWindowControlsTest, ListCommandsFollowRowsAndChecks) {
    const MainActions &act = m_w.mainActions();
    struct Case {
        const char *name;
        int rows;
        int checked;
    };
    const Case cases[] = {{"empty list", 0, 0}, {"rows, none checked", 2, 0}, {"one of two checked", 2, 1}};
    for (const Case &c : cases) {
        // Each case first empties the list by checking all rows and removing the checked ones, so
        // the cases do not depend on one another.
        SCOPED_TRACE(c.name);
        FileListModel *files = m_w.fileList();
        files->checkAll();
        files->removeChecked();
        for (int i = 0; i < c.rows; ++i)
            m_w.addToList(work(QStringLiteral("song%1.m4a").arg(i)));
        // Rows from c.checked upward are unchecked. The "one of two checked" case therefore relies
        // on added rows starting checked, which leaves row 0 checked.
        for (int i = c.checked; i < c.rows; ++i)
            files->setChecked(i, false);
        const bool rows = c.rows > 0;
        const bool checked = c.checked > 0;
        // These commands need only rows; the next group needs at least one checked row.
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

// By default output goes to each file's own folder, so every control for choosing a directory is
// off until the own-directory radio is clicked.
TEST_F(MainWindowControlsTest, OwnOutputDirectoryEnablesItsControls) {
    OutputPanel *o = m_w.outputPanel();
    ASSERT_TRUE(o->m_rbOutDirIsInDir->isChecked());
    EXPECT_FALSE(o->m_edOutDir->isEnabled());
    EXPECT_FALSE(o->m_chKeepFolderStructure->isEnabled());
    EXPECT_FALSE(o->m_btnBrowseOutDir->isEnabled());
    EXPECT_FALSE(m_w.mainActions().actBrowseOutDir->isEnabled());
    EXPECT_FALSE(m_w.mainActions().actExploreOutDir->isEnabled());

    // click() is used, as in the other tests, so the window's toggle handlers run just as they
    // would for a user.
    o->m_rbOutDir->click();
    EXPECT_TRUE(o->m_edOutDir->isEnabled());
    EXPECT_TRUE(o->m_chKeepFolderStructure->isEnabled());
    EXPECT_TRUE(o->m_btnBrowseOutDir->isEnabled());
    EXPECT_TRUE(m_w.mainActions().actExploreOutDir->isEnabled());
    o->m_chKeepFolderStructure->click();
    // The keep-folder-structure box feeds outputOptions().keepFolderStructure directly.
    EXPECT_TRUE(m_w.outputOptions().keepFolderStructure);

    o->m_rbOutDirIsInDir->click();
    EXPECT_FALSE(o->m_edOutDir->isEnabled());
}

TEST_F(MainWindowControlsTest, TimeRangeCheckBoxesEnableTheirEdits) {
    AdditionalPanel *p = m_w.additionalPanel();
    // Both time ranges start unchecked with their edits off. Checking the start range enables only
    // its own edits, and the end range stays off.
    for (QSpinBox *edit : p->m_timeStart.edits)
        EXPECT_FALSE(edit->isEnabled());
    p->m_timeStart.check->click();
    for (QSpinBox *edit : p->m_timeStart.edits)
        EXPECT_TRUE(edit->isEnabled());
    for (QSpinBox *edit : p->m_timeEnd.edits)
        EXPECT_FALSE(edit->isEnabled());
}

TEST_F(MainWindowControlsTest, VolumeLabelShowsThePosition) {
    m_w.audioPanel()->m_tbAudioVolume->setValue(250);
    // The label shows the slider position followed by " %", for example 250 as "250 %".
    EXPECT_EQ(m_w.audioPanel()->m_lblAudioVolume->text(), QStringLiteral("250 %"));
}

TEST_F(MainWindowControlsTest, BrowsingStartsAtAnExistingOutputDirectoryOnly) {
    OutputPanel *o = m_w.outputPanel();
    o->m_edOutDir->setText(work(QStringLiteral("missing")));
    // An empty m_folderAnswer makes the folder dialog act as cancelled, so the edit must keep its
    // text.
    m_scripted.m_folderAnswer.clear(); // cancelled
    m_w.actBrowseOutDirExecute();
    // Not the program's folder: the home folder.
    EXPECT_EQ(m_scripted.m_folderStarts.value(0), QDir::homePath());
    EXPECT_EQ(o->m_edOutDir->text(), work(QStringLiteral("missing")));

    o->m_edOutDir->setText(workDir());
    m_scripted.m_folderAnswer = QStringLiteral("/chosen");
    m_w.actBrowseOutDirExecute();
    // An existing directory is used as the start folder itself, and the chosen answer replaces the
    // edit text.
    EXPECT_EQ(m_scripted.m_folderStarts.value(1), workDir());
    EXPECT_EQ(o->m_edOutDir->text(), QStringLiteral("/chosen"));
}

// Sets every field of EncoderSettings away from its default, saves a profile, resets to defaults,
// loads the profile, and compares the whole struct with operator==.
TEST_F(MainWindowControlsTest, EncoderSettingsSurviveAProfileRoundTrip) {
    AudioPanel *a = m_w.audioPanel();
    a->m_cbBitrateMode->setCurrentIndex(1);
    a->m_cbAudioBitrate->setCurrentIndex(a->m_cbAudioBitrate->findText(QStringLiteral("192")));
    a->m_cbAudioSampling->setCurrentIndex(a->m_cbAudioSampling->findText(QStringLiteral("22050")));
    a->m_cbAudioChannels->setCurrentIndex(3); // same as source
    a->m_tbAudioVolume->setValue(180);
    // The Opus value is set while the format is MP3, so the round trip must also keep values for
    // formats that are not selected.
    a->m_seOpusBitrate->setValue(40); // kept whatever the format
    a->m_seFlacCompressionLevel->setValue(11);
    a->m_seAacBitrate->setValue(100);
    a->m_seVorbisQuality->setValue(-1);
    m_w.additionalPanel()->m_timeEnd.check->setChecked(true);
    // edits[2] is the third edit of the end-time range. It only takes part once its check box is
    // set.
    m_w.additionalPanel()->m_timeEnd.edits[2]->setValue(42);
    const EncoderSettings chosen = m_w.encoderSettings();

    const QString file = work(QStringLiteral("p.ini"));
    ASSERT_TRUE(m_w.saveProfile(file));
    m_w.actSetDefaultEncoderSettingsExecute();
    EXPECT_EQ(a->m_tbAudioVolume->value(), 100);
    // After a reset to defaults the selector shows index 1; index 0 is the last session.
    EXPECT_EQ(m_w.profilePanel()->m_cbProfile->currentIndex(), 1);
    ASSERT_TRUE(m_w.loadProfile(file));
    EXPECT_EQ(m_w.encoderSettings(), chosen);
    // The enable rules ran after the load: ABR keeps the bitrate box on.
    EXPECT_TRUE(a->m_cbAudioBitrate->isEnabled());
    EXPECT_TRUE(m_w.additionalPanel()->m_timeEnd.edits[2]->isEnabled());
}

TEST_F(MainWindowControlsTest, ProfileSelectorLoadsTheChosenProfile) {
    IniFile ini;
    // The display name is stored as it is and only needs to yield a profile file that getProfiles
    // picks up.
    ini.writeString(QStringLiteral("MAIN"), QStringLiteral("DisplayName"),
                    QStringLiteral("Voice[clf=128,000,000]"));
    ini.writeString(QStringLiteral("AUDIO"), QStringLiteral("OutputFormat"), QStringLiteral("WAV"));
    ASSERT_TRUE(ini.save(appDir() + QStringLiteral("/profiles/voice.ini")));
    m_w.getProfiles();
    ProfilePanel *p = m_w.profilePanel();
    // getProfiles rescans profiles/, giving three entries: last session, defaults and voice.
    ASSERT_EQ(p->m_cbProfile->count(), 3);
    p->m_cbProfile->setCurrentIndex(2);
    // The selector reacts to activated, which setCurrentIndex does not emit, so the test emits it
    // as a user's pick would.
    Q_EMIT p->m_cbProfile->activated(2);
    EXPECT_EQ(m_w.audioPanel()->m_cbOutputFormat->currentIndex(), 1);
    // Format index 1, WAV, came from the profile, and the bitrate-mode box turned off, so the
    // enable rules ran after the load.
    EXPECT_FALSE(m_w.audioPanel()->m_cbBitrateMode->isEnabled());
}

TEST_F(MainWindowControlsTest, ProfileIsDeletedAfterConfirmation) {
    const QString file = appDir() + QStringLiteral("/profiles/voice.ini");
    ASSERT_TRUE(m_w.saveProfile(file));
    m_w.getProfiles();
    ProfilePanel *p = m_w.profilePanel();
    // The last session and the defaults are not files of the user's: nothing to delete.
    for (int index : {0, 1}) {
        // Delete stays off for the two built-in entries, which have no file of the user's behind
        // them.
        p->m_cbProfile->setCurrentIndex(index);
        EXPECT_FALSE(p->m_btnDeleteProfile->isEnabled()) << index;
    }
    p->m_cbProfile->setCurrentIndex(2);
    ASSERT_TRUE(p->m_btnDeleteProfile->isEnabled());

    m_scripted.m_questionAnswer = false;
    p->m_btnDeleteProfile->click();
    // m_questions records each question's text. The profile is named by its file's base name,
    // "voice".
    ASSERT_EQ(m_scripted.m_questions, QStringList{QStringLiteral("Delete the profile \"voice\"?")});
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(p->m_cbProfile->count(), 3);

    m_scripted.m_questionAnswer = true;
    const EncoderSettings before = m_w.encoderSettings();
    p->m_btnDeleteProfile->click();
    EXPECT_FALSE(QFileInfo::exists(file));
    // After a confirmed delete, the file and its entry are gone and the selector moves to index 0
    // without loading anything into the window.
    EXPECT_EQ(p->m_cbProfile->count(), 2);
    EXPECT_EQ(p->m_cbProfile->currentIndex(), 0);
    EXPECT_EQ(m_w.encoderSettings(), before); // the settings in the window stay as they were
    EXPECT_TRUE(m_scripted.m_messages.isEmpty());
}

TEST_F(MainWindowControlsTest, MenusFollowTheActionTable) {
    QStringList bar;
    for (const QAction *a : m_w.menuBar()->actions())
        bar << (a->isVisible() ? a->text() : QStringLiteral("(hidden) ") + a->text());
    // The View menu exists in the bar but is hidden. The other four menus are visible in this
    // order.
    EXPECT_EQ(bar,
              (QStringList{QStringLiteral("File"), QStringLiteral("(hidden) View"),
                           QStringLiteral("File list"), QStringLiteral("Encoder"), QStringLiteral("Help")}));

    // Windows that do not exist yet keep their commands out of the menus.
    const MainActions &act = m_w.mainActions();
    EXPECT_EQ(menuTexts(act.mnuFile),
              (QStringList{act.actConvert->text(), QStringLiteral("-"), act.actAddFiles->text(),
                           act.actAddFolder->text(), QStringLiteral("-"), act.actSaveJobList->text(),
                           QStringLiteral("-"), act.actMinimizeToTray->text(), act.actExit->text()}));
    EXPECT_EQ(
        menuTexts(act.mnuFileList),
        (QStringList{act.actRemoveChecked->text(), act.actRemoveSelected->text(), act.actClearList->text(),
                     QStringLiteral("-"), act.actCheckAll->text(), act.actInvertSelection->text(),
                     QStringLiteral("-"), act.actLoadFileList->text(), act.actSaveFileList->text(),
                     QStringLiteral("-"), act.actShowHideFileInfo->text(), act.actExploreDirectory->text()}));
    // Without a player the preview and its start points stay out; the command line is there.
    EXPECT_EQ(menuTexts(act.mnuEncoder),
              (QStringList{act.actLoadProfile->text(), act.actSaveProfile->text(), QStringLiteral("-"),
                           act.actSetDefaultEncoderSettings->text(), QStringLiteral("-"),
                           act.actShowCmdLine->text()}));
    // Pages the build names no address for are left out (the default build names none).
    EXPECT_EQ(menuTexts(act.mnuHelp), (QStringList{act.actGoToHomePage->text()}));
    // The list's context menu starts with Convert and the add commands and has no Clear list,
    // unlike the File list menu.
    EXPECT_EQ(
        menuTexts(act.popLv),
        (QStringList{act.actConvert->text(), QStringLiteral("-"), act.actAddFiles->text(),
                     act.actAddFolder->text(), act.actRemoveChecked->text(), act.actRemoveSelected->text(),
                     QStringLiteral("-"), act.actCheckAll->text(), act.actInvertSelection->text(),
                     QStringLiteral("-"), act.actLoadFileList->text(), act.actSaveFileList->text(),
                     QStringLiteral("-"), act.actShowHideFileInfo->text(), act.actExploreDirectory->text()}));

    // Shortcuts are checked on actions that appear in no menu above as well, such as actAbout and
    // actShowOptions.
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
    // toString gives the portable text form, so "Ctrl+Shift+M" compares the same on every
    // platform.
    for (const auto &s : shortcuts)
        EXPECT_EQ(s.action->shortcut().toString(), QString::fromLatin1(s.keys)) << s.keys;
}

TEST_F(MainWindowControlsTest, ExploreDirectoryNamesTheSelectedRowsFolder) {
    m_w.addToList(work(QStringLiteral("a.m4a")));
    // A row in the list is not enough: Explore directory turns on only once a row is selected.
    EXPECT_FALSE(m_w.mainActions().actExploreDirectory->isEnabled());
    m_w.listView()->selectRow(0);
    EXPECT_TRUE(m_w.mainActions().actExploreDirectory->isEnabled());
    EXPECT_EQ(m_w.mainActions().actExploreDirectory->text(),
              QStringLiteral("Open directory \"%1\"").arg(workDir()));
    // Running the action passes the selected row's folder, the same one its text names, to
    // m_opened.
    m_w.actExploreDirectoryExecute();
    EXPECT_EQ(m_scripted.m_opened, QStringList{workDir()});
}

} // namespace

namespace {

TEST_F(MainWindowControlsTest, TrayShowsAndHidesTheWindow) {
    // The window is shown first, because the hide and show checks depend on isVisible.
    m_w.show();
    ASSERT_TRUE(m_w.isVisible());
    m_w.actShowHideMainWindowExecute();
    EXPECT_FALSE(m_w.isVisible());
    // Hiding the window swaps the action's text, so one action serves both directions.
    EXPECT_EQ(m_w.mainActions().actShowHideMainWindow->text(), QStringLiteral("Show main window"));

    // Clicking the tray icon brings a hidden window back.
    Q_EMIT m_w.trayIcon()->clicked();
    EXPECT_TRUE(m_w.isVisible());
    EXPECT_EQ(m_w.mainActions().actShowHideMainWindow->text(), QStringLiteral("Minimize to system tray"));
    // A visible window ignores the click.
    Q_EMIT m_w.trayIcon()->clicked();
    EXPECT_TRUE(m_w.isVisible());
}

} // namespace
