#pragma once
// Paths, sizes, unique names and the depth-limited directory search. Paths use "/"; a directory is kept
// without its trailing "/", so the root directory is "" and dir + "/" + name stays right for it.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Drops one trailing "/", then a trailing "/." ("/music/" and "/music/." give "/music", "/" gives "").
QString removeTrailingBackslash(const QString &path);
// Directory of the running executable, without a trailing "/".
QString getAppDir();
// The temporary directory with a trailing "/" ($TMPDIR, else "/tmp/").
QString getTempDir();
// The user's desktop directory (XDG), empty when it cannot be determined.
QString getDesktopDir();
// Where converted files go until the user picks a folder: the user's music folder (XDG) when it
// exists, else the home folder; never a folder that is not there.
QString getDefaultOutputDir();
bool dirExists(const QString &path);
// True when the path exists and is not a directory (a link to a file counts).
bool fileExists(const QString &path);

// 0 when the file does not exist; -1 when it exists but cannot be opened for reading (a directory, no
// permission); otherwise its size in bytes.
int64_t getFileSizeInt64(const QString &fileName);
// " 5 bytes", "512 bytes", "1.50 KB", "2.00 MB", "1.00 GB": two decimals with "." in any locale.
QString getFileSizeStr(int64_t size);
// Deletes the file; a failure is ignored.
void deleteFileForce(const QString &fileName);
// The name itself when nothing of that name exists, else base + sep + counter padded to `width` +
// extension for the first free counter 1..100000 ("song.mp3" -> "song_001.mp3"); empty when none is free.
// Any directory entry takes a name, a directory or a dangling link too.
QString getUniqueFileName(const QString &fileName, const QString &sep, int width);
// base + sep + n padded to `width` + extension ("song.mp3", 1 -> "song_001.mp3").
QString numberedFileName(const QString &fileName, const QString &sep, int width, int n);
// The same, also passing over names `alsoTaken` says are in use though nothing is there yet.
QString getUniqueFileName(const QString &fileName, const QString &sep, int width,
                          const std::function<bool(const QString &)> &alsoTaken);

// Asked before each directory is searched; false stops the search at once.
using FindContinueCallback = std::function<bool()>;

// Appends the files matching `mask` in `dir` and in its subdirectories down to `depth` levels (0: the
// directory alone). Directories are searched in case-insensitive, locale-aware order of their paths;
// the files of one directory come in the order the file system lists them. Hidden entries count;
// a directory reached twice (through a symbolic link) is searched once, and a linked directory that
// leads outside `dir` is not searched at all.
// What a search left out on purpose, so that it can be said: folders below the depth limit, and
// linked folders leading outside the searched folder (a link to "/" or to the home folder).
struct FindSkipped {
    QStringList tooDeep;
    QStringList linksOutside;
    bool isEmpty() const { return tooDeep.isEmpty() && linksOutside.isEmpty(); }
};
void findFiles(const QString &mask, const QString &dir, QStringList *list,
               const FindContinueCallback &callback, int depth, FindSkipped *skipped = nullptr);
// `searchPath` is a directory followed by "/*"; appends every subdirectory (hidden ones too) as
// directory + "/" + name.
void findSubDirs(const QString &searchPath, QStringList *list);
// Appends dir + "/" + name for each file of `dir` (not descending) whose name matches `mask`.
void findFilesInDir(const QString &mask, const QString &dir, QStringList *list);
// Wildcard match: '*' any run of characters, '?' one character, letter case ignored (masks name
// extensions, which files copied from other systems often carry in capitals). "*.*" matches every name,
// with or without a dot.
bool matchesFileMask(const QString &name, const QString &mask);
