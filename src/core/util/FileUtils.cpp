/*
 * Path and file helpers: existence and size checks, size formatting, forced deletion, numbered
 * unique names, a case-insensitive wildcard matcher and a recursive file search. Directories are
 * kept without a trailing "/", so the root becomes "", which listable turns back into "/" before
 * anything is opened. findFiles gathers folders level by level through findSubDirs and skips
 * repeats by device and inode. It then sorts the folders and lists the matching files in each
 * through findFilesInDir and matchesFileMask.
 */
#include "util/FileUtils.h"

#include "util/SystemServices.h"
#include "util/TextUtils.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

// One trailing "/" and then one "/." are removed: "/home/u/." gives "/home/u", "/music/" gives
// "/music", and "/" gives "".
QString removeTrailingBackslash(const QString &path) {
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p.endsWith(QLatin1String("/.")))
        p.chop(2);
    return p;
}

QString getAppDir() {
    QString dir;
    // applicationDirPath needs an application object; without one, the directory comes from the
    // running process's executable path.
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(getProcessExePath(getpid())).path();
    return removeTrailingBackslash(dir);
}

QString getTempDir() {
    const QString dir = QDir::tempPath();
    if (dir.isEmpty())
        return QStringLiteral("/tmp/");
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString getDesktopDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString getDefaultOutputDir() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (dirExists(music))
        return music;
    return QDir::homePath();
}

