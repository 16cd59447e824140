// The end of a batch the user is not watching: the summary goes to the desktop's notification
// service, to the tray where there is none, and nowhere while the window is in front.

#include "MainWindowTestSupport.h"

#include "GuiTestSupport.h"

#include "engine/BatchDriver.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/BatchEndNotice.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "lang/AppStrings.h"

#include <QLineEdit>
#include <QRadioButton>

using guitest::MainWindowFixture;

namespace {

using Channel = BatchEndNotice::Channel;

TEST(BatchEndNotice, TheServiceFirstThenTheTray) {
    const struct {
        bool service;
        bool tray;
        Channel expected;
    } cases[] = {
        {true, true, Channel::NotificationService},
        {true, false, Channel::NotificationService},
        {false, true, Channel::TrayMessage},
        {false, false, Channel::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatchEndNotice::chooseChannel(c.service, c.tray), c.expected) << c.service << c.tray;
}

class BatchEndNoticeTest : public MainWindowFixture {};

// Without a session bus (the test's environment has none) and without a tray, the notice has nowhere
// to go; the summary it would carry is the batch's own, in the current language.
TEST_F(BatchEndNoticeTest, SummaryOfABatchAndNoBusMeansNoService) {
    testsupport::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const QString missing = work(QStringLiteral("missing.m4a"));
    DesktopProgram p({}, appDir());
    MainWindow &w = p.mainWindow();
    ASSERT_TRUE(w.fileList()->addToList(missing));
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(workDir());
    EXPECT_TRUE(w.lastBatchSummary().isEmpty()); // before any batch
    w.actConvertExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));
    EXPECT_EQ(w.lastBatchSummary(), QStringLiteral("0 converted, 1 failed, 0 skipped"));
    const QString saved = appStrings.Main.BatchSummary;
    appStrings.Main.BatchSummary = QStringLiteral("%1 umgewandelt, %2 fehlgeschlagen, %3 übersprungen");
    EXPECT_EQ(w.lastBatchSummary(), QStringLiteral("0 umgewandelt, 1 fehlgeschlagen, 0 übersprungen"));
    appStrings.Main.BatchSummary = saved;
    // Offscreen there is no tray either.
    EXPECT_EQ(p.batchEndNotice().channel(), Channel::None);
    EXPECT_EQ(p.batchEndNotice().notify(w.lastBatchSummary()), Channel::None);
}

} // namespace
