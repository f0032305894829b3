// Attribute rows of the measurement instances, control and status.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_SEL_APP, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasSelApp, .command = "CONF:DATA:MEAS{instance}:SEL:APP", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_RAN, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:RAN", .defaultString = "No Connection"}),
    DriverAttribute({.id = TOLVANEX_ATTR_THR_RAN, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:THR:RAN{RAN}"}),
    DriverAttribute({.id = TOLVANEX_ATTR_THR_RAN_TRAC_ULIN, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:THR:RAN:TRAC:ULIN{RAN}", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_THR_RAN_TRAC_DLIN, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:THR:RAN:TRAC:DLIN{RAN}", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_INIT, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "INIT:DATA:MEAS{instance}:{measurement}", .flags = ZR_VAL_OPC_SYNC}),
    DriverAttribute({.id = TOLVANEX_ATTR_ABOR, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "ABOR:DATA:MEAS{instance}:{measurement}", .flags = ZR_VAL_OPC_SYNC}),
    DriverAttribute({.id = TOLVANEX_ATTR_STOP, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "STOP:DATA:MEAS{instance}:{measurement}", .flags = ZR_VAL_OPC_SYNC}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kMeasurementControlAttributes = kRows;
