// The update call of a running IMS call, the inband codec mode request and
// the RCS chat of the second server.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// Exported functions change a running IMS call in two stages: configure functions set attributes
// for codecs, bandwidth, call type or chat text, and an initiate function then fires the event
// that starts the update, so the settings have to come first. Each function does its work in a
// lambda that tvx::Run calls with a tvx::Call, and returns the status from tvx::Run. Functions
// that take a server number check it and normally select it before they touch an attribute. The
// audio codec, inband and chat functions select nothing, because the commands behind their
// attributes have no index to fill in.
constexpr const char* kEvsBitrates[] = {"R59",  "R72",  "R80",  "R96",  "R132", "R164",
                                        "R244", "R320", "R480", "R640", "R960", "R1280", nullptr};
// Index of R1280, the last of the twelve names. The nullptr at index 12 is only the end mark, so
// this bound has to move with the table when a name is added.
constexpr ViInt32 kLastEvsBitrate = 11;

// bandwidthSelect: the common, the send or the receive setting.
constexpr const char* kBandwidthSelections[] = {"COMM", "SEND", "REC", nullptr};

// The number is the argument's position in the exported function, counting instrumentHandle as 1;
// ims comes second in each function here that takes it.
constexpr tvx::Param kIms = {2, "IMS"};
constexpr tvx::Param kIndex = {3, "Index"};
// Third here, straight after ims. The virtual subscriber functions have one more argument in front
// of it and use position 4.
constexpr tvx::Param kBandwidthSelect = {3, "Bandwidth Select"};

// The number is checked before the name is built from it: 2 selects "IMS2", while 3 is out of
// range. Returning the call lets the setters be chained on.
tvx::Call& SelectIms(tvx::Call& call, ViInt32 ims) {
  return call.CheckRange(ims, 1, 2, kIms).SelectFormatted("IMS%ld", {{ims, kIms}});
}

// The codec value names count from 0 where the caller's index counts from 1.
tvx::Call& CheckCodec(tvx::Call& call, ViInt32 ims, ViInt32 index) {
  // This only checks. SelectCodec has no checks of its own, so callers pass the result of this
  // function straight into it.
  return call.CheckRange(ims, 1, 2, kIms).CheckRange(index, 1, 9, kIndex);
}
// Expects an index that has been through CheckCodec. With ims 1 and index 3 the selection is
// "IMS1,CodecInx2"; index 9 gives CodecInx8, the last one.
tvx::Call& SelectCodec(tvx::Call& call, ViInt32 ims, ViInt32 index) {
  return call.SelectFormatted("IMS%ld,CodecInx%ld", {{ims, kIms}, {tvx::ZeroBased(index), kIndex}});
}

}  // namespace

extern "C" {

// The attribute is a write-only event without a value, so the update works from whatever the
// configure functions have set before.
TOLVANEX_API ViStatus tolvanex_InitiateUpdateCall(ViSession instrumentHandle, ViInt32 ims) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { SelectIms(call, ims).Fire(TOLVANEX_ATTR_IMS_UPD_PERF); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallSettings(ViSession instrumentHandle, ViInt32 ims, ViConstString callID,
                                                           ViInt32 amrType, ViInt32 amrAlignment) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims)
        .SetString(TOLVANEX_ATTR_IMS_UPD_CALL_ID, callID, {3, "Call ID"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_AMR_TYPE, amrType, {4, "AMR Type"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_AMR_ALIG, amrAlignment, {5, "AMR Alignment"});
  });
}

