// Attribute rows of the DNS, FTP and HTTP services.
#include "attribute_rows.h"

namespace {

// Each row ties an attribute ID to its access, value type and command. A name in braces, such as
// {service} or {DNSServer}, marks the part of the command that varies, so one row serves several
// instances. The one read-only row carries its question mark in the command text; the read-write
// rows do not. A default beside a range table has to be a value of that table: FTP_STYP starts at
// 0, which is SERV, and DNS_STYP at 1, which is INT. Fields must stay in declaration order, as C++
// requires for designated initializers.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_ENC, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:{service}:ENC", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:{service}:IPVS", .defaultBoolean = VI_TRUE}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVF_STAT_DNS_IPAD, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:DNS{DNSType}:IPAD", .defaultString = "192.168.168.1"}),
    DriverAttribute({.id = TOLVANEX_ATTR_FTP_STYP, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContFtpStyp, .command = "CONF:DATA:CONT:FTP:STYP", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_FTP_AUS, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:FTP:AUS", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_FTP_DUPL, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:FTP:DUPL", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_STYP, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContDnsStyp, .command = "CONF:DATA:CONT:DNS:{DNSServer}:STYP", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_CURR_ADDR, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:DNS:CURR:{IPVersion}:{DNSServer}:ADDR?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_FOR_ADDR, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:FOR:{IPVersion}:{DNSServer}:ADDR"}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_FOR_UDHC, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:DNS:FOR:{IPVersion}:{DNSServer}:UDHC", .defaultBoolean = VI_TRUE}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_LOC_DEL, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:LOC:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_ASER_DEL, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:ASER:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_TEST_DOM, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:DNS:TEST:DOM"}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_TEST_STAR, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:DNS:TEST:STAR"}),
    DriverAttribute({.id = TOLVANEX_ATTR_DNS_RES, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:DNS:RES", .defaultBoolean = VI_FALSE}),
};

}  // namespace

// The rows have internal linkage, so this span is how they leave the file. Its length comes from
// the array type, so a row added above is included with no count to update. The span owns nothing;
// it stays valid because the array has static storage duration.
const std::span<const ZrCoreAttribute> kServerAttributes = kRows;
