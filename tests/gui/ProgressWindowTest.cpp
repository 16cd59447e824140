// The progress window: its geometry rules, the bar colour and status colours as painted, what a
// monitor result changes, the Abort / Close command against the driver's answer, and the batch view
// of several conversions at once.

#include "gui/windows/ProgressWindow.h"
#include "app/Settings.h"
#include "config/AppParams.h"
#include "engine/BatchProgress.h"
#include "engine/OutputMonitor.h"
#include "gui/widgets/ElidedLabel.h"
#include "lang/AppStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// How many pixels of the widget's own painting have exactly this colour.
int countPixels(QWidget *w, const QColor &color) {
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() == color.rgb())
                ++n;
    return n;
}

int distance(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// The colour the widget's text is drawn in, as painted, whatever the font: of the pixels that differ
// from the background (its commonest colour), the one that differs most. Smoothed glyph edges blend
// ink into background; the glyph's core is the ink itself, or the nearest thing to it.
QColor inkColour(QWidget *w) {
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key(), background) > distance(ink, background))
            ink = it.key();
    return QColor(ink);
}

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override { appStrings.setEnglish(); }
};

TEST_F(ProgressWindowTest, HeightIsFixedAndWidthFollowsTheSettingsFromTheMinimumOn) {
    ProgressWindow w;
    EXPECT_EQ(w.minimumHeight(), w.maximumHeight());
    EXPECT_EQ(w.minimumWidth(), 600);
    EXPECT_GE(w.maximumWidth(), 2000);
    const int height = w.height();

    struct Case {
        int stored;
        int expected;
    };
    for (const Case c : {Case{800, 800}, Case{560, 600}, Case{0, 600}, Case{-5, 600}}) {
        AppSettings s;
        s.progressWidth = c.stored;
        w.loadSettings(s);
        EXPECT_EQ(w.width(), c.expected) << c.stored;
        EXPECT_EQ(w.height(), height);
    }

    // Shown, the window keeps the rules.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.resize(300, height + 200);
    EXPECT_EQ(w.width(), 600);
    EXPECT_EQ(w.height(), height);

    // A path far wider than the window is cut, not laid out at full length.
    w.setInputFile(QString(2000, QLatin1Char('x')) + q("/a & b.m4a"));
    QApplication::processEvents();
    EXPECT_EQ(w.width(), 600);
    EXPECT_LE(w.m_lblInputFile->width(), 600);
    EXPECT_EQ(w.m_lblInputFile->text().right(10), q("/a & b.m4a"));
    EXPECT_EQ(w.m_lblInputFile->toolTip(), w.m_lblInputFile->text());

    AppSettings saved;
    w.saveSettings(saved);
    EXPECT_EQ(saved.progressWidth, 600);
    EXPECT_EQ(saved.progressHeight, height);
}

TEST_F(ProgressWindowTest, CloseAfterConversionIsCheckedByDefaultAndFollowsTheSettings) {
    ProgressWindow w;
    EXPECT_TRUE(w.closeAfterConversion());
    AppSettings s;
    s.closeAfterConversion = false;
    w.loadSettings(s);
    EXPECT_FALSE(w.m_chCloseAfterConversion->isChecked());
    EXPECT_FALSE(w.closeAfterConversion());
    AppSettings saved;
    w.saveSettings(saved);
    EXPECT_FALSE(saved.closeAfterConversion);
}

