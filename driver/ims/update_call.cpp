// The update call of a running IMS call, the inband codec mode request and
// the RCS chat of the second server.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kPerform = 1150195,            // CONF:DATA:CONT:IMS{IMS}:UPD:PERF
  kCallId = 1150196,             // CONF:DATA:CONT:IMS{IMS}:UPD:CALL:ID
  kAmrType = 1150197,            // CONF:DATA:CONT:IMS{IMS}:UPD:AMR:TYPE
  kAmrAlignment = 1150198,       // CONF:DATA:CONT:IMS{IMS}:UPD:AMR:ALIG
  kAmrCodecEnable = 1150199,     // CONF:DATA:CONT:IMS{IMS}:UPD:AMR:COD{CodecIdx}:ENAB
  kVideoCodec = 1150200,         // CONF:DATA:CONT:IMS{IMS}:UPD:VID:COD
  kVideoAttributes = 1150201,    // CONF:DATA:CONT:IMS{IMS}:UPD:VID:ATTR
  kCallType = 1150202,           // CONF:DATA:CONT:IMS{IMS}:UPD:CALL:TYPE
  kCallIds = 1150203,            // SENS:DATA:CONT:IMS{IMS}:REL:LIST?
  kEvent = 1150263,              // CONF:DATA:CONT:IMS{IMS}:UPD:CALL:EVEN
  kEvsStartMode = 1150264,       // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:STAR
  kEvsHfOnly = 1150265,          // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:HFON
  kEvsDtx = 1150266,             // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:DTX
  kEvsDtxRecv = 1150267,         // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:DTXR
  kEvsCodecEnable = 1150268,     // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:COD{CodecIdx}:ENAB
  kEvsConfiguration = 1150269,   // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SYNC:SEL
  kEvsCommonBandwidth = 1150270, // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:BWC
  kEvsSendBandwidth = 1150271,   // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SEND:BW
  kEvsRecvBandwidth = 1150272,   // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:REC:BW
  kEvsCmr = 1150273,             // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:CMR
  kEvsChaw = 1150274,            // CONF:DATA:CONT:IMS{IMS}:UPD:EVS:CHAW
  kAudioCodec = 1150305,         // CONF:DATA:CONT:IMS2:UPD:ADC:TYPE
  kInbandAmr = 1150306,          // CONF:DATA:CONT:IMS2:UPD:INB:AMRN:COD:RAT
  kInbandAmrWb = 1150307,        // CONF:DATA:CONT:IMS2:UPD:INB:AMRW:COD:RAT
  kInbandEvsBandwidth = 1150308, // CONF:DATA:CONT:IMS2:UPD:INB:EVS:BW
  kInbandEvsCodeRate = 1150309,  // CONF:DATA:CONT:IMS2:UPD:INB:EVS:COD:RAT
  kInbandRepetition = 1150310,   // CONF:DATA:CONT:IMS:UPD:INB:REP
  kInbandPerform = 1150311,      // CONF:DATA:CONT:IMS2:UPD:INB:PERF
  kChatText = 1150312,           // CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:TEXT
  kChatPerform = 1150313,        // CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:PERF
  kChatComposing = 1150314,      // CONF:DATA:CONT:IMS2:UPD:RCS:COMP:NTFC
  kChatIdle = 1150315,           // CONF:DATA:CONT:IMS2:UPD:RCS:IDLE:NTFC
};

constexpr const char* kEvsBitrates[] = {"R59",  "R72",  "R80",  "R96",  "R132", "R164",
                                        "R244", "R320", "R480", "R640", "R960", "R1280", nullptr};
constexpr ViInt32 kLastEvsBitrate = 11;

// Where the bit-rate range goes, by bandwidthSelect: common, send, receive.
constexpr const char* kBitrateRangeCommands[] = {
    "CONF:DATA:CONT:IMS%ld:UPD:EVS:COMM:BITR:RANG %s,%s",
    "CONF:DATA:CONT:IMS%ld:UPD:EVS:SEND:BITR:RANG %s,%s",
    "CONF:DATA:CONT:IMS%ld:UPD:EVS:REC:BITR:RANG %s,%s",
};

constexpr tvx::Param kIms = {2, "IMS"};
constexpr tvx::Param kIndex = {3, "Index"};
constexpr tvx::Param kBandwidthSelect = {3, "Bandwidth Select"};

tvx::Call& SelectIms(tvx::Call& call, ViInt32 ims) {
  return call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}});
}