// Only codecRate belongs to the given index. The video codec, video attributes and call type
// belong to the server, so calling this once per codec writes them again each time.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallCodec(ViSession instrumentHandle, ViInt32 ims, ViInt32 index,
                                                        ViBoolean codecRate, ViInt32 videoCodec,
                                                        ViConstString videoAttributes, ViInt32 callType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The codec switch needs server and codec selected, but the video and call type commands have
    // no codec part. The selection therefore goes back to the server alone after the first setter;
    // moving a later setter ahead of that step would leave CodecInx in its selection.
    SelectCodec(CheckCodec(call, ims, index), ims, index)
        .SetBoolean(TOLVANEX_ATTR_IMS_UPD_AMR_COD_ENAB, codecRate, {4, "Codec Rate"})
        .SelectFormatted("IMS%ld", {{ims, kIms}})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_VID_COD, videoCodec, {5, "Video Codec"})
        .SetString(TOLVANEX_ATTR_IMS_UPD_VID_ATTR, videoAttributes, {6, "Video Attributes"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_CALL_TYPE, callType, {7, "Call Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallAudioCodec(ViSession instrumentHandle, ViInt32 audioCodec) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IMS2_UPD_ADC_TYPE, audioCodec, {2, "Audio Codec"}); });
}

// The IDs come from the read-only REL:LIST attribute, not from a command of the UPD group. The
// buffer has to hold at least one character, which is checked ahead of the read.
TOLVANEX_API ViStatus tolvanex_QueryUpdateCallIDs(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                  ViChar callIDs[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .GetString(TOLVANEX_ATTR_IMS_REL_LIST, bufferSize, callIDs, {4, "Call IDs"});
  });
}

// The event is an integer setting here and starts nothing; tolvanex_InitiateUpdateCall does that.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEvent(ViSession instrumentHandle, ViInt32 ims, ViInt32 event) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectIms(call, ims).SetInt32(TOLVANEX_ATTR_IMS_UPD_CALL_EVEN, event, {3, "Event"}); });
}

// configurationMode goes to the attribute named EVS_SYNC_SEL; the other arguments keep their names
// more closely. The selection made once at the start holds for all five setters.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSCodec(ViSession instrumentHandle, ViInt32 ims, ViInt32 startMode,
                                                           ViInt32 hfOnly, ViInt32 configurationMode, ViInt32 cmr,
                                                           ViInt32 chaw) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims)
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_STAR, startMode, {3, "Start Mode"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_HFON, hfOnly, {4, "HF Only"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_SYNC_SEL, configurationMode, {5, "Configuration Mode"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_CMR, cmr, {6, "CMR"})
        .SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_CHAW, chaw, {7, "CHAW"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSDTX(ViSession instrumentHandle, ViInt32 ims, ViInt32 dtx,
                                                         ViInt32 dtxRecv) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectIms(call, ims).SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_DTX, dtx, {3, "DTX"}).SetInt32(TOLVANEX_ATTR_IMS_UPD_EVS_DTXR, dtxRecv, {4, "DTX Recv"});
  });
}

// Writes one of three bandwidth attributes and leaves the other two alone: bandwidthSelect 0 is
// the common one, 1 the send and 2 the receive one.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSBandwidth(ViSession instrumentHandle, ViInt32 ims,
                                                               ViInt32 bandwidthSelect, ViInt32 bandwidth) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Has to stay in the order of kBandwidthSelections (COMM, SEND, REC), because the same index
    // is used for both.
    constexpr ViAttr kEvsBandwidths[] = {TOLVANEX_ATTR_IMS_UPD_EVS_BWC, TOLVANEX_ATTR_IMS_UPD_EVS_SEND_BW,
                                         TOLVANEX_ATTR_IMS_UPD_EVS_REC_BW};
    constexpr tvx::Param kBandwidth = {4, "Bandwidth"};
    // Token is called for its check of bandwidthSelect; the text it finds is not used.
    SelectIms(call, ims).Token(kBandwidthSelections, bandwidthSelect, kBandwidthSelect);
    // The array has three entries, so it may be read only after the check has passed. Chaining the
    // setter would not do, because its argument would be evaluated even after a failed check.
    if (call.running()) call.SetInt32(kEvsBandwidths[bandwidthSelect], bandwidth, kBandwidth);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSCodecEnable(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 index, ViBoolean codecRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectCodec(CheckCodec(call, ims, index), ims, index)
        .SetBoolean(TOLVANEX_ATTR_IMS_UPD_EVS_COD_ENAB, codecRate, {4, "Codec Rate"});
  });
}