TEST_F(ProgressWindowTest, BarIsPaintedInTheColourSet) {
    ProgressWindow w;
    w.resize(800, w.height());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setProgress(50);
    const int area = w.m_pbFile->width() * w.m_pbFile->height();

    for (const Color color : {rgbColor(0x2D, 0x3F, 0x68), Colors::Red, rgbColor(0x10, 0xC0, 0x20)}) {
        w.setProgressBarColor(color);
        const QColor expected = toQColor(color);
        EXPECT_EQ(w.pbColor(), expected);
        // About half the bar carries the colour: the chunk, not the frame or the whole bar.
        const int painted = countPixels(w.m_pbFile, expected);
        EXPECT_GT(painted, area / 4) << expected.name().toStdString();
        EXPECT_LT(painted, area * 3 / 4) << expected.name().toStdString();
    }
    w.setProgress(100);
    EXPECT_GT(countPixels(w.m_pbFile, toQColor(rgbColor(0x10, 0xC0, 0x20))), area * 3 / 4);
    w.setProgress(0);
    EXPECT_EQ(countPixels(w.m_pbFile, toQColor(rgbColor(0x10, 0xC0, 0x20))), 0);
}

TEST_F(ProgressWindowTest, StatusIsPaintedInTheStatusColours) {
    ProgressWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    struct Case {
        Color color;
        QColor painted;
    };
    // Please wait in the window text, then OK in blue, an error in red, and back.
    for (const Case c : {Case{Colors::SystemWindowText, windowText}, Case{Colors::Blue, QColor(Qt::blue)},
                         Case{Colors::Red, QColor(Qt::red)}, Case{Colors::SystemWindowText, windowText}}) {
        w.setStatus(q("WWWW Status WWWW"), c.color);
        EXPECT_EQ(w.m_lblStatus->text(), q("WWWW Status WWWW"));
        EXPECT_EQ(w.m_lblStatus->textColor(), c.painted);
        // The text is drawn in this colour rather than any other of the status colours.
        const QColor ink = inkColour(w.m_lblStatus);
        for (const QColor &other : {windowText, QColor(Qt::blue), QColor(Qt::red)})
            if (other != c.painted)
                EXPECT_LT(distance(ink.rgb(), c.painted.rgb()), distance(ink.rgb(), other.rgb()))
                    << ink.name().toStdString() << " painted for " << c.painted.name().toStdString();
        // And it fits the label.
        EXPECT_LE(w.m_lblStatus->fontMetrics().horizontalAdvance(w.m_lblStatus->text()),
                  w.m_lblStatus->contentsRect().width());
    }
}

TEST_F(ProgressWindowTest, MonitorResultChangesOnlyWhatItCarries) {
    ProgressWindow w;
    w.setStatus(q("Please wait..."), Colors::SystemWindowText);
    w.setProgress(5);

    ProgressDisplay d;
    d.percent = 0; // no total: labels only
    d.statusText = q("Converting file: 1 / 1  ::::  Complete: 0 %");
    d.caption = q("Progress: 0% (1 / 1)");
    d.timeText = q("00:00:01.00 / ");
    d.sizeText = q("16.00 KB");
    w.showProgress(d);
    EXPECT_EQ(w.m_pbFile->value(), 5);
    EXPECT_EQ(w.m_lblStatus->text(), q("Please wait..."));
    EXPECT_EQ(w.windowTitle(), q("Conversion"));
    EXPECT_EQ(w.m_lblTime->text(), q("00:00:01.00 / "));
    EXPECT_EQ(w.m_lblSize->text(), q("16.00 KB"));
    EXPECT_EQ(w.m_lblBitrate->text(), QString());

    d = ProgressDisplay{};
    d.percent = 37;
    d.statusText = q("Converting file: 2 / 5  ::::  Complete: 37 %");
    d.caption = q("Progress: 37% (2 / 5)");
    d.bitrateText = q("121.8 kbits/s");
    w.showProgress(d);
    EXPECT_EQ(w.m_pbFile->value(), 37);
    EXPECT_EQ(w.m_lblStatus->text(), d.statusText);
    EXPECT_EQ(w.windowTitle(), d.caption);
    EXPECT_EQ(w.m_lblTime->text(), q("00:00:01.00 / ")); // empty texts leave their labels
    EXPECT_EQ(w.m_lblBitrate->text(), q("121.8 kbits/s"));

    // A "Multiple frames" line changes nothing at all.
    ProgressDisplay skipped = d;
    skipped.skipped = true;
    skipped.percent = 90;
    skipped.sizeText = q("9 MB");
    w.showProgress(skipped);
    EXPECT_EQ(w.m_pbFile->value(), 37);
    EXPECT_EQ(w.m_lblSize->text(), q("16.00 KB"));

    w.clearProgressDetails();
    EXPECT_TRUE(w.m_lblTime->text().isEmpty());
    EXPECT_TRUE(w.m_lblSize->text().isEmpty());
    EXPECT_TRUE(w.m_lblBitrate->text().isEmpty());
    EXPECT_EQ(w.m_lblStatus->text(), d.statusText);
}

