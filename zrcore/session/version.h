// The core's version check: the instrument layer states the core version it
// needs at initialisation.
#pragma once

#include "vitypes.h"

ViStatus ZrCore_CheckCoreVersion(ViSession handle, ViInt32 major, ViInt32 minor, ViInt32 build);
