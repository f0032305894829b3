// The IMS servers: switching them, their status and information log, the
// released calls, the P-CSCF, SIP behaviour and the authentication and IPsec
// settings.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// The position in this table is the number a caller gets in infoType, so WARN comes back as 2 and
// ERR as 3. Reordering or inserting tokens changes the numbers callers see. The nullptr marks the
// end of the table and has to stay last.
constexpr const char* kInfoTypes[] = {"NONE", "INFO", "WARN", "ERR", nullptr};
// The one timer selection for which tolvanex_ConfigureIMSSIPTimerSettings also writes the timer
// value.
constexpr ViInt32 kCustomTimer = 2;

// Every `ims` index is the second parameter.
constexpr tvx::Param kIms = {2, "IMS"};

// Checks the index before it goes into a selector name: ims 2 gives "IMS2", while 0 and 3 are out
// of range. The selection has to come before the Set or Fire that depends on it, and the same call
// is returned so that those steps can be chained onto it.
tvx::Call& SelectIms(tvx::Call& call, ViInt32 ims) {
  return call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}});
}

// The information log: a quoted time stamp, a type token and a quoted text per entry.
tvx::Call& ParseInfo(tvx::Call& call, ViInt32 arraySize, ViInt32 bufferSize, ViChar timestamp[],
                     ViInt32 infoType[], ViChar genericInfo[], ViInt32* numberofEntries) {
  // Three fields make up one entry, and their order here has to match the reply: an entry
  // "t1",ERR,"text" fills timestamp, then infoType with 3, then genericInfo. The reply must
  // already have been fetched by a Query on the same call.
  return call.ParseList(arraySize, bufferSize, numberofEntries,
                        {tvx::TextField(timestamp), tvx::TokenField(kInfoTypes, infoType),
                         tvx::TextField(genericInfo)});
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIMSServiceState(ViSession instrumentHandle, ViInt32 ims,
                                                        ViBoolean serviceState) {
  // The lambda returns nothing, so the outcome of its steps reaches the caller through the
  // ViStatus that Run returns. The other entry points follow the same pattern.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(TOLVANEX_ATTR_IMS_STAT, serviceState, {3, "Service State"});
  });
}

// Takes no ims index and therefore reads its attribute without a selection, unlike the functions
// that go through SelectIms.
TOLVANEX_API ViStatus tolvanex_QueryIMSStatus(ViSession instrumentHandle, ViInt32* imsServerStatus) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetInt32(TOLVANEX_ATTR_IMS_PCSC_STAT, imsServerStatus, {2, "IMS Server Status"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSInfo(ViSession instrumentHandle, ViInt32 arraySize, ViInt32 bufferSize,
                                            ViChar timestamp[], ViInt32 infoType[], ViChar genericInfo[],
                                            ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // A size of at least 1 leaves room for the terminating null. The check stands before the query
    // so that a bad size is found before the instrument is asked.
    call.CheckMin(bufferSize, 1, {3, "Buffer Size"}).Query("SENS:DATA:CONT:IMS:GINF?");
    ParseInfo(call, arraySize, bufferSize, timestamp, infoType, genericInfo, numberofEntries);
  });
}

// Reads the same kind of log as tolvanex_QueryIMSInfo, but for one server; the entries are parsed
// by the same ParseInfo.
TOLVANEX_API ViStatus tolvanex_QueryAdvancedIMSInfo(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                    ViInt32 bufferSize, ViChar timestamp[], ViInt32 infoType[],
                                                    ViChar genericInfo[], ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The index is written straight into the command text here, so ims 2 asks
    // "SENS:DATA:CONT:IMS2:GINF?". No attribute is involved, which is why the index goes through
    // CheckIndexes and not through a selection.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckMin(bufferSize, 1, {4, "Buffer Size"})
        .CheckIndexes("IMS%ld", {{ims, kIms}})
        .Query("SENS:DATA:CONT:IMS%ld:GINF?", {ims});
    ParseInfo(call, arraySize, bufferSize, timestamp, infoType, genericInfo, numberofEntries);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSPCSCFAddress(ViSession instrumentHandle, ViInt32 bufferSize,
                                                    ViChar pCSCFAddress[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetString(TOLVANEX_ATTR_IMS_INT_PCSC_ADDR, bufferSize, pCSCFAddress, {3, "P-CSCF Address"});
  });
}