// The codec value names count from 0 where the caller's index counts from 1.
tvx::Call& CheckCodec(tvx::Call& call, ViInt32 ims, ViInt32 index) {
  return call.CheckRange(ims, 1, 2, kIms).CheckRange(index, 1, 9, kIndex);
}
tvx::Call& SelectCodec(tvx::Call& call, ViInt32 ims, ViInt32 index) {
  return call.SelectFormatted("IMS%ld,CodecInx%ld", {{ims, kIms}, {tvx::ZeroBased(index), kIndex}});
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_InitiateUpdateCall(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(kPerform); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallSettings(ViSession instrumentHandle, ViInt32 ims, ViString callID,
                                                           ViInt32 amrType, ViInt32 amrAlignment) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims)
        .SetString(kCallId, callID, {3, "Call ID"})
        .SetInt32(kAmrType, amrType, {4, "AMR Type"})
        .SetInt32(kAmrAlignment, amrAlignment, {5, "AMR Alignment"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallCodec(ViSession instrumentHandle, ViInt32 ims, ViInt32 index,
                                                        ViBoolean codecRate, ViInt32 videoCodec,
                                                        ViString videoAttributes, ViInt32 callType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(CheckCodec(call, ims, index), ims, index)
        .SetBoolean(kAmrCodecEnable, codecRate, {4, "Codec Rate"})
        .SelectFormatted("IMS%ld", {{ims, kIms}})
        .SetInt32(kVideoCodec, videoCodec, {5, "Video Codec"})
        .SetString(kVideoAttributes, videoAttributes, {6, "Video Attributes"})
        .SetInt32(kCallType, callType, {7, "Call Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallAudioCodec(ViSession instrumentHandle, ViInt32 audioCodec) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(kAudioCodec, audioCodec, {2, "Audio Codec"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryUpdateCallIDs(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                  ViChar callIDs[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .GetString(kCallIds, bufferSize, callIDs, {4, "Call IDs"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEvent(ViSession instrumentHandle, ViInt32 ims, ViInt32 event) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectIms(call, ims).SetInt32(kEvent, event, {3, "Event"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSCodec(ViSession instrumentHandle, ViInt32 ims, ViInt32 startMode,
                                                           ViInt32 hfOnly, ViInt32 configurationMode, ViInt32 cmr,
                                                           ViInt32 chaw) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims)
        .SetInt32(kEvsStartMode, startMode, {3, "Start Mode"})
        .SetInt32(kEvsHfOnly, hfOnly, {4, "HF Only"})
        .SetInt32(kEvsConfiguration, configurationMode, {5, "Configuration Mode"})
        .SetInt32(kEvsCmr, cmr, {6, "CMR"})
        .SetInt32(kEvsChaw, chaw, {7, "CHAW"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSDTX(ViSession instrumentHandle, ViInt32 ims, ViInt32 dtx,
                                                         ViInt32 dtxRecv) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(kEvsDtx, dtx, {3, "DTX"}).SetInt32(kEvsDtxRecv, dtxRecv, {4, "DTX Recv"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSBandwidth(ViSession instrumentHandle, ViInt32 ims,
                                                               ViInt32 bandwidthSelect, ViInt32 bandwidth) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kBandwidth = {4, "Bandwidth"};
    SelectIms(call, ims);
    switch (bandwidthSelect) {
      case 0: call.SetInt32(kEvsCommonBandwidth, bandwidth, kBandwidth); break;
      case 1: call.SetInt32(kEvsSendBandwidth, bandwidth, kBandwidth); break;
      case 2: call.SetInt32(kEvsRecvBandwidth, bandwidth, kBandwidth); break;
      default: call.RejectValue(bandwidthSelect, kBandwidthSelect); break;
    }
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSCodecEnable(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 index, ViBoolean codecRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(CheckCodec(call, ims, index), ims, index)
        .SetBoolean(kEvsCodecEnable, codecRate, {4, "Codec Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSBitrateRange(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 bandwidthSelect, ViInt32 bitrateLower,
                                                                  ViInt32 bitrateHigher) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(bitrateLower, 0, kLastEvsBitrate, {4, "Bitrate Lower"})
        .CheckRange(bitrateHigher, 0, kLastEvsBitrate, {5, "Bitrate Higher"});
    if (bandwidthSelect >= 0 && bandwidthSelect <= 2) {
      call.Send(kBitrateRangeCommands[bandwidthSelect],
                {ims, call.Token(kEvsBitrates, bitrateLower, {4, "Bitrate Lower"}),
                 call.Token(kEvsBitrates, bitrateHigher, {5, "Bitrate Higher"})});
    } else {
      call.RejectValue(bandwidthSelect, kBandwidthSelect);
    }
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRAMR(ViSession instrumentHandle, ViInt32 bitrate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(kInbandAmr, bitrate, {2, "Bitrate"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRAMRWB(ViSession instrumentHandle, ViInt32 bitrate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(kInbandAmrWb, bitrate, {2, "Bitrate"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMREVSBandwidth(ViSession instrumentHandle,
                                                                        ViInt32 bandwidth) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(kInbandEvsBandwidth, bandwidth, {2, "Bandwidth"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMREVSCodecRate(ViSession instrumentHandle,
                                                                        ViInt32 codeRate) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(kInbandEvsCodeRate, codeRate, {2, "Codec Rate"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRRepetition(ViSession instrumentHandle,
                                                                      ViInt32 repetition) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(kInbandRepetition, repetition, {2, "Repetition"}); });
}

TOLVANEX_API ViStatus tolvanex_InitiateUpdateCallInband(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(kInbandPerform); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateChatText(ViSession instrumentHandle, ViString updateText) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(kChatText, updateText, {2, "UpdateText"}); });
}

TOLVANEX_API ViStatus tolvanex_InitiateUpdateChat(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(kChatPerform); });
}

TOLVANEX_API ViStatus tolvanex_SendUpdateChatActiveNotification(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(kChatComposing); });
}

TOLVANEX_API ViStatus tolvanex_SendUpdateChatIdleNotification(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(kChatIdle); });
}

}  // extern "C"
