// The ping measurement: destination and timing, the no-reply count, the
// timestamped latency list and the latency statistics.
#include <algorithm>
#include <string>
#include <vector>

#include "caller_text.h"
#include "convert.h"
#include "measurement.h"
#include "query.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"

namespace {

// Reliability, one token the list does not use, then timestamp and latency
// pairs; at most arraySize pairs are read, the rest is not counted.
std::string ReadTimestampedResults(const std::string& response, ViInt32 arraySize, ViInt32 bufferSize,
                                   ViInt32* reliability, ViChar timestamp[], ViReal64 latency[],
                                   ViInt32* returnedValues) {
  // The reliability indicator ends at the first comma only.
  const size_t comma = response.find(',');
  // Without a comma, find gives npos and substr takes the whole response, so a lone "0" still
  // yields a reliability with no pairs behind it.
  const std::string first = response.substr(0, comma);
  // Catches an empty response and one that starts with a comma. It returns before the first output
  // is written; a non-empty return text is the failure message, the empty string at the end means
  // success.
  if (first.empty()) return "no reliability indicator";
  if (reliability) *reliability = ZrCore_ParseViInt32(first.c_str());
  // With no comma there is no list to split. The empty vector skips the loop, and the caller gets
  // an empty timestamp text and a count of 0.
  const std::vector<std::string> tokens =
      comma == std::string::npos ? std::vector<std::string>{} : tvx::SplitResponse(response.substr(comma + 1));

  std::string stamps;
  // Characters that fit in front of the terminating null. The test keeps a bufferSize of 0 or less
  // from wrapping to a huge size_t.
  const size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
  ViInt32 pairs = 0;
  // Starts at 1 to pass over the unused token, and needs both halves of a pair. For
  // "0,x,t1,5,t2,7" the five tokens after the reliability give pairs at 1 and 3, so 2 pairs;
  // without the final 7 only the first counts. An arraySize of 0 or less reads nothing.
  for (size_t next = 1; pairs < arraySize && next + 1 < tokens.size(); next += 2) {
    const std::string& stamp = tokens[next];
    // Appends only what still fits. With bufferSize 8 the room is 7: "10:00" and its comma take 6,
    // so the next stamp adds one character. The inner min keeps the unsigned subtraction from
    // going below zero.
    stamps.append(stamp, 0, std::min(stamp.size(), room - std::min(room, stamps.size())));
    if (stamps.size() < room) stamps += ',';
    // A full timestamp text does not end the loop: latencies are still stored and counted, so
    // there can be more of them than stamps in the text. The array must hold arraySize values.
    if (latency) latency[pairs] = ZrCore_ParseViReal64(tokens[next + 1].c_str());
    ++pairs;
  }
  // The separator is added ahead of the next stamp, so one is left over after the last pair, or
  // when the room ran out right behind it.
  if (!stamps.empty() && stamps.back() == ',') stamps.pop_back();
  ZrCore_CopyCut(timestamp, bufferSize, stamps);
  if (returnedValues) *returnedValues = pairs;
  return {};
}

// Shared by the Fetch and Read functions. The lambda captures the parameters by reference, so it
// must run before this function returns and must not be stored.
tvx::Call& ParseTimestampedResults(tvx::Call& call, ViInt32 arraySize, ViInt32 bufferSize, ViInt32* reliability,
                                   ViChar timestamp[], ViReal64 latency[], ViInt32* returnedValues) {
  return call.ParseText([&](const std::string& response) {
    return ReadTimestampedResults(response, arraySize, bufferSize, reliability, timestamp, latency, returnedValues);
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigurePing(ViSession instrumentHandle, ViInt32 instance, ViConstString destination,
                                             ViReal64 interval, ViInt32 payloadSize, ViInt32 count) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The instance is selected first because the attribute steps after it carry no instance of
    // their own. The number in each brace is the argument's position, counted with the session
    // handle as 1.
    tvx::SelectInstance(call, instance)
        .SetString(TOLVANEX_ATTR_PING_DIP, destination, {3, "Destination"})
        .SetReal64(TOLVANEX_ATTR_PING_INT, interval, {4, "Interval"})
        .SetInt32(TOLVANEX_ATTR_PING_PSIZ, payloadSize, {5, "Payload Size"})
        .SetInt32(TOLVANEX_ATTR_PING_PCO, count, {6, "Count"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigurePingTimeout(ViSession instrumentHandle, ViInt32 instance, ViReal64 timeout) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetReal64(TOLVANEX_ATTR_PING_TIM, timeout, {3, "Timeout"});
  });
}

TOLVANEX_API ViStatus tolvanex_FetchPingNoReplyCount(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32* noReplyCount) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetInt32(TOLVANEX_ATTR_FETC_PING_NRC, noReplyCount, {3, "No Reply Count"});
  });
}

TOLVANEX_API ViStatus tolvanex_FetchPingMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 arraySize, ViInt32 bufferSize,
                                                           ViInt32* reliability, ViChar timestamp[],
                                                           ViReal64 latency[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The instance goes straight into the command text, so the check is enough and nothing is
    // selected.
    tvx::CheckInstance(call, instance);
    call.Query("FETC:DATA:MEAS%ld:PING?", {instance});
    ParseTimestampedResults(call, arraySize, bufferSize, reliability, timestamp, latency, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_ReadPingMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 arraySize, ViInt32 bufferSize, ViInt32 timeout,
                                                          ViInt32* reliability, ViChar timestamp[],
                                                          ViReal64 latency[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // Timeout 0 reads without waiting for operation complete.
    if (timeout == 0)
      call.Query("READ:DATA:MEAS%ld:PING?", {instance});
    else
      call.QueryWithOpc(timeout, "READ:DATA:MEAS%ld:PING?", {instance});
    // Both queries return the same layout, so one parser serves the waiting and the non-waiting
    // path.
    ParseTimestampedResults(call, arraySize, bufferSize, reliability, timestamp, latency, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_FetchPingStatisticaResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32* reliability, ViReal64* minimumPingLatency,
                                                          ViReal64* maximumPingLatency,
                                                          ViReal64* averagePingLatency) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // The fields are matched to the response by position: reliability, minimum, maximum, average.
    // Reordering them would put values into the wrong outputs.
    call.Query("FETC:DATA:MEAS%ld:PING:OVER?", {instance})
        .ParseResult({tvx::Int32Field(reliability), tvx::Real64Field(minimumPingLatency),
                      tvx::Real64Field(maximumPingLatency), tvx::Real64Field(averagePingLatency)});
  });
}

}  // extern "C"
