#include "util/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

QString decode(const QByteArray &bytes, Encoding *encoding) {
    Encoding found = Encoding::Utf8;
    qsizetype bomSize = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found = Encoding::Utf8Bom;
        bomSize = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        found = Encoding::Utf16LE;
        bomSize = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        found = Encoding::Utf16BE;
        bomSize = 2;
    }
    if (encoding)
        *encoding = found;
    const QByteArrayView body = QByteArrayView(bytes).sliced(bomSize);
    QStringConverter::Encoding codec = QStringConverter::Utf8;
    if (found == Encoding::Utf16LE)
        codec = QStringConverter::Utf16LE;
    else if (found == Encoding::Utf16BE)
        codec = QStringConverter::Utf16BE;
    // The mark is already cut off; a second one would be text.
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    return decoder.decode(body);
}

QByteArray encode(const QString &text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    }
    return text.toUtf8();
}

QStringList splitLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList &lines) {
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

bool readBytes(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error) {
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (bytes)
        bytes->clear();
    // Non-blocking, so that a FIFO or a device cannot hold the open; the type is then checked on the
    // descriptor itself, which leaves no gap for the entry to be swapped.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("not a regular file"));
    if (st.st_size > maxBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    QByteArray read(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    // The file may grow or shrink while it is read: stop at its end or at the bound, whichever first.
    for (;;) {
        if (done == read.size()) {
            if (done > maxBytes)
                return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
            read.resize(done + 4096);
        }
        const ssize_t n = ::read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    read.truncate(done);
    if (bytes)
        *bytes = read;
    return true;
}

bool readLines(const QString &path, QStringList *lines, Encoding *encoding, qint64 maxBytes, QString *error) {
    if (lines)
        lines->clear();
    QByteArray bytes;
    if (!readBytes(path, maxBytes, &bytes, error))
        return false;
    const QStringList read = splitLines(decode(bytes, encoding));
    if (lines)
        *lines = read;
    return true;
}

bool writeLines(const QString &path, const QStringList &lines, Encoding encoding) {
    return writeBytes(path, encode(joinLines(lines), encoding));
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    // A device, FIFO or socket at the name (or a link leading to one) would be replaced by a regular
    // file, or block the save: only regular files are saved over.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile (Qt 6.4) commits a file cut short when the disk fills mid-write,
    // while a direct write reports the short count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    return file.commit();
}

} // namespace TextFile
