// The IMS servers: switching them, their status and information log, the
// released calls, the P-CSCF, SIP behaviour and the authentication and IPsec
// settings.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kServiceState = 1150232,          // SOUR:DATA:CONT:IMS{IMS}:STAT
  kThreshold = 1150240,             // CONF:DATA:CONT:IMS{IMS}:THR:VAL
  kTransport = 1150241,             // CONF:DATA:CONT:IMS{IMS}:TRAN:SEL
  kServerStatus = 1150343,          // SENS:DATA:CONT:IMS:PCSC:STAT?
  kPcscfAddress = 1150350,          // SENS:DATA:CONT:IMS:INT:PCSC:ADDR?
  kServerUsage = 1150351,           // CONF:DATA:CONT:IMS:SUS
  kServerUsageOf = 1150352,         // CONF:DATA:CONT:IMS{IMS}:SUS
  kAddressType = 1150353,           // CONF:DATA:CONT:IMS:INT:PCSC:ATYP
  kAddressTypeOf = 1150354,         // CONF:DATA:CONT:IMS{IMS}:INT:PCSC:ATYP
  kExternalAddress = 1150355,       // CONF:DATA:CONT:IMS:EXT:PCSC:ADDR:{IPVersion}
  kExternalIpv4Of = 1150356,        // CONF:DATA:CONT:IMS{IMS}:EXT:PCSC:ADDR:IPVF
  kExternalIpv6Of = 1150357,        // CONF:DATA:CONT:IMS{IMS}:EXT:PCSC:ADDR:IPVS
  kUseAuthentication = 1150358,     // CONF:DATA:CONT:IMS:UAUT
  kPrivateUserId = 1150359,         // CONF:DATA:CONT:IMS:UAUT:PUID
  kAlgorithm = 1150360,             // CONF:DATA:CONT:IMS:UAUT:ALG
  kKey = 1150361,                   // CONF:DATA:CONT:IMS:UAUT:KEY
  kRand = 1150362,                  // CONF:DATA:CONT:IMS:UAUT:RAND
  kAmf = 1150363,                   // CONF:DATA:CONT:IMS:UAUT:AMF
  kAkaVersion = 1150364,            // CONF:DATA:CONT:IMS:UAUT:AKAV
  kResLength = 1150365,             // CONF:DATA:CONT:IMS:UAUT:RESL
  kKeyType = 1150366,               // CONF:DATA:CONT:IMS:UAUT:KTYP
  kOpc = 1150367,                   // CONF:DATA:CONT:IMS:UAUT:AOPC
  kOp = 1150368,                    // CONF:DATA:CONT:IMS:UAUT:AOP
  kIpSec = 1150371,                 // CONF:DATA:CONT:IMS:UAUT:IPS
  kIntegrityAlgorithm = 1150372,    // CONF:DATA:CONT:IMS:UAUT:IPS:IALG
  kEncryptionAlgorithm = 1150373,   // CONF:DATA:CONT:IMS:UAUT:IPS:EALG
  kCleanGeneralInfo = 1150389,      // CONF:DATA:CONT:IMS{IMS}:CLE:GEN:INFO
  kTcpKeepAlive = 1150390,          // CONF:DATA:CONT:IMS{IMS}:TCP
  kTimerSelection = 1150391,        // CONF:DATA:CONT:IMS2:SIP:TIM:CASE:SEL
  kTimer = 1150392,                 // CONF:DATA:CONT:IMS2:SIP:TIM:VAL
};

constexpr const char* kInfoTypes[] = {"NONE", "INFO", "WARN", "ERR", nullptr};
constexpr ViInt32 kCustomTimer = 2;

// Every `ims` index is the second parameter.
constexpr tvx::Param kIms = {2, "IMS"};

tvx::Call& SelectIms(tvx::Call& call, ViInt32 ims) {
  return call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}});
}

