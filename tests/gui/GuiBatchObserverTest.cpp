// The desktop observer: warnings as modal boxes owned by the main window, the main window's title,
// hooks and closing, and the progress window driven through it.
#include "gui/desktop/GuiBatchObserver.h"
#include "config/AppParams.h"
#include "config/ProgramTitle.h"
#include "engine/BatchProgress.h"
#include "engine/ErrorLog.h"
#include "engine/OutputMonitor.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/ErrorLogWindow.h"
#include "gui/windows/ProgressWindow.h"
#include "lang/AppStrings.h"

#include "GuiTestSupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a QString from UTF-8 text; every literal in these tests goes through it.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// What the monitor makes of a line 37 % into the second of five files.
ProgressDisplay sampleDisplay() {
    // The four fields are filled independently of each other, so each assertion below can tell
    // which one reached the main title, the progress caption, the status label or the file bar
    // (37).
    ProgressDisplay d;
    d.percent = 37;
    d.statusText = q("Converting file: 2 / 5  ::::  Complete: 37 %");
    d.appTitle = q("2 / 5  ::::  37% Sondrik 1.0");
    d.caption = q("Progress: 37% (2 / 5)");
    return d;
}

// A main window that records being closed.
class MainStandIn : public QWidget {
public:
    // Counts the close events received; the closing test expects exactly one after
    // closeApplication.
    int m_closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override {
        ++m_closes;
        // Accepting lets the close go through, so the widget really ends up hidden.
        event->accept();
    }
};

class GuiBatchObserverTest : public ::testing::Test {
protected:
    // English strings make captions such as "Conversion" comparable; the two colours let the
    // finished-batch test compare the status colour with colorOk. The main window is shown and
    // exposed first, so later checks that it became hidden mean something, and the modal box has a
    // visible owner.
    void SetUp() override {
        appStrings.setEnglish();
        m_params.colorOk = Colors::Blue;
        m_params.colorError = Colors::Red;
        m_main.setWindowTitle(q("Sondrik 1.0"));
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    }

    AppParams m_params;
    MainStandIn m_main;
    ErrorLog m_log;
    // Declared after m_main, so the owner exists when these windows are built with it as parent.
    // Members are destroyed in reverse order, so these windows go before their parent and it never
    // deletes them itself.
    ProgressWindow m_progress{&m_main};
    // Takes the log declared above, which therefore outlives the window.
    ErrorLogWindow m_errors{&m_log, &m_main};
};

TEST_F(GuiBatchObserverTest, WarningIsAModalBoxOfTheMainWindowTitledSondrik) {
    GuiBatchObserver observer(m_params, &m_main, &m_progress, &m_errors);
    // Must exist before warning() is called: the box blocks in its own event loop, and this
    // object's timer fires inside that loop, records the box and closes it so warning() can
    // return.
    ModalAnswer answer;
    observer.warning(q("Couldn't create directory \"/x\" !"));
    EXPECT_TRUE(answer.seen().shown);
    EXPECT_EQ(answer.seen().title, q("Sondrik"));
    EXPECT_EQ(answer.seen().text, q("Couldn't create directory \"/x\" !"));
    EXPECT_EQ(answer.seen().parent, &m_main);
    EXPECT_TRUE(answer.seen().modal);
    EXPECT_TRUE(answer.seen().staysOnTop);
}

TEST_F(GuiBatchObserverTest, ProgressReachesTheWindowAndTheMainTitle) {
    GuiBatchObserver observer(m_params, &m_main, &m_progress, &m_errors);
    // Parented to the main window yet still a separate top-level window.
    EXPECT_TRUE(m_progress.isWindow());
    EXPECT_EQ(m_progress.parentWidget(), &m_main);
    observer.showProgressWindow();
    EXPECT_TRUE(m_progress.isVisible());

    const ProgressDisplay d = sampleDisplay();
    observer.showProgress(d);
    EXPECT_EQ(m_main.windowTitle(), d.appTitle);
    EXPECT_EQ(m_progress.windowTitle(), d.caption);
    EXPECT_EQ(m_progress.m_pbFile->value(), 37);

    // Without a percentage the title stays.
    ProgressDisplay none;
    // percent keeps its default; the title assertion below shows that showProgress leaves the main
    // title alone when no percentage is given.
    none.appTitle = q("0 / 5  ::::  0% Sondrik 1.0");
    observer.showProgress(none);
    EXPECT_EQ(m_main.windowTitle(), d.appTitle);

    // Explicit setters replace whatever the last progress report put into either title.
    observer.setApplicationTitle(q("Sondrik 1.0"));
    observer.setProgressCaption(appStrings.Progress.Caption);
    EXPECT_EQ(m_main.windowTitle(), q("Sondrik 1.0"));
    EXPECT_EQ(m_progress.windowTitle(), q("Conversion"));

    // closeAfterConversion reads the window's check box, so unchecking it here flips the answer.
    m_progress.m_chCloseAfterConversion->setChecked(false);
    EXPECT_FALSE(observer.closeAfterConversion());
    observer.hideProgressWindow();
    EXPECT_FALSE(m_progress.isVisible());
}