// Fires an event attribute, which carries no value; the selected server is the only input.
TOLVANEX_API ViStatus tolvanex_IMSCleanGeneralInfo(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(TOLVANEX_ATTR_IMS_CLE_GEN_INFO); });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSReleaseCall(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                   ViChar callIDs[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Builds the query from the index as tolvanex_QueryAdvancedIMSInfo does, but the reply is a
    // catalog that goes into one text buffer. The function has no further output to fill, hence
    // the nullptr at the end of ParseCatalog.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .CheckIndexes("IMS%ld", {{ims, kIms}})
        .Query("CONF:DATA:CONT:IMS%ld:REL:CALL:ID?", {ims})
        .ParseCatalog(bufferSize, callIDs, nullptr);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSGeneralParameters(ViSession instrumentHandle, ViInt32 serverUsage,
                                                             ViInt32 addressType, ViConstString pCSCFIPAddress) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The address type is used twice, as a value of its own and as the index that picks the
    // IPVersion for the external address. Both uses share this parameter description, so an error
    // from either one points at argument 3.
    constexpr tvx::Param kAddressTypeParam = {3, "Address Type"};
    // SelectByIndex has to stay directly before SetString, because it decides which IP version's
    // address the text is written to.
    call.SetInt32(TOLVANEX_ATTR_IMS_SUS, serverUsage, {2, "Server Usage"})
        .SetInt32(TOLVANEX_ATTR_IMS_INT_PCSC_ATYP, addressType, kAddressTypeParam)
        .SelectByIndex(TOLVANEX_ATTR_IMS_EXT_PCSC_ADDR, "IPVersion", addressType, kAddressTypeParam)
        .SetString(TOLVANEX_ATTR_IMS_EXT_PCSC_ADDR, pCSCFIPAddress, {4, "P-CSCF IP Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAdvancedParameters(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 serverUsage, ViInt32 addressType,
                                                              ViConstString pCSCFIPAddress) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kAddress = {5, "P-CSCF IP Address"};
    // The selection made here stays in use for the address written in the switch below, so the
    // server has to be chosen first.
    SelectIms(call, ims)
        .SetInt32(TOLVANEX_ATTR_IMS_SUS_BY_IMS, serverUsage, {3, "Server Usage"})
        .SetInt32(TOLVANEX_ATTR_IMS_INT_PCSC_ATYP_BY_IMS, addressType, {4, "Address Type"});
    // Each address type has an attribute of its own here, where
    // tolvanex_ConfigureIMSGeneralParameters uses one attribute with an IPVersion index. Type 0
    // writes the IPVF attribute and type 1 the IPVS one; with another value no address is written
    // and the call is rejected.
    switch (addressType) {
      case 0: call.SetString(TOLVANEX_ATTR_IMS_EXT_PCSC_ADDR_IPVF, pCSCFIPAddress, kAddress); break;
      case 1: call.SetString(TOLVANEX_ATTR_IMS_EXT_PCSC_ADDR_IPVS, pCSCFIPAddress, kAddress); break;
      default: call.RejectValue(addressType, {4, "addressType"}); break;
    }
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSTCPKeepAlive(ViSession instrumentHandle, ViInt32 ims,
                                                        ViBoolean tcpKeepAlive) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetBoolean(TOLVANEX_ATTR_IMS_TCP, tcpKeepAlive, {3, "TCP Keep Alive"});
  });
}

