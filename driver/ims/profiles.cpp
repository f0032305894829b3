// The P-CSCF and subscriber profiles of each IMS server: adding, deleting and
// committing them, their catalogs, and each profile's settings.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// The numbers are argument positions with instrumentHandle as 1. A profile and a subscriber are
// both the third argument, as they follow ims directly and no function here takes both.
constexpr tvx::Param kIms = {2, "IMS"};
constexpr tvx::Param kProfile = {3, "Profile Number"};
constexpr tvx::Param kSubscriber = {3, "Subscriber"};

// For the commands that concern a whole server, such as adding a profile or committing the
// profiles; ims 1 selects "IMS1".
tvx::Call& SelectIms(tvx::Call& call, ViInt32 ims) {
  return call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}});
}

// Selects one of the ten profiles of a server, so ims 2 with profile 3 gives "IMS2,P3". Both
// indexes are checked before the name is built, and the settings chained after it apply to that
// profile.
tvx::Call& SelectProfile(tvx::Call& call, ViInt32 ims, ViInt32 profileNumber, tvx::Param profile = kProfile) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(profileNumber, 1, 10, profile)
      .SelectFormatted("IMS%ld,P%ld", {{ims, kIms}, {profileNumber, profile}});
}

// The counterpart of SelectProfile for subscribers, with S in place of P and an upper limit of 5
// instead of 10: ims 1 with subscriber 4 gives "IMS1,S4".
tvx::Call& SelectSubscriber(tvx::Call& call, ViInt32 ims, ViInt32 subscriber) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(subscriber, 1, 5, kSubscriber)
      .SelectFormatted("IMS%ld,S%ld", {{ims, kIms}, {subscriber, kSubscriber}});
}

// The two expiration-time commands: minimum, default and maximum in this order.
tvx::Call& SendExpirationTimes(tvx::Call& call, const char* format, ViInt32 ims, ViInt32 profileNumber,
                               ViInt32 minimum, ViInt32 defaultTime, ViInt32 maximum) {
  // These times have no attribute row, so the command is sent as text and the indexes are only
  // checked, not selected. The format has to take five numbers in the order server, profile,
  // minimum, default, maximum. The three times go out as given, with no comparison between them
  // here.
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(profileNumber, 1, 10, {3, "Profile Numbeer"})
      .CheckIndexes("IMS%ld,P%ld", {{ims, kIms}, {profileNumber, {3, "Profile Numbeer"}}})
      .Send(format, {ims, profileNumber, minimum, defaultTime, maximum});
}

tvx::Call& QueryCatalog(tvx::Call& call, const char* query, ViInt32 ims, ViInt32 bufferSize, ViChar catalog[]) {
  // The query text has to contain one %ld, which receives the server index. The index and the
  // buffer size are checked before anything is sent, and the reply is then written to catalog
  // within bufferSize.
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckMin(bufferSize, 1, {3, "Buffer Size"})
      .CheckIndexes("IMS%ld", {{ims, kIms}})
      .Query(query, {ims})
      .ParseCatalog(bufferSize, catalog, nullptr);
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_CreatePCSCFTab(ViSession instrumentHandle, ViInt32 ims) {
  // The repCap lookup would take an unknown value name for IMS1 and add the
  // profile to the wrong server.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(TOLVANEX_ATTR_IMS_PCSC_ADD); });
}

// Needs the profile number as well as the server, because the delete command names one profile,
// whereas adding names just the server.
TOLVANEX_API ViStatus tolvanex_DeletePCSCFTab(ViSession instrumentHandle, ViInt32 ims, ViInt32 profileNumber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectProfile(call, ims, profileNumber).Fire(TOLVANEX_ATTR_IMS_PCSC_DEL); });
}

// Commits the profiles of one server as a whole, so it takes no profile number.
TOLVANEX_API ViStatus tolvanex_UpdatePCSCFProfiles(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(TOLVANEX_ATTR_IMS_PCSC_CRE); });
}

