/*
 * Holds the conversion file list as a Qt table model. Each row keeps a file's name, directory,
 * size text and byte count, status, duration, audio track, optional base folder, check mark and
 * shown number. Files enter through addFiles, which folder, drop, single-file and list-file
 * loading all feed; it filters, resolves and deduplicates names against m_paths, the set of full
 * paths already listed. Adding, removing and checking rows keep m_paths and m_checkedCount in step
 * with m_rows and report the count through checkedCountChanged. renumberRows restores the shown
 * numbers after removals and swaps, and sortRows moves persistent indexes with their files.
 */
#include "filelist/FileListModel.h"

#include "filelist/MediaFileTypes.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"
#include "util/TextFile.h"
#include "util/TextUtils.h"
#include "util/TimeText.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <algorithm>
#include <utility>

namespace {

// Passed to findFiles as the search depth and quoted in skippedFoldersText, so both always agree.
constexpr int kFolderSearchDepth = 20;
// Removing more separate runs of checked rows than this resets the model instead: one signal per run
// would cost a vector shift each, quadratic on a large list with scattered checks.
constexpr int kMaxRemoveRuns = 32;

// Sizes and times line up on the right, statuses sit centred; headers follow their columns.
int columnAlignment(int column) {
    if (column == FileListModel::ColSize || column == FileListModel::ColDuration)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (column == FileListModel::ColStatus || column == FileListModel::ColTrack)
        return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}

// The size text of a row: empty when the file exists but cannot be read.
QString sizeText(int64_t size) {
    return size < 0 ? QString() : getFileSizeStr(size);
}

// Within each run of files from one directory, names in natural order; the runs keep their order.
void sortEachDirectoryRun(QStringList &files) {
    // The directory part without its last '/', so "/m/a.mp3" gives "/m" and a root file gives an
    // empty string.
    const auto dirOf = [](const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/'))); };
    const auto nameLess = [](const QString &a, const QString &b) {
        return naturalCompare(a.mid(a.lastIndexOf(QLatin1Char('/')) + 1),
                              b.mid(b.lastIndexOf(QLatin1Char('/')) + 1)) < 0;
    };
    // Only neighbouring paths form a run, so ["/m/t10", "/m/t2", "/n/x", "/m/t1"] sorts into
    // "/m/t2", "/m/t10", "/n/x", "/m/t1": the later "/m" file stays in its own run.
    qsizetype start = 0;
    while (start < files.size()) {
        const QString dir = dirOf(files.at(start));
        qsizetype end = start + 1;
        while (end < files.size() && dirOf(files.at(end)) == dir)
            ++end;
        std::stable_sort(files.begin() + start, files.begin() + end, nameLess);
        start = end;
    }
}

// False for text no file on the system can be named by. The system would end a name at a NUL, and a
// lone surrogate has no encoding, so FFmpeg would be handed another file than the row shows
// ("a.m4a\0b.m4a" would convert "a.m4a").
bool isFileNameText(const QString &name) {
    return !name.contains(QChar(0)) && QStringView(name).isValidUtf16();
}

// The lines of UTF-8 bytes, split by TextFile::splitLines (a Latin-1 reading keeps every byte, and the
// line ends are ASCII). A line whose bytes are not UTF-8 is left out: decoded, it would name a
// look-alike with U+FFFD that may belong to another file.
QStringList utf8Lines(QByteArrayView bytes) {
    QStringList lines;
    for (const QString &latin1 : TextFile::splitLines(QString::fromLatin1(bytes))) {
        const QByteArray raw = latin1.toLatin1();
        const QString line = QString::fromUtf8(raw);
        // Invalid UTF-8 decodes with U+FFFD and encodes back to different bytes, so this round
        // trip is what drops such lines.
        if (line.toUtf8() == raw)
            lines << line;
    }
    return lines;
}

// "4:05", or "1:02:03" from an hour on, in whole seconds; empty while unknown.
QString durationText(double seconds) {
    // Rounds to the nearest second, so 245.4 gives "4:05" and 245.5 gives "4:06"; any negative
    // value means unknown.
    return seconds < 0 ? QString() : clockText(int64_t(seconds + 0.5) * 1000);
}

} // namespace

QString RowStatus::text() const {
    const MainModuleStrings &s = appStrings.Main;
    switch (kind) {
    case Kind::Ready:
        return s.Ready;
    case Kind::Converting:
        return s.Converting;
    case Kind::Done:
        return s.Done;
    case Kind::Overwritten:
        return s.OK_Overwritten;
    case Kind::Renamed:
        return s.OK_Renamed;
    case Kind::Skipped:
        return s.Skipped;
    case Kind::Aborted:
        return s.Aborted;
    case Kind::Error:
        break;
    }
    // A non-zero exit code is appended, so code 1 reads as the Error text followed by " (1)".
    return exitCode == 0 ? s.Error : QStringLiteral("%1 (%2)").arg(s.Error).arg(exitCode);
}

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent) {}

