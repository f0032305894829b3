// The ePDG: its state, addresses and identity, IKE and ESP algorithms, dead
// peer detection, server certificate, automatic P-CSCF, the subscriber's
// authentication data, its event log and the IMSIs connected. No function
// takes an index, so every selection is the empty one.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

}  // namespace

extern "C" {

// The braces name the argument for error reports: its position, counting instrumentHandle as 1,
// and its label. They must be kept in step with the signature here and in the functions below.
// This setting goes out under SOUR, unlike the CONF commands of the other attributes in this file.
TOLVANEX_API ViStatus tolvanex_ConfigureePDGServiceState(ViSession instrumentHandle, ViInt32 serviceState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_EPDG_STAT, serviceState, {2, "Service State"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGIPAddress(ViSession instrumentHandle, ViConstString epdgIPv4Address,
                                                      ViConstString epdgIPv6Address) {
  // Both addresses are set on each call, IPv4 first; there is no way here to change one and skip
  // the other. Their rows use the quoted-string callback, so callers pass the addresses without
  // quotes.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(TOLVANEX_ATTR_EPDG_ADDR_IPVF, epdgIPv4Address, {2, "ePDG IPv4 Address"})
        .SetString(TOLVANEX_ATTR_EPDG_ADDR_IPVS, epdgIPv6Address, {3, "ePDG IPv6 Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGID(ViSession instrumentHandle, ViInt32 idType, ViConstString idValue) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The type goes first and is limited by its range table. The value's row has no range table,
    // and nothing here compares the text with the chosen type.
    call.SetInt32(TOLVANEX_ATTR_EPDG_ID_TYPE, idType, {2, "ID Type"}).SetString(TOLVANEX_ATTR_EPDG_ID_VAL, idValue, {3, "IDValue"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGInternetKeyExchangeProtocol(ViSession instrumentHandle, ViInt32 encryption,
                                                                        ViInt32 prf, ViInt32 integrity,
                                                                        ViInt32 diffieHellman) {
  // Four separate attributes, each with its own range table, set in argument order rather than as
  // one combined command.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_EPDG_IKE_ENCR, encryption, {2, "Encryption"})
        .SetInt32(TOLVANEX_ATTR_EPDG_IKE_PRF, prf, {3, "PRF"})
        .SetInt32(TOLVANEX_ATTR_EPDG_IKE_INT, integrity, {4, "Integrity"})
        .SetInt32(TOLVANEX_ATTR_EPDG_IKE_DHGR, diffieHellman, {5, "Diffie Hellman"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGEncapsulatingSecurityPayload(ViSession instrumentHandle,
                                                                         ViInt32 encryption, ViInt32 integrity) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Integrity shares its range table, rtContEpdgIkeInt, with the key exchange integrity above,
    // so a change to that table affects both functions; encryption has a table of its own.
    call.SetInt32(TOLVANEX_ATTR_EPDG_ESP_ENCR, encryption, {2, "Encryption"})
        .SetInt32(TOLVANEX_ATTR_EPDG_ESP_INT, integrity, {3, "Integrity"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGDeadPeerDetectionEnabled(ViSession instrumentHandle, ViBoolean enabled) {
  // Only the switch is written; interval and timeout are left as they are.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetBoolean(TOLVANEX_ATTR_EPDG_DPD_ENAB, enabled, {2, "Enabled"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGDeadPeerDetection(ViSession instrumentHandle, ViInt32 interval,
                                                              ViInt32 timeout) {
  // Sets the timing without turning detection on, which
  // tolvanex_ConfigureePDGDeadPeerDetectionEnabled does. The rows give 1 and 10 as defaults.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_EPDG_DPD_INT, interval, {2, "Interval"}).SetInt32(TOLVANEX_ATTR_EPDG_DPD_TIM, timeout, {3, "Timeout"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGSSLCertificate(ViSession instrumentHandle, ViBoolean enable,
                                                           ViConstString serverKeyFile, ViConstString serverCertificateFile) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The switch is written whatever its value, and before the files. With VI_FALSE the two file
    // arguments are not looked at, so they may be null then.
    call.SetBoolean(TOLVANEX_ATTR_EPDG_CERT_ENAB, enable, {2, "Enable"});
    // The files only matter to a certificate in use.
    if (enable != VI_TRUE) return;
    // Unlike the other text settings of the ePDG, these rows use the engine's plain string
    // formatting, with neither the quoting nor the #H callback.
    call.SetString(TOLVANEX_ATTR_EPDG_CERT_KEY, serverKeyFile, {3, "Server Key File"})
        .SetString(TOLVANEX_ATTR_EPDG_CERT_CERT, serverCertificateFile, {4, "Server Certificate File"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGPCSFIKEv2Auto(ViSession instrumentHandle, ViBoolean autoMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetBoolean(TOLVANEX_ATTR_EPDG_PCSC_AUTO, autoMode, {2, "Auto Mode"}); });
}

TOLVANEX_API ViStatus tolvanex_ClearePDGEventLog(ViSession instrumentHandle) {
  // The attribute is a write-only event and carries no value, so there is no argument to name.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_EPDG_CLE_GEN_INFO); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGIMSI(ViSession instrumentHandle, ViConstString imsi) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_EPDG_AUTH_IMSI, imsi, {2, "IMSI"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryePDGIMSIConnections(ViSession instrumentHandle, ViInt32 arraySize,
                                                        ViChar epdgConnections[]) {
  // The one function here that reads from the instrument. It has no attribute row: the query text
  // is given directly. The size is checked to be at least 1 ahead of the query, because it is
  // handed to the parser as the limit for epdgConnections.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckMin(arraySize, 1, {2, "Array Size"})
        .Query("SENS:DATA:CONT:EPDG:CONN:IMSI?")
        .ParseCatalog(arraySize, epdgConnections, nullptr);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGAuthenticationAlgorithm(ViSession instrumentHandle,
                                                                    ViInt32 authenticationAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Selects the algorithm only; the key material it works with is set by
    // tolvanex_ConfigureePDGAuthenticationDataSettings.
    call.SetInt32(TOLVANEX_ATTR_EPDG_AUTH_ALG, authenticationAlgorithm, {2, "Authentication Algorithm"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureePDGAuthenticationDataSettings(ViSession instrumentHandle, ViConstString key,
                                                                       ViConstString rand, ViConstString amf, ViInt32 keyType,
                                                                       ViConstString authenticationOPc) {
  // Key, RAND, AMF and OPc pass through the hexadecimal callbacks and are written in the #H form,
  // while the key type is an integer with a range table. All five are written on each call, OPc
  // included, whatever the key type. The default rows show the digit counts: 32 for key, RAND and
  // OPc, 4 for AMF.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(TOLVANEX_ATTR_EPDG_AUTH_KEY, key, {2, "Key"})
        .SetString(TOLVANEX_ATTR_EPDG_AUTH_RAND, rand, {3, "RAND"})
        .SetString(TOLVANEX_ATTR_EPDG_AUTH_AMF, amf, {4, "AMF"})
        .SetInt32(TOLVANEX_ATTR_EPDG_AUTH_KEY_TYPE, keyType, {5, "key Type"})
        .SetString(TOLVANEX_ATTR_EPDG_AUTH_OPC, authenticationOPc, {6, "Authentication OPc"});
  });
}

}  // extern "C"
