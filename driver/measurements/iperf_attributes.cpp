// Attribute rows of the iPerf.
#include "attribute_rows.h"

namespace {

// Describes the iPerf settings as read-write attributes with their commands, defaults and, for the
// numeric ones, range tables. The placeholder names must match those that iperf.cpp passes to
// Slot: instance, IPerfInstance and clientServer. Rows with {clientServer} serve several roles and
// need one in the selection, whereas rows with CLI or NAT written into the command do not. The NAT
// bit rate shares the client's range table, so a change to that table affects both, although their
// defaults differ: 1.0 for the client and 0.0 for NAT.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:ENAB", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_TDUR, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIperTdur, .command = "CONF:DATA:MEAS{instance}:IPER:TDUR", .defaultReal64 = 1000.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_PROT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIperProt, .command = "CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:PROT", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_PORT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIperPort, .command = "CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:PORT", .defaultInt32 = 5001}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_SBS, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIperSbs, .command = "CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:SBS", .defaultReal64 = 0.0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPER_CLI_IPAD, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPER:CLI{IPerfInstance}:IPAD", .defaultString = "172.22.1.1"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_CLI_PCON, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIperCliPcon, .command = "CONF:DATA:MEAS{instance}:IPER:CLI{IPerfInstance}:PCON", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_CLI_BITR, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIperCliBitr, .command = "CONF:DATA:MEAS{instance}:IPER:CLI{IPerfInstance}:BITR", .defaultReal64 = 1.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_CLI_REV, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPER:CLI{IPerfInstance}:REV", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_NAT_PCON, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIperNatPcon, .command = "CONF:DATA:MEAS{instance}:IPER:NAT{IPerfInstance}:PCON", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_NAT_BITR, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIperCliBitr, .command = "CONF:DATA:MEAS{instance}:IPER:NAT{IPerfInstance}:BITR", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_PSIZ, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIperPsiz, .command = "CONF:DATA:MEAS{instance}:IPER:PSIZ", .defaultInt32 = 1470}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPER_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIperType, .command = "CONF:DATA:MEAS{instance}:IPER:TYPE", .defaultInt32 = 0}),
};

}  // namespace

// A const object at namespace scope has internal linkage unless an earlier declaration makes it
// extern, so other source files can reach these rows only if such a declaration is visible here.
// The span takes its length from kRows, so added rows are included without a separate count.
const std::span<const ZrCoreAttribute> kIperfAttributes = kRows;
