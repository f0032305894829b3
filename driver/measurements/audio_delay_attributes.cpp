// Attribute rows of the audio delay.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150226, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasAdelMsam, .command = "CONF:DATA:MEAS{instance}:ADEL:MSAM", .defaultInt32 = 3000}),
    DriverAttribute({.id = 1150227, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:ADEL:SAMP?", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150228, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:ADEL:SPIN?", .defaultInt32 = 50}),
    DriverAttribute({.id = 1150229, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "INIT:DATA:MEAS{instance}:ADEL"}),
    DriverAttribute({.id = 1150230, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "ABOR:DATA:MEAS{instance}:ADEL"}),
    DriverAttribute({.id = 1150231, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "STOP:DATA:MEAS{instance}:ADEL"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kAudioDelayAttributes = kRows;