TEST_F(ProgressWindowTest, AbortAsksTheDriverAndClosesOnlyWhenNoBatchRuns) {
    ProgressWindow w;
    EXPECT_EQ(w.m_btnAbort->text(), q("Abort"));
    int asked = 0;
    bool batchRuns = true;
    w.setAbortHandler([&] {
        ++asked;
        return batchRuns;
    });
    QSignalSpy closed(&w, &ProgressWindow::closeCommandExecuted);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // During a batch: the request goes to the driver, the window stays.
    QTest::mouseClick(w.m_btnAbort, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(w.m_btnAbort->text(), q("Abort"));

    // Enter and Esc do not abort by accident.
    w.m_btnAbort->setFocus();
    QTest::keyClick(w.m_btnAbort, Qt::Key_Return);
    QTest::keyClick(w.m_btnAbort, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.isVisible());

    // The close box during a batch aborts it too, and hides the window either way.
    w.close();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(w.isVisible());

    // After the batch the driver says Close; pressing it closes the window.
    w.setAbortCaption(appStrings.Main.Close);
    EXPECT_EQ(w.m_btnAbort->text(), q("Close"));
    batchRuns = false;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.m_btnAbort, Qt::LeftButton);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 1);

    // Shown again without a batch, the button reads Close whatever it read before.
    w.setAbortCaption(appStrings.Progress.btnAbort);
    w.show();
    w.m_actAbort->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.m_btnAbort->text(), q("Close"));
}

TEST_F(ProgressWindowTest, LanguageTextsAreApplied) {
    ProgressWindow w;
    appStrings.Progress.Caption = q("Umwandlung");
    appStrings.Progress.lblStatus = q("Zustand:");
    appStrings.Progress.chCloseAfterConversion = q("Danach schließen");
    appStrings.Progress.btnAbort = q("Abbrechen");
    w.setLang();
    EXPECT_EQ(w.windowTitle(), q("Umwandlung"));
    EXPECT_EQ(w.m_lblStatusDesc->text(), q("Zustand:"));
    EXPECT_EQ(w.m_chCloseAfterConversion->text(), q("Danach schließen"));
    EXPECT_EQ(w.m_btnAbort->text(), q("Abbrechen"));
    appStrings.setEnglish();
}

JobProgress job(const QString &input, int percent) {
    JobProgress j;
    j.input = input;
    j.percent = percent;
    return j;
}

// Which children are shown where: the window of one file must come back exactly.
QStringList layoutOf(QWidget *w) {
    QStringList out;
    for (QWidget *child : w->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(w))
            continue;
        const QRect r = child->geometry();
        out << QStringLiteral("%1 %2 %3,%4 %5x%6")
                   .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height());
    }
    out.sort();
    return out;
}

