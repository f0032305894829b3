// Attribute rows of the ping, throughput, DNS requests and IP logging.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    QuotedStringAttribute({.id = 1150022, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:PING:DIP", .defaultString = "172.22.1.1"}),
    DriverAttribute({.id = 1150023, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasPingInt, .command = "CONF:DATA:MEAS{instance}:PING:INT", .defaultReal64 = 1.0}),
    DriverAttribute({.id = 1150024, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasPingPsiz, .command = "CONF:DATA:MEAS{instance}:PING:PSIZ", .defaultInt32 = 100}),
    DriverAttribute({.id = 1150025, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasPingPco, .command = "CONF:DATA:MEAS{instance}:PING:PCO", .defaultInt32 = 100}),
    DriverAttribute({.id = 1150127, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasPingTim, .command = "CONF:DATA:MEAS{instance}:PING:TIM", .defaultReal64 = 2.0}),
    DriverAttribute({.id = 1150113, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "FETC:DATA:MEAS{instance}:PING:NRC?", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150026, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasThrMco, .command = "CONF:DATA:MEAS{instance}:THR:MCO", .defaultInt32 = 1000}),
    DriverAttribute({.id = 1150027, .access = kReadOnly, .dataType = ZR_VAL_REAL64, .command = "SENS:DATA:MEAS{instance}:THR:INT?", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150279, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasSelThr, .command = "CONF:DATA:MEAS{instance}:SEL:THR", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150318, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasThrRanMco, .command = "CONF:DATA:MEAS{instance}:THR:RAN:MCO", .defaultInt32 = 5}),
    DriverAttribute({.id = 1150319, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasDnsrMic, .command = "CONF:DATA:MEAS{instance}:DNSR:MIC", .defaultInt32 = 1000}),
    DriverAttribute({.id = 1150114, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "SENS:DATA:MEAS{instance}:DNSR:RCO?", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150100, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIplType, .command = "CONF:DATA:MEAS{instance}:IPL:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150101, .access = kReadWrite, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:IPL:FSIZ", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150102, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIplPco, .command = "CONF:DATA:MEAS{instance}:IPL:PCO", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150320, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIplPsl, .command = "CONF:DATA:MEAS{instance}:IPL:PSL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150103, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPL:FNAM?"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kBasicMeasurementAttributes = kRows;
