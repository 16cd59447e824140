/*
 * Loads the MediaInfo shared library once per process and looks up its six C entry points, which
 * callers may use only after isComplete passes; resolveMediaInfoLibrary picks the path and
 * processMediaInfoLibrary holds the instance.
 */
#include "probe/MediaInfoLibrary.h"

#include <QFileInfo>

QString resolveMediaInfoLibrary(const QString &configuredPath) {
    // A configured path that is missing or names a directory falls back to the loader's name for
    // the system library.
    if (!configuredPath.isEmpty() && QFileInfo(configuredPath).isFile())
        return configuredPath;
    return QString::fromLatin1(SystemMediaInfoLibrary);
}

bool MediaInfoLibrary::load(const QString &path) {
    if (!m_library.isLoaded()) {
        m_library.setFileName(path);
        if (!m_library.load())
            return false;
    }
    // The lookups run on every call, even when the library was already loaded; a missing symbol
    // stays null and shows up in isComplete.
    m_create = reinterpret_cast<NewFn>(m_library.resolve("MediaInfo_New"));
    m_open = reinterpret_cast<OpenFn>(m_library.resolve("MediaInfo_Open"));
    m_close = reinterpret_cast<CloseFn>(m_library.resolve("MediaInfo_Close"));
    m_destroy = reinterpret_cast<DeleteFn>(m_library.resolve("MediaInfo_Delete"));
    m_get = reinterpret_cast<GetFn>(m_library.resolve("MediaInfo_Get"));
    m_countGet = reinterpret_cast<CountGetFn>(m_library.resolve("MediaInfo_Count_Get"));
    return true;
}

bool MediaInfoLibrary::isComplete() const {
    return m_create && m_open && m_close && m_destroy && m_get && m_countGet;
}

MediaInfoLibrary &processMediaInfoLibrary() {
    // Deliberately leaked: the library stays mapped until the process ends.
    static MediaInfoLibrary *library = new MediaInfoLibrary;
    return *library;
}

bool loadMediaInfoLibrary(const QString &path) {
    return processMediaInfoLibrary().load(path);
}
