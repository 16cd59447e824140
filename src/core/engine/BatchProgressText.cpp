/*
 * Turns a BatchProgress snapshot into the texts a batch shows: the window title, the progress
 * caption, elapsed and remaining times, and a one-line console status naming each running job.
 * Counts and percents are clamped first, so an odd snapshot still prints sensibly. Widths are
 * measured in terminal columns, not characters, and the console line uses them to shorten file
 * names in the middle until it fits.
 */
#include "engine/BatchProgressText.h"

#include "config/ProgramTitle.h"
#include "engine/BatchProgress.h"
#include "lang/AppStrings.h"
#include "util/TimeText.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

int percentOf(const BatchProgress &p) {
    return std::clamp(p.percent, 0, 100);
}

int fileCountOf(const BatchProgress &p) {
    return std::max(p.fileCount, 0);
}

// Done files never exceed the count: a filesDone of 9 with fileCount 8 shows 8.
int filesDoneOf(const BatchProgress &p) {
    return std::clamp(p.filesDone, 0, fileCountOf(p));
}

// "HH:MM:SS", also for nothing elapsed yet.
QString hms(int64_t seconds) {
    // Seconds past INT_MAX are capped because secToTimeStr takes an int; zero and negative give
    // the zero time.
    return seconds > 0 ? secToTimeStr(int(std::min<int64_t>(seconds, INT_MAX))) : QStringLiteral("00:00:00");
}

// Columns a terminal gives one code point: non-spacing and enclosing marks and format characters
// join a neighbour and take none.
int charColumns(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        break;
    }
    const auto in = [c](char32_t from, char32_t to) { return c >= from && c <= to; };
    // Code points in these ranges count as double width; all others count as one.
    if (in(0x1100, 0x115F) || in(0x2E80, 0x303E) || in(0x3041, 0x33FF) || in(0x3400, 0x4DBF) ||
        in(0x4E00, 0x9FFF) || in(0xA000, 0xA4CF) || in(0xAC00, 0xD7A3) || in(0xF900, 0xFAFF) ||
        in(0xFE30, 0xFE4F) || in(0xFF00, 0xFF60) || in(0xFFE0, 0xFFE6) || in(0x1F300, 0x1F64F) ||
        in(0x1F900, 0x1F9FF) || in(0x20000, 0x3FFFD))
        return 2;
    return 1;
}

// A file name may hold line breaks, carriage returns or escape sequences: on a terminal they would
// move the cursor or change the colours, in a one-line label they would break the line.
QString printable(const QString &text) {
    // Works on UCS-4 code points so a character outside the BMP is tested and replaced as one
    // unit, not as two surrogates.
    QList<uint> codes = text.toUcs4();
    for (uint &c : codes) {
        if (QChar::category(char32_t(c)) == QChar::Other_Control)
            c = '?';
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()), codes.size());
}

QString fromCodes(const QList<uint> &codes, qsizetype from, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()) + from, count);
}

// The longest end of `text` that fits into `columns`.
QString tailToColumns(const QString &text, int columns) {
    const QList<uint> codes = text.toUcs4();
    qsizetype start = codes.size();
    int used = 0;
    // Walks back from the end and stops at the first code point that would overflow, so the result
    // is always a contiguous tail.
    while (start > 0) {
        const int w = charColumns(char32_t(codes.at(start - 1)));
        if (used + w > columns)
            break;
        used += w;
        --start;
    }
    return fromCodes(codes, start, codes.size() - start);
}

} // namespace

QString batchProgressAppTitle(const BatchProgress &progress) {
    return QString::number(filesDoneOf(progress)) + QStringLiteral(" / ") +
           QString::number(fileCountOf(progress)) + QStringLiteral("  ::::  ") +
           QString::number(percentOf(progress)) + QStringLiteral("% ") + programTitle();
}

QString batchProgressCaption(const BatchProgress &progress) {
    return appStrings.Progress.lblProgress + QLatin1Char(' ') + QString::number(percentOf(progress)) +
           QStringLiteral("% (") + QString::number(filesDoneOf(progress)) + QStringLiteral(" / ") +
           QString::number(fileCountOf(progress)) + QLatin1Char(')');
}

QString batchFilesDoneText(const QString &format, int filesDone, int fileCount) {
    // One pass: a translation may put the numbers in either order.
    return format.arg(QString::number(filesDone), QString::number(fileCount));
}

