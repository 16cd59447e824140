/*
 * Holds the single flag that UpdatingControlsGuard sets; it starts false.
 */
#include "gui/widgets/UpdatingControls.h"

bool g_updatingControls = false;
