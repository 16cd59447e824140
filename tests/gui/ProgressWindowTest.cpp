// The progress window: its geometry rules, the bar colour and status colours as painted, what a
// monitor result changes, and the Abort / Close command against the driver's answer.

#include "gui/ProgressWindow.h"
#include "app/Settings.h"
#include "config/AppParams.h"
#include "engine/OutputMonitor.h"
#include "gui/ElidedLabel.h"
#include "lang/AppStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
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

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override { AppStrings.SetEN(); }
};

TEST_F(ProgressWindowTest, HeightIsFixedAndWidthFollowsTheSettingsFromTheMinimumOn) {
    TFormProgress w;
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
        w.LoadSettings(s);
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
    EXPECT_LE(w.lblInputFile->width(), 600);
    EXPECT_EQ(w.lblInputFile->text().right(10), q("/a & b.m4a"));
    EXPECT_EQ(w.lblInputFile->toolTip(), w.lblInputFile->text());

    AppSettings saved;
    w.SaveSettings(saved);
    EXPECT_EQ(saved.progressWidth, 600);
    EXPECT_EQ(saved.progressHeight, height);
}

TEST_F(ProgressWindowTest, CloseAfterConversionIsCheckedByDefaultAndFollowsTheSettings) {
    TFormProgress w;
    EXPECT_TRUE(w.closeAfterConversion());
    AppSettings s;
    s.closeAfterConversion = false;
    w.LoadSettings(s);
    EXPECT_FALSE(w.chCloseAfterConversion->isChecked());
    EXPECT_FALSE(w.closeAfterConversion());
    AppSettings saved;
    w.SaveSettings(saved);
    EXPECT_FALSE(saved.closeAfterConversion);
}

TEST_F(ProgressWindowTest, BarIsPaintedInTheColourSet) {
    TFormProgress w;
    w.resize(800, w.height());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setProgress(50);
    const int area = w.pbFile->width() * w.pbFile->height();

    for (const TColor color : {RgbColor(0x2D, 0x3F, 0x68), Colors::Red, RgbColor(0x10, 0xC0, 0x20)}) {
        w.SetPbColor(color);
        const QColor expected = ToQColor(color);
        EXPECT_EQ(w.pbColor(), expected);
        // About half the bar carries the colour: the chunk, not the frame or the whole bar.
        const int painted = countPixels(w.pbFile, expected);
        EXPECT_GT(painted, area / 4) << expected.name().toStdString();
        EXPECT_LT(painted, area * 3 / 4) << expected.name().toStdString();
    }
    w.setProgress(100);
    EXPECT_GT(countPixels(w.pbFile, ToQColor(RgbColor(0x10, 0xC0, 0x20))), area * 3 / 4);
    w.setProgress(0);
    EXPECT_EQ(countPixels(w.pbFile, ToQColor(RgbColor(0x10, 0xC0, 0x20))), 0);
}

TEST_F(ProgressWindowTest, StatusIsPaintedInTheStatusColours) {
    TFormProgress w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    struct Case {
        TColor color;
        QColor painted;
    };
    // Please wait in the window text, then OK in blue, an error in red, and back.
    for (const Case c : {Case{Colors::SystemWindowText, windowText}, Case{Colors::Blue, QColor(Qt::blue)},
                         Case{Colors::Red, QColor(Qt::red)}, Case{Colors::SystemWindowText, windowText}}) {
        w.setStatus(q("WWWW Status WWWW"), c.color);
        EXPECT_EQ(w.lblStatus->text(), q("WWWW Status WWWW"));
        EXPECT_EQ(w.lblStatus->textColor(), c.painted);
        EXPECT_GT(countPixels(w.lblStatus, c.painted), 10) << c.painted.name().toStdString();
    }
}