QString batchElapsedText(int64_t ms) {
    return hms(ms / 1000);
}

QString batchRemainingText(int64_t ms, const QString &unknown) {
    if (ms < 0)
        return unknown;
    // Partial seconds round up, so 1500 ms shows as 2 seconds left, never zero while work remains.
    return QLatin1Char('~') + hms(ms / 1000 + (ms % 1000 != 0 ? 1 : 0));
}

QString jobDisplayName(const JobProgress &job) {
    const QString name = QFileInfo(job.input).fileName();
    // A path with no file name part, such as one ending in a slash, falls back to the whole input.
    return printable(name.isEmpty() ? job.input : name);
}

int textColumns(const QString &text) {
    int n = 0;
    for (const uint c : text.toUcs4())
        n += charColumns(char32_t(c));
    return n;
}

QString cutToColumns(const QString &text, int columns) {
    const QList<uint> codes = text.toUcs4();
    qsizetype end = 0;
    int used = 0;
    while (end < codes.size()) {
        const int w = charColumns(char32_t(codes.at(end)));
        if (used + w > columns)
            break;
        used += w;
        ++end;
    }
    return fromCodes(codes, 0, end);
}

QString elideMiddleToColumns(const QString &text, int columns) {
    if (textColumns(text) <= columns)
        return text;
    const QString dots = QStringLiteral("...");
    // Below five columns the dots plus a character on each side cannot fit, so the text is just
    // cut.
    if (columns < dots.size() + 2)
        return cutToColumns(text, columns);
    // Example: 20 columns leave 17, so the head gets 8 columns and the tail 9.
    const int room = columns - int(dots.size());
    // The end keeps the extension and the distinguishing number most names end with.
    return cutToColumns(text, room / 2) + dots + tailToColumns(text, room - room / 2);
}

QString batchConsoleLine(const BatchProgress &progress, int columns) {
    if (columns <= 0)
        return QString();
    const QString head =
        QStringLiteral("%1 / %2 files  %3%  elapsed %4  left %5")
            .arg(QString::number(filesDoneOf(progress)), QString::number(fileCountOf(progress)),
                 QString::number(percentOf(progress)), batchElapsedText(progress.elapsedMs),
                 batchRemainingText(progress.remainingMs, QStringLiteral("unknown")));
    if (progress.running.isEmpty())
        return cutToColumns(head, columns);

    const QString separator = QStringLiteral("  |  ");
    const QString gap = QStringLiteral("  ");
    QStringList names;
    QStringList percents;
    for (const JobProgress &job : progress.running) {
        names << jobDisplayName(job);
        percents << QLatin1Char(' ') + QString::number(std::clamp(job.percent, 0, 100)) + QLatin1Char('%');
    }
    const auto join = [&](const QStringList &shownNames) {
        QStringList parts;
        for (qsizetype i = 0; i < shownNames.size(); ++i)
            parts << shownNames.at(i) + percents.at(i);
        return head + separator + parts.join(gap);
    };
    const QString full = join(names);
    if (textColumns(full) <= columns)
        return full;

    // Too long: the names share what is left, short ones keeping their whole length, each long one
    // shortened in the middle. Below a readable minimum the line is simply cut.
    const int fixed = textColumns(head) + textColumns(separator) + int(gap.size()) * int(names.size() - 1) +
                      std::accumulate(percents.cbegin(), percents.cend(), 0,
                                      [](int sum, const QString &p) { return sum + textColumns(p); });
    constexpr int minimumName = 7;
    // What the names can share after head, separator, gaps and percents; it may be negative, and
    // each name then still gets up to minimumName columns.
    int room = columns - fixed;
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Shortest names first: one narrower than its share passes the surplus on as room is redivided
    // among those left. Example: 30 columns for names of 5, 20 and 40 give 5, then 12, then 13.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return textColumns(names.at(a)) < textColumns(names.at(b));
    });
    QStringList shown = names;
    qsizetype left = order.size();
    for (const qsizetype i : order) {
        const int share = room / int(left);
        const int width = std::min(textColumns(names.at(i)), std::max(share, minimumName));
        shown[i] = elideMiddleToColumns(names.at(i), width);
        room -= textColumns(shown.at(i));
        --left;
    }
    // Names held at the minimum can still overrun, so the joined line is cut to the width.
    return cutToColumns(join(shown), columns);
}
