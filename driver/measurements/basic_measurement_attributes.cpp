// Attribute rows of the ping, throughput, DNS requests and IP logging.
#include "attribute_rows.h"

namespace {

// Each row ties an attribute to its access, data type, command and default for one measurement
// instance. Read-only rows end their command in a question mark and query under FETC or SENS,
// whereas writable rows give the bare CONF command. With instance 2, the ping interval row
// addresses CONF:DATA:MEAS2:PING:INT. The ping destination, the one writable string, is built with
// QuotedStringAttribute; the read-only log file name uses the ordinary builder. Designated
// initializers must follow the field declaration order, so a new row has to keep the sequence used
// here or it will not compile.
constexpr ZrCoreAttribute kRows[] = {
    QuotedStringAttribute({.id = TOLVANEX_ATTR_PING_DIP, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:PING:DIP", .defaultString = "172.22.1.1"}),
    DriverAttribute({.id = TOLVANEX_ATTR_PING_INT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasPingInt, .command = "CONF:DATA:MEAS{instance}:PING:INT", .defaultReal64 = 1.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_PING_PSIZ, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasPingPsiz, .command = "CONF:DATA:MEAS{instance}:PING:PSIZ", .defaultInt32 = 100}),
    DriverAttribute({.id = TOLVANEX_ATTR_PING_PCO, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasPingPco, .command = "CONF:DATA:MEAS{instance}:PING:PCO", .defaultInt32 = 100}),
    DriverAttribute({.id = TOLVANEX_ATTR_PING_TIM, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasPingTim, .command = "CONF:DATA:MEAS{instance}:PING:TIM", .defaultReal64 = 2.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_FETC_PING_NRC, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "FETC:DATA:MEAS{instance}:PING:NRC?", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_THR_MCO, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasThrMco, .command = "CONF:DATA:MEAS{instance}:THR:MCO", .defaultInt32 = 1000}),
    DriverAttribute({.id = TOLVANEX_ATTR_THR_INT, .access = kReadOnly, .dataType = ZR_VAL_REAL64, .command = "SENS:DATA:MEAS{instance}:THR:INT?", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_SEL_THR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasSelThr, .command = "CONF:DATA:MEAS{instance}:SEL:THR", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_THR_RAN_MCO, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasThrRanMco, .command = "CONF:DATA:MEAS{instance}:THR:RAN:MCO", .defaultInt32 = 5}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNSR_MIC, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasDnsrMic, .command = "CONF:DATA:MEAS{instance}:DNSR:MIC", .defaultInt32 = 1000}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNSR_RCO, .access = kReadOnly, .dataType = ZR_VAL_INT32, .command = "SENS:DATA:MEAS{instance}:DNSR:RCO?", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPL_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIplType, .command = "CONF:DATA:MEAS{instance}:IPL:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPL_FSIZ, .access = kReadWrite, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:IPL:FSIZ", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPL_PCO, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIplPco, .command = "CONF:DATA:MEAS{instance}:IPL:PCO", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPL_PSL, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIplPsl, .command = "CONF:DATA:MEAS{instance}:IPL:PSL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPL_FNAM, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPL:FNAM?"}),
};

}  // namespace

// Gives the rows a name with a type that does not depend on their number: the span takes its
// length from the array, so adding a row needs no count updated. The array itself stays private to
// this source, which lets another attribute source use the name kRows as well.
const std::span<const ZrCoreAttribute> kBasicMeasurementAttributes = kRows;
