// The time range says what it will do before Convert: a range that ends before it starts is shown at
// its fields and stops Convert with a reason, and a range in force shows on the folded panel.

#include "MainWindowTestSupport.h"

#include "engine/BatchDriver.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "util/IniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using guitest::MainWindowFixture;

namespace {

// Test texts carry non-ASCII characters such as the en dash in the range line, so literals are
// read as UTF-8 rather than Latin-1.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// One bound of the range as the panel holds it: whether its checkbox is ticked, then hours,
// minutes, seconds and milliseconds.
struct End {
    bool on;
    int h, m, s, ms;
};

// Ticks or clears the checkbox first, then fills the four spin boxes in the order h, m, s, ms. The
// numbers are written even when the bound is unchecked, which the case where an unchecked start
// does not count relies on.
void setEnd(const AdditionalPanel::TimeControls &controls, const End &end) {
    controls.check->setChecked(end.on);
    const int values[] = {end.h, end.m, end.s, end.ms};
    for (int i = 0; i < 4; ++i)
        controls.edits[size_t(i)]->setValue(values[i]);
}

// Looks the hint up by object name; a null result means no such child exists, and the test stops
// on it.
QLabel *invalidHint(AdditionalPanel *panel) {
    return panel->findChild<QLabel *>(QStringLiteral("lblTimeRangeInvalid"));
}

class TimeRangeTest : public MainWindowFixture {};

} // namespace

// Each case sets both bounds, then checks that three views agree: the hint's visibility, whether
// timeRangeError is empty, and the second line of the folded header.
TEST_F(TimeRangeTest, FieldsAndFoldedHeaderTellWhatTheRangeDoes) {
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, appDir());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    AdditionalPanel *panel = w.additionalPanel();
    // The panel stays folded throughout, so the header caption is the only place a range in force
    // can be seen.
    CollapsiblePanel *folded = w.settingsPanels()->m_cpAdditional;
    ASSERT_TRUE(folded->isCollapsed());
    QLabel *hint = invalidHint(panel);
    ASSERT_NE(hint, nullptr);

    struct Case {
        const char *name;
        End start;
        End end;
        bool empty;        // the end is not after the start
        const char *range; // the header's second line, "" for none
    };
    // A ticked start at zero gives no range line, but an end at zero is empty, since 0:00 is not
    // after 0:00. Zero hours and milliseconds are dropped: 5 s reads 0:05, while 1 h 2 min 3 s 500
    // ms reads 1:02:03.500. An unchecked start counts as 0:00, so its 30 s does not make a range
    // ending at 0:12 empty.
    const Case cases[] = {
        {"no range", {false, 0, 0, 5, 0}, {false, 0, 0, 12, 0}, false, ""},
        {"start only", {true, 0, 0, 5, 0}, {false, 0, 0, 0, 0}, false, "Range from 0:05"},
        {"start at zero limits nothing", {true, 0, 0, 0, 0}, {false, 0, 0, 0, 0}, false, ""},
        {"end only", {false, 0, 0, 0, 0}, {true, 0, 0, 12, 0}, false, "Range 0:00–0:12"},
        {"both", {true, 0, 0, 5, 0}, {true, 0, 0, 12, 0}, false, "Range 0:05–0:12"},
        {"hours and milliseconds",
         {true, 1, 2, 3, 500},
         {true, 1, 5, 0, 0},
         false,
         "Range 1:02:03.500–1:05:00"},
        {"end before start", {true, 0, 0, 20, 0}, {true, 0, 0, 12, 0}, true, "Range 0:20–0:12"},
        {"end at start", {true, 0, 1, 0, 0}, {true, 0, 1, 0, 0}, true, "Range 1:00–1:00"},
        {"end at zero", {false, 0, 0, 0, 0}, {true, 0, 0, 0, 0}, true, "Range 0:00–0:00"},
        {"unchecked start does not count",
         {false, 0, 0, 30, 0},
         {true, 0, 0, 12, 0},
         false,
         "Range 0:00–0:12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setEnd(panel->m_timeStart, c.start);
        setEnd(panel->m_timeEnd, c.end);
        // isVisibleTo(panel) is used because the folded panel is hidden, and isVisible would be
        // false in every case.
        EXPECT_EQ(hint->isVisibleTo(panel), c.empty);
        // The hint keeps its text while hidden; only its visibility follows the range.
        EXPECT_EQ(hint->text(), q("The end must come after the start."));
        EXPECT_EQ(panel->timeRangeError().isEmpty(), !c.empty);
        const QString range = q(c.range);
        EXPECT_EQ(folded->caption(),
                  range.isEmpty() ? q("Additional settings") : q("Additional settings\n") + range);
    }
    // The range line keeps the column as narrow as the caption alone.
    setEnd(panel->m_timeStart, {true, 10, 59, 59, 999});
    setEnd(panel->m_timeEnd, {true, 11, 0, 0, 1});
    // The layout is updated before widths are compared. 10:59:59.999 to 11:00:00.001 gives the
    // longest range line tried here.
    QCoreApplication::processEvents();
    EXPECT_LE(w.settingsPanels()->widget()->width(), w.settingsPanels()->viewport()->width());
}

