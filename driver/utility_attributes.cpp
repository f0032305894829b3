// Attribute rows of the utility functions.
#include "attribute_rows.h"

namespace {

// The emulator's command tree reads a trailing '?' as query-only, so "SYST:VERSion?" can be
// queried but not set, while the event "SYST:PRES" can be sent but not queried. Commands starting
// with '*', such as "*IDN?", get no node there.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_SYST_VERSION, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SYST:VERSion?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_SYST_ERROR, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SYST:ERRor?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_SYST_ERR_ALL, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SYST:ERR:ALL?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_SYST_PRES, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "SYST:PRES"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IDN, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "*IDN?", .defaultString = "Orvanta,VQM,123456/789,1.23"}),
};

}  // namespace

// The span views kRows in place and takes its length from the array, so a new row needs no count
// or end marker.
const std::span<const ZrCoreAttribute> kUtilityAttributes = kRows;
