#include "probe/VideoFileInfo.h"

TVideoFileInfo CurrentFileInfo;

void ClearVideoFileInfo(TVideoFileInfo &info) {
    info = TVideoFileInfo{};
}
