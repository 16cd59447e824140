/*
 * Turns FFmpeg's captured output into the texts and percentage of the progress display, and
 * filters harmless lines out of that output. progressFromOutput scans the finished list from its
 * end. OutputMonitor reaches the same answer line by line by keeping only the last entry and the
 * newest Progress or MultipleFrames entry before it. Both hand the chosen entry to displayFor,
 * which parses it with readProgressEntry and builds the texts from the counters and appStrings.
 * isNoise checks a line against three static tables, and removeFFmpegNoiseLines uses it to drop
 * those lines.
 */
#include "engine/OutputMonitor.h"

#include "config/ProgramTitle.h"

#include "lang/AppStrings.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// An entry counts as progress only when it holds both "time=" and "size=", so kTime is always
// found once readProgressEntry is reached.
const QString kTime = QStringLiteral("time=");
const QString kSize = QStringLiteral("size=");
const QString kBitrate = QStringLiteral("bitrate=");
const QString kMultipleFrames = QStringLiteral("Multiple frames in a packet from stream");

// Reads one progress entry into the display texts; returns the position in whole seconds, -1 when
// the entry has no readable time.
int64_t readProgressEntry(const QString &entry, ProgressDisplay &d) {
    const qsizetype bitrateAt = entry.indexOf(kBitrate);
    if (bitrateAt >= 0) {
        // Example: "bitrate= 121.8kbits/s speed=93.4x" trims to "121.8kbits/s speed=93.4x". The
        // regex then drops " speed=93.4x", and a blank goes in before the first 'k', giving "121.8
        // kbits/s".
        d.bitrateText = entry.mid(bitrateAt + kBitrate.size()).trimmed();
        // Current FFmpeg prints further fields after the bitrate ("speed=93.4x"): they are not part of it.
        static const QRegularExpression nextField(QStringLiteral("\\s+\\S+=.*$"));
        d.bitrateText.remove(nextField);
        const qsizetype k = d.bitrateText.indexOf(QLatin1Char('k'));
        if (k >= 0)
            d.bitrateText.insert(k, QLatin1Char(' '));
    }

    const qsizetype timeAt = entry.indexOf(kTime);
    // Only the part before "time=" is searched for "size=", so a later field can never be read as
    // the size.
    const QString head = entry.left(timeAt);
    const qsizetype sizeAt = head.indexOf(kSize);
    if (sizeAt >= 0) {
        d.sizeText = head.mid(sizeAt + kSize.size()).trimmed();
        QString number = d.sizeText;
        // Example: "1234kB" loses "kB" and becomes 1234 × 1024 bytes for getFileSizeStr. A size
        // that is not integer text after that, such as "N/A", is shown as FFmpeg wrote it.
        const qsizetype kb = number.indexOf(QStringLiteral("kB"));
        if (kb >= 0)
            number.remove(kb, 2);
        if (isIntegerText(number))
            d.sizeText = getFileSizeStr(int64_t(strToIntDef(number, 0)) * 1024);
    }

    // A time that ends the entry without a blank after it may still be incomplete: it is not read.
    const QString rest = entry.mid(timeAt + kTime.size()).trimmed();
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return -1;
    // Example: "time=00:01:23.45 bitrate=…" gives "00:01:23.45", which roundHalfEven turns into
    // whole seconds.
    d.timeText = rest.left(blank);
    return roundHalfEven(parseTimeText(d.timeText));
}

bool isMultipleFrames(const QString &entry) {
    // The warning is matched only at the start of an entry, with letter case ignored.
    return entry.startsWith(kMultipleFrames, Qt::CaseInsensitive);
}

bool isProgressEntry(const QString &entry) {
    return entry.contains(kTime) && entry.contains(kSize);
}

