// The virtual subscribers of each IMS server: their profiles, identity, media,
// codecs, mobile-terminated calls and SMS, group chat, supported features and
// file transfer.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kAdd = 1150170,                 // CONF:DATA:CONT:IMS{IMS}:VIRT:ADD
  kDelete = 1150171,              // ...:VIRT{VirtualSubscriber}:DEL
  kCommit = 1150172,              // CONF:DATA:CONT:IMS{IMS}:VIRT:CRE
  kPublicUserId = 1150173,        // ...:ID
  kBehavior = 1150174,            // ...:BEH
  kSignalingType = 1150175,       // ...:SIGN
  kVideoCodec = 1150176,          // ...:VID:COD
  kVideoAttributes = 1150177,     // ...:VID:ATTR
  kMediaEndpoint = 1150178,       // ...:MED
  kAmrType = 1150179,             // ...:AMR:TYPE
  kAmrAlignment = 1150180,        // ...:AMR:ALIG
  kAmrCodecRate = 1150181,        // ...:AMR:COD{CodecIdx}:ENAB
  kMtcDestination = 1150182,      // ...:MTC:DEST
  kMtcCallType = 1150183,         // ...:MTC:TYPE
  kMtcSignalingType = 1150184,    // ...:MTC:SIGT
  kMtcAmrType = 1150185,          // ...:MTC:AMR:TYPE
  kMtcAmrAlignment = 1150186,     // ...:MTC:AMR:ALIG
  kMtcAmrCodecRate = 1150187,     // ...:MTC:AMR:COD{CodecIdx}:ENAB
  kMtcVideoCodec = 1150188,       // ...:MTC:VID:COD
  kMtcVideoAttributes = 1150189,  // ...:MTC:VID:ATTR
  kMtcCall = 1150190,             // ...:MTC:CALL
  kSmsDestination = 1150191,      // ...:MTSM:DEST
  kSmsType = 1150192,             // ...:MTSM:TYPE
  kSmsText = 1150193,             // ...:MTSM:TEXT
  kSmsSend = 1150194,             // ...:MTSM:SEND
  kSmsEncoding = 1150243,         // ...:MTSM:ENC
  kEvsStartMode = 1150244,        // ...:EVS:STAR
  kEvsHfOnly = 1150245,           // ...:EVS:HFON
  kEvsDtx = 1150246,              // ...:EVS:DTX
  kEvsDtxRecv = 1150247,          // ...:EVS:DTXR
  kEvsCodecEnable = 1150248,      // ...:EVS:COD{CodecIdx}:ENAB
  kEvsConfigurationMode = 1150249,  // ...:EVS:SYNC:SEL
  kEvsCommonBandwidth = 1150250,  // ...:EVS:BWC
  kEvsSendBandwidth = 1150251,    // ...:EVS:SEND:BW
  kEvsReceiveBandwidth = 1150252,  // ...:EVS:REC:BW
  kEvsCmr = 1150253,              // ...:EVS:CMR
  kEvsChaw = 1150254,             // ...:EVS:CHAW
  kBearer = 1150255,              // ...:BEAR
  kForceCodec = 1150256,          // ...:FORC
  kFileDestinationList = 1150257,  // SENS:...:MTF:DEST:LIST?
  kFileDestination = 1150258,     // ...:MTF:DEST
  kFileType = 1150259,            // ...:MTF:TYPE
  kFile = 1150260,                // ...:MTF:FILE:SEL
  kFileSend = 1150261,            // ...:MTF:SEND
  kPcapFile = 1150262,            // ...:PCAP:SEL
  kSmsImportFile = 1150298,       // CONF:DATA:CONT:IMS2:VIRT{VirtualSubscriber}:MTSM:IMP:FILE
  kAudioCodec = 1150299,          // CONF:DATA:CONT:IMS2:VIRT{VirtualSubscriber}:ADC:TYPE
  kChunkSize = 1150300,           // CONF:DATA:CONT:IMS2:VIRT{VirtualSubscriber}:MTF:CHUN
  kFeatureVideo = 1150301,        // ...:SUPP:FEAT:VID
  kFeatureStandalone = 1150302,   // ...:SUPP:FEAT:STAN
  kFeatureSession = 1150303,      // ...:SUPP:FEAT:SESS
  kFeatureFile = 1150304,         // ...:SUPP:FEAT:FIL
  kEvsIoMode = 1150325,           // ...:EVS:IO:MODE:CONF
  kParticipantAdd = 1150393,      // CONF:DATA:CONT:IMS2:RCS:GRPC:PART:ADD
  kParticipantDelete = 1150394,   // CONF:DATA:CONT:IMS2:RCS:GRPC:PART:DEL
  kParticipants = 1150395,        // SENS:DATA:CONT:IMS2:RCS:PART:LIST?
};

