#include "config/AppLocations.h"

#include "util/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kIniFileName = QStringLiteral("Sondrik.ini");
const QString kProgramName = QStringLiteral("sondrik");

// dir + "/" + name; the root directory is "" and gives "/name".
QString joinPath(const QString &dir, const QString &name) {
    return dir + QLatin1Char('/') + name;
}

// The prefix whose bin/ holds the executable, when share/sondrik/ lies beside that bin/.
QString installPrefixOf(const QString &appDir) {
    const QFileInfo bin(appDir);
    if (appDir.isEmpty() || bin.fileName() != QLatin1String("bin"))
        return {};
    const QString prefix = QDir::cleanPath(bin.absolutePath());
    return QFileInfo(joinPath(prefix, QStringLiteral("share/sondrik"))).isDir() ? prefix : QString();
}

// HOME when it is an absolute path; else the user's home from the password database (an unset HOME
// must not put the settings under "/", a relative one not under the working folder).
QString homeDir(const QProcessEnvironment &env) {
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        const passwd *entry = ::getpwuid(::getuid());
        home = entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
        if (home.isEmpty() || !QDir::isAbsolutePath(home))
            home = QDir::tempPath();
    }
    return removeTrailingBackslash(QDir::cleanPath(home));
}

// An XDG base directory: the variable when it holds an absolute path (relative ones are to be
// ignored), else the default under the home folder.
QString xdgDir(const QProcessEnvironment &env, const QString &variable, const QString &homeRelative) {
    const QString value = env.value(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return removeTrailingBackslash(QDir::cleanPath(value));
    return joinPath(homeDir(env), homeRelative);
}

} // namespace

QString AppLocations::iniName() const {
    return joinPath(configDir, kIniFileName);
}

QString AppLocations::profilesDir() const {
    return joinPath(configDir, QStringLiteral("profiles"));
}

QString AppLocations::lastProfileFile() const {
    return joinPath(profilesDir(), QStringLiteral("__Last.ini"));
}

QString AppLocations::langDir() const {
    return joinPath(shippedDir, QStringLiteral("lang"));
}

QString AppLocations::stylesDir() const {
    return joinPath(shippedDir, QStringLiteral("styles"));
}

QString AppLocations::dataDir() const {
    return joinPath(shippedDir, QStringLiteral("data"));
}

QStringList AppLocations::langDirs() const {
    QStringList dirs{langDir()};
    if (!userDataDir.isEmpty())
        dirs << joinPath(userDataDir, QStringLiteral("lang"));
    return dirs;
}

QStringList AppLocations::stylesDirs() const {
    QStringList dirs{stylesDir()};
    if (!userDataDir.isEmpty())
        dirs << joinPath(userDataDir, QStringLiteral("styles"));
    return dirs;
}

QString AppLocations::programPath() const {
    // A renamed copy must be started under its own name.
    if (QCoreApplication::instance()) {
        const QFileInfo running(QCoreApplication::applicationFilePath());
        if (running.canonicalPath() ==
            QFileInfo(appDir.isEmpty() ? QStringLiteral("/") : appDir).canonicalFilePath())
            return joinPath(appDir, running.fileName());
    }
    return joinPath(appDir, kProgramName);
}

QString AppLocations::desktopIcon() const {
    return installed ? kProgramName : joinPath(shippedDir, QStringLiteral("icons/sondrik-256.png"));
}

AppLocations locateAppFiles(const QString &appDir, const QProcessEnvironment &env) {
    AppLocations l;
    l.appDir = appDir;
    const QString prefix = installPrefixOf(appDir);
    // A settings file beside the executable keeps a copy portable wherever it sits.
    l.installed = !prefix.isEmpty() && !QFileInfo(joinPath(appDir, kIniFileName)).isFile();
    if (!l.installed) {
        l.configDir = appDir;
        l.shippedDir = appDir;
        l.toolsDir = joinPath(appDir, QStringLiteral("tools"));
        l.startDir = appDir;
        return l;
    }
    l.configDir = joinPath(xdgDir(env, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config")),
                           QStringLiteral("Sondrik"));
    l.shippedDir = joinPath(prefix, QStringLiteral("share/sondrik"));
    l.userDataDir = joinPath(xdgDir(env, QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share")),
                             QStringLiteral("sondrik"));
    l.toolsDir = joinPath(l.userDataDir, QStringLiteral("tools"));
    l.startDir = homeDir(env);
    return l;
}

AppLocations locateAppFiles(const QString &appDir) {
    return locateAppFiles(appDir, QProcessEnvironment::systemEnvironment());
}
