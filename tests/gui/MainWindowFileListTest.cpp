// Drops from file managers and reordering by drag inside the list.

#include "MainWindowTestSupport.h"

#include "filelist/FileListModel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainActions.h"
#include "gui/mainwindow/MainWindow.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

using guitest::MainWindowFixture;

namespace {

class MainWindowFileListTest : public MainWindowFixture {
protected:
    void SetUp() override { m_w.formCreate({}, appDir()); }

    // Creates a file of one byte under the work folder, making its parent folders first. EXPECT is
    // used and not ASSERT because ASSERT cannot be used in a function that returns a value.
    QString touch(const QString &name) {
        const QString path = work(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(testsupport::writeAll(path, "x"));
        return path;
    }

    // Delivers a drag as the window system would: it enters the widget, then drops at a point. The
    // application hands the drop to the widget that accepted the entry.
    static void drop(QWidget *target, const QPoint &pos, QMimeData *mime) {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(pos, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(pos), actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        // The events only borrow the mime data, so the helper deletes it once both events have
        // been sent. Callers pass a new object each time.
        delete mime;
    }

    static QMimeData *urls(const QStringList &paths) {
        auto *mime = new QMimeData;
        QList<QUrl> list;
        for (const QString &p : paths)
            list << QUrl::fromLocalFile(p);
        // Each path becomes a file URL, as a file manager's drag would carry it.
        mime->setUrls(list);
        return mime;
    }

    QStringList fileNames() const {
        QStringList names;
        // Lists file names only, in row order.
        for (int i = 0; i < m_w.fileList()->count(); ++i)
            names << m_w.fileList()->rec(i).fileName;
        return names;
    }

    QStringList numbers() const {
        QStringList n;
        for (int i = 0; i < m_w.fileList()->count(); ++i)
            n << m_w.fileList()->data(m_w.fileList()->index(i, FileListModel::ColNo)).toString();
        return n;
    }

    AppParams m_params;
    MainWindow m_w{m_params};
};

TEST_F(MainWindowFileListTest, DroppedFilesFoldersAndListFilesLandInSortedOrder) {
    const QString listed1 = touch(QStringLiteral("elsewhere/x.mp4"));
    const QString listed2 = touch(QStringLiteral("elsewhere/y.aac"));
    const QString listFile = work(QStringLiteral("LIST.LST"));
    ASSERT_TRUE(testsupport::writeAll(
        listFile, (listed1 + QStringLiteral("\r\n") + listed2 + QStringLiteral("\r\n")).toUtf8()));
    touch(QStringLiteral("sub/c.m4b"));
    touch(QStringLiteral("sub/d.mp3")); // not of the MP4 family
    const QString single = touch(QStringLiteral("b.m4a"));
    const QString other = touch(QStringLiteral("e.txt"));

    // Dropped in this order: a folder, a list file, a single file and a text file.
    drop(m_w.listView()->viewport(), QPoint(5, 5),
         urls({work(QStringLiteral("sub")), listFile, single, other}));

    // The result differs from the drop order: the single file comes first, then the list file's
    // entries in their listed order, then the folder's file. d.mp3 and e.txt are left out without
    // any message.
    EXPECT_EQ(fileNames(), (QStringList{QStringLiteral("b.m4a"), QStringLiteral("x.mp4"),
                                        QStringLiteral("y.aac"), QStringLiteral("c.m4b")}));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4")}));
    EXPECT_TRUE(m_w.mainActions().actConvert->isEnabled());
    EXPECT_TRUE(m_scripted.m_messages.isEmpty());
}

TEST_F(MainWindowFileListTest, DropOnTheWindowItselfAddsTheFile) {
    // The upper-case extension .M4A is still accepted.
    const QString file = touch(QStringLiteral("song.M4A"));
    drop(&m_w, QPoint(5, 5), urls({file}));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("song.M4A")});
}

TEST_F(MainWindowFileListTest, DroppedFolderIsIgnoredWhenFoldersAreNotAccepted) {
    touch(QStringLiteral("sub/c.m4b"));
    // The flag is changed after the window was built and still takes effect, so the drop reads
    // m_params when the drop happens.
    m_params.dragAcceptDirectories = false;
    drop(m_w.listView()->viewport(), QPoint(5, 5), urls({work(QStringLiteral("sub"))}));
    EXPECT_TRUE(fileNames().isEmpty());
}

TEST_F(MainWindowFileListTest, UnreadableListFileIsReportedAndKeepsWhatWasAdded) {
    const QString single = touch(QStringLiteral("a.m4a"));
    // The missing list file gives exactly one message, and the file dropped before it stays in the
    // list.
    drop(m_w.listView()->viewport(), QPoint(5, 5), urls({single, work(QStringLiteral("missing.lst"))}));
    EXPECT_EQ(fileNames(), QStringList{QStringLiteral("a.m4a")});
    EXPECT_EQ(m_scripted.m_messages.size(), 1);
}

TEST_F(MainWindowFileListTest, DraggingARowOntoAnotherExchangesTheirTexts) {
    for (const char *name : {"one.m4a", "two.m4a", "three.m4a"})
        m_w.addToList(touch(QString::fromLatin1(name)));
    FileListModel *files = m_w.fileList();
    files->setChecked(2, false);
    FileListView *lv = m_w.listView();
    // The view is given a size so the rows have visual rectangles to aim the drop at.
    lv->resize(600, 300);
    lv->selectRow(0);

    const QPoint onThird = lv->visualRect(files->index(2, FileListModel::ColFile)).center();
    // Row 0 is dragged onto row 2. The two rows exchange names, and row 1 stays where it is.
    drop(lv->viewport(), onThird, lv->createRowMimeData(0));

    EXPECT_EQ(fileNames(), (QStringList{QStringLiteral("three.m4a"), QStringLiteral("two.m4a"),
                                        QStringLiteral("one.m4a")}));
    // The check marks belong to the positions.
    EXPECT_TRUE(files->isChecked(0));
    EXPECT_FALSE(files->isChecked(2));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // A row from another list (another window, another program) is not one of ours.
    FileListModel otherModel;
    FileListView otherView(&otherModel);
    // The mime data comes from a different list, so this drop must change nothing.
    drop(lv->viewport(), onThird, otherView.createRowMimeData(0));
    EXPECT_EQ(fileNames().constFirst(), QStringLiteral("three.m4a"));

    // Dropped below the last row: nothing to exchange with.
    drop(lv->viewport(), QPoint(5, lv->viewport()->height() - 2), lv->createRowMimeData(0));
    // The drop point is 2 pixels above the bottom of a 300-pixel-high view, well below the three
    // rows, so it hits no row and the order stays as it was.
    EXPECT_EQ(fileNames().constFirst(), QStringLiteral("three.m4a"));
}

TEST_F(MainWindowFileListTest, RemovingCheckedRowsRenumbersTheRest) {
    for (int i = 1; i <= 5; ++i)
        m_w.addToList(touch(QStringLiteral("f%1.mp4").arg(i)));
    FileListModel *files = m_w.fileList();
    // Only rows 1 and 3 are checked. With two rows there is no question, and the rows that remain
    // are renumbered 1 to 3.
    for (int i = 0; i < 5; ++i)
        files->setChecked(i, i == 1 || i == 3);
    m_w.actRemoveCheckedExecute();
    EXPECT_EQ(fileNames(),
              (QStringList{QStringLiteral("f1.mp4"), QStringLiteral("f3.mp4"), QStringLiteral("f5.mp4")}));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Nothing is checked any more, so Convert turns off.
    EXPECT_FALSE(m_w.mainActions().actConvert->isEnabled());
}

TEST_F(MainWindowFileListTest, SavedListLoadsBackAsCheckedRows) {
    for (const char *name : {"a.m4a", "b.m4a", "c.m4a"})
        m_w.addToList(touch(QString::fromLatin1(name)));
    m_w.fileList()->setChecked(1, false);
    m_scripted.m_saveFileAnswer = work(QStringLiteral("saved.lst"));
    // Row 1 is unchecked when the list is saved. All three rows come back on loading, so unchecked
    // rows are saved too.
    m_w.actSaveFileListExecute();

    m_w.actCheckAllExecute();
    m_w.actRemoveCheckedExecute();
    m_scripted.m_openFileAnswer = m_scripted.m_saveFileAnswer;
    m_w.actLoadFileListExecute();
    ASSERT_EQ(m_w.fileList()->count(), 3);
    EXPECT_EQ(m_w.fileList()->getCheckedCount(true), 3);
    // Loaded rows start checked and with the status "Ready".
    EXPECT_EQ(m_w.fileList()->rec(0).status.text(), QStringLiteral("Ready"));
}

// Add files takes the dialog's files in natural order, skips the ones in the list and says how many;
// Remove checked asks above five rows (and keeps them on No); Clear list empties it, which shows the
// hint.
TEST_F(MainWindowFileListTest, AddFilesRemoveCheckedAndClearList) {
    QStringList chosen;
    for (const char *name : {"t10.m4a", "t2.m4a", "t1.m4a", "t3.m4a", "t20.m4a", "t4.m4a"})
        chosen << touch(QString::fromLatin1(name));
    m_scripted.m_openFilesAnswer = chosen;
    m_w.actAddFilesExecute();
    // Natural order puts t10 after t4, where plain text order would put it before t2.
    EXPECT_EQ(fileNames(),
              (QStringList{QStringLiteral("t1.m4a"), QStringLiteral("t2.m4a"), QStringLiteral("t3.m4a"),
                           QStringLiteral("t4.m4a"), QStringLiteral("t10.m4a"), QStringLiteral("t20.m4a")}));
    m_scripted.m_openFilesAnswer = {chosen[0], touch(QStringLiteral("t5.m4a")), chosen[1]};
    m_w.actAddFilesExecute();
    // t10 and t2 were already in the list, so only t5 is added, making 7 rows, and the status bar
    // counts the 2 that were skipped.
    EXPECT_EQ(m_w.fileList()->count(), 7);
    EXPECT_EQ(m_w.statusBar()->currentMessage(),
              QStringLiteral("2 file(s) already in the list were not added again."));

    m_scripted.m_questionAnswer = false;
    m_w.actRemoveCheckedExecute();
    // Seven checked rows is more than five, so there is a question. Answering No keeps all seven.
    ASSERT_EQ(m_scripted.m_questions.size(), 1);
    EXPECT_EQ(m_scripted.m_questions[0], QStringLiteral("Remove the 7 checked files from the list?"));
    EXPECT_EQ(m_w.fileList()->count(), 7);
    m_scripted.m_questionAnswer = true;
    m_w.actRemoveCheckedExecute();
    EXPECT_EQ(m_w.fileList()->count(), 0);

    // Five rows go without a question.
    for (int i = 0; i < 5; ++i)
        m_w.addToList(chosen[i]);
    // Five checked rows go without a question, so the question count stays at the 2 asked above.
    m_w.actRemoveCheckedExecute();
    EXPECT_EQ(m_scripted.m_questions.size(), 2);
    EXPECT_EQ(m_w.fileList()->count(), 0);

    m_w.addToList(chosen[0]);
    m_w.fileList()->setChecked(0, false);
    // Clear list is on with a single unchecked row, so it depends on rows and not on check marks.
    EXPECT_TRUE(m_w.mainActions().actClearList->isEnabled());
    m_w.mainActions().actClearList->trigger();
    EXPECT_EQ(m_w.fileList()->count(), 0);
    EXPECT_FALSE(m_w.mainActions().actClearList->isEnabled());
    // The hint is a static text, so it can be checked without looking at what the view paints.
    EXPECT_EQ(FileListView::emptyListHint(), QStringLiteral("Drop files or folders here, or use Add files"));
}

} // namespace
