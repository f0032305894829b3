// The throughput measurement: points, RAN counts and view, the measurement
// interval, the RAN results and totals, and the RAN and overall traces.
#include <string>

#include "measurement.h"
#include "tolvanex.h"

namespace {

// The RAN number is argument 3 in the functions that take one. Direction has no such constant
// because its position varies: 4 for the results, 5 for the traces, where the array size comes
// before it.
constexpr tvx::Param kRan = {3, "RAN"};

// The RAN families read direction 0 as the downlink ...
constexpr const char* kRanLinks[] = {"DLIN", "ULIN", nullptr};
// ... the overall traces as the uplink. Any other value is the second link.
constexpr const char* kOverallLinks[] = {"ULIN", "DLIN", nullptr};

// One body for Fetch and Read; the read flag chooses whether the query waits for operation
// complete. timeout is used only when read is true, and a timeout of 0 still takes the waiting
// path, unlike in the ping Read function.
ViStatus RanResults(ViSession handle, const char* format, ViInt32 instance, ViInt32 ran, ViInt32 direction,
                    bool read, ViInt32 timeout, ViInt32* reliability, ViReal64* currentThroughput,
                    ViReal64* minimumThroughput, ViReal64* maximumThroughput, ViReal64* averageThroughput) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    // Both numbers are checked before the command is built. The positions in the braces are those
    // of the exported functions, not of this helper, whose own parameter list is different.
    tvx::CheckInstance(call, instance).CheckRange(ran, 1, 4, kRan).CheckRange(direction, 0, 1, {4, "Direction"});
    // The comparison turns direction into index 0 or 1, so the lookup stays on the two names and
    // never reaches the closing nullptr, whatever value came in. The arguments then follow the
    // command text, link before RAN number: instance 2, direction 0 and ran 1 give
    // "MEAS2:THR:RAN:DLIN1".
    const char* link = tvx::TokenAt(kRanLinks, direction != 0);
    (read ? call.QueryWithOpc(timeout, format, {instance, link, ran}) : call.Query(format, {instance, link, ran}))
        .ParseResult({tvx::Int32Field(reliability), tvx::Real64Field(currentThroughput),
                      tvx::Real64Field(minimumThroughput), tvx::Real64Field(maximumThroughput),
                      tvx::Real64Field(averageThroughput)});
  });
}

// The sum over the RANs, so the format takes only an instance and a link, with no number behind
// the link. A format with a third placeholder would have no argument for it. The five response
// values have the same order as in RanResults.
ViStatus RanTotalResults(ViSession handle, const char* format, ViInt32 instance, ViInt32 direction, bool read,
                         ViInt32 timeout, ViInt32* reliability, ViReal64* currentThroughput,
                         ViReal64* minimumThroughput, ViReal64* maximumThroughput, ViReal64* averageThroughput) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // Any direction other than 0 becomes ULIN, so 1 and 5 send the same command.
    const char* link = tvx::TokenAt(kRanLinks, direction != 0);
    (read ? call.QueryWithOpc(timeout, format, {instance, link}) : call.Query(format, {instance, link}))
        .ParseResult({tvx::Int32Field(reliability), tvx::Real64Field(currentThroughput),
                      tvx::Real64Field(minimumThroughput), tvx::Real64Field(maximumThroughput),
                      tvx::Real64Field(averageThroughput)});
  });
}