// The display for the newest progress entry (null: none yet).
ProgressDisplay displayFor(const QString *entry, const ProgressCounters &counters) {
    ProgressDisplay d;
    const int64_t position = entry ? readProgressEntry(*entry, d) : -1;

    int64_t percent = 0;
    // Example: position 83 of totalSeconds 225 gives 36.89, rounded to 37. A missing time (-1),
    // position 0 or unknown total leaves 0. The clamp caps positions past the total at 100.
    if (counters.totalSeconds > 0 && position > 0)
        percent = roundHalfEven(double(position) * 100.0 / double(counters.totalSeconds));
    d.percent = int(std::clamp<int64_t>(percent, 0, 100));

    const QString fileNo = QString::number(counters.fileNo);
    const QString fileCount = QString::number(counters.fileCount);
    const QString p = QString::number(d.percent);
    // At 0 % the status, title and caption stay empty, so their labels keep their old texts.
    if (d.percent > 0) {
        d.statusText = appStrings.Progress.ConvertingFile + QLatin1Char(' ') + fileNo +
                       QStringLiteral(" / ") + fileCount + QStringLiteral("  ::::  ") +
                       appStrings.Progress.Conversion_Complete + QLatin1Char(' ') + p + QStringLiteral(" %");
        d.appTitle = batchAppTitle(counters.fileNo, counters.fileCount, d.percent);
        d.caption = appStrings.Progress.lblProgress + QLatin1Char(' ') + p + QStringLiteral("% (") + fileNo +
                    QStringLiteral(" / ") + fileCount + QLatin1Char(')');
    }
    if (!d.timeText.isEmpty())
        d.timeText += QStringLiteral(" / ") +
                      secToTimeStr(int(std::clamp<int64_t>(counters.totalSeconds, 0, INT32_MAX)));
    return d;
}

ProgressDisplay skippedDisplay() {
    ProgressDisplay d;
    d.skipped = true;
    return d;
}

} // namespace

ProgressDisplay progressFromOutput(const QStringList &outputLines, const ProgressCounters &counters) {
    // The newest relevant entry wins. A "Multiple frames" warning that is newer than the last
    // progress entry makes the whole result skipped.
    for (qsizetype i = outputLines.size() - 1; i >= 0; --i) {
        const QString &entry = outputLines.at(i);
        if (isMultipleFrames(entry))
            return skippedDisplay();
        if (isProgressEntry(entry))
            return displayFor(&entry, counters);
    }
    // No progress entry at all: percent 0 and every text empty.
    return displayFor(nullptr, counters);
}

void OutputMonitor::clear() {
    // Both entries go back to Kind::None, so the next add behaves as on an empty list.
    m_newestBefore = Entry();
    m_last = Entry();
}

OutputMonitor::Entry OutputMonitor::entryOf(const QString &text) {
    if (isMultipleFrames(text))
        return {Kind::MultipleFrames, text};
    if (isProgressEntry(text))
        return {Kind::Progress, text};
    // Other entries only need their kind, so their text is dropped to save memory.
    return {Kind::Other, QString()}; // its text is never needed
}

ProgressDisplay OutputMonitor::add(const ConsoleLine &line, const ProgressCounters &counters) {
    // The same rules as addConsoleLine: an empty last piece adds nothing, the first line is appended.
    if (!(line.final && line.text.isEmpty())) {
        // A new entry moves the previous last entry down only if it matters. Without newEntry the
        // line replaces m_last, which is how a progress line still being written gets updated in
        // place.
        if (line.newEntry && (m_last.kind == Kind::Progress || m_last.kind == Kind::MultipleFrames))
            m_newestBefore = m_last;
        m_last = entryOf(line.text);
    }
    // An Other last entry does not hide the earlier progress, matching the backward scan of
    // progressFromOutput.
    const Entry &newest =
        m_last.kind == Kind::Progress || m_last.kind == Kind::MultipleFrames ? m_last : m_newestBefore;
    if (newest.kind == Kind::MultipleFrames)
        return skippedDisplay();
    return displayFor(newest.kind == Kind::Progress ? &newest.text : nullptr, counters);
}

QString batchAppTitle(int fileNo, int fileCount, int filePercent) {
    // Example: fileNo 2 of 5 at 37 % gives done = 1 and (100 + 37) / 5 = 27 %. The max with 1
    // keeps an empty batch from dividing by zero.
    const int files = std::max(fileCount, 1);
    const int done = std::clamp(fileNo - 1, 0, files);
    const int64_t batchPercent =
        std::clamp<int64_t>((int64_t(done) * 100 + std::clamp(filePercent, 0, 100)) / files, 0, 100);
    return QString::number(fileNo) + QStringLiteral(" / ") + QString::number(fileCount) +
           QStringLiteral("  ::::  ") + QString::number(batchPercent) + QStringLiteral("% ") + programTitle();
}

