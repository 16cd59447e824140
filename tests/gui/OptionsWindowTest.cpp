// The options window: a language pick relabels every window at once, the shortcut and grid-line
// boxes act on what is there, the keys that close it; and what odd language files do at start.

#include "MainWindowTestSupport.h"

#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/CmdLineWindow.h"
#include "gui/windows/ErrorLogWindow.h"
#include "gui/windows/FileInfoWindow.h"
#include "gui/windows/OptionsWindow.h"
#include "gui/windows/ProgressWindow.h"
#include "lang/AppStrings.h"
#include "util/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

using guitest::MainWindowFixture;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Reads each literal as UTF-8, so the German and Arabic texts in these tests compare exactly as
// they are written.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// A German language file that translates only the keys the first test checks, spread over the
// main, error log, file info, progress, about and options sections. Its English name is what the
// language box carries as item data, and its native name is shown after a restart.
const QByteArray kGerman = "[INFO]\nLangName_InEnglish=German\nLangName_Native=Deutsch\n"
                           "[MAIN]\nmnuFile=Datei\nmnuHelp=Hilfe\ncbOutputExists_Rename=Datei umbenennen\n"
                           "Auto=Automatisch\n"
                           "CommandLineInfo=FFmpeg-Befehlszeile\n"
                           "[Errors]\nCaption=Fehlerprotokoll\n"
                           "[FileInfo]\nCaption=Dateiinformationen\n"
                           "[Progress]\nCaption=Konvertierung\n"
                           "[About]\nCaption=Über\n"
                           "[Options]\nCaption=Optionen\nchGridLines=Gitternetzlinien\n";

class OptionsWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // Gives every test a lang folder holding a copy of the shipped English file. The test
        // without a language folder removes it again.
        QDir().mkpath(langDir());
        QFile::copy(q(SONDRIK_SOURCE_DIR "/resources/lang/English.ini"), langDir() + q("/English.ini"));
    }
    void TearDown() override {
        // The strings and the layout direction belong to the whole application, so a test that
        // switched to German or Arabic would otherwise leak its language into the next test.
        appStrings.setEnglish();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    QString langDir() const { return appDir() + q("/lang"); }
    void addLanguage(const char *name, const QByteArray &content) {
        ASSERT_TRUE(writeAll(langDir() + QLatin1Char('/') + q(name), content));
    }
    // Picks the item of that language name (the English one, which each item carries) or text.
    static void pick(QComboBox *box, const char *text) {
        // Looks first by item data, the English language name. If no item matches, it looks by
        // visible text, as for the "112" of the bitrate box.
        int index = box->findData(q(text));
        if (index < 0)
            index = box->findText(q(text));
        ASSERT_GE(index, 0) << text;
        box->setCurrentIndex(index);
    }
};

// Shows the window and makes it the active one, so its shortcut keys work.
bool activate(QWidget *w) {
    w->show();
    // The offscreen platform does not move the activation by itself.
    QApplication::setActiveWindow(w);
    // True only if the wait succeeded and the application also reports this very window as the
    // active one.
    return QTest::qWaitForWindowActive(w) && QApplication::activeWindow() == w;
}

} // namespace

TEST_F(OptionsWindowTest, LanguagePickRelabelsEveryWindowAtOnce) {
    addLanguage("German.ini", kGerman);
    // Not a first run, which would speak the system's language (German under a German locale).
    ASSERT_TRUE(writeAll(iniPath(), "[MAIN]\nLeft=0\nLanguageIni=English.ini\n"));
    // No command-line arguments; the program reads the settings just written from this folder.
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    OptionsWindow &options = program.optionsWindow();
    QComboBox *bitrate = main.audioPanel()->m_cbAudioBitrate;
    // Both selections are made before the switch, so the checks after it can prove that
    // relabelling keeps them.
    pick(bitrate, "112");
    main.outputPanel()->m_cbOutputExists->setCurrentIndex(0);
    // Only English and the German file added above are offered.
    ASSERT_EQ(options.m_cbLanguage->count(), 2);
    EXPECT_EQ(options.m_cbLanguage->currentText(), q("English"));

    // One pick must change every window listed below at once, with no restart.
    pick(options.m_cbLanguage, "German");
    EXPECT_EQ(program.appParams().languageIni, q("German.ini"));
    EXPECT_EQ(main.mainActions().mnuFile->title(), q("Datei"));
    EXPECT_EQ(main.mainActions().mnuHelp->title(), q("Hilfe"));
    EXPECT_EQ(main.outputPanel()->m_cbOutputExists->itemText(0), q("Datei umbenennen"));
    EXPECT_EQ(main.audioPanel()->m_cbAudioChannels->itemText(0), q("Automatisch"));
    EXPECT_EQ(bitrate->currentText(), q("112")); // selections survive the rewrite
    EXPECT_EQ(main.outputPanel()->m_cbOutputExists->currentIndex(), 0);
    EXPECT_EQ(program.progressWindow().windowTitle(), q("Konvertierung"));
    EXPECT_EQ(program.errorLogWindow().windowTitle(), q("Fehlerprotokoll"));
    EXPECT_EQ(main.fileInfoWindow()->windowTitle(), q("Dateiinformationen"));
    EXPECT_EQ(main.cmdLineWindow()->windowTitle(), q("FFmpeg-Befehlszeile"));
    EXPECT_EQ(program.aboutWindow().windowTitle(), q("Über"));
    EXPECT_EQ(options.windowTitle(), q("Optionen"));
    EXPECT_EQ(options.m_chGridLines->text(), q("Gitternetzlinien"));
    // German is written left to right, so the layout must not turn.
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);

    // Closing the main window writes the settings, so the chosen file must be in the settings file
    // afterwards.
    ASSERT_TRUE(main.close());
    EXPECT_EQ(IniFile(iniPath()).readString(q("MAIN"), q("LanguageIni"), QString()), q("German.ini"));

    // The next start speaks German and shows it as the choice.
    DesktopProgram again({}, appDir());
    EXPECT_EQ(again.mainWindow().mainActions().mnuFile->title(), q("Datei"));
    // After a restart the box shows the native name, a dash, then the English name.
    EXPECT_EQ(again.optionsWindow().m_cbLanguage->currentText(), q("Deutsch — German"));
}

