#pragma once
// Shortcuts to the program in the user's shell folders: freedesktop entries (".desktop" files with
// the executable bit, which file managers require before they launch one).

#include <QString>

// The file name of the shortcuts the program makes.
inline QString shortcutFileName() {
    return QStringLiteral("Sondrik.desktop");
}

// The path of a shell folder by its name; "Desktop" is the XDG desktop directory. Empty for a
// folder this system does not know, and then no shortcut operation touches anything.
QString shellFolderPath(const QString &folderName);

// Whether folder/fileName exists as a file.
bool shortcutExists(const QString &folderName, const QString &fileName);
// Writes folder/fileName launching `target` (no arguments) in the target's folder, named and
// described by `description`; creates the folder when missing. Failures are not reported: the
// result says whether the entry is there.
bool createShortcut(const QString &description, const QString &target, const QString &folderName,
                    const QString &fileName);
// Removes folder/fileName when it exists as a file (a link is removed, not what it points to).
void deleteShortcut(const QString &folderName, const QString &fileName);

// The entry's text: exposed for the test of its quoting.
QByteArray desktopEntryText(const QString &description, const QString &target);