bool dirExists(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool fileExists(const QString &path) {
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone counts as missing. Anything existing
    // that is not a directory counts, not only regular files.
    return !path.isEmpty() && info.exists() && !info.isDir();
}

// Returns 0 for an empty name or a missing path. Returns -1 for something that is not a regular
// file or cannot be opened. Otherwise it returns the size in bytes.
int64_t getFileSizeInt64(const QString &fileName) {
    if (fileName.isEmpty())
        return 0;
    const QFileInfo info(fileName);
    if (!info.exists())
        return 0;
    // Not a regular file: a directory cannot be read as one, and opening a FIFO would block.
    if (!info.isFile())
        return -1;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

QString getFileSizeStr(int64_t size) {
    // Below 1024 the count is shown whole, padded by padLeft. Above that, each unit applies up to
    // its limit: 1536 gives "1.50 KB", 1048576 gives "1.00 MB", and anything from 1073741824 on is
    // shown in GB.
    if (size < 1024)
        return padLeft(QString::number(size), 2, QLatin1Char(' ')) + QLatin1String(" bytes");
    struct Unit {
        int64_t limit;
        double divisor;
        const char *name;
    };
    static const Unit units[] = {
        {1048576, 1024.0, " KB"},
        {1073741824, 1048576.0, " MB"},
    };
    for (const Unit &unit : units) {
        if (size < unit.limit)
            return QString::number(double(size) / unit.divisor, 'f', 2) + QLatin1String(unit.name);
    }
    return QString::number(double(size) / 1073741824.0, 'f', 2) + QLatin1String(" GB");
}

void deleteFileForce(const QString &fileName) {
    // An empty name is ignored, and the permissions are only touched when the first removal fails;
    // they are then set to owner read and write alone, not added to.
    if (fileName.isEmpty() || QFile::remove(fileName))
        return;
    // The counterpart of clearing a read-only attribute; removal itself depends on the directory.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(fileName);
}

namespace {

bool nameTaken(const QString &path) {
    const QFileInfo info(path);
    // A dangling link fails exists() yet still occupies the name, so it is checked separately.
    return info.exists() || info.isSymLink();
}

} // namespace

QString getUniqueFileName(const QString &fileName, const QString &sep, int width) {
    return getUniqueFileName(fileName, sep, width, {});
}

QString getUniqueFileName(const QString &fileName, const QString &sep, int width,
                          const std::function<bool(const QString &)> &alsoTaken) {
    const auto taken = [&alsoTaken](const QString &path) {
        return nameTaken(path) || (alsoTaken && alsoTaken(path));
    };
    if (!taken(fileName))
        return fileName;
    // Candidates are numbered from 1 and tried in order. If all 100000 are taken, the result is
    // empty.
    for (int n = 1; n <= 100000; ++n) {
        const QString candidate = numberedFileName(fileName, sep, width, n);
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

QString numberedFileName(const QString &fileName, const QString &sep, int width, int n) {
    // The extension starts at the last "." only when that dot lies in the last path component.
    // "/music/a.b/track" has no extension, so the number goes at the end rather than inside "a.b".
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= nameStart ? fileName.mid(dot) : QString();
    const QString base = fileName.left(fileName.size() - ext.size());
    return base + sep + padLeft(QString::number(n), width, QLatin1Char('0')) + ext;
}

bool matchesFileMask(const QString &name, const QString &mask) {
    // "x.*" also matches "x", as the wildcard of the platform this program came from does.
    if (mask.endsWith(QLatin1String(".*")) && matchesFileMask(name, mask.chopped(2)))
        return true;
    // Greedy matching with one backtrack point: on a mismatch, the last "*" swallows one more
    // character of the name. For "*.mp3" against "a.MP3", "*" first takes nothing, so "." fails
    // against "a". "*" then takes "a", and the rest matches regardless of case.
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask.at(m) == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask.at(m) == QLatin1Char('?') ||
                                       mask.at(m).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask.at(m) == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

namespace {

// The directory to open for a directory kept without its trailing "/": "" is the root.
QString listable(const QString &dir) {
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

QString joined(const QString &dir, const QString &name) {
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Device and inode: the same directory reached by another path has the same identity.
bool dirIdentity(const QString &dir, QPair<quint64, quint64> *id) {
    struct stat st {};
    // stat follows links, so a link to a folder and the folder itself share one identity.
    if (::stat(QFile::encodeName(listable(dir)).constData(), &st) != 0)
        return false;
    *id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

} // namespace

void findSubDirs(const QString &searchPath, QStringList *list) {
    if (!list)
        return;
    const QString dir = searchPath.chopped(qMin<qsizetype>(2, searchPath.size()));
    QDirIterator it(listable(dir), QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        list->append(dir + QLatin1Char('/') + it.fileName());
    }
}

void findFilesInDir(const QString &mask, const QString &dir, QStringList *list) {
    if (!list)
        return;
    QDirIterator it(listable(dir), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isFile() && matchesFileMask(it.fileName(), mask))
            list->append(joined(dir, it.fileName()));
    }
}

void findFiles(const QString &mask, const QString &dir, QStringList *list,
               const FindContinueCallback &callback, int depth, FindSkipped *skipped) {
    if (!list)
        return;
    QString start = dir;
    if (start.endsWith(QLatin1Char('/')))
        start.chop(1);
    // Empty when the start folder cannot be resolved; then no symlinked folder counts as inside.
    const QString startReal = QFileInfo(listable(start)).canonicalFilePath();

    QSet<QPair<quint64, quint64>> seen;
    // Keeps only directories not reached before, so a link back up the tree cannot make a loop; a
    // link leading out of the searched folder is not followed.
    auto addNew = [&seen, &startReal, skipped](const QStringList &found, QStringList *to,
                                               QStringList *level) {
        for (const QString &d : found) {
            const QFileInfo info(d);
            if (info.isSymLink()) {
                const QString real = info.canonicalFilePath();
                const bool inside = !startReal.isEmpty() && !real.isEmpty() &&
                                    (real == startReal || startReal == QLatin1String("/") ||
                                     real.startsWith(startReal + QLatin1Char('/')));
                if (!inside) {
                    if (skipped)
                        skipped->linksOutside << d;
                    continue;
                }
            }
            QPair<quint64, quint64> id;
            if (dirIdentity(d, &id)) {
                if (seen.contains(id))
                    continue;
                seen.insert(id);
            }
            to->append(d);
            level->append(d);
        }
    };
    QStringList dirs{start};
    QPair<quint64, quint64> startId;
    if (dirIdentity(start, &startId))
        seen.insert(startId);

    QStringList level;
    // Depth 0 searches the start folder alone. Depth 1 adds its subfolders, and each further level
    // adds the subfolders of the previous level's new folders.
    if (depth > 0) {
        QStringList found;
        findSubDirs(start + QLatin1String("/*"), &found);
        addNew(found, &dirs, &level);
    }
    for (int i = 1; i < depth; ++i) {
        QStringList next;
        for (const QString &d : std::as_const(level)) {
            // The callback is polled once per folder expanded; when it returns false, the search
            // returns with the list still untouched.
            if (callback && !callback())
                return;
            QStringList found;
            findSubDirs(d + QLatin1String("/*"), &found);
            addNew(found, &dirs, &next);
        }
        level = next;
    }
    // The folders below the deepest level searched are named, not silently dropped.
    if (skipped && depth > 0) {
        for (const QString &d : std::as_const(level)) {
            QStringList below, unused, fresh;
            findSubDirs(d + QLatin1String("/*"), &below);
            // This call uses the same seen set and link filter, so links leading outside that are
            // found at this level are also reported in linksOutside.
            addNew(below, &unused, &fresh); // a link back up or out is no deeper folder
            skipped->tooDeep << fresh;
        }
    }

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Files come out grouped by folder, with folders in the locale's case-insensitive collation of
    // their full paths; stable_sort keeps the found order for paths that compare equal.
    std::stable_sort(dirs.begin(), dirs.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });

    for (const QString &d : std::as_const(dirs)) {
        // A false return stops the search, leaving in the list the files of the folders already
        // listed.
        if (callback && !callback())
            return;
        findFilesInDir(mask, d, list);
    }
}
