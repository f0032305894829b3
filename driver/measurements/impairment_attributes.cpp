// Attribute rows of the network impairments and QoS.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150104, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "SOUR:DATA:MEAS{instance}:NIMP:STAT", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150105, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150106, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:IPAD", .defaultString = "172.22.1.100"}),
    DriverAttribute({.id = 1150107, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpDel, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:DEL", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150108, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpJitt, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:JITT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150109, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:RRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150110, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:PLR", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150111, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:DRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150112, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasNimpRrat, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:CRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150115, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasNimpJdis, .command = "CONF:DATA:MEAS{instance}:NIMP{Index}:JDIS", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150281, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "SOUR:DATA:MEAS{instance}:QOS:STAT", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150282, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:QOS:FILT:ADD"}),
    DriverAttribute({.id = 1150283, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SOUR:DATA:MEAS{instance}:QOS:FILT:CAT?", .defaultString = "catalog"}),
    DriverAttribute({.id = 1150284, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:REM"}),
    DriverAttribute({.id = 1150285, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150286, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:IPAD", .defaultString = "172.22.1.100"}),
    DriverAttribute({.id = 1150287, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasQosFiltProt, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PROT", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150288, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:TCP:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150289, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsChat, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:HOPL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150290, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PLR", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150291, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltDel, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:DEL", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150292, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltDel, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JITT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150293, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtMeasQosFiltJdis, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JDIS", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150294, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:RRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150295, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:DRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150296, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltPlr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:CRAT", .defaultReal64 = 0.0}),
    DriverAttribute({.id = 1150297, .access = kReadWrite, .dataType = ZR_VAL_REAL64, .rangeTable = &rtMeasQosFiltBitr, .command = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:BITR", .defaultReal64 = 0.0}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kImpairmentAttributes = kRows;