// Fetch and Read share this body without a flag: both go through QueryArray, and Fetch passes
// timeout 0.
ViStatus RanTrace(ViSession handle, const char* format, ViInt32 instance, ViInt32 ran, ViInt32 arraySize,
                  ViInt32 direction, ViInt32 timeout, ViInt32* reliability, ViReal64 throughput[],
                  ViInt32* returnedValues) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance).CheckRange(ran, 1, 4, kRan).CheckRange(direction, 0, 1, {5, "Direction"});
    const char* link = tvx::TokenAt(kRanLinks, direction != 0);
    // The arguments follow the format, with the link ahead of the RAN number: instance 1,
    // direction 1 and ran 3 give "THR:TRAC:RAN:ULIN3:CURR?". arraySize is the size given for the
    // throughput array, and returnedValues receives the count.
    call.QueryArray(timeout, format, {instance, link, ran}, arraySize, reliability, throughput, returnedValues);
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureThroughputMeasurementPoints(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 points) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Selecting comes first, as the attribute is set for the selected instance. This is the
    // THR_MCO attribute; the maximum count below uses THR_RAN_MCO, and the two are easy to
    // confuse.
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_THR_MCO, points, {3, "Points"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureThroughputMaxCount(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 maxCount) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Sets the count under the RAN node, separate from the measurement points above.
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_THR_RAN_MCO, maxCount, {3, "Max Count"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryThroughputMeasurementPointsInterval(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViReal64* interval) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Reads the interval through its attribute; the functions in this group offer no way to set
    // it.
    tvx::SelectInstance(call, instance).GetReal64(TOLVANEX_ATTR_THR_INT, interval, {3, "Interval"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureThroughputType(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 throughputType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The value is handed to the attribute step as it is; this function does not map it to a name.
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_SEL_THR, throughputType, {3, "Throughput Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_FetchMeasurementThroughputRANResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 ran, ViInt32 direction, ViInt32* reliability,
    ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput) {
  // The false and 0 select the query without waiting; the 0 is a filler for the timeout, which is
  // not used on that path.
  return RanResults(instrumentHandle, "FETC:DATA:MEAS%ld:THR:RAN:%s%ld?", instance, ran, direction, false, 0,
                    reliability, currentThroughput, minimumThroughput, maximumThroughput, averageThroughput);
}

TOLVANEX_API ViStatus tolvanex_ReadMeasurementThroughputRANResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 ran, ViInt32 direction, ViInt32 timeout,
    ViInt32* reliability, ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput) {
  // Same command tail as the Fetch function with READ in front. The true sends it through
  // QueryWithOpc with the caller's timeout.
  return RanResults(instrumentHandle, "READ:DATA:MEAS%ld:THR:RAN:%s%ld?", instance, ran, direction, true, timeout,
                    reliability, currentThroughput, minimumThroughput, maximumThroughput, averageThroughput);
}

TOLVANEX_API ViStatus tolvanex_FetchMeasurementThroughputRANTotalResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 direction, ViInt32* reliability,
    ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput) {
  // The link is the last part of the command here, with no RAN number after it. The 0 again stands
  // in for a timeout that is not used.
  return RanTotalResults(instrumentHandle, "FETC:DATA:MEAS%ld:THR:RAN:TOT:SUM:%s?", instance, direction, false, 0,
                         reliability, currentThroughput, minimumThroughput, maximumThroughput, averageThroughput);
}

// The wait for operation complete appends its own ";*OPC"; a second one after a
// line feed would reach the instrument as a message of its own.
TOLVANEX_API ViStatus tolvanex_ReadMeasurementThroughputRANTotalResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 direction, ViInt32 timeout, ViInt32* reliability,
    ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput) {
  return RanTotalResults(instrumentHandle, "READ:DATA:MEAS%ld:THR:RAN:TOT:SUM:%s?", instance, direction, true,
                         timeout, reliability, currentThroughput, minimumThroughput, maximumThroughput,
                         averageThroughput);
}

TOLVANEX_API ViStatus tolvanex_FetchMeasurementThroughputTraceRANResults(ViSession instrumentHandle, ViInt32 instance,
                                                                         ViInt32 ran, ViInt32 arraySize,
                                                                         ViInt32 direction, ViInt32* reliability,
                                                                         ViReal64 throughput[],
                                                                         ViInt32* returnedValues) {
  // The 0 is the timeout. RanTrace has no read flag, so this value and the FETC prefix are all
  // that separates this call from the Read function.
  return RanTrace(instrumentHandle, "FETC:DATA:MEAS%ld:THR:TRAC:RAN:%s%ld:CURR?", instance, ran, arraySize,
                  direction, 0, reliability, throughput, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_ReadMeasurementThroughputTraceRANResults(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 ran, ViInt32 arraySize,
                                                                        ViInt32 direction, ViInt32 timeout,
                                                                        ViInt32* reliability, ViReal64 throughput[],
                                                                        ViInt32* returnedValues) {
  // The array size comes before direction in the signature, which is why RanTrace reports
  // direction as argument 5.
  return RanTrace(instrumentHandle, "READ:DATA:MEAS%ld:THR:TRAC:RAN:%s%ld:CURR?", instance, ran, arraySize,
                  direction, timeout, reliability, throughput, returnedValues);
}

// resultType names the only result there is; it is not part of the query.
TOLVANEX_API ViStatus tolvanex_FetchMeasurementOverallThroughputResult(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 arraySize, ViInt32 direction,
                                                                       ViInt32 resultType, ViInt32* reliability,
                                                                       ViReal64 throughput[],
                                                                       ViInt32* returnedValues) {
  (void)resultType;
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance).CheckRange(direction, 0, 1, {4, "Direction"});
    // Uses the overall table, where the order is reversed: direction 0 sends ULIN here but DLIN in
    // the RAN functions. Swapping the tables would return the other link's data without an error.
    const char* link = tvx::TokenAt(kOverallLinks, direction != 0);
    call.QueryArray(0, "FETC:DATA:MEAS%ld:THR:TRAC:OVER:%s?", {instance, link}, arraySize, reliability, throughput,
                    returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_ReadMeasurementOverallThroughputResult(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 direction,
                                                                      ViInt32 resultType, ViInt32 timeout,
                                                                      ViInt32* reliability, ViReal64 throughput[],
                                                                      ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // resultType is checked here although it is not sent: the range 0 to 0 accepts only 0, while
    // the Fetch function ignores the value.
    tvx::CheckInstance(call, instance)
        .CheckRange(direction, 0, 1, {4, "Direction"})
        .CheckRange(resultType, 0, 0, {5, "Result Type"});
    const char* link = tvx::TokenAt(kOverallLinks, direction != 0);
    // Differs from the Fetch query in the READ prefix and in passing on the caller's timeout. With
    // instance 4 and direction 1 the command is "READ:DATA:MEAS4:THR:TRAC:OVER:DLIN?".
    call.QueryArray(timeout, "READ:DATA:MEAS%ld:THR:TRAC:OVER:%s?", {instance, link}, arraySize, reliability,
                    throughput, returnedValues);
  });
}

}  // extern "C"