TEST_F(TimeRangeTest, ConvertSaysWhyAnEmptyRangeCannotStart) {
    const QString input = work(q("tone.m4a"));
    ASSERT_TRUE(testsupport::makeTone(input, 1.0, {q("-c:a"), q("aac")}));
    const QString outDir = work(q("out"));
    DesktopProgram p({input}, appDir());
    MainWindow &w = p.mainWindow();
    ASSERT_EQ(w.fileList()->count(), 1);
    // An output folder is chosen so that any started conversion would create it; its absence is
    // checked further down.
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(outDir);
    AdditionalPanel *panel = w.additionalPanel();
    setEnd(panel->m_timeStart, {true, 0, 0, 20, 0});
    setEnd(panel->m_timeEnd, {true, 0, 0, 12, 0});
    ASSERT_TRUE(w.settingsPanels()->m_cpAdditional->isCollapsed());
    // The record's status is kept so the test can show that a refused Convert leaves it untouched.
    const QString status = w.fileList()->rec(0).status.text();

    w.actConvertExecute();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.batch().isConverting());
    ASSERT_EQ(m_scripted.m_messages.size(), 1);
    EXPECT_EQ(m_scripted.m_messages[0],
              q("The time range ends at 0:12, not after its start at 0:20, so nothing would be converted.\n\n"
                "Correct the range under Additional settings, or uncheck its end."));
    // The fields with their hint are opened for the correction.
    EXPECT_FALSE(w.settingsPanels()->m_cpAdditional->isCollapsed());
    EXPECT_FALSE(QDir(outDir).exists());
    EXPECT_EQ(w.fileList()->rec(0).status.text(), status);

    // A script or a job list of the same range would fail the same way: neither asks for a file.
    w.actSaveBATExecute();
    w.actSaveJobListExecute();
    EXPECT_TRUE(m_scripted.m_saveRequests.isEmpty());
    // Saving the script and saving the job list each add one refusal message to the one from
    // Convert, making three in all.
    EXPECT_EQ(m_scripted.m_messages.size(), 3);
    EXPECT_FALSE(p.batch().saveBatMode());
}

// The last profile turns both bounds on at 5 s and 12 s and leaves the other fields unwritten.
// When formCreate loads it, the folded header shows the range without the panel ever being opened.
TEST_F(TimeRangeTest, RangeRestoredFromTheLastSessionShowsOnTheFoldedPanel) {
    IniFile last;
    for (const auto &[key, value] :
         {std::pair{"TimeStart", 1}, {"TimeStartS", 5}, {"TimeEnd", 1}, {"TimeEndS", 12}})
        last.writeInteger(q("ADDITIONAL"), q(key), value);
    ASSERT_TRUE(QDir().mkpath(appDir() + q("/profiles")));
    ASSERT_TRUE(last.save(lastProfilePath()));
    AppParams params;
    MainWindow w{params};
    w.formCreate({}, appDir());
    CollapsiblePanel *folded = w.settingsPanels()->m_cpAdditional;
    EXPECT_TRUE(folded->isCollapsed());
    EXPECT_EQ(folded->caption(), q("Additional settings\nRange 0:05–0:12"));
}
