// The VoIMS analysis results: all IP connectivity results, the media flow
// information, packet error and DTX counts, jitter and the CMR bit rates.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert.h"
#include "measurement.h"
#include "query.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "caller_text.h"
#include "format.h"

namespace {

// Sends a query for each public function and converts the reply into the caller's outputs, inside
// a lambda run by tvx::Run, whose status the function returns. The flow, packet and jitter queries
// pass through QueryFlow or QueryIntegers into ConvertFields, which stops without a message at the
// first field it cannot convert. The CMR query uses ReadCmr instead, which needs a full reply and
// names the first value that is missing. Outputs are written while the reply is walked, so a reply
// that ends early leaves the earlier ones filled.
constexpr const char* kDirections[] = {"UL", "DL", "UNK", nullptr};
// The public type argument 0 to 2 is the index into this list, so the order is part of the
// interface. The third token is UNKN here but UNK for directions; the two lists cannot be merged.
// The nullptr ends the list.
constexpr const char* kMediaTypes[] = {"AUD", "VID", "UNKN", nullptr};

// One output of a comma-separated response: a text of at most bufferSize - 1
// characters, or a "%ld" integer. A null output is read past and not stored.
struct FlowField {
  ViChar* text = nullptr;
  ViInt32* number = nullptr;
  // Kept apart from the pointers, because a NumberOut with a null pointer must still consume an
  // integer and not a text.
  bool isNumber = false;
};
FlowField TextOut(ViChar* text) { return {.text = text}; }
FlowField NumberOut(ViInt32* number) { return {.number = number, .isNumber = true}; }

// Fields in order; a field the response does not hold ends the conversion and
// leaves its output and all later ones unchanged, as a scanf conversion would.
void ConvertFields(const char* response, ViInt32 bufferSize, std::initializer_list<FlowField> fields) {
  const char* at = response;
  for (const FlowField& field : fields) {
    if (!field.isNumber) {
      // An empty text field has length 0 and ends the conversion, so "AMR,,5" fills the first
      // output and nothing after it.
      const size_t length = strcspn(at, ",");
      if (length == 0 || bufferSize < 1) return;
      ZrCore_CopyCut(field.text, bufferSize, std::string_view(at, length));
      // Advances by the full field length, not by the copied length, so a text cut to bufferSize -
      // 1 characters does not shift the fields behind it.
      at += length;
    } else {
      char* end = nullptr;
      const long value = strtol(at, &end, 10);
      // strtol leaves end at the start when it finds no digits, which separates a missing number
      // from a real 0.
      if (end == at) return;
      if (field.number) *field.number = static_cast<ViInt32>(value);
      at = end;
    }
    // Only a comma leads on to the next field. A number field holding "12.5" stores 12, then stops
    // at the point and leaves the later outputs alone.
    if (*at != ',') return;
    ++at;
  }
}

ViStatus QueryFlow(ViSession handle, ViInt32 instance, ViInt32 bufferSize, ViInt32 callID, ViInt32 flowID,
                   ViInt32 direction, ViInt32 type, std::initializer_list<FlowField> fields) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    // The numbers 6 and 7 are the argument positions in both public flow functions, whose first
    // seven parameters are the same. Moving a parameter in one of them means changing these as
    // well.
    tvx::CheckInstance(call, instance)
        .CheckRange(direction, 0, 2, {6, "Direction"})
        .CheckRange(type, 0, 2, {7, "Type"});
    const char* directionToken = call.Token(kDirections, direction, {6, "Direction"});
    const char* typeToken = call.Token(kMediaTypes, type, {7, "Type"});
    call.QueryBounded("SENS:DATA:MEAS%ld:IPAN:VOIM:FLOW? %ld,%ld,%s,%s",
                      {instance, callID, flowID, directionToken, typeToken});
    // A reply with too few fields raises no error at this point, since ConvertFields returns
    // nothing; the caller just finds the remaining outputs unchanged.
    if (call.running()) ConvertFields(call.response().c_str(), bufferSize, fields);
    call.CheckStatus();
  });
}

// "%ld,%ld,..." into the outputs in order; missing fields leave theirs unchanged.
ViStatus QueryIntegers(ViSession handle, const char* format, ViInt32 instance, ViInt32 callID,
                       std::initializer_list<FlowField> outputs) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    // The format has to take exactly two "%ld" values, first the instance and then the call ID.
    tvx::CheckInstance(call, instance).QueryBounded(format, {instance, callID});
    // The buffer size 0 is enough because number fields never look at it. A text field in this
    // list would end the conversion at once.
    if (call.running()) ConvertFields(call.response().c_str(), 0, outputs);
    call.CheckStatus();
  });
}

