#include "engine/BatchFileGuard.h"

#include "engine/BatchOutputs.h"
#include "util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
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

// A descriptor of the new file when the name was free and is ours now; otherwise -errno (-EEXIST:
// someone was quicker). The descriptor holds an advisory lock that tells other runs the file is alive.
int createExclusive(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return -errno;
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

std::shared_ptr<int> lockHolder(int fd) {
    return std::shared_ptr<int>(new int(fd), [](int *p) {
        ::close(*p);
        delete p;
    });
}

// A short random name beside `target` ending in the output's extension, which tells FFmpeg the format. Short,
// so that a target name of the file system's full length still has a temporary beside it.
QString temporaryNameBeside(const QString &target, const QString &output) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 8; ++i)
        random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    const QFileInfo info(target);
    const QString ext = QFileInfo(output).suffix();
    // The extension stays whole only when it is short: a long one would make the name long again.
    const QString suffix = ext.isEmpty() || ext.size() > 16 ? QString() : QLatin1Char('.') + ext;
    return info.path() + QLatin1Char('/') + kTemporaryPrefix + random + suffix;
}

// Claims a temporary name beside `target` for FFmpeg to write, with the output's extension.
OutputClaim claimTemporary(OutputClaim c, const QString &target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryNameBeside(target, c.output);
        const int fd = createExclusive(name);
        if (fd >= 0) {
            c.claimed = true;
            c.writeTo = name;
            c.lock = lockHolder(fd);
            return c;
        }
        if (fd != -EEXIST) {
            c.action = OutputClaim::Action::Fail;
            c.reason = QStringLiteral("Cannot create the output file %1: %2").arg(c.output, systemText(-fd));
            return c;
        }
    }
    c.action = OutputClaim::Action::Fail;
    c.reason = QStringLiteral("No free temporary name beside %1").arg(c.output);
    return c;
}

// Claims a temporary beside the file to overwrite (its real file when a link leads there).
OutputClaim claimReplacement(OutputClaim c) {
    c.replaces = QFileInfo(c.output).canonicalFilePath();
    return claimTemporary(c, c.replaces);
}

// What the link holding a new name leads to: the temporary's name without its extension.
QString linkTargetOf(const QString &temporary) {
    const QFileInfo info(temporary);
    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'), kTemporaryPrefix.size());
    return dot < 0 ? name + QStringLiteral(".name") : name.left(dot);
}

// The target of the link at `path`, or empty when it is none.
QString linkTarget(const QString &path) {
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer - 1);
    return n <= 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

bool holdsOurName(const OutputClaim &claim) {
    return !claim.nameLink.isEmpty() && linkTarget(claim.output) == claim.nameLink;
}

// rename() that never replaces an existing entry; false with errno set.
bool renameNoReplace(const QString &from, const QString &to) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

} // namespace

void releaseClaim(OutputClaim &claim) {
    if (claim.claimed && !claim.writeTo.isEmpty())
        ::unlink(QFile::encodeName(claim.writeTo).constData());
    if (holdsOurName(claim))
        ::unlink(QFile::encodeName(claim.output).constData());
    claim.claimed = false;
    claim.nameLink.clear();
    claim.lock.reset();
}

bool replaceWithConverted(OutputClaim &claim, QString *reason) {
    if (claim.writeTo.isEmpty() || claim.writeTo == claim.output)
        return true;
    const QByteArray from = QFile::encodeName(claim.writeTo);
    const QString target = !claim.replaces.isEmpty() ? claim.replaces : claim.output;
    // Over the file being overwritten, or over our own link holding the name.
    if ((!claim.replaces.isEmpty() || holdsOurName(claim)) &&
        ::rename(from.constData(), QFile::encodeName(target).constData()) == 0) {
        claim.claimed = false;
        claim.nameLink.clear();
        claim.lock.reset();
        return true;
    }
    int error = errno;
    if (claim.replaces.isEmpty()) {
        // The link was removed meanwhile and maybe the name taken: that file stays, ours takes the
        // next free name.
        const QString planned = claim.output;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (renameNoReplace(claim.writeTo, claim.output)) {
                claim.claimed = false;
                claim.nameLink.clear();
                claim.lock.reset();
                return true;
            }
            error = errno;
            const QString next = getUniqueFileName(planned, QStringLiteral("_"), 3);
            if (error != EEXIST || next.isEmpty())
                break;
            claim.output = next;
        }
    }
    *reason =
        QStringLiteral("Cannot put the converted file in place of %1: %2").arg(target, systemText(error));
    releaseClaim(claim);
    return false;
}

void removeStaleTemporaries(const QString &folder, const QDateTime &olderThan) {
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList alive; // our temporaries that stay
    QList<QFileInfo> links;
    const auto older = [&olderThan](const struct stat &st) {
        return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                              st.st_mtim.tv_nsec / 1000000) < olderThan;
    };
    for (const QFileInfo &entry : entries) {
        const QByteArray name = QFile::encodeName(entry.filePath());
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            links << entry;
            continue;
        }
        if (!entry.fileName().startsWith(kTemporaryPrefix))
            continue;
        bool stale = false;
        if (S_ISREG(st.st_mode) && older(st)) {
            const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            // A live run holds its temporaries locked.
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                stale = ::unlink(name.constData()) == 0;
            if (fd >= 0)
                ::close(fd);
        }
        if (!stale)
            alive << entry.fileName();
    }
    // A link that held a name for a temporary no longer there.
    for (const QFileInfo &link : links) {
        const QString target = linkTarget(link.filePath());
        if (!target.startsWith(kTemporaryPrefix) || target.contains(QLatin1Char('/')))
            continue;
        const bool held = std::any_of(alive.cbegin(), alive.cend(),
                                      [&target](const QString &t) { return t.startsWith(target); });
        struct stat st {};
        if (!held && ::lstat(QFile::encodeName(link.filePath()).constData(), &st) == 0 && older(st))
            ::unlink(QFile::encodeName(link.filePath()).constData());
    }
}

// Holds a new name for the claim with a link; 0, or errno (EEXIST: the name was taken meanwhile).
int holdName(OutputClaim &c) {
    const QString target = linkTargetOf(c.writeTo);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(c.output).constData()) != 0)
        return errno;
    c.nameLink = target;
    return 0;
}

OutputClaim claimOutput(const QString &planned, OverwriteParams policy, const ProtectedFiles &protectedFiles,
                        const BatchOutputs *batchOutputs) {
    OutputClaim c;
    c.output = planned;
    const auto ownOutput = [batchOutputs](const QString &path) {
        return batchOutputs && batchOutputs->contains(path);
    };
    bool renaming = false;
    int ownHops = 0;
    // Each pass either claims a name or moves on to a name that was free a moment ago; a run that keeps
    // losing the race (or a full set of numbered names) ends with a reason instead of looping.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // A file this batch wrote is never replaced by another row of it, whatever the policy; the next
        // numbered name is judged as any name (so a batch run again overwrites its own earlier outputs).
        if (!renaming && ownOutput(c.output)) {
            c.existed = true;
            c.output = numberedFileName(planned, QStringLiteral("_"), 3, ++ownHops);
            continue;
        }
        if (!entryExists(c.output) && !ownOutput(c.output)) {
            OutputClaim t = claimTemporary(c, c.output);
            if (t.action == OutputClaim::Action::Fail)
                return t;
            const int error = holdName(t);
            if (error == 0)
                return t;
            releaseClaim(t);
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
        const QString next = getUniqueFileName(planned, QStringLiteral("_"), 3, ownOutput);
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
