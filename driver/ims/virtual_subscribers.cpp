// The virtual subscribers of each IMS server: their profiles, identity, media,
// codecs, mobile-terminated calls and SMS, group chat, supported features and
// file transfer.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// Virtual subscribers are configured, queried and triggered here, each function running a lambda
// through tvx::Run. The usual path is to check the server and subscriber numbers, select them, and
// then set, read or fire attributes; shared helpers keep the ranges and selection names the same
// throughout. Functions for the second server select the subscriber alone, and the group chat
// functions select nothing. Commands with several fields, and queries that return a catalog, are
// sent as text with the numbers filled in. Calls, SMS and file transfers are configured first and
// then started by a function of their own.
constexpr const char* kAmrAlignments[] = {"OCT", "BAND", nullptr};
// Index 0 is the only one that yields a text, since index 1 is already the end mark.
constexpr const char* kAudioBoardInstances[] = {"INST1", nullptr};
// Nine values, index 0 to 8. FREE is 8 here but 9 in the wideband list, so an index cannot be
// carried over from one list to the other.
constexpr const char* kNarrowbandForceModes[] = {"ZERO", "ONE", "TWO",  "THRE", "FOUR",
                                                 "FIVE", "SIX", "SEVN", "FREE", nullptr};
// EIGH comes before FREE, which makes ten values, index 0 to 9. The upper limit checked in the
// audioboard function has to follow the length of this list.
constexpr const char* kWidebandForceModes[] = {"ZERO", "ONE", "TWO",  "THRE", "FOUR",
                                               "FIVE", "SIX", "SEVN", "EIGH", "FREE", nullptr};
// bandwidthSelect: the common, the send or the receive setting.
constexpr const char* kBandwidthSelections[] = {"COMM", "SEND", "REC", nullptr};
// Twelve names, from index 0 (R59) to index 11 (R1280). The bitrate range function has the 11
// written out, so a longer or shorter list needs a change there too.
constexpr const char* kEvsBitRates[] = {"R59",  "R72",  "R80",  "R96",  "R132", "R164", "R244",
                                        "R320", "R480", "R640", "R960", "R1280", nullptr};

// Positions count instrumentHandle as argument 1, and ims is the second argument wherever it is
// taken.
constexpr tvx::Param kIms = {2, "IMS"};
constexpr tvx::Param kBandwidthSelect = {4, "Bandwidth Select"};
// Holds for functions that take ims before the subscriber. Where ims is missing the subscriber
// moves up to position 2, and SelectSecondServerVs has its own Param for that.
constexpr tvx::Param kVirtualSubscriber = {3, "Virtual Subscriber"};

// The two index checks and the selection "IMS%ld,VS%ld".
tvx::Call& SelectVs(tvx::Call& call, ViInt32 ims, ViInt32 virtualSubscriber) {
  // Both numbers are checked before they become part of the name. ims 2 with virtualSubscriber 7
  // selects "IMS2,VS7", while subscriber 0 or 21 is out of range.
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(virtualSubscriber, 1, 20, kVirtualSubscriber)
      .SelectFormatted("IMS%ld,VS%ld", {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}});
}

// The settings that exist only on the second server: "VS%ld" alone.
tvx::Call& SelectSecondServerVs(tvx::Call& call, ViInt32 virtualSubscriber) {
  // kVirtualSubscriber would point at argument 3 here, although the subscriber is argument 2 in
  // the functions that use this helper.
  constexpr tvx::Param kSecondServerVs = {2, "Virtual Subscriber"};
  // virtualSubscriber 5 selects "VS5". No server is checked or selected, because the attributes
  // used with this helper are IMS2 ones.
  return call.CheckRange(virtualSubscriber, 1, 20, kSecondServerVs)
      .SelectFormatted("VS%ld", {{virtualSubscriber, kSecondServerVs}});
}

// Codec index 1..9 names the value "CodecInx0".."CodecInx8".
tvx::Call& SelectCodec(tvx::Call& call, ViInt32 ims, ViInt32 virtualSubscriber, ViInt32 codecIndex,
                       tvx::Param codec) {
  // The caller supplies the codec Param because the argument is called Codec Index in some
  // functions and Index in another. The check for 1 to 9 comes before ZeroBased, so an accepted
  // index always lands on an existing value name.
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(virtualSubscriber, 1, 20, kVirtualSubscriber)
      .CheckRange(codecIndex, 1, 9, codec)
      .SelectFormatted("IMS%ld,VS%ld,CodecInx%ld",
                       {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}, {tvx::ZeroBased(codecIndex), codec}});
}