TEST_F(OptionsWindowTest, RightToLeftLanguageTurnsTheLayout) {
    // A file a user dropped in: every text in Arabic script.
    QByteArray arabic = "[INFO]\nLangName_InEnglish=Arabic\nLangName_Native=العربية\n";
    QByteArray section;
    // Writes one line for every string read from language files. A section header is added
    // whenever the section changes from the entry before.
    for (const AppStringDef &def : appStringTable()) {
        if (!def.readFromFile)
            continue;
        if (section != def.section) {
            section = def.section;
            arabic += "[" + section + "]\n";
        }
        // Each value is the Arabic word followed by the first six characters of its key. For
        // mnuFile that is "نص mnuFil", which the menu title check below relies on.
        arabic += QByteArray(def.key) + "=نص " + QByteArray(def.key).left(6) + "\n";
    }
    addLanguage("Arabic.ini", arabic);
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    main.show();

    pick(program.optionsWindow().m_cbLanguage, "Arabic");
    // Nothing in the file names a direction, yet the whole application must turn right to left.
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(main.isRightToLeft());
    EXPECT_TRUE(main.mainActions().mnuFile->title().startsWith(q("نص")));
    // Grabbing both windows proves they can be painted in the turned layout.
    EXPECT_FALSE(main.grab().isNull());
    EXPECT_FALSE(program.progressWindow().grab().isNull());

    // Picking English again must turn the layout back and restore the English texts.
    pick(program.optionsWindow().m_cbLanguage, "English");
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(main.mainActions().mnuFile->title(), q("File"));
}

TEST_F(OptionsWindowTest, OddLanguageFilesAtStartUp) {
    // Random bytes under a language's name, and a file that translates two texts only.
    QByteArray garbage;
    // The fixed seed gives the same 8192 bytes on every run. Each step keeps the top byte of the
    // 32-bit state, which wraps on overflow.
    quint32 x = 7;
    for (int i = 0; i < 8192; ++i) {
        x = x * 1664525u + 1013904223u;
        garbage.append(char(x >> 24));
    }
    addLanguage("German.ini", garbage);
    addLanguage(
        "Partial.ini",
        "[INFO]\nLangName_InEnglish=Partial\n[MAIN]\nmnuFile=Datei\n[Progress]\nCaption=Konvertierung\n");
    // The garbage and the missing file fall back to English throughout. The partial file changes
    // only its two translated texts, so Help stays English.
    const struct {
        const char *languageIni;
        const char *mnuFile;
        const char *mnuHelp;
        const char *progress;
    } cases[] = {
        {"German.ini", "File", "Help", "Conversion"},
        {"Partial.ini", "Datei", "Help", "Konvertierung"},
        {"Missing.ini", "File", "Help", "Conversion"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languageIni);
        // Each case writes the settings for its file and then starts a fresh program on them.
        ASSERT_TRUE(writeAll(iniPath(), QByteArray("[MAIN]\nLeft=0\nLanguageIni=") + c.languageIni + "\n"));
        DesktopProgram program({}, appDir());
        EXPECT_EQ(program.mainWindow().mainActions().mnuFile->title(), q(c.mnuFile));
        EXPECT_EQ(program.mainWindow().mainActions().mnuHelp->title(), q(c.mnuHelp));
        EXPECT_EQ(program.progressWindow().windowTitle(), q(c.progress));
        EXPECT_EQ(program.appParams().languageIni, q(c.languageIni)); // kept, and saved back as it was
        // The garbage is not offered.
        EXPECT_EQ(program.optionsWindow().m_cbLanguage->findData(q("German")), -1);
        EXPECT_TRUE(m_scripted.m_messages.isEmpty());
    }
}

