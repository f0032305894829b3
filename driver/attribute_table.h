#pragma once

#include "attribute.h"

// The table every session copies: the engine's rows, then the driver's rows of
// every area, ended by a null pointer. Assembled once.
const ZrCoreAttribute* const* DriverAttributeTable();