TOLVANEX_API ViStatus tolvanex_QueryPCSCFCatalog(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                 ViChar catalog[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // With ims 2 this asks "SENS:DATA:CONT:IMS2:PCSC:CAT?".
    QueryCatalog(call, "SENS:DATA:CONT:IMS%ld:PCSC:CAT?", ims, bufferSize, catalog);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFSettings(ViSession instrumentHandle, ViInt32 ims, ViInt32 profileNumber,
                                                      ViConstString ipAddress, ViInt32 behavior) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // One selection serves both settings, so address and behavior are written to the same profile,
    // the address first.
    SelectProfile(call, ims, profileNumber)
        .SetString(TOLVANEX_ATTR_IMS_PCSC_IPAD, ipAddress, {4, "IP Address"})
        .SetInt32(TOLVANEX_ATTR_IMS_PCSC_BEH, behavior, {5, "Behavior"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFFailureSettings(ViSession instrumentHandle, ViInt32 ims,
                                                             ViInt32 profileNumber, ViInt32 failureCode,
                                                             ViInt32 retryAfter) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The failure code is limited by a range table in its attribute row; the retry time has no
    // such table.
    SelectProfile(call, ims, profileNumber)
        .SetInt32(TOLVANEX_ATTR_IMS_PCSC_FAIL, failureCode, {4, "Failure Code"})
        .SetInt32(TOLVANEX_ATTR_IMS_PCSC_RETR, retryAfter, {5, "Retry After"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFRegistrationExpirationTime(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 profileNumber, ViInt32 minimum,
                                                                        ViInt32 defaultTime, ViInt32 maximum) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // With server 1, profile 2 and the times 60, 600 and 3600 the command reads
    // "CONF:DATA:CONT:IMS1:PCSC2:REG 60,600,3600".
    SendExpirationTimes(call, "CONF:DATA:CONT:IMS%ld:PCSC%ld:REG %ld,%ld,%ld", ims, profileNumber, minimum,
                        defaultTime, maximum);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFSubscriptionExpirationTime(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 profileNumber, ViInt32 minimum,
                                                                        ViInt32 defaultTime, ViInt32 maximum) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Uses the SUB command where the registration times use REG; the numbers and their order are
    // the same.
    SendExpirationTimes(call, "CONF:DATA:CONT:IMS%ld:PCSC%ld:SUB %ld,%ld,%ld\n", ims, profileNumber, minimum,
                        defaultTime, maximum);
  });
}

// Adds on the server level, so no subscriber number is passed in and none is handed back.
TOLVANEX_API ViStatus tolvanex_CreateSubscriberTab(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(TOLVANEX_ATTR_IMS_SUBS_ADD); });
}

// An index outside 1 to 5 is caught in SelectSubscriber, ahead of the delete event.
TOLVANEX_API ViStatus tolvanex_DeleteSubscriberTab(ViSession instrumentHandle, ViInt32 ims, ViInt32 subscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectSubscriber(call, ims, subscriber).Fire(TOLVANEX_ATTR_IMS_SUBS_DEL); });
}

// The subscriber counterpart of tolvanex_UpdatePCSCFProfiles, with a commit event of its own;
// neither of the two commits the other's profiles.
TOLVANEX_API ViStatus tolvanex_UpdateSubscriberProfiles(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(TOLVANEX_ATTR_IMS_SUBS_CRE); });
}

