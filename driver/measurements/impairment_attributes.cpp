// Attribute rows of the network impairments and QoS.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_STAT, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "SOUR:DATA:MEAS{instance}:NIMP:STAT", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_IPAD, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:IPAD", .defaultString = "172.22.1.100"}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_DEL, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpDel, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:DEL", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_JITT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpJitt, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:JITT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_RRAT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:RRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_PLR, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:PLR", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_DRAT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:DRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_CRAT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:CRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_NIMP_JDIS, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasNimpJdis, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:JDIS", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_STAT, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "SOUR:DATA:MEAS{instance}:QOS:STAT", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_ADD, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:QOS:FILT:ADD"}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_CAT, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SOUR:DATA:MEAS{instance}:QOS:FILT:CAT?", .defaultString = "catalog"}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_REM, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:REM"}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_IPAD, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:IPAD", .defaultString = "172.22.1.100"}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_PROT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasQosFiltProt, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PROT", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_TCP_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:TCP:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_HOPL, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsChat, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:HOPL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_PLR, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PLR", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_DEL, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltDel, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:DEL", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_JITT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltDel, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JITT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_JDIS, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasQosFiltJdis, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JDIS", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_RRAT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:RRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_DRAT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:DRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_CRAT, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:CRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = TOLVANEX_ATTR_QOS_FILT_BITR, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltBitr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:BITR", .defaultReal64 = 0.0}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kImpairmentAttributes = kRows;
