// The mobiles registered with the IMS servers, the simple voice-over-IMS call
// and SMS over IMS.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "skeleton.h"
#include "status.h"
#include "tolvanex.h"
#include "caller_text.h"

namespace {

// VoiceOverIMSCall's call: establish or disconnect.
constexpr const char* kCallActions[] = {"EST", "DISC", nullptr};
// Used in both directions: SmsTypeOf turns a received token into its position, and
// tolvanex_SendIMSMobileTerminatedSMS turns a position into the token to send. The order therefore
// fixes the public numbers, TGPP as 0 and TGP2 as 1, and the nullptr stops the search loop.
constexpr const char* kSmsTypes[] = {"TGPP", "TGP2", nullptr};

// Checks both indexes and then selects server and mobile together, so ims 2 with userEquipment 3
// gives "IMS2,UE3". A server has user equipment 1 to 5. The attributes used after it are the ones
// ending in BY_IMS_USER_EQUIPMENT.
tvx::Call& SelectMobile(tvx::Call& call, ViInt32 ims, ViInt32 userEquipment) {
  constexpr tvx::Param kIms = {2, "IMS"};
  constexpr tvx::Param kUserEquipment = {3, "User Equipment"};
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(userEquipment, 1, 5, kUserEquipment)
      .SelectFormatted("IMS%ld,UE%ld", {{ims, kIms}, {userEquipment, kUserEquipment}});
}

ViInt32 SmsTypeOf(const std::string& token) {
  // The comparison is exact, so a token in other case or with quotes around it does not match.
  for (ViInt32 i = 0; kSmsTypes[i]; ++i) {
    if (token == kSmsTypes[i]) return i;
  }
  // An unknown token is reported to the caller as type -1 and does not fail the query.
  return -1;
}

// The text of a received SMS: a quoted token up to its closing quote (the
// whole text, its last character included), otherwise the first word.
std::string SmsTextOf(const std::string& token) {
  if (!token.empty() && token[0] == '"') {
    // The search starts at 1 to step over the opening quote. For "Hello" in quotes the closing one
    // is found at 6, and substr(1, 5) returns the five letters. Without a closing quote the rest
    // of the token is taken, and a token that is a lone quote gives an empty text.
    const size_t end = token.find('"', 1);
    return token.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  // The cast is needed because std::isspace has undefined behaviour for a negative char other than
  // EOF, which a character above 127 can be where char is signed.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto begin = std::find_if_not(token.begin(), token.end(), blank);
  // For a token that is empty or all blanks both iterators are the end, and the result is an empty
  // string.
  return std::string(begin, std::find_if(begin, token.end(), blank));
}

// The type token and the text of a received SMS; the text is written only
// when both were there.
std::string ReadReceivedSms(tvx::TokenReader& tokens, ViInt32 bufferSize, ViInt32* smsType, ViChar smsText[]) {
  // A returned message describes what is missing, and an empty string means success. The tokens
  // have to be taken in the order of the reply, type first and text second.
  if (tokens.done()) return "the SMS type is missing";
  const std::string& type = tokens.take();
  // smsType may be null, in which case the type token is still consumed so that the text comes
  // next. The type is stored before the text is looked for, so it is set even when the text turns
  // out to be missing.
  if (smsType) *smsType = SmsTypeOf(type);
  if (tokens.done()) return "the SMS text is missing";
  ZrCore_CopyCut(smsText, bufferSize, SmsTextOf(tokens.take()));
  return {};
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileInfo(ViSession instrumentHandle, ViInt32 bufferSize,
                                                  ViInt32* mobileStatus, ViChar ipAddress[], ViChar publicUserID[],
                                                  ViChar privateUserID[], ViChar homeDomain[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The four texts share one bufferSize, so each of the buffers has to hold at least that many
    // characters. The values come from separate attributes, read one after the other.
    call.GetInt32(TOLVANEX_ATTR_IMS_MOB_STAT, mobileStatus, {3, "Mobile Status"})
        .GetString(TOLVANEX_ATTR_IMS_MOB_IPAD, bufferSize, ipAddress, {4, "IP Address"})
        .GetString(TOLVANEX_ATTR_IMS_MOB_UID_PUBL, bufferSize, publicUserID, {5, "Public User ID"})
        .GetString(TOLVANEX_ATTR_IMS_MOB_UID_PRIV, bufferSize, privateUserID, {6, "Private User ID"})
        .GetString(TOLVANEX_ATTR_IMS_MOB_HDOM, bufferSize, homeDomain, {7, "Home Domain"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileStatus(ViSession instrumentHandle, ViInt32 ims, ViInt32 userEquipment,
                                                    ViInt32* mobileStatus) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectMobile(call, ims, userEquipment).GetInt32(TOLVANEX_ATTR_IMS_MOB_STAT_BY_IMS_USER_EQUIPMENT, mobileStatus, {4, "Mobile Status"});
  });
}

// Has no server or mobile index; tolvanex_DeregisterAdvancedIMSMobile is the variant that
// addresses a single mobile.
TOLVANEX_API ViStatus tolvanex_DeregisterIMSMobile(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_IMS_MOB_DER); });
}

TOLVANEX_API ViStatus tolvanex_DeregisterAdvancedIMSMobile(ViSession instrumentHandle, ViInt32 ims,
                                                           ViInt32 userEquipment) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectMobile(call, ims, userEquipment).Fire(TOLVANEX_ATTR_IMS_MOB_DER_BY_IMS_USER_EQUIPMENT); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSVoiceSettings(ViSession instrumentHandle, ViInt32 preconditions,
                                                         ViInt32 audioRouting, ViConstString mediaEndpointIPAddress,
                                                         ViInt32 mediaEndpointPort) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_IMS_VOIC_PREC, preconditions, {2, "Preconditions"})
        .SetInt32(TOLVANEX_ATTR_IMS_VOIC_AUD, audioRouting, {3, "Audio Routing"})
        .SetString(TOLVANEX_ATTR_IMS_VOIC_MEND_IPAD, mediaEndpointIPAddress, {4, "Media Endpoint IP Address"})
        .SetInt32(TOLVANEX_ATTR_IMS_VOIC_MEND_PORT, mediaEndpointPort, {5, "Media Endpoint Port"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVoiceOverIMS(ViSession instrumentHandle, ViInt32 callType, ViInt32 amrType,
                                                     ViInt32 codecMode, ViBoolean useCodec, ViInt32 videoCodec) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kCodecMode = {4, "Codec Mode"};
    // The codec mode is checked ahead of the first write, so an index outside 0 to 8 is found
    // before the call type and AMR type are set. The CodecIdx selection belongs to the codec flag
    // alone: it is made just before that flag, and another Select follows before the video codec
    // is written.
    call.CheckRange(codecMode, 0, 8, kCodecMode)
        .SetInt32(TOLVANEX_ATTR_IMS_VOIC_TYPE, callType, {2, "Call Type"})
        .SetInt32(TOLVANEX_ATTR_IMS_VOIC_AMRT, amrType, {3, "AMR Type"})
        .SelectByIndex(TOLVANEX_ATTR_IMS_VOIC_COD_ENAB, "CodecIdx", codecMode, kCodecMode)
        .SetBoolean(TOLVANEX_ATTR_IMS_VOIC_COD_ENAB, useCodec, {5, "Use Codec"})
        .Select("")
        .SetInt32(TOLVANEX_ATTR_IMS_VOIC_VCOD, videoCodec, {6, "Video Codec"});
  });
}