// Shared by the call and the SMS destination lists, which differ only in the command text. The
// query needs two %ld fields, the server first and the subscriber second, since the numbers are
// passed in that order.
tvx::Call& QueryDestinations(tvx::Call& call, const char* query, ViInt32 ims, ViInt32 virtualSubscriber,
                             ViInt32 bufferSize, ViChar destinations[]) {
  // The numbers go into the query text, so they are checked with CheckIndexes and no selection is
  // made. The buffer size is checked ahead of the query, because ParseCatalog later has to fit the
  // answer into destinations.
  return call.CheckRange(ims, 1, 2, kIms)
      .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
      .CheckMin(bufferSize, 1, {4, "Buffer Size"})
      .CheckIndexes("IMS%ld,VS%ld", {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}})
      .Query(query, {ims, virtualSubscriber})
      .ParseCatalog(bufferSize, destinations, nullptr);
}

}  // namespace

extern "C" {

// Only the server is selected, as a new profile has no number yet. The function does not hand one
// back either; tolvanex_QueryVirtualSubscriberCatalog reads the list of subscribers.
TOLVANEX_API ViStatus tolvanex_CreateVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}}).Fire(TOLVANEX_ATTR_IMS_VIRT_ADD);
  });
}

// Deleting needs the subscriber number as well, where creating and updating work on the server
// alone.
TOLVANEX_API ViStatus tolvanex_DeleteVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(TOLVANEX_ATTR_IMS_VIRT_DEL); });
}

// This fires VIRT_CRE, while tolvanex_CreateVirtualSubscriberProfile fires VIRT_ADD. The attribute
// names suggest the opposite pairing, so take care when matching them to the functions.
TOLVANEX_API ViStatus tolvanex_UpdateVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}}).Fire(TOLVANEX_ATTR_IMS_VIRT_CRE);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberCatalog(ViSession instrumentHandle, ViInt32 ims,
                                                             ViInt32 bufferSize, ViChar catalog[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The server number is named Instance here in both checks, though it is still argument 2. It
    // is written into the query and not selected: ims 2 asks SENS:DATA:CONT:IMS2:VIRT:CAT?.
    call.CheckRange(ims, 1, 2, {2, "Instance"})
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .CheckIndexes("IMS%ld", {{ims, {2, "Instance"}}})
        .Query("SENS:DATA:CONT:IMS%ld:VIRT:CAT?", {ims})
        .ParseCatalog(bufferSize, catalog, nullptr);
  });
}

// One selection at the start holds for all three setters. The user ID is text, while behavior and
// signaling type are integers.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViConstString publicUserID,
                                                                  ViInt32 behavior, ViInt32 signalingType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetString(TOLVANEX_ATTR_IMS_VIRT_ID, publicUserID, {4, "Public User ID"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_BEH, behavior, {5, "Behavior"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_SIGN, signalingType, {6, "Signaling Type"});
  });
}

// These are the video settings of the subscriber itself. A mobile-terminated call has its own pair
// of attributes, set by tolvanex_ConfigureVirtualSubscriberMTCAMRVideoCodec.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberVideo(ViSession instrumentHandle, ViInt32 ims,
                                                               ViInt32 virtualSubscriber, ViInt32 videoCodec,
                                                               ViConstString videoAttributes) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_VID_COD, videoCodec, {4, "Video Codec"})
        .SetString(TOLVANEX_ATTR_IMS_VIRT_VID_ATTR, videoAttributes, {5, "Video Attributes"});
  });
}

// Sets the endpoint as a single integer. The address and ports for forwarding and the audio board
// fields are not touched here; two functions below send those.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMediaEndpoint(ViSession instrumentHandle, ViInt32 ims,
                                                                       ViInt32 virtualSubscriber,
                                                                       ViInt32 mediaEndpoint) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(TOLVANEX_ATTR_IMS_VIRT_MED, mediaEndpoint, {4, "Media Endpoint"});
  });
}

