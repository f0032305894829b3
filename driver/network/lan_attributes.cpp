// Attribute rows of the unit state, services, LAN, IPv4 and IPv6 settings.
#include "attribute_rows.h"

namespace {

// Ties each attribute id to its command, access, data type and, where given, range table and
// default, so that the driver functions can work by id alone. Writable strings use
// QuotedStringAttribute; numbers, the boolean and the read-only strings use DriverAttribute.
// Commands of read-only rows carry their own question mark, the others do not. The static prefix
// and manual route deletions each have two rows with one command, a quoted text or a plain index.
// The {service} part of the first command has to be filled in before sending. Both EPDG PCSC type
// rows share one range table, so changing it affects both.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_STAT_BY_SERVICE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContStat, .command = "SOUR:DATA:CONT:{service}:STAT", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVF_ADDR_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvfAddrType, .command = "CONF:DATA:CONT:IPVF:ADDR:TYPE", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVF_STAT_IPAD, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:IPAD", .defaultString = "192.168.168.17"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVF_STAT_SMAS, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:SMAS", .defaultString = "255.255.255.0"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVF_STAT_GIP, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:GIP", .defaultString = "192.168.168.1"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVF_STAT_ADDR_ADD, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:ADDR:ADD"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVF_STAT_ADDR_DEL, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:ADDR:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVF_CURR_IPAD, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVF:CURR:IPAD?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVF_CURR_SMAS, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVF:CURR:SMAS?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVF_CURR_GIP, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVF:CURR:GIP?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_ADDR_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvsAddrType, .command = "CONF:DATA:CONT:IPVS:ADDR:TYPE", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVS_STAT_PREF_ADD, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:PREF:ADD"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVS_STAT_PREF_DEL, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:PREF:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_STAT_PREF_DEL_BY_INDEX, .access = kWriteOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:IPVS:STAT:PREF:DEL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_STAT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContStat, .command = "SOUR:DATA:CONT:STAT", .defaultInt32 = 1}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVS_STAT_ADDR, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:ADDR", .defaultString = "fcb1:cafe::1/64"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVS_STAT_DRO, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:DRO", .defaultString = "fcb1:cafe::1"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_CURR_IPAD, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVS:CURR:IPAD?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_CURR_DRO, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVS:CURR:DRO?"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_MOB_PREF_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvsMobPrefType, .command = "CONF:DATA:CONT:IPVS:MOB:PREF:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_ROUT_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvsRoutType, .command = "CONF:DATA:CONT:IPVS:ROUT:TYPE", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IPVS_MAN_ROUT_DEL, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:MAN:ROUT:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_MAN_ROUT_DEL_BY_INDEX, .access = kWriteOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:IPVS:MAN:ROUT:DEL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_MTU, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContMtu, .command = "CONF:DATA:CONT:MTU", .defaultInt32 = 1500}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_PCSC_IPVF_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgPcscIpvfType, .command = "CONF:DATA:CONT:EPDG:PCSC:IPVF:TYPE", .defaultInt32 = 20}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_PCSC_IPVS_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgPcscIpvfType, .command = "CONF:DATA:CONT:EPDG:PCSC:IPVS:TYPE", .defaultInt32 = 21}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_PCSC_IPVS_ADDR_LENG, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgPcscIpvsAddrLeng, .command = "CONF:DATA:CONT:EPDG:PCSC:IPVS:ADDR:LENG", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_LAN_KEV_STAT, .access = kReadOnly, .dataType = ZR_VAL_INT32, .rangeTable = &rtContLanKevStat, .command = "SENS:DATA:CONT:LAN:KEV:STAT?", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IPVS_PREF_POOL, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IPVS:PREF:POOL", .defaultBoolean = VI_FALSE}),
};

}  // namespace

// The rows sit in an unnamed namespace, so other files can reach them only through this span. It
// refers to the array without copying it, which is fine because kRows lives as long as the
// program. The length is taken from the array, so a new row needs no count to be updated. A const
// object at namespace scope is local to its file unless it was declared extern before, so that
// declaration has to stay visible here. The initializer is a constant expression, so the span is
// ready before any dynamic initialization runs.
const std::span<const ZrCoreAttribute> kLanAttributes = kRows;
