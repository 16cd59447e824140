#include "probe/MediaInfoLibrary.h"

#include <QFileInfo>

QString ResolveMediaInfoLibrary(const QString &configuredPath) {
    if (!configuredPath.isEmpty() && QFileInfo(configuredPath).isFile())
        return configuredPath;
    return QString::fromLatin1(SystemMediaInfoLibrary);
}

bool MediaInfoLibrary::load(const QString &path) {
    if (!library_.isLoaded()) {
        library_.setFileName(path);
        if (!library_.load())
            return false;
    }
    New = reinterpret_cast<NewFn>(library_.resolve("MediaInfo_New"));
    Open = reinterpret_cast<OpenFn>(library_.resolve("MediaInfo_Open"));
    Close = reinterpret_cast<CloseFn>(library_.resolve("MediaInfo_Close"));
    Delete = reinterpret_cast<DeleteFn>(library_.resolve("MediaInfo_Delete"));
    Get = reinterpret_cast<GetFn>(library_.resolve("MediaInfo_Get"));
    CountGet = reinterpret_cast<CountGetFn>(library_.resolve("MediaInfo_Count_Get"));
    return true;
}

bool MediaInfoLibrary::isComplete() const {
    return New && Open && Close && Delete && Get && CountGet;
}

MediaInfoLibrary &ProcessMediaInfoLibrary() {
    // Deliberately leaked: the library stays mapped until the process ends.
    static MediaInfoLibrary *library = new MediaInfoLibrary;
    return *library;
}

bool LoadMediaInfoLibrary(const QString &path) {
    return ProcessMediaInfoLibrary().load(path);
}