TEST_F(ProgressWindowTest, MonitorResultChangesOnlyWhatItCarries) {
    TFormProgress w;
    w.setStatus(q("Please wait..."), Colors::SystemWindowText);
    w.setProgress(5);

    ProgressDisplay d;
    d.percent = 0; // no total: labels only
    d.statusText = q("Converting file: 1 / 1  ::::  Complete: 0 %");
    d.caption = q("Progress: 0% (1 / 1)");
    d.timeText = q("00:00:01.00 / ");
    d.sizeText = q("16.00 KB");
    w.showProgress(d);
    EXPECT_EQ(w.pbFile->value(), 5);
    EXPECT_EQ(w.lblStatus->text(), q("Please wait..."));
    EXPECT_EQ(w.windowTitle(), q("Conversion"));
    EXPECT_EQ(w.lblTime->text(), q("00:00:01.00 / "));
    EXPECT_EQ(w.lblSize->text(), q("16.00 KB"));
    EXPECT_EQ(w.lblBitrate->text(), QString());

    d = ProgressDisplay{};
    d.percent = 37;
    d.statusText = q("Converting file: 2 / 5  ::::  Complete: 37 %");
    d.caption = q("Progress: 37% (2 / 5)");
    d.bitrateText = q("121.8 kbits/s");
    w.showProgress(d);
    EXPECT_EQ(w.pbFile->value(), 37);
    EXPECT_EQ(w.lblStatus->text(), d.statusText);
    EXPECT_EQ(w.windowTitle(), d.caption);
    EXPECT_EQ(w.lblTime->text(), q("00:00:01.00 / ")); // empty texts leave their labels
    EXPECT_EQ(w.lblBitrate->text(), q("121.8 kbits/s"));

    // A "Multiple frames" line changes nothing at all.
    ProgressDisplay skipped = d;
    skipped.skipped = true;
    skipped.percent = 90;
    skipped.sizeText = q("9 MB");
    w.showProgress(skipped);
    EXPECT_EQ(w.pbFile->value(), 37);
    EXPECT_EQ(w.lblSize->text(), q("16.00 KB"));

    w.clearProgressDetails();
    EXPECT_TRUE(w.lblTime->text().isEmpty());
    EXPECT_TRUE(w.lblSize->text().isEmpty());
    EXPECT_TRUE(w.lblBitrate->text().isEmpty());
    EXPECT_EQ(w.lblStatus->text(), d.statusText);
}

TEST_F(ProgressWindowTest, AbortAsksTheDriverAndClosesOnlyWhenNoBatchRuns) {
    TFormProgress w;
    EXPECT_EQ(w.btnAbort->text(), q("Abort"));
    int asked = 0;
    bool batchRuns = true;
    w.setAbortHandler([&] {
        ++asked;
        return batchRuns;
    });
    QSignalSpy closed(&w, &TFormProgress::closeCommandExecuted);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // During a batch: the request goes to the driver, the window stays.
    QTest::mouseClick(w.btnAbort, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(w.btnAbort->text(), q("Abort"));

    // Enter and Esc do not abort by accident.
    w.btnAbort->setFocus();
    QTest::keyClick(w.btnAbort, Qt::Key_Return);
    QTest::keyClick(w.btnAbort, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.isVisible());

    // The close box during a batch aborts it too, and hides the window either way.
    w.close();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(w.isVisible());

    // After the batch the driver says Close; pressing it closes the window.
    w.setAbortCaption(AppStrings.Main.Close);
    EXPECT_EQ(w.btnAbort->text(), q("Close"));
    batchRuns = false;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.btnAbort, Qt::LeftButton);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 1);

    // Shown again without a batch, the button reads Close whatever it read before.
    w.setAbortCaption(AppStrings.Progress.btnAbort);
    w.show();
    w.actAbort->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.btnAbort->text(), q("Close"));
}

TEST_F(ProgressWindowTest, LanguageTextsAreApplied) {
    TFormProgress w;
    AppStrings.Progress.Caption = q("Umwandlung");
    AppStrings.Progress.lblStatus = q("Zustand:");
    AppStrings.Progress.chCloseAfterConversion = q("Danach schließen");
    AppStrings.Progress.btnAbort = q("Abbrechen");
    w.SetLang();
    EXPECT_EQ(w.windowTitle(), q("Umwandlung"));
    EXPECT_EQ(w.lblStatusDesc->text(), q("Zustand:"));
    EXPECT_EQ(w.chCloseAfterConversion->text(), q("Danach schließen"));
    EXPECT_EQ(w.btnAbort->text(), q("Abbrechen"));
    AppStrings.SetEN();
}

} // namespace
