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

namespace {

enum : ViAttr {
  kMobileStatus = 1150344,       // SENS:DATA:CONT:IMS:MOB:STAT?
  kMobileStatusOf = 1150345,     // SENS:DATA:CONT:IMS{IMS}:MOB{UserEquipment}:STAT?
  kMobileIpAddress = 1150346,    // SENS:DATA:CONT:IMS:MOB:IPAD?
  kPublicUserId = 1150347,       // SENS:DATA:CONT:IMS:MOB:UID:PUBL?
  kPrivateUserId = 1150348,      // SENS:DATA:CONT:IMS:MOB:UID:PRIV?
  kHomeDomain = 1150349,         // SENS:DATA:CONT:IMS:MOB:HDOM?
  kDeregister = 1150369,         // CONF:DATA:CONT:IMS:MOB:DER
  kDeregisterOf = 1150370,       // CONF:DATA:CONT:IMS{IMS}:MOB{UserEquipment}:DER
  kPreconditions = 1150374,      // CONF:DATA:CONT:IMS:VOIC:PREC
  kAudioRouting = 1150375,       // CONF:DATA:CONT:IMS:VOIC:AUD
  kMediaIpAddress = 1150377,     // CONF:DATA:CONT:IMS:VOIC:MEND:IPAD
  kMediaPort = 1150378,          // CONF:DATA:CONT:IMS:VOIC:MEND:PORT
  kCallType = 1150379,           // CONF:DATA:CONT:IMS:VOIC:TYPE
  kAmrType = 1150380,            // CONF:DATA:CONT:IMS:VOIC:AMRT
  kCodecEnabled = 1150381,       // CONF:DATA:CONT:IMS:VOIC:COD{CodecIdx}:ENAB
  kVideoCodec = 1150382,         // CONF:DATA:CONT:IMS:VOIC:VCOD
  kCallEstablish = 1150383,      // CONF:DATA:CONT:IMS:VOIC:CALL:EST
  kCallDisconnect = 1150384,     // CONF:DATA:CONT:IMS:VOIC:CALL:DISC
  kCallStatus = 1150385,         // SENS:DATA:CONT:IMS:VOIC:CALL:STAT?
  kSmsType = 1150386,            // CONF:DATA:CONT:IMS:SMS:TYPE
  kSmsText = 1150387,            // CONF:DATA:CONT:IMS:SMS:TEXT
  kSmsSendStatus = 1150388,      // SENS:DATA:CONT:IMS:SMS:SEND:STAT?
};

constexpr const char* kSmsTypes[] = {"TGPP", "TGP2", nullptr};

tvx::Call& SelectMobile(tvx::Call& call, ViInt32 ims, ViInt32 userEquipment) {
  constexpr tvx::Param kIms = {2, "IMS"};
  constexpr tvx::Param kUserEquipment = {3, "User Equipment"};
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(userEquipment, 1, 5, kUserEquipment)
      .SelectFormatted("IMS%ld,UE%ld", {{ims, kIms}, {userEquipment, kUserEquipment}});
}

ViInt32 SmsTypeOf(const std::string& token) {
  for (ViInt32 i = 0; kSmsTypes[i]; ++i) {
    if (token == kSmsTypes[i]) return i;
  }
  return -1;
}

// The text of a received SMS: a quoted token up to its closing quote (the
// whole text, its last character included), otherwise the first word.
std::string SmsTextOf(const std::string& token) {
  if (!token.empty() && token[0] == '"') {
    const size_t end = token.find('"', 1);
    return token.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto begin = std::find_if_not(token.begin(), token.end(), blank);
  return std::string(begin, std::find_if(begin, token.end(), blank));
}

// The type token and the text of a received SMS; the text is written only
// when both were there.
ViStatus ParseReceivedSms(const std::string& response, ViInt32 bufferSize, ViInt32* smsType, ViChar smsText[]) {
  const std::vector<std::string> tokens = tvx::SplitResponse(response);
  if (tokens.empty()) return TVX_ERROR_RESPONSE_INCORRECT;
  if (smsType) *smsType = SmsTypeOf(tokens[0]);
  if (tokens.size() < 2) return TVX_ERROR_RESPONSE_INCORRECT;
  if (smsText && bufferSize > 0) {
    const std::string text = SmsTextOf(tokens[1]);
    const size_t length = std::min(text.size(), static_cast<size_t>(bufferSize) - 1);
    std::memcpy(smsText, text.data(), length);
    smsText[length] = '\0';
  }
  return VI_SUCCESS;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileInfo(ViSession instrumentHandle, ViInt32 bufferSize,
                                                  ViInt32* mobileStatus, ViChar ipAddress[], ViChar publicUserID[],
                                                  ViChar privateUserID[], ViChar homeDomain[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetInt32(kMobileStatus, mobileStatus, {3, "Mobile Status"})
        .GetString(kMobileIpAddress, bufferSize, ipAddress, {4, "IP Address"})
        .GetString(kPublicUserId, bufferSize, publicUserID, {5, "Public User ID"})
        .GetString(kPrivateUserId, bufferSize, privateUserID, {6, "Private User ID"})
        .GetString(kHomeDomain, bufferSize, homeDomain, {7, "Home Domain"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileStatus(ViSession instrumentHandle, ViInt32 ims, ViInt32 userEquipment,
                                                    ViInt32* mobileStatus) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectMobile(call, ims, userEquipment).GetInt32(kMobileStatusOf, mobileStatus, {4, "Mobile Status"});
  });
}

TOLVANEX_API ViStatus tolvanex_DeregisterIMSMobile(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(kDeregister); });
}

TOLVANEX_API ViStatus tolvanex_DeregisterAdvancedIMSMobile(ViSession instrumentHandle, ViInt32 ims,
                                                           ViInt32 userEquipment) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectMobile(call, ims, userEquipment).Fire(kDeregisterOf); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSVoiceSettings(ViSession instrumentHandle, ViInt32 preconditions,
                                                         ViInt32 audioRouting, ViString mediaEndpointIPAddress,
                                                         ViInt32 mediaEndpointPort) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kPreconditions, preconditions, {2, "Preconditions"})
        .SetInt32(kAudioRouting, audioRouting, {3, "Audio Routing"})
        .SetString(kMediaIpAddress, mediaEndpointIPAddress, {4, "Media Endpoint IP Address"})
        .SetInt32(kMediaPort, mediaEndpointPort, {5, "Media Endpoint Port"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVoiceOverIMS(ViSession instrumentHandle, ViInt32 callType, ViInt32 amrType,
                                                     ViInt32 codecMode, ViBoolean useCodec, ViInt32 videoCodec) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kCodecMode = {4, "Codec Mode"};
    call.CheckRange(codecMode, 0, 8, kCodecMode)
        .SetInt32(kCallType, callType, {2, "Call Type"})
        .SetInt32(kAmrType, amrType, {3, "AMR Type"})
        .SelectByIndex(kCodecEnabled, "CodecIdx", codecMode, kCodecMode)
        .SetBoolean(kCodecEnabled, useCodec, {5, "Use Codec"})
        .Select("")
        .SetInt32(kVideoCodec, videoCodec, {6, "Video Codec"});
  });
}

