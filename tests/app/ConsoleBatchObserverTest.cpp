// What an unattended run prints on standard error: on a terminal the batch line is rewritten in
// place and wiped before every per-file line and warning; elsewhere only the per-file lines appear.

#include "app/ConsoleBatchObserver.h"
#include "engine/BatchProgress.h"
#include "engine/BatchProgressText.h"
#include "engine/ErrorLog.h"
#include "engine/OutputMonitor.h"
#include "lang/AppStrings.h"

#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

// The lines a terminal would show for the output: "\r" returns to the start of the line and what
// follows overwrites it; trailing blanks are invisible.
QStringList screen(const QString &output) {
    QStringList lines;
    QString line;
    qsizetype column = 0;
    for (const QChar c : output) {
        if (c == QLatin1Char('\r')) {
            column = 0;
        } else if (c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    lines << line; // the line the cursor is on
    for (QString &l : lines) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
    }
    return lines;
}

BatchProgress progress(int done, int percent, QList<JobProgress> running) {
    BatchProgress p;
    p.jobSlots = 2;
    p.fileCount = 3;
    p.filesDone = done;
    p.percent = percent;
    p.elapsedMs = 5000;
    p.running = std::move(running);
    return p;
}

JobProgress job(const char *input, int percent) {
    JobProgress j;
    j.input = q(input);
    j.percent = percent;
    return j;
}

// A parallel batch as the driver reports it: progress, a file ending, more progress, a warning,
// a failure with its log entry, the end.
QString runBatch(bool terminal, int columns) {
    appStrings.setEnglish();
    ErrorLog log;
    QString out;
    QTextStream err(&out);
    ConsoleBatchObserver observer(log, err, terminal);
    observer.setColumns(columns);
    observer.setInputFile(q("/m/a.m4a"));
    observer.showBatchProgress(progress(0, 0, {job("/m/a.m4a", 0)}));
    observer.showBatchProgress(progress(0, 10, {job("/m/a.m4a", 30), job("/m/b.m4a", 0)}));
    observer.showBatchProgress(progress(0, 10, {job("/m/a.m4a", 30), job("/m/b.m4a", 0)})); // no change
    // A job's own monitor line must not mix into the batch line.
    ProgressDisplay display;
    display.percent = 30;
    display.statusText = q("Converting file: 1 / 3  ::::  Complete: 30 %");
    observer.showProgress(display);
    observer.fileFinished(0, q("/m/a.m4a"), q("/o/a.mp3"), q("Done"), 0);
    observer.showBatchProgress(progress(1, 50, {job("/m/b.m4a", 40), job("/m/c.m4a", 5)}));
    observer.warning(q("Couldn't create directory \"/o/x\" !"));
    observer.showBatchProgress(progress(1, 60, {job("/m/b.m4a", 60), job("/m/c.m4a", 20)}));
    log.addEntry(q("Conversion failed"), 1, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), q("/m/c.m4a"));
    observer.fileFinished(2, q("/m/c.m4a"), q("/o/c.mp3"), q("Error (1)"), 1);
    observer.showBatchProgress(progress(3, 100, {}));
    observer.batchFinished(q("2 converted, 1 failed, 0 skipped"), false);
    observer.showBatchProgress(progress(3, 100, {})); // late: the run's last line follows
    err.flush();
    EXPECT_EQ(observer.warnings(), 1);
    return out;
}

TEST(ConsoleBatchObserver, BatchLineOnATerminalOnly) {
    const QStringList perFile{
        q("Done: /m/a.m4a -> /o/a.mp3"),
        q("sondrik: Couldn't create directory \"/o/x\" !"),
        q("Error (1): /m/c.m4a -> /o/c.mp3"),
    };
    struct Case {
        bool terminal;
        int columns;
        int draws; // times the batch line is written
    };
    // At 12 columns the first two reports read alike ("0 / 3 files"): drawn once.
    for (const Case c : {Case{true, 60, 5}, Case{true, 200, 5}, Case{true, 12, 4}, Case{false, 60, 0}}) {
        SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << " columns " << c.columns);
        const QString out = runBatch(c.terminal, c.columns);
        const QStringList lines = screen(out);
        // The failure's log entry follows its line, indented.
        QStringList withoutLog;
        for (const QString &line : lines) {
            if (!line.startsWith(QLatin1String("  ")))
                withoutLog << line;
        }
        // Every line that stays is a per-file line or a warning, whole and alone; the cursor ends on
        // an empty line.
        EXPECT_EQ(withoutLog, perFile + QStringList{QString()}) << out.toStdString();
        EXPECT_TRUE(lines.contains(q("  File: /m/c.m4a")));
        EXPECT_FALSE(out.contains(q("Converting file")));

        // Between carriage returns: wipes (blanks only), per-file lines (ended), and the batch line,
        // which fills the width but its last column.
        int draws = 0;
        for (const QString &piece : out.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
            if (piece.trimmed().isEmpty() || piece.contains(QLatin1Char('\n')))
                continue;
            ++draws;
            EXPECT_EQ(textColumns(piece), c.columns - 1) << piece.toStdString();
        }
        EXPECT_EQ(draws, c.draws);
        const QString third = q("1 / 3 files  50%  elapsed 00:00:05  left unknown  |  b.m4a 40%  c.m4a 5%");
        EXPECT_EQ(out.contains(third), c.terminal && c.columns >= 200);
    }
}

TEST(ConsoleBatchObserver, SingleFileStatusLineAsBefore) {
    appStrings.setEnglish();
    ErrorLog log;
    QString out;
    QTextStream err(&out);
    ConsoleBatchObserver observer(log, err, true);
    ProgressDisplay display;
    display.percent = 37;
    display.statusText = q("Converting file: 1 / 1  ::::  Complete: 37 %");
    display.timeText = q("00:00:10.00 / 00:00:27");
    observer.showProgress(display);
    observer.showProgress(display);
    observer.fileFinished(0, q("/m/a.m4a"), q("/o/a.mp3"), q("Done"), 0);
    observer.batchFinished(q("1 converted, 0 failed, 0 skipped"), true);
    err.flush();
    EXPECT_EQ(out, q("\rConverting file: 1 / 1  ::::  Complete: 37 %  00:00:10.00 / 00:00:27\n"
                     "Done: /m/a.m4a -> /o/a.mp3\n"));
}

TEST(ConsoleBatchObserver, WidthFromColumns) {
    const QByteArray saved = qgetenv("COLUMNS");
    const bool hadColumns = qEnvironmentVariableIsSet("COLUMNS");
    qputenv("COLUMNS", "50");
    ErrorLog log;
    QString out;
    QTextStream err(&out);
    ConsoleBatchObserver observer(log, err, true);
    observer.showBatchProgress(progress(1, 50, {job("/m/a.m4a", 40)}));
    err.flush();
    if (hadColumns)
        qputenv("COLUMNS", saved);
    else
        qunsetenv("COLUMNS");
    ASSERT_TRUE(out.startsWith(QLatin1Char('\r')));
    EXPECT_EQ(textColumns(out.mid(1)), 49);
}

} // namespace
