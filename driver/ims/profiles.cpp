// The P-CSCF and subscriber profiles of each IMS server: adding, deleting and
// committing them, their catalogs, and each profile's settings.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kPcscfAdd = 1150149,               // CONF:DATA:CONT:IMS{IMS}:PCSC:ADD
  kPcscfDelete = 1150150,            // CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:DEL
  kPcscfCommit = 1150151,            // CONF:DATA:CONT:IMS{IMS}:PCSC:CRE
  kPcscfAddress = 1150152,           // CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:IPAD
  kPcscfBehavior = 1150153,          // CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:BEH
  kPcscfFailure = 1150154,           // CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:FAIL
  kPcscfRetryAfter = 1150155,        // CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:RETR
  kSubscriberAdd = 1150156,          // CONF:DATA:CONT:IMS{IMS}:SUBS:ADD
  kSubscriberDelete = 1150157,       // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:DEL
  kSubscriberCommit = 1150158,       // CONF:DATA:CONT:IMS{IMS}:SUBS:CRE
  kPrivateUserId = 1150159,          // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PRIV
  kAuthScheme = 1150160,             // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:SCH
  kAuthAlgorithm = 1150161,          // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG
  kAuthKey = 1150162,                // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:KEY
  kAuthAmf = 1150163,                // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:AMF
  kAuthOpc = 1150164,                // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:OPC
  kResLength = 1150165,              // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:RESL
  kIpSec = 1150166,                  // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ENAB
  kIntegrityAlgorithm = 1150167,     // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ALG:INT
  kEncryptionAlgorithm = 1150168,    // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ALG:ENCR
  kPublicUserId = 1150169,           // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}
  kQci = 1150242,                    // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:CHAT
  kPauHeader = 1150324,              // CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IMPU:HEAD
};

constexpr tvx::Param kIms = {2, "IMS"};
constexpr tvx::Param kProfile = {3, "Profile Number"};
constexpr tvx::Param kSubscriber = {3, "Subscriber"};

tvx::Call& SelectIms(tvx::Call& call, ViInt32 ims) {
  return call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}});
}

tvx::Call& SelectProfile(tvx::Call& call, ViInt32 ims, ViInt32 profileNumber, tvx::Param profile = kProfile) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(profileNumber, 1, 10, profile)
      .SelectFormatted("IMS%ld,P%ld", {{ims, kIms}, {profileNumber, profile}});
}

tvx::Call& SelectSubscriber(tvx::Call& call, ViInt32 ims, ViInt32 subscriber) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(subscriber, 1, 5, kSubscriber)
      .SelectFormatted("IMS%ld,S%ld", {{ims, kIms}, {subscriber, kSubscriber}});
}

// The two expiration-time commands: minimum, default and maximum in this order.
tvx::Call& SendExpirationTimes(tvx::Call& call, const char* format, ViInt32 ims, ViInt32 profileNumber,
                               ViInt32 minimum, ViInt32 defaultTime, ViInt32 maximum) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(profileNumber, 1, 10, {3, "Profile Numbeer"})
      .Send(format, {ims, profileNumber, minimum, defaultTime, maximum});
}

tvx::Call& QueryCatalog(tvx::Call& call, const char* query, ViInt32 ims, ViInt32 bufferSize, ViChar catalog[]) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckMin(bufferSize, 1, {3, "Buffer Size"})
      .Query(query, {ims})
      .ParseCatalog(bufferSize, catalog, nullptr);
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_CreatePCSCFTab(ViSession instrumentHandle, ViInt32 ims) {
  // The repCap lookup would take an unknown value name for IMS1 and add the
  // profile to the wrong server.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(kPcscfAdd); });
}

TOLVANEX_API ViStatus tolvanex_DeletePCSCFTab(ViSession instrumentHandle, ViInt32 ims, ViInt32 profileNumber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectProfile(call, ims, profileNumber).Fire(kPcscfDelete); });
}

TOLVANEX_API ViStatus tolvanex_UpdatePCSCFProfiles(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(kPcscfCommit); });
}