TOLVANEX_API ViStatus tolvanex_VoiceOverIMSCall(ViSession instrumentHandle, ViInt32 call) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& steps) {
    steps.CheckRange(call, 0, 1, {2, "Call"});
    if (call == 0) steps.Fire(kCallEstablish);
    else if (call == 1) steps.Fire(kCallDisconnect);
    else steps.RejectValue(call, {2, "Call"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVoiceOverIMSStatus(ViSession instrumentHandle, ViInt32* status) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.GetInt32(kCallStatus, status, {2, "Status"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileOriginatedSMS(ViSession instrumentHandle, ViInt32 bufferSize,
                                                           ViInt32* smsType, ViChar smsText[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckMin(bufferSize, 1, {2, "Buffer Size"}).Query("SENS:DATA:CONT:IMS:SMS:REC?");
    if (!call.running()) return;
    call.Step(ParseReceivedSms(call.response(), bufferSize, smsType, smsText), false).CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIMSMobileTerminatedSMS(ViSession instrumentHandle, ViInt32 smsType,
                                                               ViString smsText) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(kSmsType, smsType, {2, "SMS Type"}).SetString(kSmsText, smsText, {3, "SMS Text"});
  });
}

TOLVANEX_API ViStatus tolvanex_SendIMSMobileTerminatedSMS(ViSession instrumentHandle, ViString smsText,
                                                          ViInt32 smsType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    if (!smsText || !*smsText) {
      // Without a text the instrument sends the SMS it was configured with.
      call.Send("CONF:DATA:CONT:IMS:SMS:SEND");
      return;
    }
    call.CheckRange(smsType, 0, 1, {3, "SMS Type"})
        .Send("CONF:DATA:CONT:IMS:SMS:SEND '%s',%s",
              {{smsText, {2, "SMS Text"}}, call.Token(kSmsTypes, smsType, {3, "SMS Type"})});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSMobileTerminatedSMSStatus(ViSession instrumentHandle, ViInt32* status) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.GetInt32(kSmsSendStatus, status, {2, "Status"}); });
}

}  // extern "C"
