// The error-log window: what it shows of the log, Clear log, Save log... (also onto targets that
// cannot be written), Close and Esc, and the modal wait of the end of a batch.
#include "gui/windows/ErrorLogWindow.h"
#include "config/AppParams.h"
#include "engine/ErrorLog.h"
#include "gui/desktop/GuiBatchObserver.h"
#include "gui/windows/ProgressWindow.h"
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
        appStrings.setEnglish();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Two failures of one batch, as the driver logs them.
    void addTwoFailures() {
        m_log.clear();
        m_log.m_errorCount = 1;
        m_log.addEntry(q("ExitCode: 1\r\nin.m4a: Invalid data\r\n"), m_log.m_errorCount, kWhen);
        m_log.m_errorCount = 2;
        m_log.addEntry(q("ExitCode: 254\r\n"), m_log.m_errorCount, kWhen);
    }

    QTemporaryDir m_dir;
    ErrorLog m_log;
};

TEST_F(ErrorLogWindowTest, ShowsTheLogInAFixedFontAndFollowsItsChanges) {
    ErrorLogWindow w(&m_log);
    EXPECT_TRUE(w.m_me->toPlainText().isEmpty());
    EXPECT_EQ(w.windowTitle(), q("Errors"));
    // Fixed width by what is drawn, not by the family's flag, which some monospace families lack.
    const QFontMetrics metrics(w.m_me->font());
    for (const QChar c : QStringLiteral("iWl.0 :_|m"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('M')))
            << char(c.unicode());
    EXPECT_FALSE(w.m_me->isReadOnly());

    addTwoFailures();
    w.resize(200, 150); // narrower than the entries' lines
    w.show();
    w.refreshFromLog();
    EXPECT_EQ(TextFile::splitLines(w.m_me->toPlainText()), m_log.lines());
    EXPECT_EQ(w.m_me->document()->lineCount(), m_log.lines().size());
    // The start of every line is in view, not the end of the longest.
    EXPECT_EQ(w.m_me->horizontalScrollBar()->value(), 0);

    // A new batch empties the log; the box follows.
    m_log.clear();
    w.refreshFromLog();
    EXPECT_TRUE(w.m_me->toPlainText().isEmpty());
}

TEST_F(ErrorLogWindowTest, ClearLogEmptiesTheTextButTheBatchNumberingGoesOn) {
    ErrorLogWindow w(&m_log);
    addTwoFailures();
    w.refreshFromLog();
    QTest::mouseClick(w.m_btnClearLog, Qt::LeftButton);
    EXPECT_TRUE(w.m_me->toPlainText().isEmpty());
    EXPECT_TRUE(m_log.lines().isEmpty());
    EXPECT_EQ(m_log.m_errorCount, 2);

    ++m_log.m_errorCount;
    m_log.addEntry(q("ExitCode: 1"), m_log.m_errorCount, kWhen);
    w.refreshFromLog();
    EXPECT_TRUE(w.m_me->toPlainText().startsWith(q("Error # 3\n----------\n")));
}

TEST_F(ErrorLogWindowTest, SaveWritesWhatTheBoxHoldsWithCrLfAtTheChosenPath) {
    ErrorLogWindow w(&m_log);
    QString offered;
    QString offeredFilter;
    QString answer = m_dir.filePath(q("saved.log"));
    w.setSaveFileChooser([&](QWidget *parent, const QString &initial, const QString &filter) {
        EXPECT_EQ(parent, &w);
        offered = initial;
        offeredFilter = filter;
        return answer;
    });
    addTwoFailures();
    w.refreshFromLog();
    // The user's edit is part of what is saved.
    w.m_me->appendPlainText(q("note: Zażółć"));

    QTest::mouseClick(w.m_btnSaveLog, Qt::LeftButton);
    // Not the program's folder (often not writable): home at first, then where the log went last.
    EXPECT_EQ(offered, QDir::home().filePath(q("Sondrik_Errors.log")));
    EXPECT_EQ(offeredFilter, q("Log file (*.log)"));
    const QByteArray expected = (m_log.lines().join(q("\r\n")) + q("\r\nnote: Zażółć\r\n")).toUtf8();
    EXPECT_EQ(readAll(answer), expected);

    // Saving over an existing file replaces it as a whole.
    ASSERT_TRUE(writeAll(answer, QByteArray(10000, 'x')));
    w.m_me->setPlainText(q("only line"));
    QTest::mouseClick(w.m_btnSaveLog, Qt::LeftButton);
    EXPECT_EQ(offered, m_dir.filePath(q("Sondrik_Errors.log")));
    EXPECT_EQ(readAll(answer), QByteArray("only line\r\n"));

    // Cancelled: nothing is written.
    answer.clear();
    w.m_me->setPlainText(q("changed"));
    QTest::mouseClick(w.m_btnSaveLog, Qt::LeftButton);
    EXPECT_EQ(readAll(m_dir.filePath(q("saved.log"))), QByteArray("only line\r\n"));
}

