// Attribute rows of the measurement instances, control and status.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150275, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasSelApp, .command = "CONF:DATA:MEAS{instance}:SEL:APP", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150021, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:RAN", .defaultString = "No Connection"}),
    DriverAttribute({.id = 1150276, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:THR:RAN{RAN}"}),
    DriverAttribute({.id = 1150277, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:THR:RAN:TRAC:ULIN{RAN}", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150278, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:THR:RAN:TRAC:DLIN{RAN}", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150036, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "INIT:DATA:MEAS{instance}:{measurement}", .flags = ZR_VAL_OPC_SYNC}),
    DriverAttribute({.id = 1150037, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "ABOR:DATA:MEAS{instance}:{measurement}", .flags = ZR_VAL_OPC_SYNC}),
    DriverAttribute({.id = 1150038, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "STOP:DATA:MEAS{instance}:{measurement}", .flags = ZR_VAL_OPC_SYNC}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kMeasurementControlAttributes = kRows;