TEST_F(ProgressWindowTest, BatchViewFollowsTheRecordsAndGivesWayToTheSingleView) {
    ProgressWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    const int singleHeight = w.height();
    const QStringList singleLayout = layoutOf(&w);
    const QList<QWidget *> singleOnly{w.m_lblInputFile, w.m_lblOutputFile, w.m_lblTime,
                                      w.m_lblSize,      w.m_lblBitrate,    w.m_pbFile};
    const QList<QWidget *> batchOnly{w.m_pbBatch, w.m_lblElapsed, w.m_lblTimeLeft, w.m_lblRunning};
    for (QWidget *b : batchOnly)
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();

    const QString longName = q("Chapter 01 - ") + QString(200, QLatin1Char('x')) + q(" - The End.m4a");
    struct Step {
        const char *name;
        int done;
        int percent;
        int64_t elapsedMs;
        int64_t remainingMs;
        QList<JobProgress> running;
        QStringList lines;    // names on the job lines, top to bottom
        QStringList percents; // their percentages
        const char *status;
        const char *elapsed;
        const char *left;
    };
    const Step steps[] = {
        {"FirstJob",
         0,
         0,
         0,
         -1,
         {job(q("/m/a.m4a"), 0)},
         {q("a.m4a")},
         {q("0%")},
         "0 of 8 files done",
         "00:00:00",
         "unknown"},
        {"ThreeRun",
         0,
         3,
         4000,
         -1,
         {job(q("/m/a.m4a"), 40), job(q("/m/b.m4a"), 12), job(q("/m/") + longName, 3)},
         {q("a.m4a"), q("b.m4a"), longName},
         {q("40%"), q("12%"), q("3%")},
         "0 of 8 files done",
         "00:00:04",
         "unknown"},
        {"OneEnded",
         1,
         42,
         70000,
         95000,
         {job(q("/m/b.m4a"), 50), job(q("/m/") + longName, 20)},
         {q("b.m4a"), longName},
         {q("50%"), q("20%")},
         "1 of 8 files done",
         "00:01:10",
         "~00:01:35"},
        {"AllDone", 8, 100, 300000, 0, {}, {}, {}, "8 of 8 files done", "00:05:00", "~00:00:00"},
    };
    int batchHeight = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        BatchProgress p;
        p.jobSlots = 3;
        p.fileCount = 8;
        p.filesDone = step.done;
        p.percent = step.percent;
        p.elapsedMs = step.elapsedMs;
        p.remainingMs = step.remainingMs;
        p.running = step.running;
        w.showBatchProgress(p);
        QApplication::processEvents();

        EXPECT_TRUE(w.isBatchView());
        for (QWidget *single : singleOnly)
            EXPECT_FALSE(single->isVisible()) << single->objectName().toStdString();
        EXPECT_TRUE(w.m_lblStatus->isVisible());
        EXPECT_EQ(w.m_lblStatus->text(), q(step.status));
        EXPECT_EQ(w.m_pbBatch->value(), step.percent);
        EXPECT_EQ(w.m_lblBatchPercent->text(), QString::number(step.percent) + q("%"));
        EXPECT_EQ(w.m_lblElapsed->text(), q(step.elapsed));
        EXPECT_EQ(w.m_lblTimeLeft->text(), q(step.left));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Progress: %1% (%2 / 8)").arg(step.percent).arg(step.done));
        EXPECT_EQ(w.m_lblRunning->isVisible(), !step.lines.isEmpty());

        ASSERT_EQ(w.visibleJobLines(), step.lines.size());
        for (int i = 0; i < step.lines.size(); ++i) {
            const ProgressWindow::JobLine &line = w.jobLine(i);
            EXPECT_EQ(line.name->text(), step.lines.at(i));
            EXPECT_EQ(line.percent->text(), step.percents.at(i));
            EXPECT_EQ(line.bar->value(), step.percents.at(i).chopped(1).toInt());
            EXPECT_EQ(line.name->toolTip(), step.running.at(i).input);
            // A long name keeps both its ends: the start and the extension say which file it is.
            const QString shown = line.name->shownText();
            if (step.lines.at(i) == longName) {
                EXPECT_LT(shown.size(), longName.size());
                EXPECT_TRUE(shown.startsWith(q("Chapter 01"))) << shown.toStdString();
                EXPECT_TRUE(shown.endsWith(q("The End.m4a"))) << shown.toStdString();
                EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            } else {
                EXPECT_EQ(shown, step.lines.at(i));
            }
        }
        // Room for every job slot from the start: the window does not jump as jobs come and go.
        EXPECT_EQ(w.minimumHeight(), w.maximumHeight());
        if (batchHeight == 0)
            batchHeight = w.height();
        EXPECT_EQ(w.height(), batchHeight);
        EXPECT_EQ(w.width(), ProgressWindow::MinimumWidth);
    }

    // A job's own monitor line would overwrite the whole batch's status and caption.
    ProgressDisplay d;
    d.percent = 37;
    d.statusText = q("Converting file: 2 / 5  ::::  Complete: 37 %");
    d.caption = q("Progress: 37% (2 / 5)");
    w.showProgress(d);
    EXPECT_EQ(w.m_lblStatus->text(), q("8 of 8 files done"));
    EXPECT_EQ(w.windowTitle(), q("Progress: 100% (8 / 8)"));

    // The end: the summary stays, whatever report comes late.
    w.setStatus(q("8 converted, 0 failed, 0 skipped"), Colors::Blue);
    w.finishBatchView();
    w.setWindowTitle(q("Conversion"));
    BatchProgress late;
    late.jobSlots = 3;
    late.fileCount = 8;
    late.filesDone = 8;
    late.percent = 100;
    late.running = {job(q("/m/z.m4a"), 5)};
    w.showBatchProgress(late);
    EXPECT_EQ(w.m_lblStatus->text(), q("8 converted, 0 failed, 0 skipped"));
    EXPECT_EQ(w.windowTitle(), q("Conversion"));
    EXPECT_EQ(w.visibleJobLines(), 0);

    // The next batch converts one file at a time: the window is the one of before.
    w.showSingleView();
    QApplication::processEvents();
    EXPECT_FALSE(w.isBatchView());
    EXPECT_EQ(w.height(), singleHeight);
    EXPECT_EQ(w.minimumHeight(), w.maximumHeight());
    EXPECT_EQ(layoutOf(&w), singleLayout);
    for (QWidget *b : batchOnly)
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    w.showProgress(d);
    EXPECT_EQ(w.m_lblStatus->text(), d.statusText);
    EXPECT_EQ(w.m_pbFile->value(), 37);
}