TOLVANEX_API ViStatus tolvanex_QueryPCSCFCatalog(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                 ViChar catalog[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    QueryCatalog(call, "SENS:DATA:CONT:IMS%ld:PCSC:CAT?", ims, bufferSize, catalog);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFSettings(ViSession instrumentHandle, ViInt32 ims, ViInt32 profileNumber,
                                                      ViString ipAddress, ViInt32 behavior) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, ims, profileNumber)
        .SetString(kPcscfAddress, ipAddress, {4, "IP Address"})
        .SetInt32(kPcscfBehavior, behavior, {5, "Behavior"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFFailureSettings(ViSession instrumentHandle, ViInt32 ims,
                                                             ViInt32 profileNumber, ViInt32 failureCode,
                                                             ViInt32 retryAfter) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, ims, profileNumber)
        .SetInt32(kPcscfFailure, failureCode, {4, "Failure Code"})
        .SetInt32(kPcscfRetryAfter, retryAfter, {5, "Retry After"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFRegistrationExpirationTime(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 profileNumber, ViInt32 minimum,
                                                                        ViInt32 defaultTime, ViInt32 maximum) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SendExpirationTimes(call, "CONF:DATA:CONT:IMS%ld:PCSC%ld:REG %ld,%ld,%ld", ims, profileNumber, minimum,
                        defaultTime, maximum);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFSubscriptionExpirationTime(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 profileNumber, ViInt32 minimum,
                                                                        ViInt32 defaultTime, ViInt32 maximum) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SendExpirationTimes(call, "CONF:DATA:CONT:IMS%ld:PCSC%ld:SUB %ld,%ld,%ld\n", ims, profileNumber, minimum,
                        defaultTime, maximum);
  });
}

TOLVANEX_API ViStatus tolvanex_CreateSubscriberTab(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(kSubscriberAdd); });
}

TOLVANEX_API ViStatus tolvanex_DeleteSubscriberTab(ViSession instrumentHandle, ViInt32 ims, ViInt32 subscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectSubscriber(call, ims, subscriber).Fire(kSubscriberDelete); });
}

TOLVANEX_API ViStatus tolvanex_UpdateSubscriberProfiles(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(kSubscriberCommit); });
}

TOLVANEX_API ViStatus tolvanex_QuerySubscriberCatalog(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                      ViChar catalog[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    QueryCatalog(call, "SENS:DATA:CONT:IMS%ld:SUBS:CAT?", ims, bufferSize, catalog);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPrivateUserID(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 subscriber, ViString privateUserID) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSubscriber(call, ims, subscriber).SetString(kPrivateUserId, privateUserID, {4, "Private User ID"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthentication(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 subscriber, ViInt32 authentication) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSubscriber(call, ims, subscriber).SetInt32(kAuthScheme, authentication, {4, "Authentication"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthenticationData(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 subscriber,
                                                                     ViInt32 keyGenerationAlgorithm, ViString key,
                                                                     ViString amf, ViString opc,
                                                                     ViInt32 resLength) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSubscriber(call, ims, subscriber)
        .SetInt32(kAuthAlgorithm, keyGenerationAlgorithm, {4, "Key Generation Algorithm"})
        .SetString(kAuthKey, key, {5, "Key"})
        .SetString(kAuthAmf, amf, {6, "AMF"})
        .SetString(kAuthOpc, opc, {7, "OPC"})
        .SetInt32(kResLength, resLength, {8, "RES Length"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthenticationIPSec(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 subscriber, ViBoolean ipSec,
                                                                      ViInt32 integrityAlgorithm,
                                                                      ViInt32 encryptionAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSubscriber(call, ims, subscriber)
        .SetBoolean(kIpSec, ipSec, {4, "IP Sec"})
        .SetInt32(kIntegrityAlgorithm, integrityAlgorithm, {5, "Integrity Algorithm"})
        .SetInt32(kEncryptionAlgorithm, encryptionAlgorithm, {6, "Encryption Algorithm"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPublicUserIDs(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 subscriber, ViInt32 index,
                                                                ViString publicUserIDs) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kIndex = {4, "Index"};
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(subscriber, 1, 5, kSubscriber)
        .CheckRange(index, 1, 10, kIndex)
        .SelectFormatted("IMS%ld,S%ld,UserIdx%ld", {{ims, kIms}, {subscriber, kSubscriber}, {index, kIndex}})
        .SetString(kPublicUserId, publicUserIDs, {5, "Public User IDs"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberQCI(ViSession instrumentHandle, ViInt32 ims, ViInt32 subscriber,
                                                      ViInt32 qci) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectSubscriber(call, ims, subscriber).SetInt32(kQci, qci, {4, "QCI"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPAUHeader(ViSession instrumentHandle, ViInt32 ims,
                                                            ViInt32 subscriber, ViInt32 pauHeader) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSubscriber(call, ims, subscriber).SetInt32(kPauHeader, pauHeader, {4, "PAU Header"});
  });
}

}  // extern "C"