// The address, both ports and the alignment travel in one command, so changing one of them means
// passing all four again.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberForward(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 virtualSubscriber, ViConstString ipAddress,
                                                                 ViInt32 rtpPort, ViInt32 cmdPort,
                                                                 ViInt32 amrAlignmentMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The quotes around the address are part of the format, so the caller passes it without them.
    // The alignment index is checked before Token looks it up: 0 sends OCT and 1 sends BAND. With
    // rtpPort 5000, cmdPort 5002 and mode 1 the command ends in ,5000,5002,BAND.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
        .CheckRange(amrAlignmentMode, 0, 1, {7, "AMR Alignment Mode"})
        .CheckIndexes("IMS%ld,VS%ld", {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}})
        .Send("CONF:DATA:CONT:IMS%ld:VIRT%ld:FORW '%s',%ld,%ld,%s\n",
              {ims, virtualSubscriber, {ipAddress, {4, "IP Address"}}, rtpPort, cmdPort,
               call.Token(kAmrAlignments, amrAlignmentMode, {7, "AMR Alignment Mode"})});
  });
}

// Instance, DTX switch and both force modes are fields of one command. None can be changed alone,
// so the caller has to supply the values that should stay as they are.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberAudioboard(ViSession instrumentHandle, ViInt32 ims,
                                                                    ViInt32 virtualSubscriber, ViInt32 instance,
                                                                    ViBoolean enableDTXInDL,
                                                                    ViInt32 forceModeNarrowband,
                                                                    ViInt32 forceModeWideband) {
  // Narrowband and wideband each use their own list and limit. With 8 passed for both, the
  // narrowband field becomes FREE and the wideband field EIGH; 9 is accepted for wideband only.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The board has one instance; any other value would send an empty field.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
        .CheckRange(forceModeNarrowband, 0, 8, {6, "Force Mode Narrowband"})
        .CheckRange(forceModeWideband, 0, 9, {7, "Force Mode Wideband"})
        .CheckRange(instance, 0, 0, {4, "Instance"})
        .CheckIndexes("IMS%ld,VS%ld", {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}})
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
    SelectVs(call, ims, virtualSubscriber).SetBoolean(TOLVANEX_ATTR_IMS_VIRT_BEAR, bearer, {4, "Bearer"});
  });
}

// The switch applies to the subscriber as a whole, so no codec index is selected.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberForceCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                    ViInt32 virtualSubscriber, ViBoolean force) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetBoolean(TOLVANEX_ATTR_IMS_VIRT_FORC, force, {4, "Force"});
  });
}

// The file name is passed on as text; nothing in this function opens the file or looks for it.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberPCAPFile(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViConstString fileName) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetString(TOLVANEX_ATTR_IMS_VIRT_PCAP_SEL, fileName, {4, "File Name"});
  });
}

// Covers type and alignment only. The single rates are switched by
// tolvanex_ConfigureAMRCodecRates. The alignment is an integer attribute here, not the OCT or BAND
// text that the forward command sends.
TOLVANEX_API ViStatus tolvanex_ConfigureAMRVoiceCodec(ViSession instrumentHandle, ViInt32 ims,
                                                      ViInt32 virtualSubscriber, ViInt32 amrType,
                                                      ViInt32 amrAlignmentMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_AMR_TYPE, amrType, {4, "AMR Type"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_AMR_ALIG, amrAlignmentMode, {5, "AMR Alignment Mode"});
  });
}

// One call switches one rate, although the name amrCodecRates is a plural. codecIndex 1 acts on
// CodecInx0, so setting up all rates takes a call for each index from 1 to 9.
TOLVANEX_API ViStatus tolvanex_ConfigureAMRCodecRates(ViSession instrumentHandle, ViInt32 ims,
                                                      ViInt32 virtualSubscriber, ViInt32 codecIndex,
                                                      ViBoolean amrCodecRates) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(call, ims, virtualSubscriber, codecIndex, {4, "Codec Index"})
        .SetBoolean(TOLVANEX_ATTR_IMS_VIRT_AMR_COD_ENAB, amrCodecRates, {5, "AMR Codec Rates"});
  });
}

// configurationMode goes to the attribute named EVS_SYNC_SEL. The positions run from 4 to 8, one
// higher than in the update call's version, because virtualSubscriber comes in between.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViInt32 startMode,
                                                                  ViInt32 hfOnly, ViInt32 configurationMode,
                                                                  ViInt32 cmr, ViInt32 chaw) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_STAR, startMode, {4, "Start Mode"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_HFON, hfOnly, {5, "HF Only"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_SYNC_SEL, configurationMode, {6, "Configuration Mode"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_CMR, cmr, {7, "CMR"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_CHAW, chaw, {8, "CHAW"});
  });
}

// Both values are integers and not ViBoolean, so the attributes can take more than an on and an
// off setting.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSDTX(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 virtualSubscriber, ViInt32 dtx,
                                                                ViInt32 dtxRecv) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_DTX, dtx, {4, "DTX"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_DTXR, dtxRecv, {5, "DTX Recv"});
  });
}

