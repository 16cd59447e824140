// The list as a user handles it: folder files in natural name order, header sorting, Remove versus
// Delete versus Space, the columns, and the wheel over the settings column.

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include "config/AppParams.h"
#include "filelist/FileListModel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/CollapsiblePanel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

using guitest::MainWindowFixture;

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

class FileListHandlingTest : public MainWindowFixture {
protected:
    // Each test starts from a main window built with an empty file list and the fixture's
    // application folder.
    void SetUp() override { m_w.formCreate({}, appDir()); }

    // Creates the file under the work folder, with any missing parent folders, and fills it with
    // `bytes` copies of 'x'. A test can then sort by size by choosing different byte counts.
    // Returns the full path.
    QString touch(const QString &name, int bytes = 1) {
        const QString path = work(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(testsupport::writeAll(path, QByteArray(bytes, 'x')));
        return path;
    }

    // File names in the model's current row order, which is the order the list shows after any
    // sort.
    QStringList names() const {
        QStringList n;
        for (int i = 0; i < m_w.fileList()->count(); ++i)
            n << m_w.fileList()->rec(i).fileName;
        return n;
    }
    // The text of the number column, row by row. The tests expect "1" to "N" after every sort or
    // removal.
    QStringList numbers() const {
        QStringList n;
        for (int i = 0; i < m_w.fileList()->count(); ++i)
            n << m_w.fileList()->data(m_w.fileList()->index(i, FileListModel::ColNo)).toString();
        return n;
    }
    QList<bool> checks() const {
        QList<bool> c;
        for (int i = 0; i < m_w.fileList()->count(); ++i)
            c << m_w.fileList()->isChecked(i);
        return c;
    }

    // Rows a.m4a ... e.m4a; `checked` marks, `selected` rows highlighted with the first as current.
    void fiveRows(const QList<bool> &checked, const QList<int> &selected) {
        for (const char *n : {"a.m4a", "b.m4a", "c.m4a", "d.m4a", "e.m4a"})
            m_w.addToList(touch(q(n)));
        for (int i = 0; i < 5; ++i)
            m_w.fileList()->setChecked(i, checked[i]);
        FileListView *lv = m_w.listView();
        lv->clearSelection();
        // The current row is set before the selection, so the Select calls below add rows to it
        // and decide what is finally highlighted.
        lv->setCurrentIndex(m_w.fileList()->index(selected.first(), FileListModel::ColFile));
        for (const int row : selected)
            lv->selectionModel()->select(m_w.fileList()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Key clicks and focus checks need an active window. The ASSERT only ends this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void showActive() {
        m_w.show();
        m_w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_w));
    }

    // Clicks the middle of the section in header viewport coordinates; sectionViewportPosition
    // already allows for horizontal scrolling.
    void clickHeader(int column) {
        QHeaderView *header = m_w.listView()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Declared before m_w, so it is built first; m_w takes it in its constructor.
    AppParams m_params;
    MainWindow m_w{m_params};
};

TEST_F(FileListHandlingTest, FolderFilesComeInNaturalNameOrder) {
    // Chapters t1 ... t30 written in a scrambled order, and a subfolder after them.
    QList<int> order;
    for (int i = 1; i <= 30; ++i)
        order << (i * 17) % 31; // a fixed permutation of 1..30
    for (const int i : order)
        touch(QStringLiteral("book/t%1.m4a").arg(i));
    touch(q("book/part 2/x10.m4a"));
    touch(q("book/part 2/x9.m4a"));
    QStringList expected;
    for (int i = 1; i <= 30; ++i)
        expected << QStringLiteral("t%1.m4a").arg(i);
    // Unsorted shows the order the file system hands back.
    const QStringList listed = QDir(work(q("book"))).entryList(QDir::Files, QDir::Unsorted);
    ASSERT_EQ(listed.size(), 30);
    // If that order were already t1..t30, the test could not show that the program sorts. Plain
    // string order would also differ, because it puts t10 before t2.
    ASSERT_NE(listed, expected) << "the file system happens to list the files in name order";
    // Subfolder files come after the folder's own files, again in natural order: x9 before x10.
    expected << q("x9.m4a") << q("x10.m4a");

    m_scripted.m_folderAnswer = work(q("book"));
    m_w.actAddFolderExecute();

    EXPECT_EQ(names(), expected);
    QStringList oneToN;
    // 30 chapter files plus the two in the subfolder.
    for (int i = 1; i <= 32; ++i)
        oneToN << QString::number(i);
    EXPECT_EQ(numbers(), oneToN);
}

TEST_F(FileListHandlingTest, HeaderClickSortsRenumbersAndReverses) {
    // Sizes 30, 10 and 20 bytes and folders b, a and c make each column give a different order. By
    // name, T1 < t2 < t10 ignoring case, naturally. By size: t2, T1, t10. By folder: a, b, c.
    m_w.addToList(touch(q("b/t10.m4a"), 30));
    m_w.addToList(touch(q("a/t2.m4a"), 10));
    m_w.addToList(touch(q("c/T1.m4a"), 20));
    // Check marks and the selection belong to the file, not to the row number, so each sort must
    // carry them along.
    m_w.fileList()->setChecked(1, false); // t2 stays unchecked wherever it goes
    m_w.listView()->selectRow(0);         // t10 stays selected wherever it goes

    struct Step {
        int column;
        QStringList names;
    };
    const Step steps[] = {
        {FileListModel::ColFile, {q("T1.m4a"), q("t2.m4a"), q("t10.m4a")}},
        {FileListModel::ColFile, {q("t10.m4a"), q("t2.m4a"), q("T1.m4a")}}, // second click reverses
        {FileListModel::ColSize, {q("t2.m4a"), q("T1.m4a"), q("t10.m4a")}}, // by bytes, up again
        {FileListModel::ColDirectory, {q("t2.m4a"), q("t10.m4a"), q("T1.m4a")}},
    };
    for (const Step &s : steps) {
        clickHeader(s.column);
        EXPECT_EQ(names(), s.names) << s.column;
        EXPECT_EQ(numbers(), (QStringList{q("1"), q("2"), q("3")}));
        // Finds where t2 ended up in this order; only that row may be unchecked.
        const int t2 = int(names().indexOf(q("t2.m4a")));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_w.fileList()->isChecked(i), i != t2);
        EXPECT_EQ(m_w.fileList()->rec(m_w.listView()->selectedRow()).fileName, q("t10.m4a"));
    }
}

TEST_F(FileListHandlingTest, RemoveTakesCheckedRowsDeleteAndSpaceTakeSelectedRows) {
    ASSERT_NO_FATAL_FAILURE(showActive());
    struct Case {
        const char *name;
        std::function<void()> act;
        QStringList names;
        QList<bool> checks;
    };
    // Cases start with b and d checked and a, b selected. Remove takes the checked rows (a, c, e
    // left, none checked). Delete and the pop-up item take the selected rows (c, d, e left, d
    // still checked).
    const Case cases[] = {
        {"Remove button",
         [this] { m_w.mainActions().btnRemove->click(); },
         {q("a.m4a"), q("c.m4a"), q("e.m4a")},
         {false, false, false}},
        {"Delete key",
         [this] { QTest::keyClick(m_w.listView(), Qt::Key_Delete); },
         {q("c.m4a"), q("d.m4a"), q("e.m4a")},
         {false, true, false}},
        {"pop-up item",
         [this] {
             ASSERT_TRUE(m_w.mainActions().popLv->actions().contains(m_w.mainActions().actRemoveSelected));
             m_w.mainActions().actRemoveSelected->trigger();
         },
         {q("c.m4a"), q("d.m4a"), q("e.m4a")},
         {false, true, false}},
        // The current row a is unchecked: both selected rows become checked.
        {"Space",
         [this] { QTest::keyClick(m_w.listView(), Qt::Key_Space); },
         {q("a.m4a"), q("b.m4a"), q("c.m4a"), q("d.m4a"), q("e.m4a")},
         {true, true, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list between cases: everything is checked, then every checked row is
        // removed.
        m_w.fileList()->checkAll();
        m_w.fileList()->removeChecked();
        // Checked: b and d. Selected: a (current) and b.
        fiveRows({false, true, false, true, false}, {0, 1});
        // Key clicks go to the focused widget, so the list must have focus for Delete and Space.
        m_w.listView()->setFocus();
        c.act();
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(checks(), c.checks);
        QStringList oneToN;
        for (int i = 1; i <= c.names.size(); ++i)
            oneToN << QString::number(i);
        EXPECT_EQ(numbers(), oneToN);
    }
    // Delete in the settings column is not meant for the list.
    m_w.fileList()->clearList();
    fiveRows({true, true, true, true, true}, {0});
    // With focus in the sampling box, Delete must stay with that box and leave all five rows in
    // place.
    m_w.audioPanel()->m_cbAudioSampling->setFocus();
    QTest::keyClick(m_w.audioPanel()->m_cbAudioSampling, Qt::Key_Delete);
    EXPECT_EQ(m_w.fileList()->count(), 5);
    // The button says what it removes.
    EXPECT_EQ(m_w.mainActions().btnRemove->text(), q("Remove checked files from list"));
    EXPECT_EQ(m_w.mainActions().btnRemove->toolTip(), q("Remove checked files from list"));
}

TEST_F(FileListHandlingTest, WheelChangesASettingsBoxOnlyWhenItHasFocus) {
    // 420 pixels of height leaves the settings column too short for its panels. The ASSERT_GT
    // below checks that it really scrolls.
    m_w.resize(900, 420); // the settings column must scroll
    ASSERT_NO_FATAL_FAILURE(showActive());
    SettingsPanelGroup *cpg = m_w.findChild<SettingsPanelGroup *>();
    ASSERT_TRUE(cpg);
    // Opening the collapsed panel adds height, so there is more to scroll.
    cpg->m_cpAdditional->setCollapsed(false);
    QComboBox *box = m_w.audioPanel()->m_cbAudioSampling;
    QScrollBar *bar = cpg->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    struct Case {
        bool focused;
        bool boxChanges;
        bool columnScrolls;
    };
    // Without focus the wheel scrolls the column and leaves the box alone. With focus it changes
    // the box and the column stays put.
    for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.focused ? "focused" : "not focused");
        bar->setValue(0);
        if (c.focused)
            box->setFocus();
        else
            m_w.listView()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(box->hasFocus(), c.focused);
        const int index = box->currentIndex();
        const int scroll = bar->value();
        // Point in the middle of the box, in the box's own coordinates; the angle delta of -120 is
        // one notch downward.
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        // Down one notch.
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent straight to the box, so only the box and the parents it passes the event to take
        // part.
        QCoreApplication::sendEvent(box, &wheel);
        EXPECT_EQ(box->currentIndex() != index, c.boxChanges);
        EXPECT_EQ(bar->value() != scroll, c.columnScrolls);
    }
}

TEST_F(FileListHandlingTest, ANarrowListLendsTheDirectoryWidthToTheNames) {
    m_w.resize(1600, 700);
    ASSERT_NO_FATAL_FAILURE(showActive());
    m_w.addToList(touch(q("01 First Light.m4a")));
    FileListView *lv = m_w.listView();
    // The directory column's width while the window has room for everything.
    const int wide = lv->columnWidth(FileListModel::ColDirectory);

    // Narrowed until names and directories cannot both have their room: the directory gives way.
    const int others = lv->viewport()->width() - wide - lv->columnWidth(FileListModel::ColFile);
    m_w.resize(m_w.width() - lv->viewport()->width() + others + wide / 2, 700);
    // Column widths follow the resize only once its events are handled, so the test waits up to
    // 5000 ms.
    ASSERT_TRUE(waitUntil([&] { return lv->columnWidth(FileListModel::ColDirectory) < wide; }, 5000));
    EXPECT_GT(lv->columnWidth(FileListModel::ColFile), lv->columnWidth(FileListModel::ColDirectory));
    EXPECT_GT(lv->columnWidth(FileListModel::ColDirectory), 0);
    // What is saved is the width the user gave it, not the one lent out.
    EXPECT_EQ(lv->columnWidths()[FileListModel::ColDirectory], wide);

    // Room again: the directory gets its own width back.
    m_w.resize(1600, 700);
    EXPECT_TRUE(waitUntil([&] { return lv->columnWidth(FileListModel::ColDirectory) == wide; }, 5000));
}

TEST_F(FileListHandlingTest, ColumnsShowLongTextsAndFiveDigitNumbers) {
    m_w.resize(1600, 700);
    ASSERT_NO_FATAL_FAILURE(showActive());
    const QString longName =
        q("A very long chapter title that no column of usual width shows in full 0001.m4a");
    m_w.addToList(touch(longName));
    FileListView *lv = m_w.listView();

    // The name column takes the width the others leave.
    const std::array<int, 5> widths = lv->columnWidths();
    int total = 0;
    // The columns fill the viewport exactly: no gap at the right and no horizontal scrolling.
    for (int column = 0; column < FileListModel::ColumnCount; ++column)
        total += lv->columnWidth(column);
    EXPECT_EQ(total, lv->viewport()->width());
    EXPECT_GT(widths[FileListModel::ColFile], 2 * widths[FileListModel::ColDirectory]);

    // A text cut off by its column shows in full as a tool tip; one that fits shows none.
    lv->setColumnWidth(FileListModel::ColDirectory, 30);
    const QRect dirCell = lv->visualRect(m_w.fileList()->index(0, FileListModel::ColDirectory));
    QHelpEvent tip(QEvent::ToolTip, dirCell.center(), lv->viewport()->mapToGlobal(dirCell.center()));
    QCoreApplication::sendEvent(lv->viewport(), &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), m_w.fileList()->rec(0).directory);
    const QRect statusCell = lv->visualRect(m_w.fileList()->index(0, FileListModel::ColStatus));
    QHelpEvent none(QEvent::ToolTip, statusCell.center(), lv->viewport()->mapToGlobal(statusCell.center()));
    QCoreApplication::sendEvent(lv->viewport(), &none);
    // The tip may hide a little after the event, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }, 5000));

