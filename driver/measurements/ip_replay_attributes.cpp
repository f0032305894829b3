// Attribute rows of the iP replay.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150136, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPR:REM"}),
    DriverAttribute({.id = 1150137, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPR:PLAY"}),
    DriverAttribute({.id = 1150138, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPR:STOP"}),
    DriverAttribute({.id = 1150143, .access = kReadOnly, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIprStat, .command = "FETC:DATA:MEAS{instance}:IPR:STAT?", .defaultInt32 = 0}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kIpReplayAttributes = kRows;
