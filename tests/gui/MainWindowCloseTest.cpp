// What closing the main window saves, and when it waits.

#include "MainWindowTestSupport.h"

#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "lang/AppStrings.h"
#include "process/ConsoleProcess.h"
#include "util/IniFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSlider>
#include <QTest>

using guitest::MainWindowFixture;

namespace {

class MainWindowCloseTest : public MainWindowFixture {};

// Changes one value in each store and closes: the overwrite box, index 2, goes to the settings
// file under MAIN, and the volume, 150, goes to the last-session profile under AUDIO. The default
// of -5 is outside both ranges, so a key that was never written fails the check instead of
// matching by chance.
TEST_F(MainWindowCloseTest, NormalCloseSavesSettingsAndTheLastSession) {
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, appDir());
    w.audioPanel()->m_tbAudioVolume->setValue(150);
    w.outputPanel()->m_cbOutputExists->setCurrentIndex(2);
    // close() returns true in one pass here because no companions are set, so nothing is reported
    // as playing; the last test shows the refused case.
    ASSERT_TRUE(w.close());

    const IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("MAIN"), QStringLiteral("cbOutputExists"), -5), 2);
    EXPECT_EQ(IniFile(lastProfilePath()).readInteger(QStringLiteral("AUDIO"), QStringLiteral("Volume"), -5),
              150);

    // The next start comes back as it was left.
    AppParams againParams;
    // A second window over the same appDir() models a restart, and its formCreate has to read back
    // both files that the first window's close wrote.
    MainWindow again{againParams};
    again.formCreate({}, appDir());
    EXPECT_EQ(again.audioPanel()->m_tbAudioVolume->value(), 150);
    EXPECT_EQ(again.outputPanel()->m_cbOutputExists->currentIndex(), 2);
}

// The box is restored from the settings file, saved into both files at exit, and set by profiles.
TEST_F(MainWindowCloseTest, SimultaneousConversionsSurviveARestart) {
    // The settings file is seeded before formCreate so the box is restored from it and not left at
    // its default.
    ASSERT_TRUE(testsupport::writeAll(iniPath(), "[MAIN]\r\nSimultaneousConversions=5\r\n"));
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, appDir());
    QComboBox *box = w.additionalPanel()->m_cbSimultaneousConversions;
    // There are 17 entries, with Auto at index 0. The file holds the index, and index n shows the
    // text n: the saved 12 reads back as the text "12".
    ASSERT_EQ(box->count(), 17);
    EXPECT_EQ(box->itemText(0), appStrings.Main.Auto);
    EXPECT_EQ(box->currentText(), QStringLiteral("5"));
    box->setCurrentIndex(12);
    ASSERT_TRUE(w.close());
    const QString key = QStringLiteral("SimultaneousConversions");
    // One close stores the same index in two places: the MAIN section of the settings file and the
    // ADDITIONAL section of the last-session profile.
    EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("MAIN"), key, -5), 12);
    EXPECT_EQ(IniFile(lastProfilePath()).readInteger(QStringLiteral("ADDITIONAL"), key, -5), 12);

    AppParams againParams;
    MainWindow again{againParams};
    again.formCreate({}, appDir());
    QComboBox *restored = again.additionalPanel()->m_cbSimultaneousConversions;
    EXPECT_EQ(restored->currentText(), QStringLiteral("12"));
    // A profile from before the setting brings Auto.
    const QString old = appDir() + QStringLiteral("/old.ini");
    // old.ini has no SimultaneousConversions key, so loading it must put the box back on Auto at
    // index 0 and not keep the 12 restored above.
    ASSERT_TRUE(testsupport::writeAll(old, "[AUDIO]\r\nVolume=90\r\n"));
    ASSERT_TRUE(again.loadProfile(old));
    EXPECT_EQ(restored->currentIndex(), 0);
}

// With -autoclose, close writes nothing. The settings file stays byte for byte as seeded, HandMade
// key included, and no last-session profile appears even though the volume was changed.
TEST_F(MainWindowCloseTest, RunWithAutomaticCloseLeavesSettingsAndProfileAlone) {
    const QByteArray before = "[MAIN]\r\ncbOutputExists=1\r\nHandMade=yes\r\n";
    ASSERT_TRUE(testsupport::writeAll(iniPath(), before));
    AppParams params;
    MainWindow w{params};
    w.formCreate({QStringLiteral("-autoclose")}, appDir());
    w.audioPanel()->m_tbAudioVolume->setValue(20);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(testsupport::readAll(iniPath()), before);
    EXPECT_FALSE(QFileInfo::exists(lastProfilePath()));
}

TEST_F(MainWindowCloseTest, LeftoverPreviewScriptIsDeletedAtANormalExit) {
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, appDir());
    // The file is written only after formCreate, at the preview path the window was given, so that
    // close has something to delete.
    ASSERT_TRUE(testsupport::writeAll(params.batPreview, "rem"));
    ASSERT_TRUE(w.close());
    EXPECT_FALSE(QFileInfo::exists(params.batPreview));
}

TEST_F(MainWindowCloseTest, ClosingWhileAPreviewPlaysStopsItAndClosesInASecondPass) {
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, appDir());
    int stops = 0;
    MainWindowCompanions companions;
    companions.closePreview = [&stops] { ++stops; };
    // A player of ours is running.
    companions.isPreviewPlaying = [] { return true; };
    w.setCompanions(companions);

    // The first pass refuses the close, calls closePreview once and saves nothing.
    // closeWasDeferred tells this refusal apart from one the user cancelled.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.closeWasDeferred());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(QFileInfo::exists(iniPath())); // nothing saved in this pass

    // qWaitFor keeps the event loop running, so the deferred second pass can run within 10000 ms.
    // It closes and saves even though isPreviewPlaying still answers true.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isClosed(); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
}

} // namespace