    // Row 10 000 shows its whole number beside the check box, also after a bigger font.
    QStringList many;
    // Only paths are added here; touch is not called for these names.
    for (int i = 0; i < 10000; ++i)
        many << work(QStringLiteral("n%1.m4a").arg(i));
    m_w.fileList()->addFiles(many);
    // 0 keeps the current font; 16 then checks that the column widens with a bigger font.
    for (const int points : {0, 16}) {
        if (points > 0) {
            QFont big = lv->font();
            big.setPointSize(points);
            lv->setFont(big);
        }
        lv->scrollToBottom();
        QCoreApplication::processEvents();
        // With the one earlier row, the 10 000 added ones end at row index 10000, numbered 10001.
        EXPECT_EQ(m_w.fileList()->data(m_w.fileList()->index(10000, 0)).toString(), q("10001"));
        // The cast reaches QAbstractItemView's public sizeHintForColumn, since QTableView declares
        // its override protected. The virtual call still runs the view's own version.
        EXPECT_LE(static_cast<QAbstractItemView *>(lv)->sizeHintForColumn(FileListModel::ColNo),
                  lv->columnWidth(FileListModel::ColNo))
            << points;
        EXPECT_GE(lv->rowHeight(0), lv->fontMetrics().height()) << points;
    }
}

