// Attribute rows of the update call, inband CMR and chat.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150195, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:PERF"}),
    QuotedStringAttribute({.id = 1150196, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:ID", .defaultString = "0"}),
    DriverAttribute({.id = 1150197, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtAmrType, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150198, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtMtcAmrAlig, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:ALIG", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150199, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:COD{CodecIdx}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150200, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtVidCod, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:VID:COD", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = 1150201, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:VID:ATTR", .defaultString = "0"}),
    DriverAttribute({.id = 1150202, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtMtcType, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150203, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IMS{IMS}:REL:LIST?", .defaultString = "0"}),
    DriverAttribute({.id = 1150263, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsUpdCallEven, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:EVEN", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150264, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsStar, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:STAR", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150265, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsHfon, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:HFON", .defaultInt32 = 2}),
    DriverAttribute({.id = 1150266, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsDtx, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:DTX", .defaultInt32 = 2}),
    DriverAttribute({.id = 1150267, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsDtx, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:DTXR", .defaultInt32 = 2}),
    DriverAttribute({.id = 1150268, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:COD{CodecIdx}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = 1150269, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsSyncSel, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SYNC:SEL", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150270, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsBwc, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:BWC", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150271, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsBwc, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SEND:BW", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150272, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsBwc, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:REC:BW", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150273, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsCmr, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:CMR", .defaultInt32 = 3}),
    DriverAttribute({.id = 1150274, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsChaw, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:CHAW", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150305, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2VirtAdcType, .command = "CONF:DATA:CONT:IMS2:UPD:ADC:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150306, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbAmrnCodRat, .command = "CONF:DATA:CONT:IMS2:UPD:INB:AMRN:COD:RAT", .defaultInt32 = 8}),
    DriverAttribute({.id = 1150307, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbAmrwCodRat, .command = "CONF:DATA:CONT:IMS2:UPD:INB:AMRW:COD:RAT", .defaultInt32 = 9}),
    DriverAttribute({.id = 1150308, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbEvsBw, .command = "CONF:DATA:CONT:IMS2:UPD:INB:EVS:BW", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150309, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbEvsCodRat, .command = "CONF:DATA:CONT:IMS2:UPD:INB:EVS:COD:RAT", .defaultInt32 = 1}),
    DriverAttribute({.id = 1150310, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsUpdInbRep, .command = "CONF:DATA:CONT:IMS:UPD:INB:REP", .defaultInt32 = 0}),
    DriverAttribute({.id = 1150311, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:INB:PERF"}),
    DriverAttribute({.id = 1150312, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:TEXT", .defaultString = "Test Message"}),
    DriverAttribute({.id = 1150313, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:PERF"}),
    DriverAttribute({.id = 1150314, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:COMP:NTFC"}),
    DriverAttribute({.id = 1150315, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:IDLE:NTFC"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kUpdateCallAttributes = kRows;
