// Attribute rows of the audio delay.
#include "attribute_rows.h"

namespace {

// Describes the attributes behind the audio delay's configure, interval and event functions. The
// {instance} placeholder stands for the selected instance. Read-only rows carry the question mark
// in their command, while the writable and event rows leave it out.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_ADEL_MSAM, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasAdelMsam, .command = "CONF:DATA:MEAS{instance}:ADEL:MSAM", .defaultInt32 = 3000}),
    DriverAttribute({.id = TOLVANEX_ATTR_ADEL_SAMP, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:ADEL:SAMP?", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_ADEL_SPIN, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:ADEL:SPIN?", .defaultInt32 = 50}),
    DriverAttribute({.id = TOLVANEX_ATTR_INIT_ADEL, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "INIT:DATA:MEAS{instance}:ADEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_ABOR_ADEL, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "ABOR:DATA:MEAS{instance}:ADEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_STOP_ADEL, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "STOP:DATA:MEAS{instance}:ADEL"}),
};

}  // namespace

// The span only views kRows, which has static storage and therefore outlives every user of the
// view.
const std::span<const ZrCoreAttribute> kAudioDelayAttributes = kRows;
