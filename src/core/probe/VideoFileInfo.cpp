/*
 * Resets a record by assigning a default-constructed one.
 */
#include "probe/VideoFileInfo.h"

void clearVideoFileInfo(VideoFileInfo &info) {
    info = VideoFileInfo{};
}
