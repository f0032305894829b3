// Attribute rows of the unit state, services, LAN, IPv4 and IPv6 settings.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150001, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContStat, .command = "SOUR:DATA:CONT:{service}:STAT", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150004, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvfAddrType, .command = "CONF:DATA:CONT:IPVF:ADDR:TYPE", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150005, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:IPAD", .defaultString = "192.168.168.17"}),
    QuotedStringAttribute({.id = 1150006, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:SMAS", .defaultString = "255.255.255.0"}),
    QuotedStringAttribute({.id = 1150007, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:GIP", .defaultString = "192.168.168.1"}),
    QuotedStringAttribute({.id = 1150009, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:ADDR:ADD"}),
    QuotedStringAttribute({.id = 1150010, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVF:STAT:ADDR:DEL"}),
    DriverAttribute({.id = 1150011, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVF:CURR:IPAD?"}),
    DriverAttribute({.id = 1150012, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVF:CURR:SMAS?"}),
    DriverAttribute({.id = 1150013, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVF:CURR:GIP?"}),
    DriverAttribute({.id = 1150014, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvsAddrType, .command = "CONF:DATA:CONT:IPVS:ADDR:TYPE", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150015, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:PREF:ADD"}),
    QuotedStringAttribute({.id = 1150016, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:PREF:DEL"}),
    DriverAttribute({.id = 1150017, .access = kWriteOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:IPVS:STAT:PREF:DEL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150045, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContStat, .command = "SOUR:DATA:CONT:STAT", .defaultInt32 = 1}),
    QuotedStringAttribute({.id = 1150046, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:ADDR", .defaultString = "fcb1:cafe::1/64"}),
    QuotedStringAttribute({.id = 1150047, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:STAT:DRO", .defaultString = "fcb1:cafe::1"}),
    DriverAttribute({.id = 1150048, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVS:CURR:IPAD?"}),
    DriverAttribute({.id = 1150049, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IPVS:CURR:DRO?"}),
    DriverAttribute({.id = 1150050, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvsMobPrefType, .command = "CONF:DATA:CONT:IPVS:MOB:PREF:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150051, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIpvsRoutType, .command = "CONF:DATA:CONT:IPVS:ROUT:TYPE", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150052, .access = kWriteOnly, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IPVS:MAN:ROUT:DEL"}),
    DriverAttribute({.id = 1150053, .access = kWriteOnly, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:IPVS:MAN:ROUT:DEL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150124, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContMtu, .command = "CONF:DATA:CONT:MTU", .defaultInt32 = 1500}),
    DriverAttribute({.id = 1150234, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgPcscIpvfType, .command = "CONF:DATA:CONT:EPDG:PCSC:IPVF:TYPE", .defaultInt32 = 20}),
    DriverAttribute({.id = 1150235, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgPcscIpvfType, .command = "CONF:DATA:CONT:EPDG:PCSC:IPVS:TYPE", .defaultInt32 = 21}),
    DriverAttribute({.id = 1150236, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgPcscIpvsAddrLeng, .command = "CONF:DATA:CONT:EPDG:PCSC:IPVS:ADDR:LENG", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150322, .access = kReadOnly, .dataType = ZR_VAL_INT32, .rangeTable = &rtContLanKevStat, .command = "SENS:DATA:CONT:LAN:KEV:STAT?", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150342, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IPVS:PREF:POOL", .defaultBoolean = VI_FALSE}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kLanAttributes = kRows;