TOLVANEX_API ViStatus tolvanex_VoiceOverIMSCall(ViSession instrumentHandle, ViInt32 call) {
  // The call object is named steps here because call is already the function's own argument.
  return tvx::Run(instrumentHandle, [&](tvx::Call& steps) {
    // Has to keep the order of kCallActions, since the same number indexes both: 0 establishes and
    // 1 disconnects.
    constexpr ViAttr kCallEvents[] = {TOLVANEX_ATTR_IMS_VOIC_CALL_EST, TOLVANEX_ATTR_IMS_VOIC_CALL_DISC};
    steps.CheckRange(call, 0, 1, {2, "Call"}).Token(kCallActions, call, {2, "Call"});
    // The guard keeps a rejected number from being used as an index, as kCallEvents has just the
    // two elements 0 and 1.
    if (steps.running()) steps.Fire(kCallEvents[call]);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVoiceOverIMSStatus(ViSession instrumentHandle, ViInt32* status) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.GetInt32(TOLVANEX_ATTR_IMS_VOIC_CALL_STAT, status, {2, "Status"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileOriginatedSMS(ViSession instrumentHandle, ViInt32 bufferSize,
                                                           ViInt32* smsType, ViChar smsText[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The parsing is handed to ReadReceivedSms, whose message, if there is one, tells ParseTokens
    // what the reply lacked.
    call.CheckMin(bufferSize, 1, {2, "Buffer Size"})
        .Query("SENS:DATA:CONT:IMS:SMS:REC?")
        .ParseTokens([&](tvx::TokenReader& tokens) { return ReadReceivedSms(tokens, bufferSize, smsType, smsText); });
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSMobileTerminatedSMS(ViSession instrumentHandle, ViInt32 smsType,
                                                               ViConstString smsText) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_IMS_SMS_TYPE, smsType, {2, "SMS Type"}).SetString(TOLVANEX_ATTR_IMS_SMS_TEXT, smsText, {3, "SMS Text"});
  });
}

TOLVANEX_API ViStatus tolvanex_SendIMSMobileTerminatedSMS(ViSession instrumentHandle, ViConstString smsText,
                                                          ViInt32 smsType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The null test has to come before the dereference. In this branch smsType is neither checked
    // nor sent, so its value does not matter.
    if (!smsText || !*smsText) {
      // Without a text the instrument sends the SMS it was configured with.
      call.Send("CONF:DATA:CONT:IMS:SMS:SEND");
      return;
    }
    // The range check runs before Token looks up the type, because the object a member function is
    // called on is evaluated before the arguments. A text Hi with type 1 is sent as
    // "CONF:DATA:CONT:IMS:SMS:SEND 'Hi',TGP2".
    call.CheckRange(smsType, 0, 1, {3, "SMS Type"})
        .Send("CONF:DATA:CONT:IMS:SMS:SEND '%s',%s",
              {{smsText, {2, "SMS Text"}}, call.Token(kSmsTypes, smsType, {3, "SMS Type"})});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileTerminatedSMSStatus(ViSession instrumentHandle, ViInt32* status) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.GetInt32(TOLVANEX_ATTR_IMS_SMS_SEND_STAT, status, {2, "Status"}); });
}

}  // extern "C"
