/*
 * Builds and manages freedesktop ".desktop" shortcuts. shortcutPath joins a known shell folder
 * with a bare file name, and desktopEntryText renders the entry with escaped values and a quoted
 * Exec. createShortcut writes that text, adds execute bits and reports whether the file is there
 * afterwards. A folder name other than "Desktop" yields an empty path, which every operation
 * treats as nothing to do.
 */
#include "util/DesktopShortcut.h"

#include "util/FileUtils.h"
#include "util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A value of a desktop entry: backslash and the control characters a line cannot hold are escaped.
QString escapeValue(const QString &value) {
    // Only backslash, newline, tab and carriage return change: "a\b" becomes "a\\b", and every
    // other character passes through unchanged.
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One Exec argument: always in double quotes, with the four characters that stay special inside
// them escaped, and "%" doubled so it is not taken for a field code.
QString quoteExecArgument(const QString &argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // An argument 100% comes out as "100%%", quotes included.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString shortcutPath(const QString &folderName, const QString &fileName) {
    const QString folder = shellFolderPath(folderName);
    // A name with a folder part would reach outside the shell folder.
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    return folder + QLatin1Char('/') + fileName;
}

} // namespace

QString shellFolderPath(const QString &folderName) {
    // The comparison ignores case, so "desktop" matches too. The trailing "/" of the location is
    // stripped because callers append their own.
    if (folderName.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0)
        return removeTrailingBackslash(getDesktopDir());
    return {};
}

bool shortcutExists(const QString &folderName, const QString &fileName) {
    const QString path = shortcutPath(folderName, fileName);
    return !path.isEmpty() && fileExists(path);
}

QByteArray desktopEntryText(const QString &description, const QString &target) {
    const QFileInfo info(target);
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QLatin1String("Version=1.0\n");
    text += QLatin1String("Name=") + escapeValue(description) + QLatin1Char('\n');
    text += QLatin1String("Comment=") + escapeValue(description) + QLatin1Char('\n');
    text +=
        QLatin1String("Exec=") + escapeValue(quoteExecArgument(info.absoluteFilePath())) + QLatin1Char('\n');
    text += QLatin1String("Path=") + escapeValue(info.absolutePath()) + QLatin1Char('\n');
    text += QLatin1String("Icon=audio-x-generic\n");
    text += QLatin1String("Terminal=false\n");
    text += QLatin1String("Categories=AudioVideo;Audio;\n");
    return text.toUtf8();
}

bool createShortcut(const QString &description, const QString &target, const QString &folderName,
                    const QString &fileName) {
    const QString path = shortcutPath(folderName, fileName);
    if (path.isEmpty() || target.isEmpty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    // Only the shell folder itself can be missing here, since fileName has no folder part.
    if (!dirExists(folder) && !QDir().mkpath(folder))
        return false;
    if (!TextFile::writeBytes(path, desktopEntryText(description, target)))
        return false;
    // The execute bits are added on top of the existing permissions. The result of this call is
    // not checked; only the final existence test decides the return value.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return fileExists(path);
}

void deleteShortcut(const QString &folderName, const QString &fileName) {
    const QString path = shortcutPath(folderName, fileName);
    // fileExists excludes directories, so a directory with this name is left alone.
    if (!path.isEmpty() && fileExists(path))
        QFile::remove(path);
}