// Sets exactly one bandwidth attribute per call. To give send and receive different values, call
// it once with bandwidthSelect 1 and once with 2.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSBandwidth(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber,
                                                                      ViInt32 bandwidthSelect, ViInt32 bandwidth) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Entry by entry this matches kBandwidthSelections: BWC with COMM, SEND_BW with SEND, REC_BW
    // with REC. If an entry moves in one list it has to move in the other.
    constexpr ViAttr kEvsBandwidths[] = {TOLVANEX_ATTR_IMS_VIRT_EVS_BWC, TOLVANEX_ATTR_IMS_VIRT_EVS_SEND_BW,
                                         TOLVANEX_ATTR_IMS_VIRT_EVS_REC_BW};
    constexpr tvx::Param kBandwidth = {5, "Bandwidth"};
    // The text from Token is dropped. The call is made so that a bandwidthSelect other than 0, 1
    // or 2 is caught before it is used as an array index.
    SelectVs(call, ims, virtualSubscriber).Token(kBandwidthSelections, bandwidthSelect, kBandwidthSelect);
    // Only a running call has an accepted index. The test has to be a statement of its own, since
    // the array would otherwise be read while the setter's arguments are evaluated.
    if (call.running()) call.SetInt32(kEvsBandwidths[bandwidthSelect], bandwidth, kBandwidth);
  });
}

// The EVS switches are separate attributes from the AMR ones, so the same index can be on for one
// and off for the other.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSCodecEnable(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber, ViInt32 index,
                                                                        ViBoolean codecRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(call, ims, virtualSubscriber, index, {4, "Index"})
        .SetBoolean(TOLVANEX_ATTR_IMS_VIRT_EVS_COD_ENAB, codecRate, {5, "Codec Rate"});
  });
}

// Both bounds are indexes into kEvsBitRates and not rates, and they go out together in one
// command.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber,
                                                                         ViInt32 bandwidthSelect,
                                                                         ViInt32 bitrateLower,
                                                                         ViInt32 bitrateHigher) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Limits of 0 to 11 match the twelve bitrate names. bandwidthSelect is missing from these
    // checks because its Token call below takes care of it.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(virtualSubscriber, 1, 20, {3, "Virtual Subscriber"})
        .CheckRange(bitrateLower, 0, 11, {5, "Bitrate Lower"})
        .CheckRange(bitrateHigher, 0, 11, {6, "Bitrate Higher"})
        .CheckIndexes("IMS%ld,VS%ld", {{ims, kIms}, {virtualSubscriber, kVirtualSubscriber}});
    // With ims 2, virtualSubscriber 4, bandwidthSelect 2, bitrateLower 0 and bitrateHigher 6 the
    // text is CONF:DATA:CONT:IMS2:VIRT4:EVS:REC:BITR:RANG R59,R244. The lookups run after the
    // checks because they are in a later statement.
    call.Send("CONF:DATA:CONT:IMS%ld:VIRT%ld:EVS:%s:BITR:RANG %s,%s",
              {ims, virtualSubscriber, call.Token(kBandwidthSelections, bandwidthSelect, kBandwidthSelect),
               call.Token(kEvsBitRates, bitrateLower, {5, "Bitrate Lower"}),
               call.Token(kEvsBitRates, bitrateHigher, {6, "Bitrate Higher"})});
  });
}

// The IO mode is not among the values that tolvanex_ConfigureVirtualSubscriberEVSCodec writes, so
// it has to be set by this separate call.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSIOModeConfig(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber, ViInt32 ioMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(TOLVANEX_ATTR_IMS_VIRT_EVS_IO_MODE_CONF, ioMode, {4, "IO Mode"});
  });
}

// The destination is given as text, not as an index into the list that
// tolvanex_QueryVirtualSubscriberMTCDestinationList returns. Setting it does not start a call.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCDestination(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViConstString destination) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetString(TOLVANEX_ATTR_IMS_VIRT_MTC_DEST, destination, {4, "Destination"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberMTCDestinationList(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViInt32 bufferSize, ViChar destinations[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The first %ld takes the server and the second the subscriber: ims 1 and virtualSubscriber 3
    // ask SENS:DATA:CONT:IMS1:VIRT3:MTC:DEST:LIST?.
    QueryDestinations(call, "SENS:DATA:CONT:IMS%ld:VIRT%ld:MTC:DEST:LIST?", ims, virtualSubscriber, bufferSize,
                      destinations);
  });
}