TEST_F(FileListHandlingTest, OpeningWithoutAHandlerSaysWhy) {
    m_w.addToList(touch(q("song.m4a")));
    m_w.listView()->selectRow(0);
    // Every open request then fails with this reason. Each action must show one message holding
    // both the reason and the target it tried to open.
    m_scripted.m_openFailure = q("no method available for opening it");
    for (QAction *a : {m_w.mainActions().actExploreDirectory, m_w.mainActions().actGoToHomePage}) {
        SCOPED_TRACE(a->text().toStdString());
        m_scripted.m_messages.clear();
        a->trigger();
        ASSERT_EQ(m_scripted.m_messages.size(), 1);
        EXPECT_TRUE(m_scripted.m_messages[0].contains(q("no method available for opening it")));
        EXPECT_TRUE(m_scripted.m_messages[0].contains(m_scripted.m_opened.last()));
    }
    // The desktop's own services: a folder that has gone is reported before any program is asked.
    GuiServices real;
    QString reason;
    EXPECT_FALSE(real.openExternally(work(q("gone")), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace

// Files a folder search leaves out on purpose (below its depth, behind a link leading out of the
// folder) are named in one message, whether the folder came from Add folder or from a drop.
TEST_F(FileListHandlingTest, FoldersLeftOutOfASearchAreNamedOnce) {
    QString deep = q("tree");
    // Builds a chain of 22 nested folders; bottom.m4a sits below the search depth and must not be
    // listed.
    for (int level = 1; level <= 22; ++level)
        deep += QStringLiteral("/d%1").arg(level);
    touch(q("tree/top.m4a"));
    touch(deep + q("/bottom.m4a"));
    // tree/out points at the work folder that holds tree, so following it would leave the folder
    // and come back into it.
    ASSERT_TRUE(QFile::link(workDir(), work(q("tree/out"))));
    // Drops of folders are ignored unless this is set.
    m_params.dragAcceptDirectories = true;

    struct Way {
        const char *name;
        std::function<void()> add;
    };
    const Way ways[] = {
        {"Add folder",
         [&] {
             m_scripted.m_folderAnswer = work(q("tree"));
             m_w.actAddFolderExecute();
         }},
        {"drop", [&] { m_w.dropPaths({work(q("tree"))}); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // Empties the list one row at a time from the top, so each way of adding starts from
        // nothing.
        while (m_w.fileList()->count() > 0)
            m_w.fileList()->removeRowsAt({0});
        m_scripted.m_messages.clear();
        way.add();
        EXPECT_EQ(names(), QStringList{q("top.m4a")});
        ASSERT_EQ(m_scripted.m_messages.size(), 1);
        const QString message = m_scripted.m_messages.first();
        // A substring check: any reported path that starts with this d21 path matches too.
        EXPECT_TRUE(message.contains(
            work(q("tree/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13/d14/d15/d16/d17/d18/d19/d20/d21"))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(work(q("tree/out")))) << message.toStdString();
    }

    // A search that leaves nothing out says nothing.
    m_scripted.m_messages.clear();
    // From d1/d2 no link is reached and the remaining chain is no longer cut off, so no message is
    // expected.
    m_scripted.m_folderAnswer = work(q("tree/d1/d2"));
    m_w.actAddFolderExecute();
    EXPECT_TRUE(m_scripted.m_messages.isEmpty());
}