TEST_F(ProgressWindowTest, BatchViewShowsAtMostSixteenJobsAndFollowsTheLanguage) {
    ProgressWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    BatchProgress p;
    p.jobSlots = 40;
    p.fileCount = 100;
    for (int i = 0; i < 40; ++i)
        p.running << job(QStringLiteral("/m/%1.m4a").arg(i), i);
    w.showBatchProgress(p);
    QApplication::processEvents();
    EXPECT_EQ(w.visibleJobLines(), ProgressWindow::MaxJobLines);
    EXPECT_EQ(w.jobLine(15).name->text(), q("15.m4a"));

    // A batch of two slots makes room for two lines only.
    const int sixteen = w.height();
    p.jobSlots = 2;
    p.running = {job(q("/m/a.m4a"), 1)};
    w.showBatchProgress(p);
    QApplication::processEvents();
    EXPECT_EQ(w.visibleJobLines(), 1);
    EXPECT_LT(w.height(), sixteen);

    appStrings.Progress.FilesDone = q("%1 von %2 Dateien fertig");
    appStrings.Progress.TimeLeftUnknown = q("unbekannt");
    appStrings.Progress.lblTimeLeft = q("Restzeit:");
    appStrings.Progress.lblProgress = q("Fortschritt:");
    w.setLang();
    EXPECT_EQ(w.m_lblStatus->text(), q("0 von 100 Dateien fertig"));
    EXPECT_EQ(w.m_lblTimeLeft->text(), q("unbekannt"));
    EXPECT_EQ(w.m_lblTimeLeftDesc->text(), q("Restzeit:"));
    EXPECT_EQ(w.windowTitle(), q("Fortschritt: 0% (0 / 100)"));
    appStrings.setEnglish();
}

} // namespace
