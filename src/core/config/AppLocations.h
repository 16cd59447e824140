#pragma once
// Where the program finds its own files and keeps the user's: the single place that decides.
//
// Portable: everything beside the executable, as in a build tree or a folder copy of the program.
// Installed: the executable in a prefix's "bin" with "share/sondrik" beside it and no "Sondrik.ini"
// next to it (as the install rules and the package lay it out); settings and profiles then go to
// $XDG_CONFIG_HOME/Sondrik, the shipped languages, styles and data are read from share/sondrik, and
// the user's own languages and styles may be added under $XDG_DATA_HOME/sondrik.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct AppLocations {
    bool installed = false;
    QString appDir;      // directory of the executable, without a trailing "/"
    QString configDir;   // Sondrik.ini and profiles/
    QString shippedDir;  // lang/, styles/, data/ as shipped
    QString userDataDir; // the user's own lang/ and styles/; empty when portable
    QString toolsDir;    // where private copies of FFmpeg and MediaInfo are looked for first
    QString startDir;    // where file dialogs open before the user has picked a folder

    QString iniName() const;
    QString profilesDir() const;
    QString lastProfileFile() const;
    QString langDir() const; // the shipped language files
    QString stylesDir() const;
    QString dataDir() const;
    // Every folder whose language files (styles) are offered: the shipped one first, then the user's.
    QStringList langDirs() const;
    QStringList stylesDirs() const;
    // The program to start from a menu entry or desktop shortcut.
    QString programPath() const;
    // The icon of such an entry: the themed name of an installed program, the file beside a portable one.
    QString desktopIcon() const;
};

// Decides the mode for an executable in `appDir` (without a trailing "/") and derives every folder;
// HOME, XDG_CONFIG_HOME and XDG_DATA_HOME are taken from `env`.
AppLocations locateAppFiles(const QString &appDir, const QProcessEnvironment &env);
// The same with the process's environment.
AppLocations locateAppFiles(const QString &appDir);
