/*
 * Defines the permitted values of driver attributes as constant data in three layers. Entry
 * arrays, private to the file, hold either pairs of integer and SCPI token or a pair of limits,
 * and end with kZrRangeTableEnd. A public descriptor then points to each array and states its kind
 * and, for some ranges, a unit; attribute rows refer to descriptors by address, as the FTP and DNS
 * server type rows do. Last, a list pairs each descriptor with its name as text. A new table
 * therefore needs an entry in all three layers, and the kind must agree with the entries it points
 * to.
 */
#include "range_tables.h"

#include <iterator>

namespace {

// Discrete tables: value and SCPI token, in entry order (a value listed first is found first).
constexpr ZrCoreRangeTableEntry rtContDnsStypEntries[] = {ZrDiscreteEntry(0, "NONE"), ZrDiscreteEntry(1, "INT"), ZrDiscreteEntry(2, "IAF"), ZrDiscreteEntry(3, "FOR"), kZrRangeTableEnd};
// Holds the same two pairs as rtContImsSubsAuthAlgEntries and rtContImsUautAlgEntries, but as an
// array of its own, so a token added here does not reach the other two.
constexpr ZrCoreRangeTableEntry rtContEpdgAuthAlgEntries[] = {ZrDiscreteEntry(0, "XOR"), ZrDiscreteEntry(1, "MIL"), kZrRangeTableEnd};
// A table with a single entry still fixes the value: 0 maps to OPC and no other number has a
// token. rtContImsUautKtypEntries also gives OPC the value 0 but adds OP as 1, which has no
// counterpart here.
constexpr ZrCoreRangeTableEntry rtContEpdgAuthKeyTypeEntries[] = {ZrDiscreteEntry(0, "OPC"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContEpdgEspEncrEntries[] = {ZrDiscreteEntry(0, "CBC"), kZrRangeTableEnd};
// IPVF and IPVS are not neighbours here: they are 0 and 3, while rtContImsIntPcscAtypEntries has
// them as 0 and 1. A value taken from that table would turn IPVS into FQDN.
constexpr ZrCoreRangeTableEntry rtContEpdgIdTypeEntries[] = {ZrDiscreteEntry(0, "IPVF"), ZrDiscreteEntry(1, "FQDN"), ZrDiscreteEntry(2, "RFC"), ZrDiscreteEntry(3, "IPVS"), ZrDiscreteEntry(4, "KEY"), kZrRangeTableEnd};
// The value is a position in the list, not the number inside the token. The two run apart from the
// first entry: 0 gives GR1, 2 gives GR5 and 3 gives GR14. A caller that passes 5 to get GR5
// selects GR16 instead.
constexpr ZrCoreRangeTableEntry rtContEpdgIkeDhgrEntries[] = {ZrDiscreteEntry(0, "GR1"), ZrDiscreteEntry(1, "GR2"), ZrDiscreteEntry(2, "GR5"), ZrDiscreteEntry(3, "GR14"), ZrDiscreteEntry(4, "GR15"), ZrDiscreteEntry(5, "GR16"), ZrDiscreteEntry(6, "GR17"), ZrDiscreteEntry(7, "GR18"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContEpdgIkeEncrEntries[] = {ZrDiscreteEntry(0, "CBC"), kZrRangeTableEnd};
// MD5 is 0 here but 1 in rtContEpdgIkePrfEntries, where NONE takes the 0. The two settings need
// separate constants even where the token is the same.
constexpr ZrCoreRangeTableEntry rtContEpdgIkeIntEntries[] = {ZrDiscreteEntry(0, "MD5"), ZrDiscreteEntry(1, "SHA1"), ZrDiscreteEntry(2, "XCBC"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContEpdgIkePrfEntries[] = {ZrDiscreteEntry(0, "NONE"), ZrDiscreteEntry(1, "MD5"), ZrDiscreteEntry(2, "ePDGIKEPRF"), kZrRangeTableEnd};
// The values are 0 and 1, not the 16 and 17 seen in the tokens; 17 has no entry.
constexpr ZrCoreRangeTableEntry rtContEpdgPcscIpvsAddrLengEntries[] = {ZrDiscreteEntry(0, "L16"), ZrDiscreteEntry(1, "L17"), kZrRangeTableEnd};
// Values 0 and 1 match VI_FALSE and VI_TRUE, so a ViBoolean converted to an integer lands on OFF
// or ON. The values 2 to 6 have no Boolean form, so a state read through this table needs an
// integer and should not be tested as simply zero or non-zero: 6 is INV, not a kind of ON.
constexpr ZrCoreRangeTableEntry rtContEpdgStatEntries[] = {ZrDiscreteEntry(0, "OFF"), ZrDiscreteEntry(1, "ON"), ZrDiscreteEntry(2, "PEND"), ZrDiscreteEntry(3, "ADJ"), ZrDiscreteEntry(4, "AUT"), ZrDiscreteEntry(5, "COUP"), ZrDiscreteEntry(6, "INV"), kZrRangeTableEnd};
// Value 0 must stay SERV as long as the FTP server type row names 0 as its default; reordering the
// tokens would change what that default means.
constexpr ZrCoreRangeTableEntry rtContFtpStypEntries[] = {ZrDiscreteEntry(0, "SERV"), ZrDiscreteEntry(1, "TGEN"), kZrRangeTableEnd};
// CUST is 2 here and 3 in rtContImsTranSelEntries, although both tables begin with DEF at 0.
constexpr ZrCoreRangeTableEntry rtContIms2SipTimCaseSelEntries[] = {ZrDiscreteEntry(0, "DEF"), ZrDiscreteEntry(1, "RFC"), ZrDiscreteEntry(2, "CUST"), kZrRangeTableEnd};
// From 0 to 7 the digits in the tokens rise with the value, R475 to R1220. The last entry, NOR at
// 8, carries no digits, so code that loops over the rates has to stop at 7.
constexpr ZrCoreRangeTableEntry rtContIms2UpdInbAmrnCodRatEntries[] = {ZrDiscreteEntry(0, "R475"), ZrDiscreteEntry(1, "R515"), ZrDiscreteEntry(2, "R590"), ZrDiscreteEntry(3, "R670"), ZrDiscreteEntry(4, "R740"), ZrDiscreteEntry(5, "R795"), ZrDiscreteEntry(6, "R1020"), ZrDiscreteEntry(7, "R1220"), ZrDiscreteEntry(8, "NOR"), kZrRangeTableEnd};
// Tokens have to be looked up and cannot be composed from the digits: 0 to 7 use the prefix R,
// while 8 is spelled RA2385. NOR is 9 here and 8 in the rtContIms2UpdInbAmrnCodRatEntries table,
// so its value cannot be shared either.
constexpr ZrCoreRangeTableEntry rtContIms2UpdInbAmrwCodRatEntries[] = {ZrDiscreteEntry(0, "R660"), ZrDiscreteEntry(1, "R885"), ZrDiscreteEntry(2, "R1265"), ZrDiscreteEntry(3, "R1425"), ZrDiscreteEntry(4, "R1585"), ZrDiscreteEntry(5, "R1825"), ZrDiscreteEntry(6, "R1985"), ZrDiscreteEntry(7, "R2305"), ZrDiscreteEntry(8, "RA2385"), ZrDiscreteEntry(9, "NOR"), kZrRangeTableEnd};
// IO at 1 pushes the later tokens up by one against rtContImsVirtEvsBwcEntries: WB, SWB and FB are
// 2, 3 and 4 here but 1, 2 and 3 there. Only NB, at 0, agrees between the two.
constexpr ZrCoreRangeTableEntry rtContIms2UpdInbEvsBwEntries[] = {ZrDiscreteEntry(0, "NB"), ZrDiscreteEntry(1, "IO"), ZrDiscreteEntry(2, "WB"), ZrDiscreteEntry(3, "SWB"), ZrDiscreteEntry(4, "FB"), ZrDiscreteEntry(5, "WBCA"), ZrDiscreteEntry(6, "SWBC"), ZrDiscreteEntry(7, "NOR"), ZrDiscreteEntry(8, "DEAC"), kZrRangeTableEnd};
// Unlike the two CodRat tables above, NOR comes first, so rates start at 1. Values 1 to 12 are the
// P tokens and 13 to 21 the AW tokens; 14 to 21 carry the digits of values 1 to 8 of the Amrw
// table, shifted by 13, so 885 is 1 there and 14 here. From 22 on come four groups of four, SLO,
// SHO, WLO and WHO, each ending in 2, 3, 5 and 7. SHO5, for instance, is 22 + 4 + 2 = 28.
// Inserting a token in the middle would break these offsets.
constexpr ZrCoreRangeTableEntry rtContIms2UpdInbEvsCodRatEntries[] = {ZrDiscreteEntry(0, "NOR"), ZrDiscreteEntry(1, "PR59"), ZrDiscreteEntry(2, "PR72"), ZrDiscreteEntry(3, "PR80"), ZrDiscreteEntry(4, "PR96"), ZrDiscreteEntry(5, "P132"), ZrDiscreteEntry(6, "P164"), ZrDiscreteEntry(7, "P244"), ZrDiscreteEntry(8, "P320"), ZrDiscreteEntry(9, "P480"), ZrDiscreteEntry(10, "P640"), ZrDiscreteEntry(11, "P960"), ZrDiscreteEntry(12, "P1280"), ZrDiscreteEntry(13, "AW66"), ZrDiscreteEntry(14, "AW885"), ZrDiscreteEntry(15, "AW1265"), ZrDiscreteEntry(16, "AW1425"), ZrDiscreteEntry(17, "AW1585"), ZrDiscreteEntry(18, "AW1825"), ZrDiscreteEntry(19, "AW1985"), ZrDiscreteEntry(20, "AW2305"), ZrDiscreteEntry(21, "AWB2385"), ZrDiscreteEntry(22, "SLO2"), ZrDiscreteEntry(23, "SLO3"), ZrDiscreteEntry(24, "SLO5"), ZrDiscreteEntry(25, "SLO7"), ZrDiscreteEntry(26, "SHO2"), ZrDiscreteEntry(27, "SHO3"), ZrDiscreteEntry(28, "SHO5"), ZrDiscreteEntry(29, "SHO7"), ZrDiscreteEntry(30, "WLO2"), ZrDiscreteEntry(31, "WLO3"), ZrDiscreteEntry(32, "WLO5"), ZrDiscreteEntry(33, "WLO7"), ZrDiscreteEntry(34, "WHO2"), ZrDiscreteEntry(35, "WHO3"), ZrDiscreteEntry(36, "WHO5"), ZrDiscreteEntry(37, "WHO7"), kZrRangeTableEnd};
// Same pairs as rtContImsVirtAmrTypeEntries, kept in a second array; the two can be changed
// independently.
constexpr ZrCoreRangeTableEntry rtContIms2VirtAdcTypeEntries[] = {ZrDiscreteEntry(0, "NARR"), ZrDiscreteEntry(1, "WID"), ZrDiscreteEntry(2, "EVS"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsIntPcscAtypEntries[] = {ZrDiscreteEntry(0, "IPVF"), ZrDiscreteEntry(1, "IPVS"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsMobStatEntries[] = {ZrDiscreteEntry(0, "UNR"), ZrDiscreteEntry(1, "REG"), ZrDiscreteEntry(2, "EMER"), ZrDiscreteEntry(3, "EXP"), ZrDiscreteEntry(4, "TERM"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsPcscBehEntries[] = {ZrDiscreteEntry(0, "NORM"), ZrDiscreteEntry(1, "FAIL"), kZrRangeTableEnd};
// Short tokens such as INT are reused with other numbers elsewhere: INT is 3 here, 1 in
// rtContDnsStypEntries and 0 in rtContImsSusEntries. A token can be turned back into a value only
// with the table of its own attribute.
constexpr ZrCoreRangeTableEntry rtContImsPcscFailEntries[] = {ZrDiscreteEntry(0, "BADR"), ZrDiscreteEntry(1, "FORB"), ZrDiscreteEntry(2, "NOTF"), ZrDiscreteEntry(3, "INT"), ZrDiscreteEntry(4, "UNAV"), ZrDiscreteEntry(5, "BUSY"), kZrRangeTableEnd};
// Near twin of rtMeasIprStatEntries, but the tokens differ: 1 is RUNN here and RUN there, and 2 is
// ERR here and RDY there. Only OFF at 0 is common to both.
constexpr ZrCoreRangeTableEntry rtContImsPcscStatEntries[] = {ZrDiscreteEntry(0, "OFF"), ZrDiscreteEntry(1, "RUNN"), ZrDiscreteEntry(2, "ERR"), kZrRangeTableEnd};
// The list starts at -1, so position and value differ by one: NONE is the second entry but has the
// value 0. The value type must be signed, and a lookup has to compare values instead of indexing
// the array.
constexpr ZrCoreRangeTableEntry rtContImsSmsSendStatEntries[] = {ZrDiscreteEntry(-1, "INV"), ZrDiscreteEntry(0, "NONE"), ZrDiscreteEntry(1, "SIPR"), ZrDiscreteEntry(2, "SCOM"), ZrDiscreteEntry(3, "SFA"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsSmsTypeEntries[] = {ZrDiscreteEntry(0, "TGPP"), ZrDiscreteEntry(1, "TGP2"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsSubsAuthAlgEntries[] = {ZrDiscreteEntry(0, "XOR"), ZrDiscreteEntry(1, "MIL"), kZrRangeTableEnd};
// NOA takes 0, so AKA1 and AKA2 are 1 and 2. In rtContImsUautAkavEntries they are 0 and 1, and 2
// means HTTP; a value carried over from one table to the other selects a different scheme without
// leaving the range.
constexpr ZrCoreRangeTableEntry rtContImsSubsAuthSchEntries[] = {ZrDiscreteEntry(0, "NOA"), ZrDiscreteEntry(1, "AKA1"), ZrDiscreteEntry(2, "AKA2"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsSubsImpuHeadEntries[] = {ZrDiscreteEntry(0, "CONR"), ZrDiscreteEntry(1, "REC"), ZrDiscreteEntry(2, "CORE"), ZrDiscreteEntry(3, "RECN"), ZrDiscreteEntry(4, "COGE"), ZrDiscreteEntry(5, "REGE"), ZrDiscreteEntry(6, "CONF"), ZrDiscreteEntry(7, "REGD"), kZrRangeTableEnd};
// The order differs from rtContImsUautIpsEalgEntries, which has DES 0, AES 1 and NOC 2. Here those
// tokens are 1, 2 and 0, so the value 0 gives NOC in this table and DES in the other. AUTO exists
// only in this one.
constexpr ZrCoreRangeTableEntry rtContImsSubsIpsAlgEncrEntries[] = {ZrDiscreteEntry(0, "NOC"), ZrDiscreteEntry(1, "DES"), ZrDiscreteEntry(2, "AES"), ZrDiscreteEntry(3, "AUTO"), kZrRangeTableEnd};
// HMMD and HMSH have the same values as in rtContImsUautIpsIalgEntries, but AUTO at 2 has no entry
// there.
constexpr ZrCoreRangeTableEntry rtContImsSubsIpsAlgIntEntries[] = {ZrDiscreteEntry(0, "HMMD"), ZrDiscreteEntry(1, "HMSH"), ZrDiscreteEntry(2, "AUTO"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsSusEntries[] = {ZrDiscreteEntry(0, "INT"), ZrDiscreteEntry(1, "EXT"), kZrRangeTableEnd};
// TCP and UDP are 1 and 2 because DEF holds 0. The measurement tables number the same two tokens
// in other ways, so protocol constants belong to one table each.
constexpr ZrCoreRangeTableEntry rtContImsTranSelEntries[] = {ZrDiscreteEntry(0, "DEF"), ZrDiscreteEntry(1, "TCP"), ZrDiscreteEntry(2, "UDP"), ZrDiscreteEntry(3, "CUST"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUautAkavEntries[] = {ZrDiscreteEntry(0, "AKA1"), ZrDiscreteEntry(1, "AKA2"), ZrDiscreteEntry(2, "HTTP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUautAlgEntries[] = {ZrDiscreteEntry(0, "XOR"), ZrDiscreteEntry(1, "MIL"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUautIpsEalgEntries[] = {ZrDiscreteEntry(0, "DES"), ZrDiscreteEntry(1, "AES"), ZrDiscreteEntry(2, "NOC"), kZrRangeTableEnd};
// Two values only; a caller that holds 2, which is AUTO in rtContImsSubsIpsAlgIntEntries, finds no
// match here.
constexpr ZrCoreRangeTableEntry rtContImsUautIpsIalgEntries[] = {ZrDiscreteEntry(0, "HMMD"), ZrDiscreteEntry(1, "HMSH"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUautKtypEntries[] = {ZrDiscreteEntry(0, "OPC"), ZrDiscreteEntry(1, "OP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUpdCallEvenEntries[] = {ZrDiscreteEntry(0, "HOLD"), ZrDiscreteEntry(1, "RES"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUpdInbRepEntries[] = {ZrDiscreteEntry(0, "ENDL"), ZrDiscreteEntry(1, "ONCE"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtAmrAligEntries[] = {ZrDiscreteEntry(0, "OCT"), ZrDiscreteEntry(1, "BAND"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtAmrTypeEntries[] = {ZrDiscreteEntry(0, "NARR"), ZrDiscreteEntry(1, "WID"), ZrDiscreteEntry(2, "EVS"), kZrRangeTableEnd};
// BEFR and AFTR follow the four plain answers at 4 and 5, and CD closes the list at 6. BUSY is 3
// here but 5 in rtContImsPcscFailEntries.
constexpr ZrCoreRangeTableEntry rtContImsVirtBehEntries[] = {ZrDiscreteEntry(0, "ANSW"), ZrDiscreteEntry(1, "NOAN"), ZrDiscreteEntry(2, "DECL"), ZrDiscreteEntry(3, "BUSY"), ZrDiscreteEntry(4, "BEFR"), ZrDiscreteEntry(5, "AFTR"), ZrDiscreteEntry(6, "CD"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsBwcEntries[] = {ZrDiscreteEntry(0, "NB"), ZrDiscreteEntry(1, "WB"), ZrDiscreteEntry(2, "SWB"), ZrDiscreteEntry(3, "FB"), ZrDiscreteEntry(4, "NBWB"), ZrDiscreteEntry(5, "NBSW"), ZrDiscreteEntry(6, "NBFB"), kZrRangeTableEnd};
// The number words in the tokens agree with the values only at the start: 2 is TWO and 3 is THR,
// but 4 is FIVE and 5 is SEV. Passing 5 in the belief that it means FIVE sends SEV.
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsChawEntries[] = {ZrDiscreteEntry(0, "DIS"), ZrDiscreteEntry(1, "NUS"), ZrDiscreteEntry(2, "TWO"), ZrDiscreteEntry(3, "THR"), ZrDiscreteEntry(4, "FIVE"), ZrDiscreteEntry(5, "SEV"), ZrDiscreteEntry(6, "NP"), kZrRangeTableEnd};
// NP is the last entry in this table and in the Chaw, Dtx and Hfon tables, so its value depends on
// the length of each: 3 here, 6 in Chaw and 2 in the other two. A token added before it would
// shift NP for existing callers.
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsCmrEntries[] = {ZrDiscreteEntry(0, "DIS"), ZrDiscreteEntry(1, "ENAB"), ZrDiscreteEntry(2, "PRES"), ZrDiscreteEntry(3, "NP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsDtxEntries[] = {ZrDiscreteEntry(0, "DIS"), ZrDiscreteEntry(1, "ENAB"), ZrDiscreteEntry(2, "NP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsHfonEntries[] = {ZrDiscreteEntry(0, "BOTH"), ZrDiscreteEntry(1, "HEAD"), ZrDiscreteEntry(2, "NP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsIoModeConfEntries[] = {ZrDiscreteEntry(0, "EVS"), ZrDiscreteEntry(1, "AMRW"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsStarEntries[] = {ZrDiscreteEntry(0, "EPR"), ZrDiscreteEntry(1, "EAMR"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtEvsSyncSelEntries[] = {ZrDiscreteEntry(0, "COMM"), ZrDiscreteEntry(1, "SEND"), kZrRangeTableEnd};
// The first three pairs equal those of rtContImsVoicAudEntries. PCAP at 3 exists only here, so a
// value from this table is not always valid for the other.
constexpr ZrCoreRangeTableEntry rtContImsVirtMedEntries[] = {ZrDiscreteEntry(0, "AUD"), ZrDiscreteEntry(1, "LOOP"), ZrDiscreteEntry(2, "FORW"), ZrDiscreteEntry(3, "PCAP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtMtcAmrAligEntries[] = {ZrDiscreteEntry(0, "OCT"), ZrDiscreteEntry(1, "BAND"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtMtcTypeEntries[] = {ZrDiscreteEntry(0, "AUD"), ZrDiscreteEntry(1, "VID"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtMtfTypeEntries[] = {ZrDiscreteEntry(0, "FIL"), ZrDiscreteEntry(1, "LARG"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtMtsmEncEntries[] = {ZrDiscreteEntry(0, "NENC"), ZrDiscreteEntry(1, "BASE64"), kZrRangeTableEnd};
// LARG is 4 here and 1 in rtContImsVirtMtfTypeEntries. GPP and GPP2 at 0 and 1 also have
// differently spelled neighbours, TGPP and TGP2, in rtContImsSmsTypeEntries, so the tokens cannot
// be swapped between the tables even where the numbers agree.
constexpr ZrCoreRangeTableEntry rtContImsVirtMtsmTypeEntries[] = {ZrDiscreteEntry(0, "GPP"), ZrDiscreteEntry(1, "GPP2"), ZrDiscreteEntry(2, "ACK"), ZrDiscreteEntry(3, "PAG"), ZrDiscreteEntry(4, "LARG"), ZrDiscreteEntry(5, "RCSC"), ZrDiscreteEntry(6, "RCSG"), ZrDiscreteEntry(7, "GEN"), kZrRangeTableEnd};
// The values have a gap: 4 is REQ and the next entry is 6, so 5 has no token. From there on the
// position no longer equals the value, as WOTPrec183 is at index 5 with the value 6. Loops from 0
// to 7 must expect a miss at 5.
constexpr ZrCoreRangeTableEntry rtContImsVirtSignEntries[] = {ZrDiscreteEntry(0, "PREC"), ZrDiscreteEntry(1, "NOPR"), ZrDiscreteEntry(2, "SIMP"), ZrDiscreteEntry(3, "REQU100"), ZrDiscreteEntry(4, "REQ"), ZrDiscreteEntry(6, "WOTPrec183"), ZrDiscreteEntry(7, "EARL"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVirtVidCodEntries[] = {ZrDiscreteEntry(0, "H263"), ZrDiscreteEntry(1, "H264"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVoicAudEntries[] = {ZrDiscreteEntry(0, "AUD"), ZrDiscreteEntry(1, "LOOP"), ZrDiscreteEntry(2, "FORW"), kZrRangeTableEnd};
// The entry with -1 stands last here, while rtContImsSmsSendStatEntries puts it first. That keeps
// index and value equal for 0 to 5, but the final index 6 belongs to -1, so a search by value
// remains necessary.
constexpr ZrCoreRangeTableEntry rtContImsVoicCallStatEntries[] = {ZrDiscreteEntry(0, "NOAC"), ZrDiscreteEntry(1, "CALL"), ZrDiscreteEntry(2, "REL"), ZrDiscreteEntry(3, "CEST"), ZrDiscreteEntry(4, "NOR"), ZrDiscreteEntry(5, "RING"), ZrDiscreteEntry(-1, "INV"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVoicPrecEntries[] = {ZrDiscreteEntry(0, "WPR"), ZrDiscreteEntry(1, "WNPR"), ZrDiscreteEntry(2, "SIMP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVoicTypeEntries[] = {ZrDiscreteEntry(0, "AUD"), ZrDiscreteEntry(1, "VID"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVoicVcodEntries[] = {ZrDiscreteEntry(0, "H263"), ZrDiscreteEntry(1, "H264"), kZrRangeTableEnd};
// Value 0 is spelled AUT here and AUTO in rtContIpvsAddrTypeEntries. Value 1 is STAT in both, and
// 2 differs in meaning: DHCP here, ACON there.
constexpr ZrCoreRangeTableEntry rtContIpvfAddrTypeEntries[] = {ZrDiscreteEntry(0, "AUT"), ZrDiscreteEntry(1, "STAT"), ZrDiscreteEntry(2, "DHCP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContIpvsAddrTypeEntries[] = {ZrDiscreteEntry(0, "AUTO"), ZrDiscreteEntry(1, "STAT"), ZrDiscreteEntry(2, "ACON"), kZrRangeTableEnd};
// STAT and DHCP are 0 and 1, one lower than in rtContIpvfAddrTypeEntries, because this table has
// no automatic entry in front of them.
constexpr ZrCoreRangeTableEntry rtContIpvsMobPrefTypeEntries[] = {ZrDiscreteEntry(0, "STAT"), ZrDiscreteEntry(1, "DHCP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContIpvsRoutTypeEntries[] = {ZrDiscreteEntry(0, "MAN"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContLanKevStatEntries[] = {ZrDiscreteEntry(0, "NOTC"), ZrDiscreteEntry(1, "CONN"), kZrRangeTableEnd};
// Same seven pairs as rtContEpdgStatEntries. The arrays are separate, so a new state that applies
// to both has to be entered twice.
constexpr ZrCoreRangeTableEntry rtContStatEntries[] = {ZrDiscreteEntry(0, "OFF"), ZrDiscreteEntry(1, "ON"), ZrDiscreteEntry(2, "PEND"), ZrDiscreteEntry(3, "ADJ"), ZrDiscreteEntry(4, "AUT"), ZrDiscreteEntry(5, "COUP"), ZrDiscreteEntry(6, "INV"), kZrRangeTableEnd};
// The layer number falls as the value rises: L7 is 2, L4 is 3 and L3 is 4. Passing 4 for layer 4
// selects L3, and 7 has no entry.
constexpr ZrCoreRangeTableEntry rtMeasIpanDpcpDplLayEntries[] = {ZrDiscreteEntry(0, "FEAT"), ZrDiscreteEntry(1, "APP"), ZrDiscreteEntry(2, "L7"), ZrDiscreteEntry(3, "L4"), ZrDiscreteEntry(4, "L3"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIpanFiltConnEntries[] = {ZrDiscreteEntry(0, "CLOS"), ZrDiscreteEntry(1, "OPEN"), ZrDiscreteEntry(2, "BOTH"), kZrRangeTableEnd};
// TCP is 0 and UDP is 1 here, the reverse of rtMeasIperProtEntries just below. Both numbers are
// valid in both tables, so a mix-up raises no range error and simply picks the other protocol.
constexpr ZrCoreRangeTableEntry rtMeasIpanIpcsPrtsLayProtEntries[] = {ZrDiscreteEntry(0, "TCP"), ZrDiscreteEntry(1, "UDP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperProtEntries[] = {ZrDiscreteEntry(0, "UDP"), ZrDiscreteEntry(1, "TCP"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperTypeEntries[] = {ZrDiscreteEntry(0, "IPER"), ZrDiscreteEntry(1, "IP3"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIplTypeEntries[] = {ZrDiscreteEntry(0, "UPIP"), ZrDiscreteEntry(1, "UPPP"), ZrDiscreteEntry(2, "LAND"), ZrDiscreteEntry(3, "UPM"), ZrDiscreteEntry(4, "UIPC"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIprStatEntries[] = {ZrDiscreteEntry(0, "OFF"), ZrDiscreteEntry(1, "RUN"), ZrDiscreteEntry(2, "RDY"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasNimpJdisEntries[] = {ZrDiscreteEntry(0, "UNIF"), ZrDiscreteEntry(1, "NORM"), ZrDiscreteEntry(2, "PAR"), ZrDiscreteEntry(3, "PNOR"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasQosFiltJdisEntries[] = {ZrDiscreteEntry(0, "UNIF"), ZrDiscreteEntry(1, "NORM"), ZrDiscreteEntry(2, "PAR"), ZrDiscreteEntry(3, "PNOR"), kZrRangeTableEnd};
// ALL occupies 0 and moves TCP and UDP to 1 and 2. Of the three measurement protocol tables, this
// one alone matches the TCP and UDP numbers of rtContImsTranSelEntries.
constexpr ZrCoreRangeTableEntry rtMeasQosFiltProtEntries[] = {ZrDiscreteEntry(0, "ALL"), ZrDiscreteEntry(1, "TCP"), ZrDiscreteEntry(2, "UDP"), kZrRangeTableEnd};
// OVER is 0 here and in rtMeasSelThrEntries. THR at 3 is one choice in this list, while the other
// table holds OVER and RAN.
constexpr ZrCoreRangeTableEntry rtMeasSelAppEntries[] = {ZrDiscreteEntry(0, "OVER"), ZrDiscreteEntry(1, "PING"), ZrDiscreteEntry(2, "IPER"), ZrDiscreteEntry(3, "THR"), ZrDiscreteEntry(4, "DNSR"), ZrDiscreteEntry(5, "IPL"), ZrDiscreteEntry(6, "IPAN"), ZrDiscreteEntry(7, "IPR"), ZrDiscreteEntry(8, "AUD"), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasSelThrEntries[] = {ZrDiscreteEntry(0, "OVER"), ZrDiscreteEntry(1, "RAN"), kZrRangeTableEnd};

// Ranged tables: one entry with inclusive limits.
constexpr ZrCoreRangeTableEntry rtContEpdgDpdIntEntries[] = {ZrRangedEntry(1, 100), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContEpdgDpdTimEntries[] = {ZrRangedEntry(1, 10000), kZrRangeTableEnd};
// The limits are those of an unsigned 16-bit number, so the upper half, from 32768, does not fit a
// signed 16-bit variable.
constexpr ZrCoreRangeTableEntry rtContEpdgPcscIpvfTypeEntries[] = {ZrRangedEntry(0, 65535), kZrRangeTableEnd};
// The descriptor gives the unit as ms, so the span runs from 0.01 s to 600 s, or ten minutes. A
// value meant in seconds, such as 5, falls below the lower limit.
constexpr ZrCoreRangeTableEntry rtContIms2SipTimValEntries[] = {ZrRangedEntry(10, 600000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsSubsChatEntries[] = {ZrRangedEntry(0, 255), kZrRangeTableEnd};
// A ranged entry holds two limits and no step, so it does not express a rule such as multiples of
// 8: 32, 33 and 128 lie inside, 31 and 129 outside. rtContImsUautReslEntries repeats the same
// limits.
constexpr ZrCoreRangeTableEntry rtContImsSubsReslEntries[] = {ZrRangedEntry(32, 128), kZrRangeTableEnd};
// Starts at 1, so 0 is outside; several other tables with the upper limit 65535 do admit 0.
constexpr ZrCoreRangeTableEntry rtContImsThrValEntries[] = {ZrRangedEntry(1, 65535), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsUautReslEntries[] = {ZrRangedEntry(32, 128), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtContImsVoicMendPortEntries[] = {ZrRangedEntry(0, 65535), kZrRangeTableEnd};
// Both ends count: 552 and 4096 are allowed, 551 and 4097 are not. A common Ethernet value of 1500
// is well inside.
constexpr ZrCoreRangeTableEntry rtContMtuEntries[] = {ZrRangedEntry(552, 4096), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasAdelMsamEntries[] = {ZrRangedEntry(1500, 6000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasDnsrMicEntries[] = {ZrRangedEntry(0, 1000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIpanIpcsPrtsTimEntries[] = {ZrRangedEntry(0, 5000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIpanTcpTwstEntries[] = {ZrRangedEntry(0, 100), kZrRangeTableEnd};
// The upper limit is above 2147483647, the largest ViInt32, but below 4294967295, the largest
// ViUInt32. A signed 32-bit attribute could therefore not reach the top of this range.
constexpr ZrCoreRangeTableEntry rtMeasIperCliBitrEntries[] = {ZrRangedEntry(0, 4000000000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperCliPconEntries[] = {ZrRangedEntry(1, 4), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperNatPconEntries[] = {ZrRangedEntry(1, 4), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperPortEntries[] = {ZrRangedEntry(0, 65535), kZrRangeTableEnd};
// The upper limit is 65507, 28 below the 65535 of rtMeasIperPortEntries; the two look alike but
// are not interchangeable. rtMeasPingPsizEntries uses the same 0 to 65507.
constexpr ZrCoreRangeTableEntry rtMeasIperPsizEntries[] = {ZrRangedEntry(0, 65507), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperSbsEntries[] = {ZrRangedEntry(0, 10240), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIperTdurEntries[] = {ZrRangedEntry(1, 1000000), kZrRangeTableEnd};
// Zero is inside this range, while rtMeasPingPcoEntries starts at 1 and stops at 1000.
constexpr ZrCoreRangeTableEntry rtMeasIplPcoEntries[] = {ZrRangedEntry(0, 1000000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasIplPslEntries[] = {ZrRangedEntry(0, 65535), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasNimpDelEntries[] = {ZrRangedEntry(0, 10), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasNimpJittEntries[] = {ZrRangedEntry(0, 10), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasNimpRratEntries[] = {ZrRangedEntry(0, 100), kZrRangeTableEnd};
// The lower limit is a fraction, so the attribute needs a floating-point type to use all of the
// range; with whole numbers the smallest usable value would be 1. An interval of 0.1 is refused by
// the limits and 0.2 is just allowed.
constexpr ZrCoreRangeTableEntry rtMeasPingIntEntries[] = {ZrRangedEntry(0.2, 10), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasPingPcoEntries[] = {ZrRangedEntry(1, 1000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasPingPsizEntries[] = {ZrRangedEntry(0, 65507), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasPingTimEntries[] = {ZrRangedEntry(1, 9), kZrRangeTableEnd};
// One hundred billion exceeds the unsigned 32-bit range too, so the value needs a 64-bit integer
// or a double. A double holds whole numbers of this size exactly.
constexpr ZrCoreRangeTableEntry rtMeasQosFiltBitrEntries[] = {ZrRangedEntry(0, 100000000000), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasQosFiltDelEntries[] = {ZrRangedEntry(0, 10), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasQosFiltPlrEntries[] = {ZrRangedEntry(0, 0), kZrRangeTableEnd};
constexpr ZrCoreRangeTableEntry rtMeasThrMcoEntries[] = {ZrRangedEntry(100, 1000), kZrRangeTableEnd};
// Wider than rtMeasThrMcoEntries at both ends, 5 to 3600 against 100 to 1000, so a count that
// suits this table, such as 50, can be too small for the other.
constexpr ZrCoreRangeTableEntry rtMeasThrRanMcoEntries[] = {ZrRangedEntry(5, 3600), kZrRangeTableEnd};

}  // namespace

// Descriptors are defined outside the unnamed namespace because attribute rows in other files take
// their address. A const object at namespace scope has internal linkage unless an earlier
// declaration says extern, so each one relies on its declaration in the included header. The DNS
// server type row uses this table with the default 1, which is INT.
const ZrCoreRangeTable rtContDnsStyp = {.kind = ZR_RT_DISCRETE, .entries = rtContDnsStypEntries};
const ZrCoreRangeTable rtContEpdgAuthAlg = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgAuthAlgEntries};
const ZrCoreRangeTable rtContEpdgAuthKeyType = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgAuthKeyTypeEntries};
const ZrCoreRangeTable rtContEpdgEspEncr = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgEspEncrEntries};
const ZrCoreRangeTable rtContEpdgIdType = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgIdTypeEntries};
const ZrCoreRangeTable rtContEpdgIkeDhgr = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgIkeDhgrEntries};
const ZrCoreRangeTable rtContEpdgIkeEncr = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgIkeEncrEntries};
const ZrCoreRangeTable rtContEpdgIkeInt = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgIkeIntEntries};
const ZrCoreRangeTable rtContEpdgIkePrf = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgIkePrfEntries};
const ZrCoreRangeTable rtContEpdgPcscIpvsAddrLeng = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgPcscIpvsAddrLengEntries};
const ZrCoreRangeTable rtContEpdgStat = {.kind = ZR_RT_DISCRETE, .entries = rtContEpdgStatEntries};
// Referenced by the FTP server type row. The descriptor holds no entry count, so the end marker in
// the array is what bounds a walk over the entries; an array without it would be read past its
// end.
const ZrCoreRangeTable rtContFtpStyp = {.kind = ZR_RT_DISCRETE, .entries = rtContFtpStypEntries};
const ZrCoreRangeTable rtContIms2SipTimCaseSel = {.kind = ZR_RT_DISCRETE, .entries = rtContIms2SipTimCaseSelEntries};
const ZrCoreRangeTable rtContIms2UpdInbAmrnCodRat = {.kind = ZR_RT_DISCRETE, .entries = rtContIms2UpdInbAmrnCodRatEntries};
const ZrCoreRangeTable rtContIms2UpdInbAmrwCodRat = {.kind = ZR_RT_DISCRETE, .entries = rtContIms2UpdInbAmrwCodRatEntries};
const ZrCoreRangeTable rtContIms2UpdInbEvsBw = {.kind = ZR_RT_DISCRETE, .entries = rtContIms2UpdInbEvsBwEntries};
const ZrCoreRangeTable rtContIms2UpdInbEvsCodRat = {.kind = ZR_RT_DISCRETE, .entries = rtContIms2UpdInbEvsCodRatEntries};
const ZrCoreRangeTable rtContIms2VirtAdcType = {.kind = ZR_RT_DISCRETE, .entries = rtContIms2VirtAdcTypeEntries};
const ZrCoreRangeTable rtContImsIntPcscAtyp = {.kind = ZR_RT_DISCRETE, .entries = rtContImsIntPcscAtypEntries};
const ZrCoreRangeTable rtContImsMobStat = {.kind = ZR_RT_DISCRETE, .entries = rtContImsMobStatEntries};
const ZrCoreRangeTable rtContImsPcscBeh = {.kind = ZR_RT_DISCRETE, .entries = rtContImsPcscBehEntries};
const ZrCoreRangeTable rtContImsPcscFail = {.kind = ZR_RT_DISCRETE, .entries = rtContImsPcscFailEntries};
const ZrCoreRangeTable rtContImsPcscStat = {.kind = ZR_RT_DISCRETE, .entries = rtContImsPcscStatEntries};
// Discrete although it contains a negative value: the kind says how entries are read, as value and
// token, and puts no condition on the sign or order of the values.
const ZrCoreRangeTable rtContImsSmsSendStat = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSmsSendStatEntries};
const ZrCoreRangeTable rtContImsSmsType = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSmsTypeEntries};
const ZrCoreRangeTable rtContImsSubsAuthAlg = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSubsAuthAlgEntries};
const ZrCoreRangeTable rtContImsSubsAuthSch = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSubsAuthSchEntries};
const ZrCoreRangeTable rtContImsSubsImpuHead = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSubsImpuHeadEntries};
const ZrCoreRangeTable rtContImsSubsIpsAlgEncr = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSubsIpsAlgEncrEntries};
const ZrCoreRangeTable rtContImsSubsIpsAlgInt = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSubsIpsAlgIntEntries};
const ZrCoreRangeTable rtContImsSus = {.kind = ZR_RT_DISCRETE, .entries = rtContImsSusEntries};
const ZrCoreRangeTable rtContImsTranSel = {.kind = ZR_RT_DISCRETE, .entries = rtContImsTranSelEntries};
const ZrCoreRangeTable rtContImsUautAkav = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUautAkavEntries};
const ZrCoreRangeTable rtContImsUautAlg = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUautAlgEntries};
const ZrCoreRangeTable rtContImsUautIpsEalg = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUautIpsEalgEntries};
const ZrCoreRangeTable rtContImsUautIpsIalg = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUautIpsIalgEntries};
const ZrCoreRangeTable rtContImsUautKtyp = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUautKtypEntries};
const ZrCoreRangeTable rtContImsUpdCallEven = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUpdCallEvenEntries};
const ZrCoreRangeTable rtContImsUpdInbRep = {.kind = ZR_RT_DISCRETE, .entries = rtContImsUpdInbRepEntries};
const ZrCoreRangeTable rtContImsVirtAmrAlig = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtAmrAligEntries};
const ZrCoreRangeTable rtContImsVirtAmrType = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtAmrTypeEntries};
const ZrCoreRangeTable rtContImsVirtBeh = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtBehEntries};
const ZrCoreRangeTable rtContImsVirtEvsBwc = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsBwcEntries};
const ZrCoreRangeTable rtContImsVirtEvsChaw = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsChawEntries};
const ZrCoreRangeTable rtContImsVirtEvsCmr = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsCmrEntries};
const ZrCoreRangeTable rtContImsVirtEvsDtx = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsDtxEntries};
const ZrCoreRangeTable rtContImsVirtEvsHfon = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsHfonEntries};
const ZrCoreRangeTable rtContImsVirtEvsIoModeConf = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsIoModeConfEntries};
const ZrCoreRangeTable rtContImsVirtEvsStar = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsStarEntries};
const ZrCoreRangeTable rtContImsVirtEvsSyncSel = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtEvsSyncSelEntries};
const ZrCoreRangeTable rtContImsVirtMed = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtMedEntries};
const ZrCoreRangeTable rtContImsVirtMtcAmrAlig = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtMtcAmrAligEntries};
const ZrCoreRangeTable rtContImsVirtMtcType = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtMtcTypeEntries};
const ZrCoreRangeTable rtContImsVirtMtfType = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtMtfTypeEntries};
const ZrCoreRangeTable rtContImsVirtMtsmEnc = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtMtsmEncEntries};
const ZrCoreRangeTable rtContImsVirtMtsmType = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtMtsmTypeEntries};
// The kind matters for this table in particular. As a discrete table it leaves out 5; a range from
// 0 to 7 would let it through.
const ZrCoreRangeTable rtContImsVirtSign = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtSignEntries};
const ZrCoreRangeTable rtContImsVirtVidCod = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVirtVidCodEntries};
const ZrCoreRangeTable rtContImsVoicAud = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVoicAudEntries};
const ZrCoreRangeTable rtContImsVoicCallStat = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVoicCallStatEntries};
const ZrCoreRangeTable rtContImsVoicPrec = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVoicPrecEntries};
const ZrCoreRangeTable rtContImsVoicType = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVoicTypeEntries};
const ZrCoreRangeTable rtContImsVoicVcod = {.kind = ZR_RT_DISCRETE, .entries = rtContImsVoicVcodEntries};
const ZrCoreRangeTable rtContIpvfAddrType = {.kind = ZR_RT_DISCRETE, .entries = rtContIpvfAddrTypeEntries};
const ZrCoreRangeTable rtContIpvsAddrType = {.kind = ZR_RT_DISCRETE, .entries = rtContIpvsAddrTypeEntries};
const ZrCoreRangeTable rtContIpvsMobPrefType = {.kind = ZR_RT_DISCRETE, .entries = rtContIpvsMobPrefTypeEntries};
const ZrCoreRangeTable rtContIpvsRoutType = {.kind = ZR_RT_DISCRETE, .entries = rtContIpvsRoutTypeEntries};
const ZrCoreRangeTable rtContLanKevStat = {.kind = ZR_RT_DISCRETE, .entries = rtContLanKevStatEntries};
const ZrCoreRangeTable rtContStat = {.kind = ZR_RT_DISCRETE, .entries = rtContStatEntries};
const ZrCoreRangeTable rtMeasIpanDpcpDplLay = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIpanDpcpDplLayEntries};
const ZrCoreRangeTable rtMeasIpanFiltConn = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIpanFiltConnEntries};
const ZrCoreRangeTable rtMeasIpanIpcsPrtsLayProt = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIpanIpcsPrtsLayProtEntries};
const ZrCoreRangeTable rtMeasIperProt = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIperProtEntries};
const ZrCoreRangeTable rtMeasIperType = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIperTypeEntries};
const ZrCoreRangeTable rtMeasIplType = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIplTypeEntries};
const ZrCoreRangeTable rtMeasIprStat = {.kind = ZR_RT_DISCRETE, .entries = rtMeasIprStatEntries};
const ZrCoreRangeTable rtMeasNimpJdis = {.kind = ZR_RT_DISCRETE, .entries = rtMeasNimpJdisEntries};
const ZrCoreRangeTable rtMeasQosFiltJdis = {.kind = ZR_RT_DISCRETE, .entries = rtMeasQosFiltJdisEntries};
const ZrCoreRangeTable rtMeasQosFiltProt = {.kind = ZR_RT_DISCRETE, .entries = rtMeasQosFiltProtEntries};
const ZrCoreRangeTable rtMeasSelApp = {.kind = ZR_RT_DISCRETE, .entries = rtMeasSelAppEntries};
const ZrCoreRangeTable rtMeasSelThr = {.kind = ZR_RT_DISCRETE, .entries = rtMeasSelThrEntries};
// From here on the descriptors are of the ranged kind, whose entries carry limits and no token.
// Pairing such an array with ZR_RT_DISCRETE, or a token array with ZR_RT_RANGED, would still
// compile, since both kinds share one entry type, so the match has to be checked by eye.
const ZrCoreRangeTable rtContEpdgDpdInt = {.kind = ZR_RT_RANGED, .entries = rtContEpdgDpdIntEntries};
const ZrCoreRangeTable rtContEpdgDpdTim = {.kind = ZR_RT_RANGED, .entries = rtContEpdgDpdTimEntries};
const ZrCoreRangeTable rtContEpdgPcscIpvfType = {.kind = ZR_RT_RANGED, .entries = rtContEpdgPcscIpvfTypeEntries};
// The unit describes the numbers and does not scale them: the limits 10 and 600000 are already in
// ms. Where a descriptor names no unit, the field keeps its default.
const ZrCoreRangeTable rtContIms2SipTimVal = {.kind = ZR_RT_RANGED, .unit = "ms", .entries = rtContIms2SipTimValEntries};
const ZrCoreRangeTable rtContImsSubsChat = {.kind = ZR_RT_RANGED, .entries = rtContImsSubsChatEntries};
const ZrCoreRangeTable rtContImsSubsResl = {.kind = ZR_RT_RANGED, .entries = rtContImsSubsReslEntries};
const ZrCoreRangeTable rtContImsThrVal = {.kind = ZR_RT_RANGED, .entries = rtContImsThrValEntries};
const ZrCoreRangeTable rtContImsUautResl = {.kind = ZR_RT_RANGED, .entries = rtContImsUautReslEntries};
const ZrCoreRangeTable rtContImsVoicMendPort = {.kind = ZR_RT_RANGED, .entries = rtContImsVoicMendPortEntries};
// The unit is free text and is not spelled uniformly: byte here, bytes in rtMeasPingPsiz and kByte
// in rtMeasIperSbs. Code that compares units has to allow for this.
const ZrCoreRangeTable rtContMtu = {.kind = ZR_RT_RANGED, .unit = "byte", .entries = rtContMtuEntries};
const ZrCoreRangeTable rtMeasAdelMsam = {.kind = ZR_RT_RANGED, .entries = rtMeasAdelMsamEntries};
const ZrCoreRangeTable rtMeasDnsrMic = {.kind = ZR_RT_RANGED, .entries = rtMeasDnsrMicEntries};
const ZrCoreRangeTable rtMeasIpanIpcsPrtsTim = {.kind = ZR_RT_RANGED, .entries = rtMeasIpanIpcsPrtsTimEntries};
const ZrCoreRangeTable rtMeasIpanTcpTwst = {.kind = ZR_RT_RANGED, .entries = rtMeasIpanTcpTwstEntries};
// Counted in bit/s, so the upper limit equals 4 Gbit/s and a rate of 10 Mbit/s is entered as
// 10000000.
const ZrCoreRangeTable rtMeasIperCliBitr = {.kind = ZR_RT_RANGED, .unit = "bit/s", .entries = rtMeasIperCliBitrEntries};
const ZrCoreRangeTable rtMeasIperCliPcon = {.kind = ZR_RT_RANGED, .entries = rtMeasIperCliPconEntries};
const ZrCoreRangeTable rtMeasIperNatPcon = {.kind = ZR_RT_RANGED, .entries = rtMeasIperNatPconEntries};
const ZrCoreRangeTable rtMeasIperPort = {.kind = ZR_RT_RANGED, .entries = rtMeasIperPortEntries};
const ZrCoreRangeTable rtMeasIperPsiz = {.kind = ZR_RT_RANGED, .entries = rtMeasIperPsizEntries};
// Counted in kByte, not bytes: 64 stands for 64 kByte, and a size of 65536 given in bytes would
// exceed the limit of 10240.
const ZrCoreRangeTable rtMeasIperSbs = {.kind = ZR_RT_RANGED, .unit = "kByte", .entries = rtMeasIperSbsEntries};
// In seconds, so the top of the range is 1000000 / 86400, or about 11.6 days.
const ZrCoreRangeTable rtMeasIperTdur = {.kind = ZR_RT_RANGED, .unit = "s", .entries = rtMeasIperTdurEntries};
const ZrCoreRangeTable rtMeasIplPco = {.kind = ZR_RT_RANGED, .entries = rtMeasIplPcoEntries};
const ZrCoreRangeTable rtMeasIplPsl = {.kind = ZR_RT_RANGED, .entries = rtMeasIplPslEntries};
const ZrCoreRangeTable rtMeasNimpDel = {.kind = ZR_RT_RANGED, .unit = "s", .entries = rtMeasNimpDelEntries};
const ZrCoreRangeTable rtMeasNimpJitt = {.kind = ZR_RT_RANGED, .unit = "s", .entries = rtMeasNimpJittEntries};
const ZrCoreRangeTable rtMeasNimpRrat = {.kind = ZR_RT_RANGED, .unit = "%", .entries = rtMeasNimpRratEntries};
const ZrCoreRangeTable rtMeasPingInt = {.kind = ZR_RT_RANGED, .unit = "s", .entries = rtMeasPingIntEntries};
const ZrCoreRangeTable rtMeasPingPco = {.kind = ZR_RT_RANGED, .entries = rtMeasPingPcoEntries};
const ZrCoreRangeTable rtMeasPingPsiz = {.kind = ZR_RT_RANGED, .unit = "bytes", .entries = rtMeasPingPsizEntries};
// In seconds like rtMeasPingInt, but with whole limits 1 to 9; an interval of 10 s is allowed
// there, while 10 is already outside here.
const ZrCoreRangeTable rtMeasPingTim = {.kind = ZR_RT_RANGED, .unit = "s", .entries = rtMeasPingTimEntries};
const ZrCoreRangeTable rtMeasQosFiltBitr = {.kind = ZR_RT_RANGED, .entries = rtMeasQosFiltBitrEntries};
const ZrCoreRangeTable rtMeasQosFiltDel = {.kind = ZR_RT_RANGED, .unit = "s", .entries = rtMeasQosFiltDelEntries};
const ZrCoreRangeTable rtMeasQosFiltPlr = {.kind = ZR_RT_RANGED, .unit = "%", .entries = rtMeasQosFiltPlrEntries};
const ZrCoreRangeTable rtMeasThrMco = {.kind = ZR_RT_RANGED, .unit = "Points", .entries = rtMeasThrMcoEntries};
// Has no unit, whereas rtMeasThrMco names Points; do not assume that the two numbers count the
// same thing.
const ZrCoreRangeTable rtMeasThrRanMco = {.kind = ZR_RT_RANGED, .entries = rtMeasThrRanMcoEntries};

// Pairs each descriptor with its own name as text, so that a table can be found by string:
// rtContMtu leads to the limits 552 and 4096. The compiler does not check that text and address
// agree, so a copied row needs both changed. Rows are in ascending byte order of the names, which
// mixes discrete and ranged tables, unlike the definitions above; keep that order when adding one.
// There is no end marker, so readers need the count below.
const DriverRangeTableName kDriverRangeTables[] = {
    {"rtContDnsStyp", &rtContDnsStyp},
    {"rtContEpdgAuthAlg", &rtContEpdgAuthAlg},
    {"rtContEpdgAuthKeyType", &rtContEpdgAuthKeyType},
    {"rtContEpdgDpdInt", &rtContEpdgDpdInt},
    {"rtContEpdgDpdTim", &rtContEpdgDpdTim},
    {"rtContEpdgEspEncr", &rtContEpdgEspEncr},
    {"rtContEpdgIdType", &rtContEpdgIdType},
    {"rtContEpdgIkeDhgr", &rtContEpdgIkeDhgr},
    {"rtContEpdgIkeEncr", &rtContEpdgIkeEncr},
    {"rtContEpdgIkeInt", &rtContEpdgIkeInt},
    {"rtContEpdgIkePrf", &rtContEpdgIkePrf},
    {"rtContEpdgPcscIpvfType", &rtContEpdgPcscIpvfType},
    {"rtContEpdgPcscIpvsAddrLeng", &rtContEpdgPcscIpvsAddrLeng},
    {"rtContEpdgStat", &rtContEpdgStat},
    {"rtContFtpStyp", &rtContFtpStyp},
    {"rtContIms2SipTimCaseSel", &rtContIms2SipTimCaseSel},
    {"rtContIms2SipTimVal", &rtContIms2SipTimVal},
    {"rtContIms2UpdInbAmrnCodRat", &rtContIms2UpdInbAmrnCodRat},
    {"rtContIms2UpdInbAmrwCodRat", &rtContIms2UpdInbAmrwCodRat},
    {"rtContIms2UpdInbEvsBw", &rtContIms2UpdInbEvsBw},
    {"rtContIms2UpdInbEvsCodRat", &rtContIms2UpdInbEvsCodRat},
    {"rtContIms2VirtAdcType", &rtContIms2VirtAdcType},
    {"rtContImsIntPcscAtyp", &rtContImsIntPcscAtyp},
    {"rtContImsMobStat", &rtContImsMobStat},
    {"rtContImsPcscBeh", &rtContImsPcscBeh},
    {"rtContImsPcscFail", &rtContImsPcscFail},
    {"rtContImsPcscStat", &rtContImsPcscStat},
    {"rtContImsSmsSendStat", &rtContImsSmsSendStat},
    {"rtContImsSmsType", &rtContImsSmsType},
    {"rtContImsSubsAuthAlg", &rtContImsSubsAuthAlg},
    {"rtContImsSubsAuthSch", &rtContImsSubsAuthSch},
    {"rtContImsSubsChat", &rtContImsSubsChat},
    {"rtContImsSubsImpuHead", &rtContImsSubsImpuHead},
    {"rtContImsSubsIpsAlgEncr", &rtContImsSubsIpsAlgEncr},
    {"rtContImsSubsIpsAlgInt", &rtContImsSubsIpsAlgInt},
    {"rtContImsSubsResl", &rtContImsSubsResl},
    {"rtContImsSus", &rtContImsSus},
    {"rtContImsThrVal", &rtContImsThrVal},
    {"rtContImsTranSel", &rtContImsTranSel},
    {"rtContImsUautAkav", &rtContImsUautAkav},
    {"rtContImsUautAlg", &rtContImsUautAlg},
    {"rtContImsUautIpsEalg", &rtContImsUautIpsEalg},
    {"rtContImsUautIpsIalg", &rtContImsUautIpsIalg},
    {"rtContImsUautKtyp", &rtContImsUautKtyp},
    {"rtContImsUautResl", &rtContImsUautResl},
    {"rtContImsUpdCallEven", &rtContImsUpdCallEven},
    {"rtContImsUpdInbRep", &rtContImsUpdInbRep},
    {"rtContImsVirtAmrAlig", &rtContImsVirtAmrAlig},
    {"rtContImsVirtAmrType", &rtContImsVirtAmrType},
    {"rtContImsVirtBeh", &rtContImsVirtBeh},
    {"rtContImsVirtEvsBwc", &rtContImsVirtEvsBwc},
    {"rtContImsVirtEvsChaw", &rtContImsVirtEvsChaw},
    {"rtContImsVirtEvsCmr", &rtContImsVirtEvsCmr},
    {"rtContImsVirtEvsDtx", &rtContImsVirtEvsDtx},
    {"rtContImsVirtEvsHfon", &rtContImsVirtEvsHfon},
    {"rtContImsVirtEvsIoModeConf", &rtContImsVirtEvsIoModeConf},
    {"rtContImsVirtEvsStar", &rtContImsVirtEvsStar},
    {"rtContImsVirtEvsSyncSel", &rtContImsVirtEvsSyncSel},
    {"rtContImsVirtMed", &rtContImsVirtMed},
    {"rtContImsVirtMtcAmrAlig", &rtContImsVirtMtcAmrAlig},
    {"rtContImsVirtMtcType", &rtContImsVirtMtcType},
    {"rtContImsVirtMtfType", &rtContImsVirtMtfType},
    {"rtContImsVirtMtsmEnc", &rtContImsVirtMtsmEnc},
    {"rtContImsVirtMtsmType", &rtContImsVirtMtsmType},
    {"rtContImsVirtSign", &rtContImsVirtSign},
    {"rtContImsVirtVidCod", &rtContImsVirtVidCod},
    {"rtContImsVoicAud", &rtContImsVoicAud},
    {"rtContImsVoicCallStat", &rtContImsVoicCallStat},
    {"rtContImsVoicMendPort", &rtContImsVoicMendPort},
    {"rtContImsVoicPrec", &rtContImsVoicPrec},
    {"rtContImsVoicType", &rtContImsVoicType},
    {"rtContImsVoicVcod", &rtContImsVoicVcod},
    {"rtContIpvfAddrType", &rtContIpvfAddrType},
    {"rtContIpvsAddrType", &rtContIpvsAddrType},
    {"rtContIpvsMobPrefType", &rtContIpvsMobPrefType},
    {"rtContIpvsRoutType", &rtContIpvsRoutType},
    {"rtContLanKevStat", &rtContLanKevStat},
    {"rtContMtu", &rtContMtu},
    {"rtContStat", &rtContStat},
    {"rtMeasAdelMsam", &rtMeasAdelMsam},
    {"rtMeasDnsrMic", &rtMeasDnsrMic},
    {"rtMeasIpanDpcpDplLay", &rtMeasIpanDpcpDplLay},
    {"rtMeasIpanFiltConn", &rtMeasIpanFiltConn},
    {"rtMeasIpanIpcsPrtsLayProt", &rtMeasIpanIpcsPrtsLayProt},
    {"rtMeasIpanIpcsPrtsTim", &rtMeasIpanIpcsPrtsTim},
    {"rtMeasIpanTcpTwst", &rtMeasIpanTcpTwst},
    {"rtMeasIperCliBitr", &rtMeasIperCliBitr},
    {"rtMeasIperCliPcon", &rtMeasIperCliPcon},
    {"rtMeasIperNatPcon", &rtMeasIperNatPcon},
    {"rtMeasIperPort", &rtMeasIperPort},
    {"rtMeasIperProt", &rtMeasIperProt},
    {"rtMeasIperPsiz", &rtMeasIperPsiz},
    {"rtMeasIperSbs", &rtMeasIperSbs},
    {"rtMeasIperTdur", &rtMeasIperTdur},
    {"rtMeasIperType", &rtMeasIperType},
    {"rtMeasIplPco", &rtMeasIplPco},
    {"rtMeasIplPsl", &rtMeasIplPsl},
    {"rtMeasIplType", &rtMeasIplType},
    {"rtMeasIprStat", &rtMeasIprStat},
    {"rtMeasNimpDel", &rtMeasNimpDel},
    {"rtMeasNimpJdis", &rtMeasNimpJdis},
    {"rtMeasNimpJitt", &rtMeasNimpJitt},
    {"rtMeasNimpRrat", &rtMeasNimpRrat},
    {"rtMeasPingInt", &rtMeasPingInt},
    {"rtMeasPingPco", &rtMeasPingPco},
    {"rtMeasPingPsiz", &rtMeasPingPsiz},
    {"rtMeasPingTim", &rtMeasPingTim},
    {"rtMeasQosFiltBitr", &rtMeasQosFiltBitr},
    {"rtMeasQosFiltDel", &rtMeasQosFiltDel},
    {"rtMeasQosFiltJdis", &rtMeasQosFiltJdis},
    {"rtMeasQosFiltPlr", &rtMeasQosFiltPlr},
    {"rtMeasQosFiltProt", &rtMeasQosFiltProt},
    {"rtMeasSelApp", &rtMeasSelApp},
    {"rtMeasSelThr", &rtMeasSelThr},
    {"rtMeasThrMco", &rtMeasThrMco},
    {"rtMeasThrRanMco", &rtMeasThrRanMco},
};
// Taken from the array type at compile time, so it follows the rows without manual upkeep. It
// counts rows, not descriptors: 81 discrete and 35 ranged tables give 116, and a descriptor
// missing from the list would lower this number without any build error. It must stay after the
// array, whose bound is deduced from its initializer.
const size_t kDriverRangeTableCount = std::size(kDriverRangeTables);
