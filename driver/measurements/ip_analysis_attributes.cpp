// Attribute rows of the iP analysis configuration.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_RES_TCP, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:TCP", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_RES_IPC, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:IPC", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_RES_DPCP, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:DPCP", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_RES_FTTR, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:FTTR", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_RES_VOIM, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:IPAN:RES:VOIM", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_TCP_TWST, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:TWST", .defaultReal64 = 50.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_TCP_TRTH, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:TRTH", .defaultReal64 = 50.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_TCP_RTTT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:RTTT", .defaultReal64 = 35.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_TCP_TOTH, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasIpanTcpTwst, .command = "CONF:DATA:MEAS{instance}:IPAN:TCP:TOTH", .defaultReal64 = 50.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_FTTR_TRAC_TFL, .access = kReadWrite, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:MEAS{instance}:IPAN:FTTR:TRAC{TraceIndex}:TFL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_DPCP_DPAP_APP, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:DPCP:DPAP:APP", .defaultString = "Application"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_DPCP_DPL_LAY, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanDpcpDplLay, .command = "CONF:DATA:MEAS{instance}:IPAN:DPCP:DPL:LAY", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_EXP, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:EXP"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_EXP_FILE_PATH, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPAN:EXP:FILE:PATH?", .defaultString = "test.txt"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_CLE_GEN_INFO, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:CLE:GEN:INFO"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_DEST, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:DEST", .defaultString = "192.168.1.1"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_LAY_PROT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanIpcsPrtsLayProt, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:LAY:PROT", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_TIM, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanIpcsPrtsTim, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:TIM", .defaultInt32 = 20}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_STAR, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:STAR"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_STOP, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:STOP"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_FILT_CONN, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasIpanFiltConn, .command = "CONF:DATA:MEAS{instance}:IPAN:FILT:CONN", .defaultInt32 = 2}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_IMP, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:IMP", .defaultString = "test.txt"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_ADD, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:ADD", .defaultString = "keyword"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_DEL, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:DEL", .defaultString = "keyword"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_LIST, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:LIST?", .defaultString = "keywords"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kIpAnalysisAttributes = kRows;