// The information log: a quoted time stamp, a type token and a quoted text per entry.
tvx::Call& ParseInfo(tvx::Call& call, ViInt32 arraySize, ViInt32 bufferSize, ViChar timestamp[],
                     ViInt32 infoType[], ViChar genericInfo[], ViInt32* numberofEntries) {
  return call.ParseList(arraySize, bufferSize, numberofEntries,
                        {tvx::TextField(timestamp), tvx::TokenField(kInfoTypes, infoType),
                         tvx::TextField(genericInfo)});
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIMSServiceState(ViSession instrumentHandle, ViInt32 ims,
                                                        ViBoolean serviceState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(kServiceState, serviceState, {3, "Service State"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSStatus(ViSession instrumentHandle, ViInt32* imsServerStatus) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetInt32(kServerStatus, imsServerStatus, {2, "IMS Server Status"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSInfo(ViSession instrumentHandle, ViInt32 arraySize, ViInt32 bufferSize,
                                            ViChar timestamp[], ViInt32 infoType[], ViChar genericInfo[],
                                            ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckMin(bufferSize, 1, {3, "Buffer Size"}).Query("SENS:DATA:CONT:IMS:GINF?");
    ParseInfo(call, arraySize, bufferSize, timestamp, infoType, genericInfo, numberofEntries);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryAdvancedIMSInfo(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                    ViInt32 bufferSize, ViChar timestamp[], ViInt32 infoType[],
                                                    ViChar genericInfo[], ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms)
        .CheckMin(bufferSize, 1, {4, "Buffer Size"})
        .Query("SENS:DATA:CONT:IMS%ld:GINF?", {ims});
    ParseInfo(call, arraySize, bufferSize, timestamp, infoType, genericInfo, numberofEntries);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSPCSCFAddress(ViSession instrumentHandle, ViInt32 bufferSize,
                                                    ViChar pCSCFAddress[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetString(kPcscfAddress, bufferSize, pCSCFAddress, {3, "P-CSCF Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_IMSCleanGeneralInfo(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(kCleanGeneralInfo); });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSReleaseCall(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                   ViChar callIDs[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("CONF:DATA:CONT:IMS%ld:REL:CALL:ID?", {ims})
        .ParseCatalog(bufferSize, callIDs, nullptr);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSGeneralParameters(ViSession instrumentHandle, ViInt32 serverUsage,
                                                             ViInt32 addressType, ViString pCSCFIPAddress) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kAddressTypeParam = {3, "Address Type"};
    call.SetInt32(kServerUsage, serverUsage, {2, "Server Usage"})
        .SetInt32(kAddressType, addressType, kAddressTypeParam)
        .SelectByIndex(kExternalAddress, "IPVersion", addressType, kAddressTypeParam)
        .SetString(kExternalAddress, pCSCFIPAddress, {4, "P-CSCF IP Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAdvancedParameters(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 serverUsage, ViInt32 addressType,
                                                              ViString pCSCFIPAddress) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kAddress = {5, "P-CSCF IP Address"};
    SelectIms(call, ims)
        .SetInt32(kServerUsageOf, serverUsage, {3, "Server Usage"})
        .SetInt32(kAddressTypeOf, addressType, {4, "Address Type"});
    switch (addressType) {
      case 0: call.SetString(kExternalIpv4Of, pCSCFIPAddress, kAddress); break;
      case 1: call.SetString(kExternalIpv6Of, pCSCFIPAddress, kAddress); break;
      default: call.RejectValue(addressType, {4, "addressType"}); break;
    }
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSTCPKeepAlive(ViSession instrumentHandle, ViInt32 ims,
                                                        ViBoolean tcpKeepAlive) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetBoolean(kTcpKeepAlive, tcpKeepAlive, {3, "TCP Keep Alive"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSSIPTimerSettings(ViSession instrumentHandle, ViInt32 timerSelection,
                                                            ViReal64 timer) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kTimerSelection, timerSelection, {2, "Timer Selection"});
    // Only the custom case takes a value of its own.
    if (timerSelection == kCustomTimer) call.SetReal64(kTimer, timer, {3, "Timer"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSThreshold(ViSession instrumentHandle, ViInt32 ims, ViInt32 threshold) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(kThreshold, threshold, {3, "Threshold"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSTransportSelection(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 transportSelection) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(kTransport, transportSelection, {3, "Transport Selection"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthentication(ViSession instrumentHandle, ViBoolean useAuthentication,
                                                          ViString privateUserID, ViInt32 authenticationAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetBoolean(kUseAuthentication, useAuthentication, {2, "Use Authentication"})
        .SetString(kPrivateUserId, privateUserID, {3, "Private User ID"})
        .SetInt32(kAlgorithm, authenticationAlgorithm, {4, "Authentication Algorithm"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthenticationData(ViSession instrumentHandle, ViString key, ViString rand,
                                                              ViString amf, ViInt32 akaVersion, ViInt32 resLength) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(kKey, key, {2, "Key"})
        .SetString(kRand, rand, {3, "RAND"})
        .SetString(kAmf, amf, {4, "AMF"})
        .SetInt32(kAkaVersion, akaVersion, {5, "AKA Version"})
        .SetInt32(kResLength, resLength, {6, "RES Length"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthenticationKeyType(ViSession instrumentHandle, ViInt32 keyType,
                                                                 ViString authenticationOPcOP) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kValue = {3, "Authentication OPc OP"};
    call.SetInt32(kKeyType, keyType, {2, "Key Type"});
    if (keyType == 0) call.SetString(kOpc, authenticationOPcOP, kValue);
    else if (keyType == 1) call.SetString(kOp, authenticationOPcOP, kValue);
    else call.RejectValue(keyType, {2, "Key Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSIPSec(ViSession instrumentHandle, ViBoolean ipSec,
                                                 ViInt32 integrityAlgorithm, ViInt32 encryptionAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetBoolean(kIpSec, ipSec, {2, "IPSec"})
        .SetInt32(kIntegrityAlgorithm, integrityAlgorithm, {3, "Integrity Algorithm"})
        .SetInt32(kEncryptionAlgorithm, encryptionAlgorithm, {4, "Encryption Algorithm"});
  });
}

}  // extern "C"
