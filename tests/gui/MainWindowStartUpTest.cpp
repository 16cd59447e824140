// What the command line does to the main window at start-up, on top of the settings file and the
// last session: the window shows what the shared start-up read.

#include "MainWindowTestSupport.h"

#include "filelist/FileListModel.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/ProfilePanel.h"

#include <QComboBox>
#include <QDir>
#include <QSlider>

#include <sys/stat.h>

using guitest::MainWindowFixture;

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class MainWindowStartUpTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // The last session was loud and closed the program after converting.
        ASSERT_TRUE(testsupport::writeAll(iniPath(), "[MAIN]\r\ncbAfterConversion=1\r\n"));
        ASSERT_TRUE(QDir().mkpath(appDir() + q("/profiles")));
        ASSERT_TRUE(testsupport::writeAll(lastProfilePath(), "[AUDIO]\r\nVolume=150\r\n"));
        ASSERT_TRUE(testsupport::writeAll(work(q("quiet.ini")), "[AUDIO]\r\nVolume=40\r\n"));
    }
};

TEST_F(MainWindowStartUpTest, ProfileSwitchesApplyOverTheLastSession) {
    struct Case {
        const char *name;
        QStringList arguments;
        int volume;
        int afterConversion;
        bool defaultsShown; // the profile box shows the default settings
    };
    const Case cases[] = {
        {"nothing named", {}, 150, 1, false},
        {"defaults", {q("-PROFILE=default")}, 100, 0, true},
        {"a profile file", {q("-PROFILE=") + work(q("quiet.ini"))}, 40, 1, false},
        {"defaults, then a file",
         {q("-PROFILE=default"), q("-PROFILE=") + work(q("quiet.ini"))},
         40,
         0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppParams params;
        MainWindow w{params};
        w.formCreate(c.arguments, appDir());
        EXPECT_EQ(w.audioPanel()->m_tbAudioVolume->value(), c.volume);
        EXPECT_EQ(w.additionalPanel()->afterConversion(), c.afterConversion);
        EXPECT_EQ(w.profilePanel()->m_cbProfile->currentIndex() == 1, c.defaultsShown);
        EXPECT_TRUE(m_scripted.m_messages.isEmpty()) << m_scripted.m_messages.join(q("\n")).toStdString();
    }
}

TEST_F(MainWindowStartUpTest, NamedFilesAreListedAndAnUnreadableListIsReported) {
    ASSERT_TRUE(testsupport::writeAll(work(q("a b.m4a")), "x"));
    // A list name that is no regular file must neither hang the start nor pass unnoticed.
    const QString fifo = work(q("names.lst"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    AppParams params;
    MainWindow w{params};
    w.formCreate({work(q("a b.m4a")), fifo}, appDir());
    ASSERT_EQ(w.fileList()->count(), 1);
    EXPECT_EQ(w.fileList()->filePath(0), work(q("a b.m4a")));
    ASSERT_EQ(m_scripted.m_messages.size(), 1);
    EXPECT_TRUE(m_scripted.m_messages[0].contains(q("not a regular file")))
        << m_scripted.m_messages[0].toStdString();
}

} // namespace