TOLVANEX_API ViStatus tolvanex_QuerySubscriberCatalog(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                      ViChar catalog[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Shares its checks and parsing with the P-CSCF catalog; the query text is the only
    // difference.
    QueryCatalog(call, "SENS:DATA:CONT:IMS%ld:SUBS:CAT?", ims, bufferSize, catalog);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPrivateUserID(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 subscriber, ViConstString privateUserID) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSubscriber(call, ims, subscriber).SetString(TOLVANEX_ATTR_IMS_SUBS_PRIV, privateUserID, {4, "Private User ID"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthentication(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 subscriber, ViInt32 authentication) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Writes the authentication scheme on its own; the key material and the algorithm are set by
    // tolvanex_ConfigureSubscriberAuthenticationData.
    SelectSubscriber(call, ims, subscriber).SetInt32(TOLVANEX_ATTR_IMS_SUBS_AUTH_SCH, authentication, {4, "Authentication"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthenticationData(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 subscriber,
                                                                     ViInt32 keyGenerationAlgorithm, ViConstString key,
                                                                     ViConstString amf, ViConstString opc,
                                                                     ViInt32 resLength) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The five values are written one by one to the selected subscriber, and none depends on the
    // authentication scheme. The OPc is the only operator value taken here, unlike the server-wide
    // settings, where a key type chooses between OPc and OP.
    SelectSubscriber(call, ims, subscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_SUBS_AUTH_ALG, keyGenerationAlgorithm, {4, "Key Generation Algorithm"})
        .SetString(TOLVANEX_ATTR_IMS_SUBS_AUTH_KEY, key, {5, "Key"})
        .SetString(TOLVANEX_ATTR_IMS_SUBS_AUTH_AMF, amf, {6, "AMF"})
        .SetString(TOLVANEX_ATTR_IMS_SUBS_AUTH_OPC, opc, {7, "OPC"})
        .SetInt32(TOLVANEX_ATTR_IMS_SUBS_RESL, resLength, {8, "RES Length"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthenticationIPSec(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 subscriber, ViBoolean ipSec,
                                                                      ViInt32 integrityAlgorithm,
                                                                      ViInt32 encryptionAlgorithm) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The algorithms are written whether ipSec is on or off, so they need values within their
    // range tables in both cases.
    SelectSubscriber(call, ims, subscriber)
        .SetBoolean(TOLVANEX_ATTR_IMS_SUBS_IPS_ENAB, ipSec, {4, "IP Sec"})
        .SetInt32(TOLVANEX_ATTR_IMS_SUBS_IPS_ALG_INT, integrityAlgorithm, {5, "Integrity Algorithm"})
        .SetInt32(TOLVANEX_ATTR_IMS_SUBS_IPS_ALG_ENCR, encryptionAlgorithm, {6, "Encryption Algorithm"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPublicUserIDs(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 subscriber, ViInt32 index,
                                                                ViConstString publicUserIDs) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kIndex = {4, "Index"};
    // Three indexes are needed here, so the selector is built in place and not by
    // SelectSubscriber. Server 1, subscriber 2 and index 3 give "IMS1,S2,UserIdx3", which
    // addresses the PUBL3 entry of that subscriber. Each call sets one of up to ten public user
    // IDs.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(subscriber, 1, 5, kSubscriber)
        .CheckRange(index, 1, 10, kIndex)
        .SelectFormatted("IMS%ld,S%ld,UserIdx%ld", {{ims, kIms}, {subscriber, kSubscriber}, {index, kIndex}})
        .SetString(TOLVANEX_ATTR_IMS_SUBS_PUBL, publicUserIDs, {5, "Public User IDs"});
  });
}

// The value goes to the SUBS_CHAT attribute, whose range table decides which numbers are accepted.
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberQCI(ViSession instrumentHandle, ViInt32 ims, ViInt32 subscriber,
                                                      ViInt32 qci) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectSubscriber(call, ims, subscriber).SetInt32(TOLVANEX_ATTR_IMS_SUBS_CHAT, qci, {4, "QCI"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPAUHeader(ViSession instrumentHandle, ViInt32 ims,
                                                            ViInt32 subscriber, ViInt32 pauHeader) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Goes to the IMPU:HEAD command of the selected subscriber; the value is a number from that
    // attribute's range table, not a header text.
    SelectSubscriber(call, ims, subscriber).SetInt32(TOLVANEX_ATTR_IMS_SUBS_IMPU_HEAD, pauHeader, {4, "PAU Header"});
  });
}

}  // extern "C"