constexpr const char* kAmrAlignments[] = {"OCT", "BAND", nullptr};
constexpr const char* kAudioBoardInstances[] = {"INST1", nullptr};
constexpr const char* kNarrowbandForceModes[] = {"ZERO", "ONE", "TWO",  "THRE", "FOUR",
                                                 "FIVE", "SIX", "SEVN", "FREE", nullptr};
constexpr const char* kWidebandForceModes[] = {"ZERO", "ONE", "TWO",  "THRE", "FOUR",
                                               "FIVE", "SIX", "SEVN", "EIGH", "FREE", nullptr};
constexpr const char* kEvsBitRates[] = {"R59",  "R72",  "R80",  "R96",  "R132", "R164", "R244",
                                        "R320", "R480", "R640", "R960", "R1280", nullptr};

constexpr tvx::Param kIms = {2, "IMS"};
constexpr tvx::Param kBandwidthSelect = {4, "Bandwidth Select"};
constexpr tvx::Param kVirtualSubscriber = {3, "Virtual Subscriber"};

// The two index checks and the selection "IMS%ld,VS%ld".
tvx::Call& SelectVs(tvx::Call& call, ViInt32 ims, ViInt32 virtualSubscriber) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(virtualSubscriber, 1, 20, kVirtualSubscriber)
      .SelectFormatted("IMS%ld,VS%ld", {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}});
}

// The settings that exist only on the second server: "VS%ld" alone.
tvx::Call& SelectSecondServerVs(tvx::Call& call, ViInt32 virtualSubscriber) {
  constexpr tvx::Param kSecondServerVs = {2, "Virtual Subscriber"};
  return call.CheckRange(virtualSubscriber, 1, 20, kSecondServerVs)
      .SelectFormatted("VS%ld", {{virtualSubscriber, kSecondServerVs}});
}

// Codec index 1..9 names the value "CodecInx0".."CodecInx8".
tvx::Call& SelectCodec(tvx::Call& call, ViInt32 ims, ViInt32 virtualSubscriber, ViInt32 codecIndex,
                       tvx::Param codec) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(virtualSubscriber, 1, 20, kVirtualSubscriber)
      .CheckRange(codecIndex, 1, 9, codec)
      .SelectFormatted("IMS%ld,VS%ld,CodecInx%ld",
                       {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}, {tvx::ZeroBased(codecIndex), codec}});
}

tvx::Call& QueryDestinations(tvx::Call& call, const char* query, ViInt32 ims, ViInt32 virtualSubscriber,
                             ViInt32 bufferSize, ViChar destinations[]) {
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
      .CheckMin(bufferSize, 1, {4, "Buffer Size"})
      .Query(query, {ims, virtualSubscriber})
      .ParseCatalog(bufferSize, destinations, nullptr);
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_CreateVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}}).Fire(kAdd);
  });
}

TOLVANEX_API ViStatus tolvanex_DeleteVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(kDelete); });
}