// The timer argument counts only with selection 2: a call with 2 and 5.0 writes the selection and
// then the value, while a call with 0 and 5.0 writes the selection and ignores the 5.0.
TOLVANEX_API ViStatus tolvanex_ConfigureIMSSIPTimerSettings(ViSession instrumentHandle, ViInt32 timerSelection,
                                                            ViReal64 timer) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_IMS2_SIP_TIM_CASE_SEL, timerSelection, {2, "Timer Selection"});
    // Only the custom case takes a value of its own.
    if (timerSelection == kCustomTimer) call.SetReal64(TOLVANEX_ATTR_IMS2_SIP_TIM_VAL, timer, {3, "Timer"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSThreshold(ViSession instrumentHandle, ViInt32 ims, ViInt32 threshold) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(TOLVANEX_ATTR_IMS_THR_VAL, threshold, {3, "Threshold"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSTransportSelection(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 transportSelection) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(TOLVANEX_ATTR_IMS_TRAN_SEL, transportSelection, {3, "Transport Selection"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthentication(ViSession instrumentHandle, ViBoolean useAuthentication,
                                                          ViConstString privateUserID, ViInt32 authenticationAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The user ID and the algorithm are written whatever useAuthentication says, so callers have
    // to pass usable values for them even when they switch authentication off.
    call.SetBoolean(TOLVANEX_ATTR_IMS_UAUT, useAuthentication, {2, "Use Authentication"})
        .SetString(TOLVANEX_ATTR_IMS_UAUT_PUID, privateUserID, {3, "Private User ID"})
        .SetInt32(TOLVANEX_ATTR_IMS_UAUT_ALG, authenticationAlgorithm, {4, "Authentication Algorithm"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthenticationData(ViSession instrumentHandle, ViConstString key, ViConstString rand,
                                                              ViConstString amf, ViInt32 akaVersion, ViInt32 resLength) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The number in each parameter description is the argument's position in the signature, with
    // instrumentHandle as 1. Adding or moving an argument means renumbering them, or errors name
    // the wrong one.
    call.SetString(TOLVANEX_ATTR_IMS_UAUT_KEY, key, {2, "Key"})
        .SetString(TOLVANEX_ATTR_IMS_UAUT_RAND, rand, {3, "RAND"})
        .SetString(TOLVANEX_ATTR_IMS_UAUT_AMF, amf, {4, "AMF"})
        .SetInt32(TOLVANEX_ATTR_IMS_UAUT_AKAV, akaVersion, {5, "AKA Version"})
        .SetInt32(TOLVANEX_ATTR_IMS_UAUT_RESL, resLength, {6, "RES Length"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthenticationKeyType(ViSession instrumentHandle, ViInt32 keyType,
                                                                 ViConstString authenticationOPcOP) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kValue = {3, "Authentication OPc OP"};
    // The key type is written first and then decides where the one text argument goes: 0 sends it
    // to the OPc attribute, 1 to the OP attribute. With another value neither text attribute is
    // touched and the key type is rejected.
    call.SetInt32(TOLVANEX_ATTR_IMS_UAUT_KTYP, keyType, {2, "Key Type"});
    if (keyType == 0) call.SetString(TOLVANEX_ATTR_IMS_UAUT_AOPC, authenticationOPcOP, kValue);
    else if (keyType == 1) call.SetString(TOLVANEX_ATTR_IMS_UAUT_AOP, authenticationOPcOP, kValue);
    else call.RejectValue(keyType, {2, "Key Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSIPSec(ViSession instrumentHandle, ViBoolean ipSec,
                                                 ViInt32 integrityAlgorithm, ViInt32 encryptionAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Both algorithms are written even when ipSec is VI_FALSE; the flag does not skip them.
    call.SetBoolean(TOLVANEX_ATTR_IMS_UAUT_IPS, ipSec, {2, "IPSec"})
        .SetInt32(TOLVANEX_ATTR_IMS_UAUT_IPS_IALG, integrityAlgorithm, {3, "Integrity Algorithm"})
        .SetInt32(TOLVANEX_ATTR_IMS_UAUT_IPS_EALG, encryptionAlgorithm, {4, "Encryption Algorithm"});
  });
}

}  // extern "C"
