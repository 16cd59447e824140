#include "probe/VideoFileInfo.h"

void ClearVideoFileInfo(TVideoFileInfo &info) {
    info = TVideoFileInfo{};
}
