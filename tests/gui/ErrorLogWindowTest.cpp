// The error-log window: what it shows of the log, Clear log, Save log... (also onto targets that
// cannot be written), Close and Esc, and the modal wait of the end of a batch.
#include "gui/ErrorLogWindow.h"
#include "config/AppParams.h"
#include "engine/ErrorLog.h"
#include "gui/GuiBatchObserver.h"
#include "gui/ProgressWindow.h"
#include "lang/AppStrings.h"
#include "support/TestSupport.h"
#include "util/TextFile.h"

#include "GuiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::readAll;
using testsupport::writeAll;

QString q(const char *text) {
    return QString::fromUtf8(text);
}

const QDateTime kWhen(QDate(2013, 12, 5), QTime(16, 7, 31));

class ErrorLogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppStrings.SetEN();
        ASSERT_TRUE(dir.isValid());
    }

    // Two failures of one batch, as the driver logs them.
    void addTwoFailures() {
        log.clear();
        log.ErrorCount = 1;
        log.addEntry(q("ExitCode: 1\r\nin.m4a: Invalid data\r\n"), log.ErrorCount, kWhen);
        log.ErrorCount = 2;
        log.addEntry(q("ExitCode: 254\r\n"), log.ErrorCount, kWhen);
    }

    QTemporaryDir dir;
    ErrorLog log;
};

TEST_F(ErrorLogWindowTest, ShowsTheLogInAFixedFontAndFollowsItsChanges) {
    TFormErrors w(&log);
    EXPECT_TRUE(w.me->toPlainText().isEmpty());
    EXPECT_EQ(w.windowTitle(), q("Errors"));
    // Fixed width by what is drawn, not by the family's flag, which some monospace families lack.
    const QFontMetrics metrics(w.me->font());
    for (const QChar c : QStringLiteral("iWl.0 :_|m"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('M')))
            << char(c.unicode());
    EXPECT_FALSE(w.me->isReadOnly());

    addTwoFailures();
    w.resize(200, 150); // narrower than the entries' lines
    w.show();
    w.refreshFromLog();
    EXPECT_EQ(TextFile::splitLines(w.me->toPlainText()), log.lines());
    EXPECT_EQ(w.me->document()->lineCount(), log.lines().size());
    // The start of every line is in view, not the end of the longest.
    EXPECT_EQ(w.me->horizontalScrollBar()->value(), 0);

    // A new batch empties the log; the box follows.
    log.clear();
    w.refreshFromLog();
    EXPECT_TRUE(w.me->toPlainText().isEmpty());
}