QString batchSummaryText(const QString &format, int converted, int failed, int skipped) {
    // One pass: a translation may put the three numbers in any order.
    return format.arg(QString::number(converted), QString::number(failed), QString::number(skipped));
}

QString batchSummaryText(int converted, int failed, int skipped) {
    // The English format keeps the numbers in order %1 converted, %2 failed, %3 skipped.
    return batchSummaryText(QStringLiteral("%1 converted, %2 failed, %3 skipped"), converted, failed,
                            skipped);
}

namespace {

// Banner lines and warnings FFmpeg prints that mean nothing to the user of a failed file.
const QStringList &noisePrefixes() { // letter case ignored; leading blanks belong to the texts
    // Matched with startsWith and letter case ignored. The two leading blanks are needed to
    // recognise FFmpeg's indented banner lines.
    static const QStringList list{
        QStringLiteral("FFmpeg version"),
        QStringLiteral("  configuration:"),
        QStringLiteral("  libavutil "),
        QStringLiteral("  libavcodec "),
        QStringLiteral("  libavformat "),
        QStringLiteral("  libavdevice "),
        QStringLiteral("  libswscale"),
        QStringLiteral("  libpostproc"),
        QStringLiteral("  built on "),
        QStringLiteral("  built with "), // the same banner line as current FFmpeg words it
        QStringLiteral("  libavcore "),
        QStringLiteral("  libavfilter "),
        QStringLiteral("  libswresample "),
        QStringLiteral("Unable to parse option value"),
        QStringLiteral("Multiple frames in a packet from stream"),
        QStringLiteral("[mpeg4 @ 01478BD0]"),
        QStringLiteral("-async is forwarded"),
        QStringLiteral("Press [q] to stop"),
    };
    return list;
}

const QStringList &noiseSubstrings() { // letter case counts
    // Matched anywhere in the line with contains.
    static const QStringList list{
        QStringLiteral("Note: libopencore_amrnb supports dtx"),
        QStringLiteral("The requested thread algorithm is not supported with this thread library."),
        QStringLiteral("Buffering several frames is not supported. Please consume all available"),
        QStringLiteral("Warning, extension is not"),
        QStringLiteral("ff asf skip"),
        QStringLiteral("ff asf bad header"),
        QStringLiteral("freeing incomplete packet size"),
        QStringLiteral("Last message repeated"),
        QStringLiteral("Invalid and inefficient vfw-avi packed B frames detected"),
        QStringLiteral("100 buffers queued in output stream"),
        QStringLiteral("Invalid data found when processing input"),
        QStringLiteral("Header missing"),
        QStringLiteral("start time is not set in estimate_timings_from_pts"),
        QStringLiteral("Consider increasing the value for the"),
        QStringLiteral("Application provided invalid, non monotonically increasing"),
        QStringLiteral("Non-monotonous DTS in output stream"),
        QStringLiteral("Queue input is backward in time"),
    };
    return list;
}

const QList<std::pair<QString, QString>> &noisePairs() { // both texts, letter case counts
    // A line is noise only when both texts of one pair occur in it, in any order.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("h263 @"), QStringLiteral("warning, clipping")},
        {QStringLiteral("vcd"), QStringLiteral("buffer underflow")},
        {QStringLiteral("mpeg4"), QStringLiteral("Error at MB:")},
        {QStringLiteral("mpeg4"), QStringLiteral("concealing")},
        {QStringLiteral("mpeg @"), QStringLiteral("Invalid timestamps")},
        {QStringLiteral("mpegts"), QStringLiteral("hdmv_pgs_subtitle")},
    };
    return list;
}

bool isNoise(const QString &line) {
    // Empty or whitespace-only lines are dropped first.
    if (line.trimmed().isEmpty())
        return true;
    for (const QString &prefix : noisePrefixes()) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    for (const QString &part : noiseSubstrings()) {
        if (line.contains(part))
            return true;
    }
    for (const auto &[first, second] : noisePairs()) {
        if (line.contains(first) && line.contains(second))
            return true;
    }
    return false;
}

} // namespace

void removeFFmpegNoiseLines(QStringList *lines) {
    // removeIf drops every line isNoise accepts and keeps the order of the rest.
    if (lines)
        lines->removeIf(isNoise);
}