// These are attributes of the mobile-terminated call. The signaling type, AMR type and alignment
// of the subscriber's own settings have separate attributes, which this function leaves as they
// are.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCCallSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber, ViInt32 callType,
                                                                         ViInt32 signalingType, ViInt32 amrType,
                                                                         ViInt32 amrAlignment) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTC_TYPE, callType, {4, "Call Type"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTC_SIGT, signalingType, {5, "signaling Type"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTC_AMR_TYPE, amrType, {6, "AMR Type"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTC_AMR_ALIG, amrAlignment, {7, "AMR Alignment"});
  });
}

// Works like tolvanex_ConfigureAMRCodecRates, with one rate per call and the index counted from 1,
// but on the attribute of the mobile-terminated call.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCAMRCodecRate(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber,
                                                                         ViInt32 codecIndex,
                                                                         ViBoolean amrCodecRates) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(call, ims, virtualSubscriber, codecIndex, {4, "Codec Index"})
        .SetBoolean(TOLVANEX_ATTR_IMS_VIRT_MTC_AMR_COD_ENAB, amrCodecRates, {5, "AMR Codec Rates"});
  });
}

// Sets the video side of the mobile-terminated call; despite the AMR in the name, no AMR attribute
// is written.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCAMRVideoCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                          ViInt32 virtualSubscriber,
                                                                          ViInt32 videoCodec,
                                                                          ViConstString videoAttributes) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTC_VID_COD, videoCodec, {4, "Video Codec"})
        .SetString(TOLVANEX_ATTR_IMS_VIRT_MTC_VID_ATTR, videoAttributes, {5, "Video Attributes"});
  });
}

// Sets nothing, whatever the name suggests: it fires the MTC_CALL event. Destination, call type
// and codecs therefore have to be configured before it, for the same server and subscriber.
TOLVANEX_API ViStatus tolvanex_InitiateVirtualSubscriberVoiceSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(TOLVANEX_ATTR_IMS_VIRT_MTC_CALL); });
}

// Prepares a message without sending it. The three values stay with the selected subscriber until
// tolvanex_SendVirtualSubscriberSMS fires the send event.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber, ViConstString destination,
                                                                     ViInt32 smsType, ViConstString smsText) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetString(TOLVANEX_ATTR_IMS_VIRT_MTSM_DEST, destination, {4, "Destination"})
        .SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTSM_TYPE, smsType, {5, "SMS Type"})
        .SetString(TOLVANEX_ATTR_IMS_VIRT_MTSM_TEXT, smsText, {6, "SMS Text"});
  });
}

// The encoding is not part of tolvanex_ConfigureVirtualSubscriberSMSSettings, so a message that
// needs a particular one takes this extra call before it is sent.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSEncoding(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber, ViInt32 encoding) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTSM_ENC, encoding, {4, "Encoding"});
  });
}

// Exists for the second server only. With no ims argument the subscriber is argument 2 and the
// file name argument 3.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSImportFile(ViSession instrumentHandle,
                                                                       ViInt32 virtualSubscriber, ViConstString fileName) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber).SetString(TOLVANEX_ATTR_IMS2_VIRT_MTSM_IMP_FILE, fileName, {3, "File Name"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberSMSDestinationList(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViInt32 bufferSize, ViChar destinations[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Same steps as for the call destinations, with MTSM in place of MTC in the command.
    QueryDestinations(call, "SENS:DATA:CONT:IMS%ld:VIRT%ld:MTSM:DEST:LIST?", ims, virtualSubscriber, bufferSize,
                      destinations);
  });
}

// Takes no message. What goes out depends on the destination, type, text and encoding set earlier
// under the same server and subscriber numbers.
TOLVANEX_API ViStatus tolvanex_SendVirtualSubscriberSMS(ViSession instrumentHandle, ViInt32 ims,
                                                        ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(TOLVANEX_ATTR_IMS_VIRT_MTSM_SEND); });
}

// Adding and deleting are writes to two different attributes, each with a single string, and not a
// replacement of the whole list. No server or subscriber is selected, so the call has no number to
// check.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberGroupChatAddParticipant(ViSession instrumentHandle,
                                                                                 ViConstString addParticipant) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(TOLVANEX_ATTR_IMS2_RCS_GRPC_PART_ADD, addParticipant, {2, "Add Participant"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberGroupChatDeleteParticipant(ViSession instrumentHandle,
                                                                                    ViConstString deleteParticipant) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(TOLVANEX_ATTR_IMS2_RCS_GRPC_PART_DEL, deleteParticipant, {2, "Delete Participant"});
  });
}