TEST_F(ErrorLogWindowTest, FailedSaveIsReportedAndChangesNothing) {
    ErrorLogWindow w(&m_log);
    addTwoFailures();
    w.refreshFromLog();
    const QString shown = w.m_me->toPlainText();

    const QString existing = m_dir.filePath(q("old.log"));
    ASSERT_TRUE(writeAll(existing, "old contents\r\n"));
    QDir(m_dir.path()).mkdir(q("a directory"));
    const QString notADir = existing + q("/Sondrik_Errors.log");
    // Read-only for every user, the super-user included.
    const QString readOnly = q("/proc/Sondrik_Errors.log");
    for (const QString &target :
         {readOnly, notADir, m_dir.filePath(q("a directory")), m_dir.filePath(q("no/such/dir.log"))}) {
        SCOPED_TRACE(target.toStdString());
        ModalAnswer answer;
        EXPECT_FALSE(w.saveLogTo(target));
        EXPECT_TRUE(answer.seen().shown);
        EXPECT_EQ(answer.seen().title, q("Sondrik"));
        EXPECT_TRUE(answer.seen().text.contains(target)) << answer.seen().text.toStdString();
        EXPECT_EQ(answer.seen().parent, &w);
        EXPECT_EQ(w.m_me->toPlainText(), shown);
    }
    EXPECT_EQ(readAll(existing), QByteArray("old contents\r\n"));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(q("a directory"))).isDir());
    EXPECT_EQ(m_log.lines().size(), 11);
}

TEST_F(ErrorLogWindowTest, CloseAndEscHideTheWindowAndKeepTheLog) {
    ErrorLogWindow w(&m_log);
    addTwoFailures();
    w.refreshFromLog();
    for (int way = 0; way < 2; ++way) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (way == 0) {
            QTest::mouseClick(w.m_btnClose, Qt::LeftButton);
        } else {
            w.m_me->setFocus();
            QTest::keyClick(w.m_me, Qt::Key_Escape);
        }
        EXPECT_FALSE(w.isVisible()) << way;
        EXPECT_EQ(TextFile::splitLines(w.m_me->toPlainText()), m_log.lines());
    }
    EXPECT_EQ(w.m_btnSaveLog->toolTip(), q("Save log..."));
}

TEST_F(ErrorLogWindowTest, ModalShowWaitsUntilTheUserClosesIt) {
    QWidget main;
    ProgressWindow progress(&main);
    ErrorLogWindow errors(&m_log, &main);
    AppParams params;
    GuiBatchObserver observer(params, &main, &progress, &errors);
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
        QTest::mouseClick(static_cast<ErrorLogWindow *>(w)->m_btnClose, Qt::LeftButton);
    });
    observer.showErrorLog(true);
    EXPECT_TRUE(closedByUser);
    EXPECT_TRUE(answer.seen().modal);
    EXPECT_EQ(answer.seen().title, q("Errors (2)"));
    EXPECT_FALSE(errors.isVisible());
    EXPECT_EQ(TextFile::splitLines(errors.m_me->toPlainText()), m_log.lines());
}

} // namespace
