#pragma once

#include "repcap.h"

// Ended by a row without a name.
extern const ZrCoreRepCap kDriverRepCaps[];
