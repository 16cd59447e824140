#include "engine/BatchFileGuard.h"

#include "util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cleanAbsolute(const QString &path) {
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not an ordinary file");
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString inputRefusal(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("File not found: %1").arg(path);
        return QStringLiteral("Cannot read %1: %2").arg(path, systemText(errno));
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Not converted, %1 is %2").arg(path, kindOf(st.st_mode));
    return {};
}

void ProtectedFiles::clear() {
    m_paths.clear();
    m_ids.clear();
}

void ProtectedFiles::add(const QString &path) {
    if (path.isEmpty())
        return;
    m_paths.insert(cleanAbsolute(path));
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        m_ids.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)});
}

bool ProtectedFiles::contains(const QString &path) const {
    if (m_paths.contains(cleanAbsolute(path)))
        return true;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           m_ids.contains({uint64_t(st.st_dev), uint64_t(st.st_ino)});
}

namespace {

bool entryExists(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// An existing entry FFmpeg may write over: an ordinary file, or a link that leads to one, that the
// batch does not read.
bool overwritable(const QString &path, const ProtectedFiles &protectedFiles) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !protectedFiles.contains(path);
}

// 0 when the name was free and is ours now; otherwise errno (EEXIST: someone was quicker).
int createExclusive(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// Claims a hidden name beside the file to overwrite (its real file when a link leads there), ending in
// the output name's extension, which tells FFmpeg the format.
OutputClaim claimReplacement(OutputClaim c) {
    const QFileInfo target(QFileInfo(c.output).canonicalFilePath());
    c.replaces = target.filePath();
    const QString ext = QFileInfo(c.output).suffix();
    const QString suffix = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.part%3%4")
                                 .arg(target.path(), target.completeBaseName())
                                 .arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'))
                                 .arg(suffix);
        const int error = createExclusive(name);
        if (error == 0) {
            c.claimed = true;
            c.writeTo = name;
            return c;
        }
        if (error != EEXIST) {
            c.action = OutputClaim::Action::Fail;
            c.reason = QStringLiteral("Cannot create a file beside %1: %2").arg(c.output, systemText(error));
            return c;
        }
    }
    c.action = OutputClaim::Action::Fail;
    c.reason = QStringLiteral("No free temporary name beside %1").arg(c.output);
    return c;
}

} // namespace

bool replaceWithConverted(const OutputClaim &claim, QString *reason) {
    if (claim.replaces.isEmpty() || claim.writeTo == claim.replaces)
        return true;
    if (::rename(QFile::encodeName(claim.writeTo).constData(),
                 QFile::encodeName(claim.replaces).constData()) == 0)
        return true;
    const int error = errno;
    *reason = QStringLiteral("Cannot replace %1 with the converted file: %2")
                  .arg(claim.replaces, systemText(error));
    ::unlink(QFile::encodeName(claim.writeTo).constData());
    return false;
}

OutputClaim claimOutput(const QString &planned, OverwriteParams policy,
                        const ProtectedFiles &protectedFiles) {
    OutputClaim c;
    c.output = planned;
    bool renaming = false;
    // Each pass either claims a name or moves on to a name that was free a moment ago; a run that keeps
    // losing the race (or a full set of numbered names) ends with a reason instead of looping.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (!entryExists(c.output)) {
            const int error = createExclusive(c.output);
            if (error == 0) {
                c.claimed = true;
                c.writeTo = c.output;
                return c;
            }
            if (error != EEXIST) {
                c.action = OutputClaim::Action::Fail;
                c.reason =
                    QStringLiteral("Cannot create the output file %1: %2").arg(c.output, systemText(error));
                return c;
            }
        }
        if (!renaming) {
            c.existed = true;
            if (policy == opSkip) {
                c.action = OutputClaim::Action::Skip;
                return c;
            }
            if (policy == opOverwrite && overwritable(c.output, protectedFiles))
                return claimReplacement(c);
            renaming = true;
        }
        const QString next = getUniqueFileName(planned, QStringLiteral("_"), 3);
        if (next.isEmpty())
            break;
        c.output = next;
    }
    c.action = OutputClaim::Action::Fail;
    c.reason = QStringLiteral("No free output name for %1").arg(planned);
    return c;
}

QString timeRangeRefusal(const QString &input, const EncodingParams &params, double fileDurationMs) {
    const qsizetype t = params.paramsAdditionalArgs.indexOf(QStringLiteral("-t"));
    if (t >= 0 && t + 1 < params.paramsAdditionalArgs.size() &&
        params.paramsAdditionalArgs.at(t + 1).toDouble() <= 0.0)
        return QStringLiteral("Nothing to convert in %1: the end time is not after the start time")
            .arg(input);
    if (params.startOffsetMs > 0 && fileDurationMs > 0 && params.startOffsetMs >= fileDurationMs)
        return QStringLiteral("Nothing to convert in %1: the start time is at or past its end").arg(input);
    return {};
}
