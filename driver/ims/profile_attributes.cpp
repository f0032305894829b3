// Attribute rows of the p-CSCF and subscriber profiles.
#include "attribute_rows.h"

namespace {

// The names in braces are filled from the selection made before an attribute is used: with server
// 2 and profile 3, IMS{IMS}:PCSC{Profile}:DEL stands for IMS2:PCSC3:DEL. A row with {Profile},
// {Subscriber} or {UserIndex} thus needs a caller that selects that index too, while the ADD and
// CRE rows need just the server. Event rows are write-only and have neither default nor range
// table, since firing them carries no value. Text rows go through QuotedStringAttribute, the
// others through DriverAttribute. The retry row is the one integer row without a range table.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_ADD, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC:ADD"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_DEL, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_CRE, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC:CRE"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_IPAD, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:IPAD", .defaultString = "172.22.1.201"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_BEH, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsPcscBeh, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:BEH", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_FAIL, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsPcscFail, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:FAIL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_PCSC_RETR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:RETR", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_ADD, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS:ADD"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_DEL, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:DEL"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_CRE, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS:CRE"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_PRIV, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PRIV", .defaultString = "001010123456789@ims.mnc001.mcc001.3gppnetwork.org"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_AUTH_SCH, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsAuthSch, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:SCH", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_AUTH_ALG, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsAuthAlg, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_AUTH_KEY, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:KEY", .defaultString = "00CF3BA3E3CC6CC2887CA4115725F521"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_AUTH_AMF, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:AMF", .defaultString = "0000"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_AUTH_OPC, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:OPC", .defaultString = "00112233445566778899AABBCCDDEEFF"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_RESL, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsResl, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:RESL", .defaultInt32 = 32}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_IPS_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_IPS_ALG_INT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsIpsAlgInt, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ALG:INT", .defaultInt32 = 2}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_IPS_ALG_ENCR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsIpsAlgEncr, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ALG:ENCR", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_PUBL, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}", .defaultString = "1220"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_CHAT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsChat, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:CHAT", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_SUBS_IMPU_HEAD, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsImpuHead, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IMPU:HEAD", .defaultInt32 = 0}),
};

}  // namespace

// The span takes its length from the array, so a row added to kRows is included without a count to
// update. It does not own the rows; it stays valid because kRows has static storage duration. A
// const object at namespace scope has internal linkage unless an earlier declaration says extern,
// so other files can reach this one only if such a declaration is seen before this line.
const std::span<const ZrCoreAttribute> kProfileAttributes = kRows;