TOLVANEX_API ViStatus tolvanex_UpdateVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}}).Fire(kCommit);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberCatalog(ViSession instrumentHandle, ViInt32 ims,
                                                             ViInt32 bufferSize, ViChar catalog[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, {2, "Instance"})
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:IMS%ld:VIRT:CAT?", {ims})
        .ParseCatalog(bufferSize, catalog, nullptr);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViString publicUserID,
                                                                  ViInt32 behavior, ViInt32 signalingType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetString(kPublicUserId, publicUserID, {4, "Public User ID"})
        .SetInt32(kBehavior, behavior, {5, "Behavior"})
        .SetInt32(kSignalingType, signalingType, {6, "Signaling Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberVideo(ViSession instrumentHandle, ViInt32 ims,
                                                               ViInt32 virtualSubscriber, ViInt32 videoCodec,
                                                               ViString videoAttributes) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(kVideoCodec, videoCodec, {4, "Video Codec"})
        .SetString(kVideoAttributes, videoAttributes, {5, "Video Attributes"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMediaEndpoint(ViSession instrumentHandle, ViInt32 ims,
                                                                       ViInt32 virtualSubscriber,
                                                                       ViInt32 mediaEndpoint) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(kMediaEndpoint, mediaEndpoint, {4, "Media Endpoint"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberForward(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 virtualSubscriber, ViString ipAddress,
                                                                 ViInt32 rtpPort, ViInt32 cmdPort,
                                                                 ViInt32 amrAlignmentMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
        .CheckRange(amrAlignmentMode, 0, 1, {7, "AMR Alignment Mode"})
        .Send("CONF:DATA:CONT:IMS%ld:VIRT%ld:FORW '%s',%ld,%ld,%s\n",
              {ims, virtualSubscriber, {ipAddress, {4, "IP Address"}}, rtpPort, cmdPort,
               call.Token(kAmrAlignments, amrAlignmentMode, {7, "AMR Alignment Mode"})});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberAudioboard(ViSession instrumentHandle, ViInt32 ims,
                                                                    ViInt32 virtualSubscriber, ViInt32 instance,
                                                                    ViBoolean enableDTXInDL,
                                                                    ViInt32 forceModeNarrowband,
                                                                    ViInt32 forceModeWideband) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The board has one instance; any other value would send an empty field.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
        .CheckRange(forceModeNarrowband, 0, 8, {6, "Force Mode Narrowband"})
        .CheckRange(forceModeWideband, 0, 9, {7, "Force Mode Wideband"})
        .CheckRange(instance, 0, 0, {4, "Instance"})
        .Send("CONF:DATA:CONT:IMS%ld:VIRT%ld:AUD %s,%s,%s,%s\n",
              {ims, virtualSubscriber, call.Token(kAudioBoardInstances, instance, {4, "Instance"}),
               tvx::OnOff(enableDTXInDL),
               call.Token(kNarrowbandForceModes, forceModeNarrowband, {6, "Force Mode Narrowband"}),
               call.Token(kWidebandForceModes, forceModeWideband, {7, "Force Mode Wideband"})});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberBearer(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 virtualSubscriber, ViBoolean bearer) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetBoolean(kBearer, bearer, {4, "Bearer"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberForceCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                    ViInt32 virtualSubscriber, ViBoolean force) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetBoolean(kForceCodec, force, {4, "Force"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberPCAPFile(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViString fileName) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetString(kPcapFile, fileName, {4, "File Name"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureAMRVoiceCodec(ViSession instrumentHandle, ViInt32 ims,
                                                      ViInt32 virtualSubscriber, ViInt32 amrType,
                                                      ViInt32 amrAlignmentMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(kAmrType, amrType, {4, "AMR Type"})
        .SetInt32(kAmrAlignment, amrAlignmentMode, {5, "AMR Alignment Mode"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureAMRCodecRates(ViSession instrumentHandle, ViInt32 ims,
                                                      ViInt32 virtualSubscriber, ViInt32 codecIndex,
                                                      ViBoolean amrCodecRates) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(call, ims, virtualSubscriber, codecIndex, {4, "Codec Index"})
        .SetBoolean(kAmrCodecRate, amrCodecRates, {5, "AMR Codec Rates"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViInt32 startMode,
                                                                  ViInt32 hfOnly, ViInt32 configurationMode,
                                                                  ViInt32 cmr, ViInt32 chaw) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(kEvsStartMode, startMode, {4, "Start Mode"})
        .SetInt32(kEvsHfOnly, hfOnly, {5, "HF Only"})
        .SetInt32(kEvsConfigurationMode, configurationMode, {6, "Configuration Mode"})
        .SetInt32(kEvsCmr, cmr, {7, "CMR"})
        .SetInt32(kEvsChaw, chaw, {8, "CHAW"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSDTX(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 virtualSubscriber, ViInt32 dtx,
                                                                ViInt32 dtxRecv) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(kEvsDtx, dtx, {4, "DTX"})
        .SetInt32(kEvsDtxRecv, dtxRecv, {5, "DTX Recv"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSBandwidth(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber,
                                                                      ViInt32 bandwidthSelect, ViInt32 bandwidth) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr tvx::Param kBandwidth = {5, "Bandwidth"};
    SelectVs(call, ims, virtualSubscriber);
    switch (bandwidthSelect) {
      case 0: call.SetInt32(kEvsCommonBandwidth, bandwidth, kBandwidth); break;
      case 1: call.SetInt32(kEvsSendBandwidth, bandwidth, kBandwidth); break;
      case 2: call.SetInt32(kEvsReceiveBandwidth, bandwidth, kBandwidth); break;
      default: call.RejectValue(bandwidthSelect, kBandwidthSelect); break;
    }
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSCodecEnable(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber, ViInt32 index,
                                                                        ViBoolean codecRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(call, ims, virtualSubscriber, index, {4, "Index"})
        .SetBoolean(kEvsCodecEnable, codecRate, {5, "Codec Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber,
                                                                         ViInt32 bandwidthSelect,
                                                                         ViInt32 bitrateLower,
                                                                         ViInt32 bitrateHigher) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
        .CheckRange(bitrateLower, 0, 11, {5, "Bitrate Lower"})
        .CheckRange(bitrateHigher, 0, 11, {6, "Bitrate Higher"});
    const char* format = "";
    switch (bandwidthSelect) {
      case 0: format = "CONF:DATA:CONT:IMS%ld:VIRT%ld:EVS:COMM:BITR:RANG %s,%s"; break;
      case 1: format = "CONF:DATA:CONT:IMS%ld:VIRT%ld:EVS:SEND:BITR:RANG %s,%s"; break;
      case 2: format = "CONF:DATA:CONT:IMS%ld:VIRT%ld:EVS:REC:BITR:RANG %s,%s"; break;
      default: call.RejectValue(bandwidthSelect, kBandwidthSelect); break;
    }
    call.Send(format, {ims, virtualSubscriber, call.Token(kEvsBitRates, bitrateLower, {5, "Bitrate Lower"}),
                       call.Token(kEvsBitRates, bitrateHigher, {6, "Bitrate Higher"})});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSIOModeConfig(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber, ViInt32 ioMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(kEvsIoMode, ioMode, {4, "IO Mode"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCDestination(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViString destination) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetString(kMtcDestination, destination, {4, "Destination"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberMTCDestinationList(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViInt32 bufferSize, ViChar destinations[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    QueryDestinations(call, "SENS:DATA:CONT:IMS%ld:VIRT%ld:MTC:DEST:LIST?", ims, virtualSubscriber, bufferSize,
                      destinations);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCCallSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber, ViInt32 callType,
                                                                         ViInt32 signalingType, ViInt32 amrType,
                                                                         ViInt32 amrAlignment) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(kMtcCallType, callType, {4, "Call Type"})
        .SetInt32(kMtcSignalingType, signalingType, {5, "signaling Type"})
        .SetInt32(kMtcAmrType, amrType, {6, "AMR Type"})
        .SetInt32(kMtcAmrAlignment, amrAlignment, {7, "AMR Alignment"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCAMRCodecRate(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber,
                                                                         ViInt32 codecIndex,
                                                                         ViBoolean amrCodecRates) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(call, ims, virtualSubscriber, codecIndex, {4, "Codec Index"})
        .SetBoolean(kMtcAmrCodecRate, amrCodecRates, {5, "AMR Codec Rates"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCAMRVideoCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                          ViInt32 virtualSubscriber,
                                                                          ViInt32 videoCodec,
                                                                          ViString videoAttributes) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(kMtcVideoCodec, videoCodec, {4, "Video Codec"})
        .SetString(kMtcVideoAttributes, videoAttributes, {5, "Video Attributes"});
  });
}

TOLVANEX_API ViStatus tolvanex_InitiateVirtualSubscriberVoiceSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(kMtcCall); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber, ViString destination,
                                                                     ViInt32 smsType, ViString smsText) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetString(kSmsDestination, destination, {4, "Destination"})
        .SetInt32(kSmsType, smsType, {5, "SMS Type"})
        .SetString(kSmsText, smsText, {6, "SMS Text"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSEncoding(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber, ViInt32 encoding) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(kSmsEncoding, encoding, {4, "Encoding"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSImportFile(ViSession instrumentHandle,
                                                                       ViInt32 virtualSubscriber, ViString fileName) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber).SetString(kSmsImportFile, fileName, {3, "File Name"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberSMSDestinationList(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViInt32 bufferSize, ViChar destinations[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    QueryDestinations(call, "SENS:DATA:CONT:IMS%ld:VIRT%ld:MTSM:DEST:LIST?", ims, virtualSubscriber, bufferSize,
                      destinations);
  });
}

TOLVANEX_API ViStatus tolvanex_SendVirtualSubscriberSMS(ViSession instrumentHandle, ViInt32 ims,
                                                        ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(kSmsSend); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberGroupChatAddParticipant(ViSession instrumentHandle,
                                                                                 ViString addParticipant) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(kParticipantAdd, addParticipant, {2, "Add Participant"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberGroupChatDeleteParticipant(ViSession instrumentHandle,
                                                                                    ViString deleteParticipant) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(kParticipantDelete, deleteParticipant, {2, "Delete Participant"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberGroupChatParticipants(ViSession instrumentHandle,
                                                                           ViInt32 bufferSize,
                                                                           ViChar participants[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetString(kParticipants, bufferSize, participants, {3, "Participants"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberAudioCodec(ViSession instrumentHandle,
                                                                    ViInt32 virtualSubscriber, ViInt32 audioCodec) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber)
        .SetInt32(kAudioCodec, audioCodec, {3, "Virtual Subscriber Audio Codec"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSupportedFeatures(ViSession instrumentHandle,
                                                                           ViInt32 virtualSubscriber,
                                                                           ViBoolean videoCall,
                                                                           ViBoolean sessionModeMessaging,
                                                                           ViBoolean standaloneMessaging,
                                                                           ViBoolean fileTransfer) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber)
        .SetBoolean(kFeatureVideo, videoCall, {3, "Video Call"})
        .SetBoolean(kFeatureSession, sessionModeMessaging, {4, "Session Mode"})
        .SetBoolean(kFeatureStandalone, standaloneMessaging, {5, "Standalone"})
        .SetBoolean(kFeatureFile, fileTransfer, {6, "File Transfer"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberFileTransferDestinationList(ViSession instrumentHandle,
                                                                                 ViInt32 ims,
                                                                                 ViInt32 virtualSubscriber,
                                                                                 ViInt32 bufferSize,
                                                                                 ViChar destinationList[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .GetString(kFileDestinationList, bufferSize, destinationList, {5, "Destination List"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransferType(ViSession instrumentHandle, ViInt32 ims,
                                                                          ViInt32 virtualSubscriber, ViInt32 type) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(kFileType, type, {4, "Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize(ViSession instrumentHandle,
                                                                               ViInt32 virtualSubscriber,
                                                                               ViUInt32 chunkSize) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber)
        .SetInt32(kChunkSize, static_cast<ViInt32>(chunkSize), {3, "Chunk Size"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransfer(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber, ViString destination,
                                                                      ViString file) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetString(kFileDestination, destination, {4, "Destination"})
        .SetString(kFile, file, {5, "File"});
  });
}

TOLVANEX_API ViStatus tolvanex_InitiateVirtualSubscriberFileTransfer(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(kFileSend); });
}

}  // extern "C"
