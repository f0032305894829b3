// Attribute rows of the iP replay.
#include "attribute_rows.h"

namespace {

// Ties the IP replay attribute IDs to their commands: three write-only events and a read-only
// state with a range table. The {instance} placeholder stands where the selected instance belongs.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IPR_REM, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPR:REM"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPR_PLAY, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPR:PLAY"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPR_STOP, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPR:STOP"}),
    DriverAttribute({.id = TOLVANEX_ATTR_FETC_IPR_STAT, .access = kReadOnly, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIprStat, .command = "FETC:DATA:MEAS{instance}:IPR:STAT?", .defaultInt32 = 0}),
};

}  // namespace

// The span owns nothing; it stays valid because kRows has static storage duration.
const std::span<const ZrCoreAttribute> kIpReplayAttributes = kRows;
