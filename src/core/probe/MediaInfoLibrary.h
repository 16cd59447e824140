#pragma once
// The MediaInfo library, loaded at run time through its exported C functions. Optional: when it is
// missing or incomplete, callers keep what they learned elsewhere.

#include <QLibrary>
#include <QString>

#include <cstddef>

// Stream kinds as the library numbers them.
enum MediaInfoStreamKind {
    mikGeneral = 0,
    mikVideo = 1,
    mikAudio = 2,
    mikText = 3,
    mikOther = 4,
    mikImage = 5,
    mikMenu = 6,
};

// The library's name for the dynamic loader, used when no copy of our own is configured.
inline constexpr char SystemMediaInfoLibrary[] = "libmediainfo.so.0";

// The configured path when a file is there, else the system library by its name.
QString resolveMediaInfoLibrary(const QString &configuredPath);

class MediaInfoLibrary {
public:
    using NewFn = void *(*)();
    using OpenFn = size_t (*)(void *, const wchar_t *);
    using CloseFn = void (*)(void *);
    using DeleteFn = void (*)(void *);
    using GetFn = const wchar_t *(*)(void *, int, size_t, const wchar_t *, int, int);
    using CountGetFn = size_t (*)(void *, int, size_t);

    // Loads the library when none is loaded yet (the first success sticks, later paths are ignored),
    // then looks up the entry points. False when no library is loaded.
    bool load(const QString &path);
    bool isLoaded() const { return m_library.isLoaded(); }
    // All six entry points were found.
    bool isComplete() const;

    NewFn m_create = nullptr;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    DeleteFn m_destroy = nullptr;
    GetFn m_get = nullptr;
    CountGetFn m_countGet = nullptr;

private:
    QLibrary m_library;
};

// The process-wide library; never unloaded.
MediaInfoLibrary &processMediaInfoLibrary();

// Loads the process-wide library. True when a library is loaded.
bool loadMediaInfoLibrary(const QString &path);
