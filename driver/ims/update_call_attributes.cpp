// Attribute rows of the update call, inband CMR and chat.
#include "attribute_rows.h"

namespace {

// Each row ties an attribute id to its instrument command, data type and access, and where needed
// to a range table and a default. The update call functions name only the id, so the command text
// is changed here and not there. {IMS} and {CodecIdx} mark the parts that depend on the selection,
// while rows with a fixed IMS2 need none. Event rows are write-only and have neither range nor
// default. Some rows share a range table: the three EVS bandwidths use one and DTX and DTXR
// another, so a change to such a table reaches all its rows.
constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_PERF, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:PERF"}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_UPD_CALL_ID, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:ID", .defaultString = "0"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_AMR_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtAmrType, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_AMR_ALIG, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtMtcAmrAlig, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:ALIG", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_AMR_COD_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:COD{CodecIdx}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_VID_COD, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtVidCod, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:VID:COD", .defaultInt32 = 0}),
    QuotedStringAttribute({.id = TOLVANEX_ATTR_IMS_UPD_VID_ATTR, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:VID:ATTR", .defaultString = "0"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_CALL_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtMtcType, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_REL_LIST, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:CONT:IMS{IMS}:REL:LIST?", .defaultString = "0"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_CALL_EVEN, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsUpdCallEven, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:EVEN", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_STAR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsStar, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:STAR", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_HFON, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsHfon, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:HFON", .defaultInt32 = 2}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_DTX, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsDtx, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:DTX", .defaultInt32 = 2}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_DTXR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsDtx, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:DTXR", .defaultInt32 = 2}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_COD_ENAB, .access = kReadWrite, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:COD{CodecIdx}:ENAB", .defaultBoolean = VI_FALSE}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_SYNC_SEL, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsSyncSel, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SYNC:SEL", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_BWC, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsBwc, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:BWC", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_SEND_BW, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsBwc, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SEND:BW", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_REC_BW, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsBwc, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:REC:BW", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_CMR, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsCmr, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:CMR", .defaultInt32 = 3}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_EVS_CHAW, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsVirtEvsChaw, .command = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:CHAW", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_ADC_TYPE, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2VirtAdcType, .command = "CONF:DATA:CONT:IMS2:UPD:ADC:TYPE", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_INB_AMRN_COD_RAT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbAmrnCodRat, .command = "CONF:DATA:CONT:IMS2:UPD:INB:AMRN:COD:RAT", .defaultInt32 = 8}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_INB_AMRW_COD_RAT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbAmrwCodRat, .command = "CONF:DATA:CONT:IMS2:UPD:INB:AMRW:COD:RAT", .defaultInt32 = 9}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_INB_EVS_BW, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbEvsBw, .command = "CONF:DATA:CONT:IMS2:UPD:INB:EVS:BW", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_INB_EVS_COD_RAT, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContIms2UpdInbEvsCodRat, .command = "CONF:DATA:CONT:IMS2:UPD:INB:EVS:COD:RAT", .defaultInt32 = 1}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS_UPD_INB_REP, .access = kReadWrite, .dataType = ZR_VAL_INT32, .rangeTable = &rtContImsUpdInbRep, .command = "CONF:DATA:CONT:IMS:UPD:INB:REP", .defaultInt32 = 0}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_INB_PERF, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:INB:PERF"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_RCS_CHAT_TEXT, .access = kReadWrite, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:TEXT", .defaultString = "Test Message"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_RCS_CHAT_PERF, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:PERF"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_RCS_COMP_NTFC, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:COMP:NTFC"}),
    DriverAttribute({.id = TOLVANEX_ATTR_IMS2_UPD_RCS_IDLE_NTFC, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "CONF:DATA:CONT:IMS2:UPD:RCS:IDLE:NTFC"}),
};

}  // namespace

// The span only points at kRows and copies nothing. That is sound because kRows has static storage
// and lives as long as the program. The length is taken from the array, so a new row needs no
// count to be updated. kRows itself is hidden in the unnamed namespace, which leaves this span as
// the way to reach the rows. A const object at namespace scope is local to its file by default, so
// an extern declaration has to come before this line for other files to link to it.
const std::span<const ZrCoreAttribute> kUpdateCallAttributes = kRows;