TEST_F(OptionsWindowTest, WithoutLanguageFolderOnlyEnglish) {
    // This also removes the English file copied in by SetUp.
    QDir(langDir()).removeRecursively();
    DesktopProgram program({}, appDir());
    QComboBox *box = program.optionsWindow().m_cbLanguage;
    // English is offered even with no file for it.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), q("English"));
    box->setCurrentIndex(0);
    // Picking English records no language file in the settings.
    EXPECT_TRUE(program.appParams().languageIni.isEmpty());
}

TEST_F(OptionsWindowTest, DesktopShortcutAndGridLines) {
    QTemporaryDir home;
    // A home of the test's own, whose desktop folder has a space in its name. The shortcut is
    // expected there and nowhere near the real home.
    testsupport::ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    testsupport::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(q(".config"))));
    QDir().mkpath(home.filePath(q(".config")));
    writeAll(home.filePath(q(".config/user-dirs.dirs")), "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n");
    const QString entry = home.filePath(q("Desk top/Sondrik.desktop"));

    DesktopProgram program({}, appDir());
    OptionsWindow &options = program.optionsWindow();
    options.setShortcutTarget(q("/opt/sondrik/sondrik"));
    options.show();
    EXPECT_FALSE(options.m_chShortcutDesktop->isChecked());

    options.m_chShortcutDesktop->click();
    ASSERT_TRUE(QFileInfo::exists(entry));
    // The path of the program is written quoted on the Exec line.
    EXPECT_TRUE(readAll(entry).contains("Exec=\"/opt/sondrik/sondrik\"\n"));
    EXPECT_EQ(testsupport::runTool(q("desktop-file-validate"), {entry}).exitCode, 0);
    // Unticking removes the entry that ticking made.
    options.m_chShortcutDesktop->click();
    EXPECT_FALSE(QFileInfo::exists(entry));

    // Made or removed behind the window's back: the next showing tells the truth; ticking a box
    // whose shortcut is already there leaves that file alone.
    options.hide();
    // A file written by someone else while the window was hidden; showing the window again must
    // report it as present.
    ASSERT_TRUE(writeAll(entry, "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n"));
    options.show();
    EXPECT_TRUE(options.m_chShortcutDesktop->isChecked());
    options.hide();
    options.show();
    options.m_chShortcutDesktop->setChecked(false); // as if the user had unticked while it was gone
    // This click ticks the box again. Because the entry already exists, its Name=Mine content has
    // to survive.
    options.m_chShortcutDesktop->click();
    EXPECT_TRUE(readAll(entry).contains("Name=Mine"));

    MainWindow &main = program.mainWindow();
    const bool grid = main.listView()->showGrid();
    // Each click toggles the grid of the main window's list, and the second click restores where
    // it began.
    options.m_chGridLines->click();
    EXPECT_EQ(main.listView()->showGrid(), !grid);
    options.m_chGridLines->click();
    EXPECT_EQ(main.listView()->showGrid(), grid);
    // A change made on the list itself must show in the box at the next showing.
    main.listView()->setShowGrid(true);
    options.hide();
    options.show();
    EXPECT_TRUE(options.m_chGridLines->isChecked());
    ASSERT_TRUE(main.close());
    // Closing saves the grid state to the settings file.
    EXPECT_TRUE(IniFile(iniPath()).readBool(q("MAIN"), q("GridLines"), false));
}

TEST_F(OptionsWindowTest, ItsKeyAndEscCloseIt) {
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    // The main window has to be active for its action to open the options window.
    ASSERT_TRUE(activate(&main));
    OptionsWindow &options = program.optionsWindow();
    const struct {
        const char *name;
        QKeySequence key;
    } cases[] = {{"F12", QKeySequence(Qt::Key_F12)}, {"Esc", QKeySequence(Qt::Key_Escape)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main.mainActions().actShowOptions->trigger();
        ASSERT_TRUE(options.isVisible());
        ASSERT_TRUE(activate(&options));
        // The key goes to the options window itself; F12 closes it here and opens it in the main
        // window below.
        QTest::keySequence(&options, c.key);
        EXPECT_FALSE(options.isVisible());
    }
    // F12 in the main window opens it.
    ASSERT_TRUE(activate(&main));
    QTest::keySequence(&main, QKeySequence(Qt::Key_F12));
    EXPECT_TRUE(options.isVisible());
    // The options window is flagged to stay above the main window.
    EXPECT_TRUE(options.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
