// Attribute rows of the ePDG.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    QuotedStringAttribute({.id = 1150204, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:ADDR:IPVF", .defaultString = "192.168.1.201"}),
    QuotedStringAttribute({.id = 1150205, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:ADDR:IPVS", .defaultString = "fc01::1"}),
    DriverAttribute({.id = 1150206, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIdType, .command = "CONF:DATA:CONT:EPDG:ID:TYPE", .defaultInt32 = 1}),
    QuotedStringAttribute({.id = 1150207, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:ID:VAL", .defaultString = "epdg.mnc001.mcc001.pub.3gppnetwork.org"}),
    DriverAttribute({.id = 1150208, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeEncr, .command = "CONF:DATA:CONT:EPDG:IKE:ENCR", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150209, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkePrf, .command = "CONF:DATA:CONT:EPDG:IKE:PRF", .defaultInt32 = 2}),
    DriverAttribute({.id = 1150210, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeInt, .command = "CONF:DATA:CONT:EPDG:IKE:INT", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150211, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeDhgr, .command = "CONF:DATA:CONT:EPDG:IKE:DHGR", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150212, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgEspEncr, .command = "CONF:DATA:CONT:EPDG:ESP:ENCR", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150213, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeInt, .command = "CONF:DATA:CONT:EPDG:ESP:INT", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150214, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgDpdInt, .command = "CONF:DATA:CONT:EPDG:DPD:INT", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150215, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgDpdTim, .command = "CONF:DATA:CONT:EPDG:DPD:TIM", .defaultInt32 = 10}),
    DriverAttribute({.id = 1150216, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:EPDG:CERT:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150217, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:CERT:KEY", .defaultString = "0"}),
    DriverAttribute({.id = 1150218, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:CERT:CERT", .defaultString = "0"}),
    QuotedStringAttribute({.id = 1150219, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:IMSI", .defaultString = "001010123456789"}),
    DriverAttribute({.id = 1150220, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgAuthAlg, .command = "CONF:DATA:CONT:EPDG:AUTH:ALG", .defaultInt32 = 0}),
    HexStringAttribute({.id = 1150221, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:KEY", .defaultString = "000102030405060708090A0B0C0D0E0F"}),
    HexStringAttribute({.id = 1150222, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:RAND", .defaultString = "0123456789ABCDEF0123456789ABCDEF"}),
    HexStringAttribute({.id = 1150223, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:AMF", .defaultString = "0000"}),
    DriverAttribute({.id = 1150224, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgAuthKeyType, .command = "CONF:DATA:CONT:EPDG:AUTH:KEY:TYPE", .defaultInt32 = 0}),
    HexStringAttribute({.id = 1150225, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:OPC", .defaultString = "00112233445566778899AABBCCDDEEFF"}),
    DriverAttribute({.id = 1150316, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgStat, .command = "SOUR:DATA:CONT:EPDG:STAT", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150317, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:EPDG:DPD:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150326, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:EPDG:CLE:GEN:INFO"}),
    DriverAttribute({.id = 1150331, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:EPDG:PCSC:AUTO", .defaultBoolean = VI_FALSE}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kEpdgAttributes = kRows;
