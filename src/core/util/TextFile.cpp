#include "util/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

bool readLines(const QString &path, QStringList *lines, Encoding *encoding) {
    if (lines)
        lines->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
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

}  // namespace TextFile