TEST_F(ErrorLogWindowTest, ClearLogEmptiesTheTextButTheBatchNumberingGoesOn) {
    TFormErrors w(&log);
    addTwoFailures();
    w.refreshFromLog();
    QTest::mouseClick(w.btnClearLog, Qt::LeftButton);
    EXPECT_TRUE(w.me->toPlainText().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(log.ErrorCount, 2);

    ++log.ErrorCount;
    log.addEntry(q("ExitCode: 1"), log.ErrorCount, kWhen);
    w.refreshFromLog();
    EXPECT_TRUE(w.me->toPlainText().startsWith(q("Error # 3\n----------\n")));
}

TEST_F(ErrorLogWindowTest, SaveWritesWhatTheBoxHoldsWithCrLfAtTheChosenPath) {
    TFormErrors w(&log);
    const AppLocations before = AppFiles;
    AppFiles.appDir = dir.filePath(q("app dir"));
    QString offered;
    QString offeredFilter;
    QString answer = dir.filePath(q("saved.log"));
    w.setSaveFileChooser([&](QWidget *parent, const QString &initial, const QString &filter) {
        EXPECT_EQ(parent, &w);
        offered = initial;
        offeredFilter = filter;
        return answer;
    });
    addTwoFailures();
    w.refreshFromLog();
    // The user's edit is part of what is saved.
    w.me->appendPlainText(q("note: Zażółć"));

    QTest::mouseClick(w.btnSaveLog, Qt::LeftButton);
    // Not the program's folder (often not writable): home at first, then where the log went last.
    EXPECT_EQ(offered, QDir::home().filePath(q("Sondrik_Errors.log")));
    EXPECT_EQ(offeredFilter, q("Log file (*.log)"));
    const QByteArray expected = (log.lines().join(q("\r\n")) + q("\r\nnote: Zażółć\r\n")).toUtf8();
    EXPECT_EQ(readAll(answer), expected);

    // Saving over an existing file replaces it as a whole.
    ASSERT_TRUE(writeAll(answer, QByteArray(10000, 'x')));
    w.me->setPlainText(q("only line"));
    QTest::mouseClick(w.btnSaveLog, Qt::LeftButton);
    EXPECT_EQ(offered, dir.filePath(q("Sondrik_Errors.log")));
    EXPECT_EQ(readAll(answer), QByteArray("only line\r\n"));

    // Cancelled: nothing is written.
    answer.clear();
    w.me->setPlainText(q("changed"));
    QTest::mouseClick(w.btnSaveLog, Qt::LeftButton);
    EXPECT_EQ(readAll(dir.filePath(q("saved.log"))), QByteArray("only line\r\n"));
    AppFiles = before;
}

TEST_F(ErrorLogWindowTest, FailedSaveIsReportedAndChangesNothing) {
    TFormErrors w(&log);
    addTwoFailures();
    w.refreshFromLog();
    const QString shown = w.me->toPlainText();

    const QString existing = dir.filePath(q("old.log"));
    ASSERT_TRUE(writeAll(existing, "old contents\r\n"));
    QDir(dir.path()).mkdir(q("a directory"));
    const QString notADir = existing + q("/Sondrik_Errors.log");
    // Read-only for every user, the super-user included.
    const QString readOnly = q("/proc/Sondrik_Errors.log");
    for (const QString &target :
         {readOnly, notADir, dir.filePath(q("a directory")), dir.filePath(q("no/such/dir.log"))}) {
        SCOPED_TRACE(target.toStdString());
        ModalAnswer answer;
        EXPECT_FALSE(w.saveLogTo(target));
        EXPECT_TRUE(answer.seen().shown);
        EXPECT_EQ(answer.seen().title, q("Sondrik"));
        EXPECT_TRUE(answer.seen().text.contains(target)) << answer.seen().text.toStdString();
        EXPECT_EQ(answer.seen().parent, &w);
        EXPECT_EQ(w.me->toPlainText(), shown);
    }
    EXPECT_EQ(readAll(existing), QByteArray("old contents\r\n"));
    EXPECT_TRUE(QFileInfo(dir.filePath(q("a directory"))).isDir());
    EXPECT_EQ(log.lines().size(), 11);
}

TEST_F(ErrorLogWindowTest, CloseAndEscHideTheWindowAndKeepTheLog) {
    TFormErrors w(&log);
    addTwoFailures();
    w.refreshFromLog();
    for (int way = 0; way < 2; ++way) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (way == 0) {
            QTest::mouseClick(w.btnClose, Qt::LeftButton);
        } else {
            w.me->setFocus();
            QTest::keyClick(w.me, Qt::Key_Escape);
        }
        EXPECT_FALSE(w.isVisible()) << way;
        EXPECT_EQ(TextFile::splitLines(w.me->toPlainText()), log.lines());
    }
    EXPECT_EQ(w.btnSaveLog->toolTip(), q("Save log..."));
}

TEST_F(ErrorLogWindowTest, ModalShowWaitsUntilTheUserClosesIt) {
    QWidget main;
    TFormProgress progress(&main);
    TFormErrors errors(&log, &main);
    GuiBatchObserver observer(&main, &progress, &errors);
    addTwoFailures();
    observer.errorLogChanged();
    observer.setErrorLogCaption(q("Errors (2)"));

    // Non-modal: returns at once, the window stays up.
    observer.showErrorLog(false);
    EXPECT_TRUE(errors.isVisible());
    EXPECT_FALSE(errors.isModal());

    bool closedByUser = false;
    ModalAnswer answer([&](QWidget *w) {
        closedByUser = true;
        QTest::mouseClick(static_cast<TFormErrors *>(w)->btnClose, Qt::LeftButton);
    });
    observer.showErrorLog(true);
    EXPECT_TRUE(closedByUser);
    EXPECT_TRUE(answer.seen().modal);
    EXPECT_EQ(answer.seen().title, q("Errors (2)"));
    EXPECT_FALSE(errors.isVisible());
    EXPECT_EQ(TextFile::splitLines(errors.me->toPlainText()), log.lines());
}

} // namespace
