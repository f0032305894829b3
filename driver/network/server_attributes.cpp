// Attribute rows of the DNS, FTP and HTTP services.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150002, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:{service}:ENC", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150003, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:{service}:IPVS", .defaultBoolean = VI_TRUE}),
    QuotedStringAttribute({.id = 1150008, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:DNS{DNSType}:IPAD", .defaultString = "192.168.168.1"}),
    DriverAttribute({.id = 1150018, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContFtpStyp, .command = "CONF:DATA:CONT:FTP:STYP", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150019, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:FTP:AUS", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150020, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:FTP:DUPL", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150054, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContDnsStyp, .command = "CONF:DATA:CONT:DNS:{DNSServer}:STYP", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150055, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:DNS:CURR:{IPVersion}:{DNSServer}:ADDR?"}),
    DriverAttribute({.id = 1150056, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:FOR:{IPVersion}:{DNSServer}:ADDR"}),
    DriverAttribute({.id = 1150057, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:DNS:FOR:{IPVersion}:{DNSServer}:UDHC", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = 1150058, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:LOC:DEL"}),
    DriverAttribute({.id = 1150059, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:ASER:DEL"}),
    DriverAttribute({.id = 1150060, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:TEST:DOM"}),
    DriverAttribute({.id = 1150061, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:DNS:TEST:STAR"}),
    DriverAttribute({.id = 1150237, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:DNS:RES", .defaultBoolean = VI_FALSE}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kServerAttributes = kRows;