// One command carries both bounds, so the text is sent directly and no attribute is set. With ims
// 1, bandwidthSelect 1, bitrateLower 2 and bitrateHigher 5 it reads
// CONF:DATA:CONT:IMS1:UPD:EVS:SEND:BITR:RANG R80,R164.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSBitrateRange(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 bandwidthSelect, ViInt32 bitrateLower,
                                                                  ViInt32 bitrateHigher) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The server number goes into the command text itself, which is why CheckIndexes stands here
    // in place of a selection.
    call.CheckRange(ims, 1, 2, kIms)
        .CheckRange(bitrateLower, 0, kLastEvsBitrate, {4, "Bitrate Lower"})
        .CheckRange(bitrateHigher, 0, kLastEvsBitrate, {5, "Bitrate Higher"})
        .CheckIndexes("IMS%ld", {{ims, kIms}});
    // bandwidthSelect has no range check above, so its check is the Token call. The braced list is
    // evaluated from left to right, which puts that call before the two bitrate lookups.
    call.Send("CONF:DATA:CONT:IMS%ld:UPD:EVS:%s:BITR:RANG %s,%s",
              {ims, call.Token(kBandwidthSelections, bandwidthSelect, kBandwidthSelect),
               call.Token(kEvsBitrates, bitrateLower, {4, "Bitrate Lower"}),
               call.Token(kEvsBitrates, bitrateHigher, {5, "Bitrate Higher"})});
  });
}

// Like the other inband setters, this only sets a value; tolvanex_InitiateUpdateCallInband fires
// the request.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRAMR(ViSession instrumentHandle, ViInt32 bitrate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IMS2_UPD_INB_AMRN_COD_RAT, bitrate, {2, "Bitrate"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRAMRWB(ViSession instrumentHandle, ViInt32 bitrate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IMS2_UPD_INB_AMRW_COD_RAT, bitrate, {2, "Bitrate"}); });
}

// One bandwidth value serves the inband request, so there is no choice between common, send and
// receive as in tolvanex_ConfigureUpdateCallEVSBandwidth.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMREVSBandwidth(ViSession instrumentHandle,
                                                                        ViInt32 bandwidth) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IMS2_UPD_INB_EVS_BW, bandwidth, {2, "Bandwidth"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMREVSCodecRate(ViSession instrumentHandle,
                                                                        ViInt32 codeRate) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IMS2_UPD_INB_EVS_COD_RAT, codeRate, {2, "Codec Rate"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRRepetition(ViSession instrumentHandle,
                                                                      ViInt32 repetition) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IMS_UPD_INB_REP, repetition, {2, "Repetition"}); });
}

// A separate event from the one in tolvanex_InitiateUpdateCall: firing one does not fire the
// other.
TOLVANEX_API ViStatus tolvanex_InitiateUpdateCallInband(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_IMS2_UPD_INB_PERF); });
}

// The text has to be set before tolvanex_InitiateUpdateChat, which takes no text of its own. The
// attribute's row gives "Test Message" as the default.
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateChatText(ViSession instrumentHandle, ViConstString updateText) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IMS2_UPD_RCS_CHAT_TEXT, updateText, {2, "UpdateText"}); });
}

TOLVANEX_API ViStatus tolvanex_InitiateUpdateChat(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_IMS2_UPD_RCS_CHAT_PERF); });
}

// Active and idle are two events with an attribute each, not one switch that takes a value.
TOLVANEX_API ViStatus tolvanex_SendUpdateChatActiveNotification(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_IMS2_UPD_RCS_COMP_NTFC); });
}

TOLVANEX_API ViStatus tolvanex_SendUpdateChatIdleNotification(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_IMS2_UPD_RCS_IDLE_NTFC); });
}

}  // extern "C"