// A flat table: any valid parent has no rows or columns.
int FileListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

int FileListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    // The size column shows the text prepared when the row was added; the byte count is kept only
    // for sorting.
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColNo:
            return QString::number(row.number);
        case ColFile:
            return row.rec.fileName;
        case ColDirectory:
            return row.rec.directory;
        case ColSize:
            return row.rec.size;
        case ColStatus:
            return row.rec.status.text();
        case ColDuration:
            return durationText(row.rec.seconds);
        case ColTrack:
            // A track of 0 means none was chosen and shows as an empty cell.
            return row.rec.audioTrack > 0 ? QString::number(row.rec.audioTrack) : QString();
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == ColNo)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return columnAlignment(index.column());
    case Qt::FontRole:
        if (index.column() == ColFile) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Only the check box in the number column is editable. It goes through setChecked so that the
    // count and its signal stay in step.
    if (!index.isValid() || index.row() >= count() || index.column() != ColNo || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == ColNo)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Labels get a leading space; vertical headers give nothing.
QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return columnAlignment(section);
    // A first click on a header sorts up; the next one on the same header reverses.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return {};
    const MainModuleStrings &s = appStrings.Main;
    switch (section) {
    case ColNo:
        return QLatin1Char(' ') + s.lvColumn_No;
    case ColFile:
        return QLatin1Char(' ') + s.lvColumn_File;
    case ColDirectory:
        return QLatin1Char(' ') + s.lvColumn_Directory;
    case ColSize:
        return QLatin1Char(' ') + s.lvColumn_Size;
    case ColStatus:
        return QLatin1Char(' ') + s.lvColumn_Status;
    case ColDuration:
        return QLatin1Char(' ') + s.lvColumn_Duration;
    case ColTrack:
        return QLatin1Char(' ') + s.lvColumn_Track;
    default:
        return {};
    }
}

// Headers and the status column are the only texts taken from appStrings, so they are the only
// ones refreshed after a language change.
void FileListModel::setLang() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, ColStatus), index(count() - 1, ColStatus), {Qt::DisplayRole});
}

void FileListModel::setChecked(int row, bool checked) {
    Row &r = m_rows[size_t(row)];
    // An unchanged mark returns early, which keeps m_checkedCount from drifting when the same
    // state is set twice.
    if (r.checked == checked)
        return;
    r.checked = checked;
    m_checkedCount += checked ? 1 : -1;
    const QModelIndex i = index(row, ColNo);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
    Q_EMIT checkedCountChanged(m_checkedCount);
}

