// The status codes by name for the core (ZR_) and the instrument layer (TVX_),
// expanded from the one list that also gives the public names and the messages.
#pragma once

#include "tolvanex_status.h"
#include "vitypes.h"

#define ZR_STATUS_CONSTANT(NAME, value, text) constexpr ViStatus ZR_##NAME = static_cast<ViStatus>(value);
#define ZR_STATUS_NO_CONSTANT(value, text)
TOLVANEX_CORE_STATUS_LIST(ZR_STATUS_CONSTANT, ZR_STATUS_NO_CONSTANT)
#undef ZR_STATUS_CONSTANT
#undef ZR_STATUS_NO_CONSTANT

#define TVX_STATUS_CONSTANT(NAME, value, text) constexpr ViStatus TVX_##NAME = static_cast<ViStatus>(value);
TOLVANEX_DRIVER_STATUS_LIST(TVX_STATUS_CONSTANT)
#undef TVX_STATUS_CONSTANT

// One row of a message table.
struct ZrStatusRow {
  ViStatus code;
  const char* message;
};

#define ZR_STATUS_ROW(NAME, value, text) ZrStatusRow{static_cast<ViStatus>(value), text},
#define ZR_STATUS_UNNAMED_ROW(value, text) ZrStatusRow{static_cast<ViStatus>(value), text},
// The core's messages in lookup order (the first row with a code wins).
inline constexpr ZrStatusRow kZrCoreStatusRows[] = {
    TOLVANEX_CORE_STATUS_LIST(ZR_STATUS_ROW, ZR_STATUS_UNNAMED_ROW)};
// The instrument layer's messages, searched after the core's and VISA's.
inline constexpr ZrStatusRow kZrDriverStatusRows[] = {TOLVANEX_DRIVER_STATUS_LIST(ZR_STATUS_ROW)};
#undef ZR_STATUS_ROW
#undef ZR_STATUS_UNNAMED_ROW
