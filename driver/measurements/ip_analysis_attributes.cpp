// Attribute rows of the iP analysis configuration.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150116, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:TCP", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150117, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:IPC", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150118, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:DPCP", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150119, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:FTTR", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150132, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:VOIM", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150120, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:TWST", .defaultReal64 = 50.0}),
    DriverAttribute({.id = 1150121, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:TRTH", .defaultReal64 = 50.0}),
    DriverAttribute({.id = 1150321, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:RTTT", .defaultReal64 = 35.0}),
    DriverAttribute({.id = 1150122, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:TOTH", .defaultReal64 = 50.0}),
    DriverAttribute({.id = 1150123, .access = kReadWrite, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:IPAN:FTTR:TRAC{TraceIndex}:TFL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150133, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:DPCP:DPAP:APP", .defaultString = "Application"}),
    DriverAttribute({.id = 1150134, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanDpcpDplLay, .command = "CONF:DATA:MEAS{instance}:IPAN:DPCP:DPL:LAY", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150135, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:EXP"}),
    DriverAttribute({.id = 1150339, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPAN:EXP:FILE:PATH?", .defaultString = "test.txt"}),
    DriverAttribute({.id = 1150332, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:CLE:GEN:INFO"}),
    DriverAttribute({.id = 1150333, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:DEST", .defaultString = "192.168.1.1"}),
    DriverAttribute({.id = 1150334, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanIpcsPrtsLayProt, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:LAY:PROT", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150335, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanIpcsPrtsTim, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:TIM", .defaultInt32 = 20}),
    DriverAttribute({.id = 1150336, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:STAR"}),
    DriverAttribute({.id = 1150337, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:STOP"}),
    DriverAttribute({.id = 1150340, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanFiltConn, .command = "CONF:DATA:MEAS{instance}:IPAN:FILT:CONN", .defaultInt32 = 2}),
    DriverAttribute({.id = 1150341, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:IMP", .defaultString = "test.txt"}),
    DriverAttribute({.id = 1150327, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:ADD", .defaultString = "keyword"}),
    DriverAttribute({.id = 1150328, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:DEL", .defaultString = "keyword"}),
    DriverAttribute({.id = 1150329, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:LIST?", .defaultString = "keywords"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kIpAnalysisAttributes = kRows;
