// Attribute rows of the ePDG.
#include "attribute_rows.h"

namespace {

// Each row is completed at compile time by the helper around it, and the helper decides the text
// form on the wire: quoted for the addresses, the ID value and the IMSI, #H for the key, RAND, AMF
// and OPc, plain for the rest. The helpers also overwrite the callbacks and usercaps, so setting
// those in a row has no effect. No command here contains a '{', so usercaps is VI_FALSE
// throughout; adding a placeholder would change it by itself. Designated initializers must follow
// the member order of ZrCoreAttribute, so rangeTable stays ahead of command and the default comes
// last.
constexpr ZrCoreAttribute kRows[] = {
    QuotedStringAttribute({.id = TOLVANEX_ATTR_EPDG_ADDR_IPVF, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:ADDR:IPVF", .defaultString = "192.168.1.201"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_EPDG_ADDR_IPVS, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:ADDR:IPVS", .defaultString = "fc01::1"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_ID_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIdType, .command = "CONF:DATA:CONT:EPDG:ID:TYPE", .defaultInt32 = 1}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_EPDG_ID_VAL, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:ID:VAL", .defaultString = "epdg.mnc001.mcc001.pub.3gppnetwork.org"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_IKE_ENCR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeEncr, .command = "CONF:DATA:CONT:EPDG:IKE:ENCR", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_IKE_PRF, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkePrf, .command = "CONF:DATA:CONT:EPDG:IKE:PRF", .defaultInt32 = 2}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_IKE_INT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeInt, .command = "CONF:DATA:CONT:EPDG:IKE:INT", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_IKE_DHGR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeDhgr, .command = "CONF:DATA:CONT:EPDG:IKE:DHGR", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_ESP_ENCR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgEspEncr, .command = "CONF:DATA:CONT:EPDG:ESP:ENCR", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_ESP_INT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgIkeInt, .command = "CONF:DATA:CONT:EPDG:ESP:INT", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_DPD_INT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgDpdInt, .command = "CONF:DATA:CONT:EPDG:DPD:INT", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_DPD_TIM, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgDpdTim, .command = "CONF:DATA:CONT:EPDG:DPD:TIM", .defaultInt32 = 10}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_CERT_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:EPDG:CERT:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_CERT_KEY, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:CERT:KEY", .defaultString = "0"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_CERT_CERT, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:CERT:CERT", .defaultString = "0"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_IMSI, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:IMSI", .defaultString = "001010123456789"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_ALG, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgAuthAlg, .command = "CONF:DATA:CONT:EPDG:AUTH:ALG", .defaultInt32 = 0}),
    HexStringAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_KEY, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:KEY", .defaultString = "00CF3BA3E3CC6CC2887CA4115725F521"}),
    HexStringAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_RAND, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:RAND", .defaultString = "0123456789ABCDEF0123456789ABCDEF"}),
    HexStringAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_AMF, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:AMF", .defaultString = "0000"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_KEY_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgAuthKeyType, .command = "CONF:DATA:CONT:EPDG:AUTH:KEY:TYPE", .defaultInt32 = 0}),
    HexStringAttribute({.id = TOLVANEX_ATTR_EPDG_AUTH_OPC, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:EPDG:AUTH:OPC", .defaultString = "00112233445566778899AABBCCDDEEFF"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_STAT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContEpdgStat, .command = "SOUR:DATA:CONT:EPDG:STAT", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_DPD_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:EPDG:DPD:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_CLE_GEN_INFO, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:EPDG:CLE:GEN:INFO"}),
    DriverAttribute({.id = TOLVANEX_ATTR_EPDG_PCSC_AUTO, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:EPDG:PCSC:AUTO", .defaultBoolean = VI_FALSE}),
};

}  // namespace

// The extern declaration in attribute_rows.h gives this constant external linkage; a const at
// namespace scope would otherwise be private to this source file and DriverAttributeTable could
// not link to it. The span takes its length from kRows, so a row added above reaches the table
// with no count to update. kRows has static storage, which keeps both the span and the row
// addresses stored in the table valid for the life of the program.
const std::span<const ZrCoreAttribute> kEpdgAttributes = kRows;
