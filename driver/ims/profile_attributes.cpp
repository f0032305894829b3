// Attribute rows of the p-CSCF and subscriber profiles.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150149, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC:ADD"}),
    DriverAttribute({.id = 1150150, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:DEL"}),
    DriverAttribute({.id = 1150151, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC:CRE"}),
    QuotedStringAttribute({.id = 1150152, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:IPAD", .defaultString = "172.22.1.201"}),
    DriverAttribute({.id = 1150153, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsPcscBeh, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:BEH", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150154, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsPcscFail, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:FAIL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150155, .access = kReadWrite, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:RETR", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150156, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS:ADD"}),
    DriverAttribute({.id = 1150157, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:DEL"}),
    DriverAttribute({.id = 1150158, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS:CRE"}),
    QuotedStringAttribute({.id = 1150159, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PRIV", .defaultString = "001010123456789@ims.mnc001.mcc001.3gppnetwork.org"}),
    DriverAttribute({.id = 1150160, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsAuthSch, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:SCH", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150161, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsAuthAlg, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150162, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:KEY", .defaultString = "000102030405060708090A0B0C0D0E0F"}),
    QuotedStringAttribute({.id = 1150163, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:AMF", .defaultString = "0000"}),
    QuotedStringAttribute({.id = 1150164, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:OPC", .defaultString = "00112233445566778899AABBCCDDEEFF"}),
    DriverAttribute({.id = 1150165, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsResl, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:RESL", .defaultInt32 = 32}),
    DriverAttribute({.id = 1150166, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150167, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsIpsAlgInt, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ALG:INT", .defaultInt32 = 2}),
    DriverAttribute({.id = 1150168, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsIpsAlgEncr, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ALG:ENCR", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150169, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}", .defaultString = "1220"}),
    DriverAttribute({.id = 1150242, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsChat, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:CHAT", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150324, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsSubsImpuHead, .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IMPU:HEAD", .defaultInt32 = 0}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kProfileAttributes = kRows;