// Split at commas only: two unused tokens, seven bit rates, three bandwidths.
std::string ReadCmr(const std::string& response, ViInt32 bitrateArraySize, ViInt32 bandwidthsArraySize,
                    ViInt32 bitrates[], ViInt32 bandwidths[]) {
  std::vector<std::string> tokens;
  for (size_t start = 0;;) {
    const size_t comma = response.find(',', start);
    // At the last token comma is npos, and substr cuts the oversized count down to the rest of the
    // string. Empty tokens are kept, so a gap between two commas does not move later values to a
    // wrong place.
    tokens.push_back(response.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (response.empty()) tokens.clear();
  // Tokens 0 and 1 are skipped, so the bit rates are tokens 2 to 8 and the bandwidths 9 to 11. A
  // full reply needs at least 12 tokens, and further ones are ignored. An empty reply ends with
  // "bit rate 1 is missing".
  size_t next = 2;
  for (ViInt32 k = 0; k < 7; ++k, ++next) {
    if (next >= tokens.size()) return ZrCore_Format(kZrMessageMax, "bit rate %ld is missing", static_cast<long>(k + 1));
    // The token must exist even if it is not stored: a null array or a small array size skips only
    // the write, not the check above.
    if (bitrates && k < bitrateArraySize) bitrates[k] = ZrCore_ParseViInt32(tokens[next].c_str());
  }
  for (ViInt32 k = 0; k < 3; ++k, ++next) {
    // With 11 tokens the result is "bandwidth 3 is missing", by which time the bit rates and the
    // first two bandwidths have already been written as far as the arrays allow.
    if (next >= tokens.size()) return ZrCore_Format(kZrMessageMax, "bandwidth %ld is missing", static_cast<long>(k + 1));
    if (bandwidths && k < bandwidthsArraySize) bandwidths[k] = ZrCore_ParseViInt32(tokens[next].c_str());
  }
  // An empty text means that nothing was missing.
  return {};
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_FetchIMSAllResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                  ViInt32* reliability, ViReal64 results[],
                                                  ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // Only the instance is checked here; the array, its size and the two single outputs are handed
    // to QueryArray as they come.
    call.QueryArray(0, "FETC:DATA:MEAS%ld:IPAN:IPC:ALL?", {instance}, arraySize, reliability, results, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIMSFlowInformation(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 bufferSize, ViInt32 callID, ViInt32 flowID,
                                                       ViInt32 direction, ViInt32 type, ViChar codec[],
                                                       ViInt32* sequenceNumber, ViInt32* processedPackets,
                                                       ViInt32* througput) {
  // The list follows the order of the reply. For "AMR,7,250" the codec, sequence number and packet
  // count are set and througput keeps its old value.
  return QueryFlow(instrumentHandle, instance, bufferSize, callID, flowID, direction, type,
                   {TextOut(codec), NumberOut(sequenceNumber), NumberOut(processedPackets), NumberOut(througput)});
}

TOLVANEX_API ViStatus tolvanex_QueryIMSFlowInformation2(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize, ViInt32 callID, ViInt32 flowID,
    ViInt32 direction, ViInt32 type, ViChar destinationPort[], ViChar evsMode[], ViChar evsFormat[],
    ViInt32* evsPacketsCompact, ViInt32* evsPacketsFull, ViChar videoResolution[], ViInt32* videoFrameRate,
    ViChar videoOrientation[], ViChar videoProfile[], ViChar videoLevel[], ViChar videoConstraint[]) {
  // One bufferSize serves all the text outputs, so every text array passed in needs room for that
  // many characters.
  return QueryFlow(instrumentHandle, instance, bufferSize, callID, flowID, direction, type,
                   {TextOut(destinationPort), TextOut(evsMode), TextOut(evsFormat), NumberOut(evsPacketsCompact),
                    NumberOut(evsPacketsFull), TextOut(videoResolution), NumberOut(videoFrameRate),
                    TextOut(videoOrientation), TextOut(videoProfile), TextOut(videoLevel),
                    TextOut(videoConstraint)});
}

TOLVANEX_API ViStatus tolvanex_QueryIMSPacketsMeasurement(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 callID, ViInt32* perUplink, ViInt32* perDownlink,
                                                          ViInt32* dtxUplink, ViInt32* dtxDownlink) {
  // The reply "3,5,0,2" gives perUplink 3, perDownlink 5, dtxUplink 0 and dtxDownlink 2. Callers
  // who must tell a missing value from a returned one should preset the outputs.
  return QueryIntegers(instrumentHandle, "SENS:DATA:MEAS%ld:IPAN:VOIM:PERD? %ld", instance, callID,
                       {NumberOut(perUplink), NumberOut(perDownlink), NumberOut(dtxUplink),
                        NumberOut(dtxDownlink)});
}

TOLVANEX_API ViStatus tolvanex_QueryIMSJitter(ViSession instrumentHandle, ViInt32 instance, ViInt32 callID,
                                              ViInt32* maximumUplink, ViInt32* averageUplink,
                                              ViInt32* minimumUplink, ViInt32* maximumDownlink,
                                              ViInt32* averageDownlink, ViInt32* minimumDownlink) {
  // Each direction is listed as maximum, average, minimum, with the uplink first; swapping entries
  // would mix up values without any error.
  return QueryIntegers(instrumentHandle, "SENS:DATA:MEAS%ld:IPAN:VOIM:JITT? %ld", instance, callID,
                       {NumberOut(maximumUplink), NumberOut(averageUplink), NumberOut(minimumUplink),
                        NumberOut(maximumDownlink), NumberOut(averageDownlink), NumberOut(minimumDownlink)});
}

TOLVANEX_API ViStatus tolvanex_QueryIMSCMR(ViSession instrumentHandle, ViInt32 instance, ViInt32 bitrateArraySize,
                                           ViInt32 bandwidthsArraySize, ViInt32 sessionID, ViInt32 flowID,
                                           ViInt32 direction, ViInt32 bitrates[], ViInt32 bandwidths[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The chain order matters: the object is evaluated before the arguments of a member call, so
    // the range check of direction has run before Token gets the index.
    tvx::CheckInstance(call, instance)
        .CheckRange(direction, 0, 2, {7, "Direction"})
        .Query("SENS:DATA:MEAS%ld:IPAN:VOIM:BITR:CMR? %ld,%ld,%s\n",
               {instance, sessionID, flowID, call.Token(kDirections, direction, {7, "Direction"})})
        .ParseText([&](const std::string& response) {
          return ReadCmr(response, bitrateArraySize, bandwidthsArraySize, bitrates, bandwidths);
        });
  });
}

}  // extern "C"
