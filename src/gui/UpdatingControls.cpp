/*
 * Defines the flag g_updatingControls, false at start.
 */
#include "gui/UpdatingControls.h"

bool g_updatingControls = false;
