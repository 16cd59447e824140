// The about window: its texts, links that carry the active language, and the keys that close it.

#include "MainWindowTestSupport.h"

#include "config/BuildInfo.h"
#include "config/WebAddresses.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/windows/AboutWindow.h"
#include "lang/AppStrings.h"

#include <QAction>
#include <QApplication>
#include <QTest>

using guitest::MainWindowFixture;

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// SetUp points the global web links at test addresses; TearDown puts back English and the links as
// they were before the fixture changed them.
class AboutWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        g_webLinks.homePage = q("https://sondrik.example.org/");
        g_webLinks.donationPage = q("https://sondrik.example.org/donate");
    }
    void TearDown() override {
        appStrings.setEnglish();
        g_webLinks = m_savedLinks;
    }
    // Initialised when the fixture is constructed, before SetUp runs, so it holds the global links
    // as the test found them.
    const WebLinks m_savedLinks = g_webLinks;
};

} // namespace

TEST_F(AboutWindowTest, LinksCarryTheLanguageName) {
    const struct {
        QByteArray file; // empty: English as built in
        const char *suffix;
        const char *donation;
    } cases[] = {
        {{}, "?Lang=English", "DONATION"},
        {"[INFO]\nLangName_InEnglish=Polish\n[About]\nDonation=DAROWIZNA\n", "?Lang=Polish", "DAROWIZNA"},
        {"[About]\nCaption=O programie\n", "?Lang=", "DONATION"}, // no INFO section: nothing after "="
    };
    // Each case either loads a language file or keeps built-in English; the clicked links get
    // "?Lang=" plus INFO's LangName_InEnglish, e.g. "?Lang=Polish", or nothing after "=" when the
    // file has no INFO section.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        // Reset every round so a language loaded by an earlier case does not leak into this one.
        appStrings.setEnglish();
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(testsupport::writeAll(work(q("lang.ini")), c.file));
            ASSERT_TRUE(appStrings.loadFromFile(work(q("lang.ini"))));
        }
        // Cleared so only this round's two clicks are compared.
        m_scripted.m_opened.clear();
        AboutWindow about;
        EXPECT_EQ(about.m_lblDonation->text(), q(c.donation));
        EXPECT_EQ(about.m_lblDonation->toolTip(), WebAddresses::donationPage());
        EXPECT_EQ(about.m_lblWWW->toolTip(), WebAddresses::homePage());
        about.show();
        QTest::mouseClick(about.m_lblWWW, Qt::LeftButton);
        QTest::mouseClick(about.m_lblDonation, Qt::LeftButton);
        // Order matters: home page first, then donation, each with the same language suffix.
        EXPECT_EQ(m_scripted.m_opened, (QStringList{WebAddresses::homePage() + q(c.suffix),
                                                    WebAddresses::donationPage() + q(c.suffix)}));
    }
}

TEST_F(AboutWindowTest, PagesWithoutAnAddressAreNotOffered) {
    // Empty links hide both link labels, while the version label stays shown.
    g_webLinks = WebLinks{};
    AboutWindow about;
    about.show();
    EXPECT_FALSE(about.m_lblWWW->isVisible());
    EXPECT_FALSE(about.m_lblDonation->isVisible());
    EXPECT_TRUE(about.m_lblVersion->isVisible());
}

TEST_F(AboutWindowTest, ShownByItsKeyClosedByItAndByEsc) {
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    AboutWindow &about = program.aboutWindow();
    EXPECT_EQ(about.m_lblName->text(), q("Sondrik"));
    EXPECT_EQ(about.m_lblVersion->text(), q("Version 1.0"));
    // The build's own date, not a fixed one.
    ASSERT_TRUE(buildDate().isValid());
    EXPECT_EQ(about.m_lblDate->text(), q("Built ") + buildDate().toString(Qt::ISODate));
    EXPECT_EQ(about.windowTitle(), q("About"));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // The same Ctrl+Shift+P opens the window from the main window; each round reopens it, then
    // closes it with that key or with Esc.
    const QKeySequence aboutKey(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    for (const QKeySequence &closeKey : {aboutKey, QKeySequence(Qt::Key_Escape)}) {
        SCOPED_TRACE(closeKey.toString().toStdString());
        main.show();
        // Keys are sent only after the receiving window is active and waited for, here and again
        // for the about window.
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QTest::keySequence(&main, aboutKey);
        ASSERT_TRUE(about.isVisible());
        QApplication::setActiveWindow(&about);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        QTest::keySequence(&about, closeKey);
        EXPECT_FALSE(about.isVisible());
    }
}