void FileListModel::setStatus(int row, const RowStatus &status) {
    // The row index is not checked here, so callers must pass an existing row.
    m_rows[size_t(row)].rec.status = status;
    const QModelIndex i = index(row, ColStatus);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void FileListModel::setAudioTrack(int row, int track) {
    int &current = m_rows[size_t(row)].rec.audioTrack;
    // Negative tracks are stored as 0, so setting -1 on a row already at 0 emits nothing.
    if (current == std::max(track, 0))
        return;
    current = std::max(track, 0);
    const QModelIndex i = index(row, ColTrack);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void FileListModel::setDuration(int row, double seconds) {
    m_rows[size_t(row)].rec.seconds = seconds;
    const QModelIndex i = index(row, ColDuration);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

QList<int> FileListModel::rowsOfFile(const QString &path) const {
    QList<int> rows;
    // The set lookup returns early for files not in the list, avoiding the scan of every row.
    if (!m_paths.contains(path))
        return rows;
    for (int row = 0; row < count(); ++row) {
        if (filePath(row) == path)
            rows << row;
    }
    return rows;
}

int FileListModel::takeDuplicatesSkipped() {
    // Returns the duplicates counted since the last call and starts the count again from 0.
    return std::exchange(m_duplicatesSkipped, 0);
}

QString FileListModel::filePath(int row) const {
    const FileListRow &r = rec(row);
    // The root's directory "/" loses its delimiter here, so the join keeps root files absolute.
    return removeTrailingBackslash(r.directory) + QLatin1Char('/') + r.fileName;
}

bool FileListModel::addToList(const QString &fileName) {
    // True only when the file passed every filter and was not already listed.
    return addFiles(QStringList{fileName}) == 1;
}

// Relative names are resolved against the current directory and cleaned, so the same file reached
// by two spellings is one entry. Every duplicate, whether already in the list or repeated within
// this call, raises m_duplicatesSkipped. The new rows arrive with a single insert signal and
// continue the numbering after the existing rows.
int FileListModel::addFiles(const QStringList &fileNames, const QString &baseFolder) {
    std::vector<Row> fresh;
    const QString current = QDir::currentPath();
    QString lastDir;
    QSet<QString> added;
    for (const QString &name : fileNames) {
        if (!isFileNameText(name) || !isAcceptedFile(name, m_acceptAllMediaFiles))
            continue;
        const QString full =
            QDir::cleanPath(QDir::isAbsolutePath(name) ? name : current + QLatin1Char('/') + name);
        // filePath of the row this would be: one row per file.
        if (m_paths.contains(full) || added.contains(full)) {
            ++m_duplicatesSkipped;
            continue;
        }
        added.insert(full);
        const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
        Row row;
        row.rec.fileName = full.mid(slash + 1);
        // cleanPath keeps an absolute path starting with '/', so slash 0 means a root file:
        // "/a.mp3" gets directory "/" and name "a.mp3".
        const QString dir = slash <= 0 ? QStringLiteral("/") : full.left(slash);
        // Files of one folder share one directory string.
        if (dir != lastDir)
            lastDir = dir;
        row.rec.directory = lastDir;
        // Kept for sorting by size; a negative value leaves the size text empty.
        row.bytes = getFileSizeInt64(full);
        row.rec.size = sizeText(row.bytes);
        row.rec.baseFolder = baseFolder;
        // Rows already in the list plus those gathered so far, so with 5 rows the first new one is
        // number 6.
        row.number = count() + int(fresh.size()) + 1;
        fresh.push_back(std::move(row));
    }
    if (fresh.empty())
        return 0;
    const int first = count();
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // The row vector, the path set and the count all change between beginInsertRows and
    // endInsertRows, so views never see them disagree; every new row adds to m_checkedCount.
    m_paths.unite(added);
    m_checkedCount += int(fresh.size());
    m_lastFileDirectory = lastDir;
    endInsertRows();
    Q_EMIT checkedCountChanged(m_checkedCount);
    return int(fresh.size());
}

// Remembers the folder for addFolderStartDir and replaces the previous search's skipped folders.
// Every file found gets the folder's absolute, cleaned path as its base folder.
int FileListModel::addFolder(const QString &folder, const ContinueCallback &continueCallback) {
    m_lastAddedFolder = folder;
    QStringList found;
    m_lastSearchSkipped = FindSkipped();
    findFiles(QStringLiteral("*.*"), folder, &found, continueCallback, kFolderSearchDepth,
              &m_lastSearchSkipped);
    // The file system lists a directory in no useful order; chapters t2 and t10 must follow t1.
    sortEachDirectoryRun(found);
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    return addFiles(found, base);
}

bool FileListModel::addDroppedPaths(const QStringList &paths, bool acceptDirectories,
                                    const ContinueCallback &continueCallback, QString *error) {
    QStringList sorted;
    for (const QString &p : paths) {
        if (!p.isEmpty())
            sorted << p;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    bool ok = true;
    FindSkipped skipped; // of every folder of the drop, said once
    for (const QString &p : std::as_const(sorted)) {
        if (upperFileExt(p) == QLatin1String("LST")) {
            if (!loadFileList(p, error)) {
                ok = false;
                break;
            }
        } else if (acceptDirectories && QFileInfo(p).isDir()) {
            addFolder(p, continueCallback);
            // Each addFolder call replaces m_lastSearchSkipped, so its folders are collected here
            // and put back after the loop.
            skipped.tooDeep << m_lastSearchSkipped.tooDeep;
            skipped.linksOutside << m_lastSearchSkipped.linksOutside;
        } else {
            addToList(p);
        }
    }
    m_lastSearchSkipped = skipped;
    // Runs even when a list file failed, so the rows already added are numbered.
    renumberRows();
    return ok;
}

QString skippedFoldersText(const FindSkipped &skipped) {
    // Empty when nothing was skipped; otherwise a heading line, then one line per folder with its
    // reason.
    if (skipped.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("These folders were not searched; their files are not in the list:")};
    for (const QString &d : skipped.tooDeep)
        lines << QStringLiteral("%1 (more than %2 levels deep)").arg(d).arg(kFolderSearchDepth);
    for (const QString &d : skipped.linksOutside)
        lines << QStringLiteral("%1 (a link leading outside the folder added)").arg(d);
    return lines.join(QLatin1Char('\n'));
}

// Sends one change signal spanning the first to the last renumbered row. Rows numbered 1, 2, 5, 6
// become 1, 2, 3, 4, with the signal covering rows 2 and 3.
void FileListModel::renumberRows() {
    int first = -1;
    int last = -1;
    for (int row = 0; row < count(); ++row) {
        int &number = m_rows[size_t(row)].number;
        if (number == row + 1)
            continue;
        number = row + 1;
        if (first < 0)
            first = row;
        last = row;
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(first, ColNo), index(last, ColNo), {Qt::DisplayRole});
}

void FileListModel::replaceRows(int rowA, int rowB) {
    // Out-of-range rows do nothing. Only the records trade places, so the check marks stay at
    // their positions and the path set is unchanged.
    if (rowA < 0 || rowB < 0 || rowA >= count() || rowB >= count())
        return;
    std::swap(m_rows[size_t(rowA)].rec, m_rows[size_t(rowB)].rec);
    Q_EMIT dataChanged(index(rowA, ColFile), index(rowA, ColumnCount - 1), {Qt::DisplayRole});
    Q_EMIT dataChanged(index(rowB, ColFile), index(rowB, ColumnCount - 1), {Qt::DisplayRole});
    renumberRows();
}

int FileListModel::getCheckedCount(bool files) const {
    // Asking for anything other than files gives 0.
    return files ? m_checkedCount : 0;
}

void FileListModel::removeChecked() {
    if (m_checkedCount == 0)
        return;
    // Runs of checked rows, bottom first, so earlier indexes stay valid while removing.
    std::vector<std::pair<int, int>> runs;
    // Scanning upwards, a checked row directly above a run extends it. Checked rows 2, 3, 4 and 7
    // give the runs (7,7) and (2,4), removed in that order.
    for (int row = count() - 1; row >= 0; --row) {
        if (!m_rows[size_t(row)].checked)
            continue;
        if (!runs.empty() && runs.back().first == row + 1)
            runs.back().first = row;
        else
            runs.emplace_back(row, row);
    }
    if (int(runs.size()) <= kMaxRemoveRuns) {
        for (const auto &[first, last] : runs) {
            beginRemoveRows({}, first, last);
            // Paths leave the set before the erase, while filePath still names these rows.
            for (int row = first; row <= last; ++row)
                m_paths.remove(filePath(row));
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
            m_checkedCount -= last - first + 1;
            endRemoveRows();
        }
    } else {
        // With more runs than kMaxRemoveRuns, one reset replaces the separate removals.
        beginResetModel();
        for (int row = 0; row < count(); ++row) {
            if (m_rows[size_t(row)].checked)
                m_paths.remove(filePath(row));
        }
        std::erase_if(m_rows, [](const Row &r) { return r.checked; });
        // Every checked row has just been removed, so none are left.
        m_checkedCount = 0;
        endResetModel();
    }
    renumberRows();
    Q_EMIT checkedCountChanged(m_checkedCount);
}

void FileListModel::clearList() {
    // An empty list sends no reset and no count signal.
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_paths.clear();
    m_checkedCount = 0;
    endResetModel();
    Q_EMIT checkedCountChanged(m_checkedCount);
}

QString deepestCommonFolder(const QStringList &directories) {
    // An empty input gives an empty string. Otherwise the leading path components shared by all
    // inputs are kept: "/m/a/x", "/m/a/y" and "/m/b" give "/m", and inputs sharing nothing give
    // "/".
    if (directories.isEmpty())
        return QString();
    QStringList common = directories.constFirst().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &dir : directories) {
        const QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
    return QLatin1Char('/') + common.join(QLatin1Char('/'));
}

QString treeBaseFolder(const FileListModel &list, int row, const QString &commonFolder) {
    // A row added from a folder keeps that folder; other rows fall back to the common folder of
    // the checked rows.
    const QString &own = list.rec(row).baseFolder;
    return own.isEmpty() ? commonFolder : own;
}

QString FileListModel::checkedCommonFolder() const {
    QStringList dirs;
    QString last;
    for (int row = 0; row < count(); ++row) {
        const QString &dir = m_rows[size_t(row)].rec.directory;
        // A run of rows sharing one directory string is added once; directories repeated apart
        // from each other are added again, which the common-prefix search tolerates.
        if (m_rows[size_t(row)].checked && dir != last) {
            dirs << QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
            last = dir;
        }
    }
    return deepestCommonFolder(dirs);
}

QStringList FileListModel::checkedTreeRoots() const {
    // Each distinct root is listed once, in the order of the rows that first use it.
    const QString common = checkedCommonFolder();
    QStringList roots;
    for (int row = 0; row < count(); ++row) {
        if (!m_rows[size_t(row)].checked)
            continue;
        const QString root = treeBaseFolder(*this, row, common);
        if (!roots.contains(root))
            roots << root;
    }
    return roots;
}

void FileListModel::removeRowsAt(QList<int> rows) {
    // The list is a copy, so it can be sorted and deduplicated here. Indexes outside the list are
    // skipped, and each row removed gets its own remove signal.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Bottom first, so the indexes still to come stay valid.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= count())
            continue;
        beginRemoveRows({}, row, row);
        if (m_rows[size_t(row)].checked)
            --m_checkedCount;
        m_paths.remove(filePath(row));
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    renumberRows();
    Q_EMIT checkedCountChanged(m_checkedCount);
}

void FileListModel::setCheckedRows(const QList<int> &rows, bool checked) {
    // Each changed row goes through setChecked, so one count signal is sent per changed row.
    for (const int row : rows) {
        if (row >= 0 && row < count())
            setChecked(row, checked);
    }
}

void FileListModel::sortRows(int column, Qt::SortOrder order) {
    // Invalid columns and lists of fewer than two rows are left as they are. The number column
    // sorts by current position, so ascending keeps the order and descending reverses it.
    if (column < 0 || column >= ColumnCount || m_rows.size() < 2)
        return;
    const auto less = [column](const Row &a, const Row &b) {
        switch (column) {
        case ColFile:
            return naturalCompare(a.rec.fileName, b.rec.fileName) < 0;
        case ColDirectory:
            return naturalCompare(a.rec.directory, b.rec.directory) < 0;
        case ColSize:
            return a.bytes < b.bytes;
        case ColStatus:
            return naturalCompare(a.rec.status.text(), b.rec.status.text()) < 0;
        case ColDuration:
            return a.rec.seconds < b.rec.seconds;
        case ColTrack:
            return a.rec.audioTrack < b.rec.audioTrack;
        default:
            return a.number < b.number;
        }
    };
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after layoutAboutToBeChanged, as Qt's layout protocol expects, so selections and the
    // current index can be moved.
    const QModelIndexList before = persistentIndexList();
    // Where each row stands now, so selections and the current row follow their files.
    std::vector<int> position(m_rows.size());
    // The number field holds each row's old position during the sort and is rewritten to 1-based
    // numbers below.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].number = int(i);
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&less](const Row &a, const Row &b) { return less(b, a); });
    // Maps old positions to new ones: if the sorted rows came from old positions 2, 0, 1, then
    // position[2] = 0, position[0] = 1 and position[1] = 2.
    for (size_t i = 0; i < m_rows.size(); ++i)
        position[size_t(m_rows[i].number)] = int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after << index(position[size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    // Numbers follow the new positions.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].number = int(i) + 1;
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::checkAll() {
    // Flags are set directly and reported together by setAllChecks, rather than one signal per row
    // through setChecked.
    for (Row &r : m_rows)
        r.checked = true;
    setAllChecks(count());
}

void FileListModel::invertChecks() {
    for (Row &r : m_rows)
        r.checked = !r.checked;
    // m_checkedCount still holds the old count here, so 10 rows with 3 checked give 7.
    setAllChecks(count() - m_checkedCount);
}

void FileListModel::setAllChecks(int checkedCount) {
    // An empty list still stores the count but emits no signals.
    m_checkedCount = checkedCount;
    if (m_rows.empty())
        return;
    Q_EMIT dataChanged(index(0, ColNo), index(count() - 1, ColNo), {Qt::CheckStateRole});
    Q_EMIT checkedCountChanged(m_checkedCount);
}

QStringList FileListModel::fileListLines() const {
    // Every row is written, checked or not, as its full path.
    QStringList lines;
    lines.reserve(count());
    for (int row = 0; row < count(); ++row)
        lines << filePath(row);
    return lines;
}

bool FileListModel::loadFileList(const QString &listFile, QString *error) {
    QByteArray bytes;
    QString reason;
    // The read is capped at TextFile::kMaxListFileBytes. A failure sets the error, when one is
    // passed, to the list file's name and the reason.
    if (!TextFile::readBytes(listFile, TextFile::kMaxListFileBytes, &bytes, &reason)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(listFile, reason);
        return false;
    }
    // True once the file was read, even if none of its lines became a row.
    addFileListBytes(bytes);
    return true;
}

int FileListModel::addFileListBytes(const QByteArray &bytes) {
    // Expanding each line cleans its directory part (trailing delimiters, "/." and "..") and resolves a
    // bare name against the current directory; a file in the root stays in the root.
    TextFile::Encoding encoding = TextFile::Encoding::Utf8;
    const QString text = TextFile::decode(bytes, &encoding);
    // For UTF-8 text the lines are split from the raw bytes again, so lines that are not valid
    // UTF-8 are dropped instead of being decoded with replacement characters.
    if (encoding == TextFile::Encoding::Utf8)
        return addFiles(utf8Lines(bytes));
    if (encoding == TextFile::Encoding::Utf8Bom)
        return addFiles(utf8Lines(QByteArrayView(bytes).sliced(3)));
    // Other encodings are split from the text as decode returned it.
    return addFiles(TextFile::splitLines(text));
}

bool FileListModel::saveFileList(const QString &listFile, QString *error) const {
    // The error names only the list file, because writeLines gives no reason.
    if (TextFile::writeLines(listFile, fileListLines()))
        return true;
    if (error)
        *error = QStringLiteral("%1: the file could not be written").arg(listFile);
    return false;
}

QString FileListModel::addFolderStartDir() const {
    // The last folder added is used only while it still exists.
    if (!m_lastAddedFolder.isEmpty() && dirExists(m_lastAddedFolder))
        return m_lastAddedFolder;
    // An installed program's own folder is no place to look for music.
    return m_folderStartDir.isEmpty() ? getAppDir() : m_folderStartDir;
}
