// The ePDG: its state, addresses and identity, IKE and ESP algorithms, dead
// peer detection, server certificate, automatic P-CSCF, the subscriber's
// authentication data, its event log and the IMSIs connected. No function
// takes an index, so every selection is the empty one.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kIpv4Address = 1150204,         // CONF:DATA:CONT:EPDG:ADDR:IPVF
  kIpv6Address = 1150205,         // CONF:DATA:CONT:EPDG:ADDR:IPVS
  kIdType = 1150206,              // CONF:DATA:CONT:EPDG:ID:TYPE
  kIdValue = 1150207,             // CONF:DATA:CONT:EPDG:ID:VAL
  kIkeEncryption = 1150208,       // CONF:DATA:CONT:EPDG:IKE:ENCR
  kIkePrf = 1150209,              // CONF:DATA:CONT:EPDG:IKE:PRF
  kIkeIntegrity = 1150210,        // CONF:DATA:CONT:EPDG:IKE:INT
  kIkeDiffieHellman = 1150211,    // CONF:DATA:CONT:EPDG:IKE:DHGR
  kEspEncryption = 1150212,       // CONF:DATA:CONT:EPDG:ESP:ENCR
  kEspIntegrity = 1150213,        // CONF:DATA:CONT:EPDG:ESP:INT
  kDpdInterval = 1150214,         // CONF:DATA:CONT:EPDG:DPD:INT
  kDpdTimeout = 1150215,          // CONF:DATA:CONT:EPDG:DPD:TIM
  kCertificateEnable = 1150216,   // CONF:DATA:CONT:EPDG:CERT:ENAB
  kServerKeyFile = 1150217,       // CONF:DATA:CONT:EPDG:CERT:KEY
  kServerCertificate = 1150218,   // CONF:DATA:CONT:EPDG:CERT:CERT
  kImsi = 1150219,                // CONF:DATA:CONT:EPDG:AUTH:IMSI
  kAuthAlgorithm = 1150220,       // CONF:DATA:CONT:EPDG:AUTH:ALG
  kAuthKey = 1150221,             // CONF:DATA:CONT:EPDG:AUTH:KEY
  kAuthRand = 1150222,            // CONF:DATA:CONT:EPDG:AUTH:RAND
  kAuthAmf = 1150223,             // CONF:DATA:CONT:EPDG:AUTH:AMF
  kAuthKeyType = 1150224,         // CONF:DATA:CONT:EPDG:AUTH:KEY:TYPE
  kAuthOpc = 1150225,             // CONF:DATA:CONT:EPDG:AUTH:OPC
  kServiceState = 1150316,        // SOUR:DATA:CONT:EPDG:STAT
  kDpdEnable = 1150317,           // CONF:DATA:CONT:EPDG:DPD:ENAB
  kClearEventLog = 1150326,       // CONF:DATA:CONT:EPDG:CLE:GEN:INFO
  kPcscfAuto = 1150331,           // CONF:DATA:CONT:EPDG:PCSC:AUTO
};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureePDGServiceState(ViSession instrumentHandle, ViInt32 serviceState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kServiceState, serviceState, {2, "Service State"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGIPAddress(ViSession instrumentHandle, ViString epdgIPv4Address,
                                                      ViString epdgIPv6Address) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(kIpv4Address, epdgIPv4Address, {2, "ePDG IPv4 Address"})
        .SetString(kIpv6Address, epdgIPv6Address, {3, "ePDG IPv6 Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGID(ViSession instrumentHandle, ViInt32 idType, ViString idValue) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kIdType, idType, {2, "ID Type"}).SetString(kIdValue, idValue, {3, "IDValue"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGInternetKeyExchangeProtocol(ViSession instrumentHandle, ViInt32 encryption,
                                                                        ViInt32 prf, ViInt32 integrity,
                                                                        ViInt32 diffieHellman) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kIkeEncryption, encryption, {2, "Encryption"})
        .SetInt32(kIkePrf, prf, {3, "PRF"})
        .SetInt32(kIkeIntegrity, integrity, {4, "Integrity"})
        .SetInt32(kIkeDiffieHellman, diffieHellman, {5, "Diffie Hellman"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGEncapsulatingSecurityPayload(ViSession instrumentHandle,
                                                                         ViInt32 encryption, ViInt32 integrity) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kEspEncryption, encryption, {2, "Encryption"})
        .SetInt32(kEspIntegrity, integrity, {3, "Integrity"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGDeadPeerDetectionEnabled(ViSession instrumentHandle, ViBoolean enabled) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetBoolean(kDpdEnable, enabled, {2, "Enabled"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGDeadPeerDetection(ViSession instrumentHandle, ViInt32 interval,
                                                              ViInt32 timeout) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kDpdInterval, interval, {2, "Interval"}).SetInt32(kDpdTimeout, timeout, {3, "Timeout"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGSSLCertificate(ViSession instrumentHandle, ViBoolean enable,
                                                           ViString serverKeyFile, ViString serverCertificateFile) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetBoolean(kCertificateEnable, enable, {2, "Enable"});
    // The files only matter to a certificate in use.
    if (enable != VI_TRUE) return;
    call.SetString(kServerKeyFile, serverKeyFile, {3, "Server Key File"})
        .SetString(kServerCertificate, serverCertificateFile, {4, "Server Certificate File"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGPCSFIKEv2Auto(ViSession instrumentHandle, ViBoolean autoMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetBoolean(kPcscfAuto, autoMode, {2, "Auto Mode"}); });
}

TOLVANEX_API ViStatus tolvanex_ClearePDGEventLog(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(kClearEventLog); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGIMSI(ViSession instrumentHandle, ViString imsi) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(kImsi, imsi, {2, "IMSI"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryePDGIMSIConnections(ViSession instrumentHandle, ViInt32 arraySize,
                                                        ViChar epdgConnections[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckMin(arraySize, 1, {2, "Array Size"})
        .Query("SENS:DATA:CONT:EPDG:CONN:IMSI?")
        .ParseCatalog(arraySize, epdgConnections, nullptr);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGAuthenticationAlgorithm(ViSession instrumentHandle,
                                                                    ViInt32 authenticationAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kAuthAlgorithm, authenticationAlgorithm, {2, "Authentication Algorithm"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGAuthenticationDataSettings(ViSession instrumentHandle, ViString key,
                                                                       ViString rand, ViString amf, ViInt32 keyType,
                                                                       ViString authenticationOPc) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(kAuthKey, key, {2, "Key"})
        .SetString(kAuthRand, rand, {3, "RAND"})
        .SetString(kAuthAmf, amf, {4, "AMF"})
        .SetInt32(kAuthKeyType, keyType, {5, "key Type"})
        .SetString(kAuthOpc, authenticationOPc, {6, "Authentication OPc"});
  });
}

}  // extern "C"
