#include "gui/UpdatingControls.h"

bool UpdatingControls = false;