TEST_F(GuiBatchObserverTest, ParallelBatchShowsTheWholeBatchAndTheNextBatchIsSingleAgain) {
    GuiBatchObserver observer(m_params, &m_main, &m_progress, &m_errors);
    // Built from programTitle() so it matches whatever the program title is; "3 / 8" and "42%"
    // come from the BatchProgress filled below.
    const QString batchTitle = q("3 / 8  ::::  42% ") + programTitle();
    // Turning the controls off is the start of a batch; the view chosen for it is reset when a
    // later batch starts this way.
    observer.setControlsEnabled(false); // a batch starts
    observer.showProgressWindow();
    observer.setStatus(q("Please wait..."), Colors::SystemWindowText);
    BatchProgress p;
    // Two job slots make this a parallel batch, so the window switches to its batch view; with one
    // running job exactly one job line shows.
    p.jobSlots = 2;
    p.fileCount = 8;
    p.filesDone = 3;
    p.percent = 42;
    JobProgress a;
    a.input = q("/m/a.m4a");
    a.percent = 40;
    p.running = {a};
    observer.showBatchProgress(p);
    EXPECT_TRUE(m_progress.isBatchView());
    EXPECT_EQ(m_progress.visibleJobLines(), 1);
    EXPECT_EQ(m_main.windowTitle(), batchTitle);
    // The caption is put together from percent 42, filesDone 3 and fileCount 8.
    EXPECT_EQ(m_progress.windowTitle(), q("Progress: 42% (3 / 8)"));

    // What the driver says about one file does not reach the batch's status or titles.
    observer.setStatus(q("Done"), Colors::Blue);
    // While the batch view is up, the label keeps the batch count instead of the driver's "Done"
    // for a single file.
    EXPECT_EQ(m_progress.m_lblStatus->text(), q("3 of 8 files done"));
    const ProgressDisplay d = sampleDisplay();
    observer.showProgress(d);
    EXPECT_EQ(m_main.windowTitle(), batchTitle);
    EXPECT_EQ(m_progress.windowTitle(), q("Progress: 42% (3 / 8)"));

    // The end as the driver reports it; a report arriving after it changes nothing.
    observer.batchFinished(q("8 converted, 0 failed, 0 skipped"), true);
    observer.setApplicationTitle(programTitle());
    observer.setProgressCaption(appStrings.Progress.Caption);
    observer.setControlsEnabled(true);
    // A batch report arriving after the end must leave the final status and titles in place and
    // show no job lines.
    observer.showBatchProgress(p);
    EXPECT_EQ(m_progress.m_lblStatus->text(), q("8 converted, 0 failed, 0 skipped"));
    EXPECT_EQ(m_progress.m_lblStatus->textColor(), toQColor(m_params.colorOk));
    EXPECT_EQ(m_main.windowTitle(), programTitle());
    EXPECT_EQ(m_progress.windowTitle(), q("Conversion"));
    EXPECT_EQ(m_progress.visibleJobLines(), 0);

    // The next batch converts one file at a time: everything as before.
    observer.setControlsEnabled(false);
    EXPECT_FALSE(m_progress.isBatchView());
    EXPECT_TRUE(m_progress.m_lblInputFile->isVisible());
    EXPECT_FALSE(m_progress.m_pbBatch->isVisible());
    observer.setStatus(q("Please wait..."), Colors::SystemWindowText);
    EXPECT_EQ(m_progress.m_lblStatus->text(), q("Please wait..."));
    observer.showProgress(d);
    EXPECT_EQ(m_main.windowTitle(), d.appTitle);
    EXPECT_EQ(m_progress.m_lblStatus->text(), d.statusText);
    EXPECT_EQ(m_progress.m_pbFile->value(), 37);
}

TEST_F(GuiBatchObserverTest, MainWindowHooksAndClosing) {
    // Each hook records its calls, so the test sees that the observer forwards them in order and
    // unchanged.
    QList<bool> enabled;
    int stops = 0;
    QStringList finished;
    MainWindowHooks hooks;
    hooks.setControlsEnabled = [&](bool on) { enabled << on; };
    hooks.stopPreview = [&] { ++stops; };
    hooks.fileFinished = [&](int row, const QString &, const QString &output, const QString &status,
                             uint32_t code) {
        // The input argument is ignored; %1 to %4 become row, output, status and code, giving "3
        // in.mp3 Error (1) 1".
        finished << QStringLiteral("%1 %2 %3 %4").arg(row).arg(output, status).arg(code);
    };
    GuiBatchObserver observer(m_params, &m_main, &m_progress, &m_errors, hooks);
    observer.setControlsEnabled(false);
    observer.stopPreview();
    observer.fileFinished(3, q("in.m4a"), q("in.mp3"), q("Error (1)"), 1);
    observer.setControlsEnabled(true);
    EXPECT_EQ(enabled, (QList<bool>{false, true}));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(finished, QStringList{q("3 in.mp3 Error (1) 1")});

    observer.showProgressWindow();
    // Hides both the main window and the progress window shown just before.
    observer.hideWindows();
    EXPECT_FALSE(m_main.isVisible());
    EXPECT_FALSE(m_progress.isVisible());
    observer.closeApplication();
    EXPECT_EQ(m_main.m_closes, 1);

    // Without a main window nothing breaks.
    GuiBatchObserver headless(m_params, nullptr, &m_progress, &m_errors);
    headless.setApplicationTitle(q("x"));
    headless.hideWindows();
    headless.closeApplication();
}

} // namespace