// Reads a string attribute directly, without the Query and ParseCatalog steps that the destination
// lists for calls and SMS go through.
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberGroupChatParticipants(ViSession instrumentHandle,
                                                                           ViInt32 bufferSize,
                                                                           ViChar participants[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetString(TOLVANEX_ATTR_IMS2_RCS_PART_LIST, bufferSize, participants, {3, "Participants"});
  });
}

// audioCodec is a single integer for the whole subscriber, so no codec index from 1 to 9 is
// involved as it is for the AMR and EVS rates.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberAudioCodec(ViSession instrumentHandle,
                                                                    ViInt32 virtualSubscriber, ViInt32 audioCodec) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber)
        .SetInt32(TOLVANEX_ATTR_IMS2_VIRT_ADC_TYPE, audioCodec, {3, "Virtual Subscriber Audio Codec"});
  });
}

// All four switches are written on each call. To turn on one feature and keep the others, the
// caller has to pass the present value of the other three as well.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSupportedFeatures(ViSession instrumentHandle,
                                                                           ViInt32 virtualSubscriber,
                                                                           ViBoolean videoCall,
                                                                           ViBoolean sessionModeMessaging,
                                                                           ViBoolean standaloneMessaging,
                                                                           ViBoolean fileTransfer) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber)
        .SetBoolean(TOLVANEX_ATTR_IMS2_VIRT_SUPP_FEAT_VID, videoCall, {3, "Video Call"})
        .SetBoolean(TOLVANEX_ATTR_IMS2_VIRT_SUPP_FEAT_SESS, sessionModeMessaging, {4, "Session Mode"})
        .SetBoolean(TOLVANEX_ATTR_IMS2_VIRT_SUPP_FEAT_STAN, standaloneMessaging, {5, "Standalone"})
        .SetBoolean(TOLVANEX_ATTR_IMS2_VIRT_SUPP_FEAT_FIL, fileTransfer, {6, "File Transfer"});
  });
}

// This list is a string attribute, so the numbers are selected and not just checked as in
// QueryDestinations, and no catalog parsing follows.
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberFileTransferDestinationList(ViSession instrumentHandle,
                                                                                 ViInt32 ims,
                                                                                 ViInt32 virtualSubscriber,
                                                                                 ViInt32 bufferSize,
                                                                                 ViChar destinationList[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .GetString(TOLVANEX_ATTR_IMS_VIRT_MTF_DEST_LIST, bufferSize, destinationList, {5, "Destination List"});
  });
}

// The type can be set on either server, while the chunk size below exists for the second server
// only.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransferType(ViSession instrumentHandle, ViInt32 ims,
                                                                          ViInt32 virtualSubscriber, ViInt32 type) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber).SetInt32(TOLVANEX_ATTR_IMS_VIRT_MTF_TYPE, type, {4, "Type"});
  });
}

// The size is unsigned and goes through SetUInt32; the other numeric settings in this group of
// functions are signed.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize(ViSession instrumentHandle,
                                                                               ViInt32 virtualSubscriber,
                                                                               ViUInt32 chunkSize) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSecondServerVs(call, virtualSubscriber)
        .SetUInt32(TOLVANEX_ATTR_IMS2_VIRT_MTF_CHUN, chunkSize, {3, "Chunk Size"});
  });
}

// Chooses where the file goes and which one it is. Both are passed on as text, and the transfer
// waits for tolvanex_InitiateVirtualSubscriberFileTransfer.
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransfer(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber, ViConstString destination,
                                                                      ViConstString file) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectVs(call, ims, virtualSubscriber)
        .SetString(TOLVANEX_ATTR_IMS_VIRT_MTF_DEST, destination, {4, "Destination"})
        .SetString(TOLVANEX_ATTR_IMS_VIRT_MTF_FILE_SEL, file, {5, "File"});
  });
}

// The event is fired for the selected subscriber, so the numbers have to be the ones used when the
// destination, file and type were set. Subscriber 3 does not pick up what was configured for
// subscriber 2.
TOLVANEX_API ViStatus tolvanex_InitiateVirtualSubscriberFileTransfer(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectVs(call, ims, virtualSubscriber).Fire(TOLVANEX_ATTR_IMS_VIRT_MTF_SEND); });
}

}  // extern "C"
