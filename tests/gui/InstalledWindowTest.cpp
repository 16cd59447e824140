// The main window of an installed program (an executable in a prefix's bin/ beside share/sondrik):
// what it saves goes to the XDG configuration folder, and its folder pickers start at home.

#include "MainWindowTestSupport.h"

#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/windows/OptionsWindow.h"
#include "util/IniFile.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QSlider>

using guitest::MainWindowFixture;

namespace {

// Turns a UTF-8 literal into a QString, so paths and expected texts can be written as plain string
// literals.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// Fakes an installed layout inside the work folder: an executable folder prefix/bin beside
// prefix/share/sondrik/lang, plus a home folder.
class InstalledWindowTest : public MainWindowFixture {
protected:
    // Only bin, the shipped lang folder and home are made. config and data are left out, so test 2
    // can check that config never appears.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(work(q("prefix/bin"))));
        ASSERT_TRUE(QDir().mkpath(work(q("prefix/share/sondrik/lang"))));
        ASSERT_TRUE(QDir().mkpath(work(q("home"))));
    }
    // Lists every file under dir, hidden ones included and subfolders walked, as paths relative to
    // dir. Folders themselves are not listed, so a tree of empty folders gives an empty list.
    QStringList filesUnder(const QString &dir) const {
        QStringList files;
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dir).relativeFilePath(it.next());
        return files;
    }

    // These point HOME and the XDG config and data folders into the work folder, so whatever the
    // program looks up there lands in the test's tree. They are set when the fixture is built,
    // before SetUp runs.
    testsupport::ScopedEnv m_home{"HOME", work(q("home")).toLocal8Bit()};
    testsupport::ScopedEnv m_config{"XDG_CONFIG_HOME", work(q("config")).toLocal8Bit()};
    testsupport::ScopedEnv m_data{"XDG_DATA_HOME", work(q("data")).toLocal8Bit()};
};

TEST_F(InstalledWindowTest, SettingsAndLastSessionGoToTheConfigFolder) {
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, work(q("prefix/bin")));
    w.audioPanel()->m_tbAudioVolume->setValue(150);
    // An empty output folder leaves the browse dialog no folder of its own to start in, so its
    // first start must be home.
    w.outputPanel()->setOutDir(QString());
    w.actBrowseOutDirExecute();
    EXPECT_EQ(m_scripted.m_folderStarts.value(0), work(q("home")));
    ASSERT_TRUE(w.close());

    // The default of -5 makes a missing key fail the check instead of passing by chance.
    EXPECT_EQ(IniFile(work(q("config/Sondrik/profiles/__Last.ini"))).readInteger(q("AUDIO"), q("Volume"), -5),
              150);
    EXPECT_TRUE(QFileInfo(work(q("config/Sondrik/Sondrik.ini"))).isFile());
    // The empty folders SetUp made don't count, so this proves the program wrote no file anywhere
    // under the prefix.
    EXPECT_EQ(filesUnder(work(q("prefix"))), QStringList());

    // The next start reads them back from there.
    AppParams againParams;
    MainWindow again{againParams};
    again.formCreate({}, work(q("prefix/bin")));
    EXPECT_EQ(again.audioPanel()->m_tbAudioVolume->value(), 150);
}

TEST_F(InstalledWindowTest, SettingsFileBesideTheProgramKeepsItPortable) {
    // A settings file beside the executable makes its folder hold the profiles, and nothing goes
    // to the XDG config folder.
    ASSERT_TRUE(testsupport::writeAll(work(q("prefix/bin/Sondrik.ini")), "[MAIN]\r\n"));
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, work(q("prefix/bin")));
    w.audioPanel()->m_tbAudioVolume->setValue(40);
    ASSERT_TRUE(w.close());
    EXPECT_TRUE(QFileInfo(work(q("prefix/bin/profiles/__Last.ini"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(work(q("config"))));
}

TEST_F(InstalledWindowTest, ALanguageFileInTheUserDataFolderIsOfferedAndUsed) {
    ASSERT_TRUE(testsupport::writeAll(work(q("prefix/share/sondrik/lang/English.ini")),
                                      "[INFO]\nLangName_InEnglish=English\n"));
    // The user's own file beside a shipped one of the same name: the user's wins.
    ASSERT_TRUE(testsupport::writeAll(work(q("prefix/share/sondrik/lang/Mine.ini")),
                                      "[INFO]\nLangName_InEnglish=Mine\n[MAIN]\nmnuFile=SHIPPED\n"));
    ASSERT_TRUE(QDir().mkpath(work(q("data/sondrik/lang"))));
    ASSERT_TRUE(testsupport::writeAll(work(q("data/sondrik/lang/Mine.ini")),
                                      "[INFO]\nLangName_InEnglish=Mine\n[MAIN]\nmnuFile=MY FILE\n"));
    // The saved settings pick English, so Mine is chosen only by the test itself.
    ASSERT_TRUE(QDir().mkpath(work(q("config/Sondrik"))));
    ASSERT_TRUE(testsupport::writeAll(work(q("config/Sondrik/Sondrik.ini")),
                                      "[MAIN]\r\nLanguageIni=English.ini\r\n"));
    {
        DesktopProgram program({}, work(q("prefix/bin")));
        QComboBox *languages = program.optionsWindow().m_cbLanguage;
        const int mine = languages->findData(q("Mine"));
        ASSERT_GE(mine, 0) << "offered: " << languages->count() << " items";
        // Both folders hold a Mine.ini, yet the list must show it exactly once.
        int offered = 0;
        for (int i = 0; i < languages->count(); ++i)
            offered += languages->itemData(i).toString() == q("Mine");
        EXPECT_EQ(offered, 1); // once, though two folders hold it
        languages->setCurrentIndex(mine);
        // MY FILE, not SHIPPED, shows that the text came from the user's data folder.
        EXPECT_EQ(program.mainWindow().mainActions().mnuFile->title(), q("MY FILE"));
        ASSERT_TRUE(program.mainWindow().close());
    }
    // The choice is stored as the file name, Mine.ini, not as the language name.
    EXPECT_EQ(
        IniFile(work(q("config/Sondrik/Sondrik.ini"))).readString(q("MAIN"), q("LanguageIni"), QString()),
        q("Mine.ini"));
    // The next start speaks it from the first window on.
    DesktopProgram again({}, work(q("prefix/bin")));
    // Without the options list being touched, the menu already shows the stored language.
    EXPECT_EQ(again.mainWindow().mainActions().mnuFile->title(), q("MY FILE"));
    EXPECT_EQ(again.optionsWindow().m_cbLanguage->currentData().toString(), q("Mine"));
}

} // namespace
