// The audio delay measurement: maximum samples, the intervals, its own start,
// abort and stop, its state and its delay and time-of-arrival results.
#include "measurement.h"
#include "tolvanex.h"

namespace {

// The entry points hand their work to tvx::Run as a lambda that selects or checks the instance
// first. Settings and events then go through driver attributes, while states and result arrays are
// fetched with formatted queries. The result queries all pass through QueryResults, which turns
// the caller's direction number into a command token from one of these tables. Position in the
// table is the public value, so direction 1 sends DLIN, and reordering entries would change what
// existing callers ask for.
constexpr const char* kDirections[] = {"ULIN", "DLIN", "LOOP", nullptr};
// Shares the numbering from 0 with kDirections but not the meaning: 0 is TAUL here and ULIN there.
// The closing nullptr is not a selectable entry.
constexpr const char* kTimeDirections[] = {"TAUL", "TAL", nullptr};
// This list is the only mapping ParseLeadingToken is given for the main state, so the spelling and
// order of its entries matter to callers.
constexpr const char* kMainStates[] = {"OFF", "RDY", "RUN", nullptr};

// The 4 is the argument position in the public functions (session, instance, array size,
// direction), not in the helpers below, where a format string shifts the direction to fifth place.
constexpr tvx::Param kDirection = {4, "Direction"};
constexpr tvx::Param kTimeDirection = {4, "Time Direction"};

// Shared by init, abort and stop, which differ only in the event attribute. The instance is
// selected before firing because the attribute's command text contains an {instance} placeholder.
ViStatus FireEvent(ViSession handle, ViInt32 instance, ViAttr event) {
  return tvx::Run(handle, [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(event); });
}

// No timeout: the READ queries go without operation-complete synchronisation.
ViStatus QueryResults(ViSession handle, const char* format, ViInt32 instance, ViInt32 arraySize, ViInt32 direction,
                      tvx::TokenList directions, ViInt32 lastDirection, tvx::Param directionParam,
                      ViInt32* reliability, ViReal64 results[], ViInt32* returnedValues) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    // The upper bound is inclusive and comes before the table lookup. With a last direction of 2,
    // the values 0, 1 and 2 are in range, while 3 would land on the nullptr that ends the list.
    tvx::CheckInstance(call, instance).CheckRange(direction, 0, lastDirection, directionParam);
    const char* token = call.Token(directions, direction, directionParam);
    // The braced arguments must keep the order of the placeholders in the format, %ld for the
    // instance and then %s for the token. Instance 1 with DLIN turns "FETC:DATA:MEAS%ld:ADEL:%s?"
    // into FETC:DATA:MEAS1:ADEL:DLIN?. The leading 0 applies to FETC and READ formats alike.
    call.QueryArray(0, format, {instance, token}, arraySize, reliability, results, returnedValues);
  });
}

ViStatus QueryDelay(ViSession handle, const char* format, ViInt32 instance, ViInt32 arraySize, ViInt32 direction,
                    ViInt32* reliability, ViReal64 results[], ViInt32* returnedValues) {
  // The 2 is the index of LOOP, the last real entry of kDirections; a new direction needs both the
  // table and this bound changed.
  return QueryResults(handle, format, instance, arraySize, direction, kDirections, 2, kDirection, reliability,
                      results, returnedValues);
}

ViStatus QueryTimeOfArrival(ViSession handle, const char* format, ViInt32 instance, ViInt32 arraySize,
                            ViInt32 timeDirection, ViInt32* reliability, ViReal64 results[],
                            ViInt32* returnedValues) {
  // The bound is 1 because kTimeDirections has two real entries, so a value of 2 is out of range
  // here although it is a valid delay direction.
  return QueryResults(handle, format, instance, arraySize, timeDirection, kTimeDirections, 1, kTimeDirection,
                      reliability, results, returnedValues);
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureAudioDelayMaximumSamples(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 maximumSamples) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The value is not range-checked at this point; the limits hang on the attribute's row through
    // its range table. The 3 is the position of maximumSamples in this function's arguments.
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_ADEL_MSAM, maximumSamples, {3, "Maximum Samples"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryAudioDelayIntervals(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32* interval, ViInt32* samplesperInterval) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // One selection serves both reads, and they run in chain order, interval first. Both
    // attributes are read-only, so there is no matching configure function here.
    tvx::SelectInstance(call, instance)
        .GetInt32(TOLVANEX_ATTR_ADEL_SAMP, interval, {3, "Interval"})
        .GetInt32(TOLVANEX_ATTR_ADEL_SPIN, samplesperInterval, {4, "Samples Per Interval"});
  });
}

// Returns the status of firing the event, not a measurement result; progress is read separately
// through the status queries.
TOLVANEX_API ViStatus tolvanex_DataApplicationMeasurementAudioDelayInit(ViSession instrumentHandle,
                                                                        ViInt32 instance) {
  return FireEvent(instrumentHandle, instance, TOLVANEX_ATTR_INIT_ADEL);
}

TOLVANEX_API ViStatus tolvanex_DataApplicationMeasurementAudioDelayAbort(ViSession instrumentHandle,
                                                                         ViInt32 instance) {
  return FireEvent(instrumentHandle, instance, TOLVANEX_ATTR_ABOR_ADEL);
}

TOLVANEX_API ViStatus tolvanex_DataApplicationMeasurementAudioDelayStop(ViSession instrumentHandle,
                                                                        ViInt32 instance) {
  return FireEvent(instrumentHandle, instance, TOLVANEX_ATTR_STOP_ADEL);
}

// Uses CheckInstance rather than SelectInstance because the instance number is written straight
// into the query text instead of being resolved through an attribute.
TOLVANEX_API ViStatus tolvanex_QueryDataApplicationMeasurementAudioDelayStatus(ViSession instrumentHandle,
                                                                               ViInt32 instance,
                                                                               ViInt32* mainState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The main state alone: the first token of the state response.
    tvx::CheckInstance(call, instance)
        .QueryBounded("FETC:DATA:MEAS%ld:ADEL:STAT?", {instance})
        .ParseLeadingToken(kMainStates, mainState);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryDataApplicationMeasurementAudioDelayAllStatus(ViSession instrumentHandle,
                                                                                  ViInt32 instance,
                                                                                  ViInt32* mainState,
                                                                                  ViInt32* syncState,
                                                                                  ViInt32* resourcesState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // All three states come from one query, so they describe the same response. kMainStates is not
    // passed in, so editing that table does not affect this function.
    tvx::QueryStates(call, "FETC:DATA:MEAS%ld:ADEL:STAT:ALL?", {instance}, mainState, syncState, resourcesState);
  });
}

// The caller supplies the results buffer and states its size in arraySize. Instance 2 with
// direction 2 sends FETC:DATA:MEAS2:ADEL:LOOP?.
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 arraySize, ViInt32 direction,
                                                                 ViInt32* reliability, ViReal64 results[],
                                                                 ViInt32* returnedValues) {
  return QueryDelay(instrumentHandle, "FETC:DATA:MEAS%ld:ADEL:%s?", instance, arraySize, direction, reliability,
                    results, returnedValues);
}

// Differs from the fetch variant only in the leading READ keyword; the direction range and outputs
// are handled identically.
TOLVANEX_API ViStatus tolvanex_ReadAudioDelayMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 arraySize, ViInt32 direction,
                                                                ViInt32* reliability, ViReal64 results[],
                                                                ViInt32* returnedValues) {
  return QueryDelay(instrumentHandle, "READ:DATA:MEAS%ld:ADEL:%s?", instance, arraySize, direction, reliability,
                    results, returnedValues);
}

// Uses the same command pattern as the delay results, so only the token tells the two apart:
// timeDirection 0 on instance 1 sends FETC:DATA:MEAS1:ADEL:TAUL?.
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayTimeOfArrivalResults(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 arraySize, ViInt32 timeDirection,
                                                                   ViInt32* reliability, ViReal64 results[],
                                                                   ViInt32* returnedValues) {
  return QueryTimeOfArrival(instrumentHandle, "FETC:DATA:MEAS%ld:ADEL:%s?", instance, arraySize, timeDirection,
                            reliability, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_ReadAudioDelayTimeOfArrivalResults(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, ViInt32 timeDirection,
                                                                  ViInt32* reliability, ViReal64 results[],
                                                                  ViInt32* returnedValues) {
  return QueryTimeOfArrival(instrumentHandle, "READ:DATA:MEAS%ld:ADEL:%s?", instance, arraySize, timeDirection,
                            reliability, results, returnedValues);
}

// For traces the token sits in the middle of the command, as in
// FETC:DATA:MEAS1:ADEL:TRAC:ULIN:CURR? for direction 0. The argument order stays the same, so
// QueryResults needs no special case.
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayMeasurementTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 direction,
                                                                      ViInt32* reliability, ViReal64 results[],
                                                                      ViInt32* returnedValues) {
  return QueryDelay(instrumentHandle, "FETC:DATA:MEAS%ld:ADEL:TRAC:%s:CURR?", instance, arraySize, direction,
                    reliability, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_ReadAudioDelayMeasurementTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 arraySize, ViInt32 direction,
                                                                     ViInt32* reliability, ViReal64 results[],
                                                                     ViInt32* returnedValues) {
  return QueryDelay(instrumentHandle, "READ:DATA:MEAS%ld:ADEL:TRAC:%s:CURR?", instance, arraySize, direction,
                    reliability, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchAudioDelayTimeOfArrivalTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 arraySize, ViInt32 timeDirection,
                                                                        ViInt32* reliability, ViReal64 results[],
                                                                        ViInt32* returnedValues) {
  // The keywords are partly in SCPI long form, which addresses the same nodes as the short forms
  // used by the other queries.
  return QueryTimeOfArrival(instrumentHandle, "FETCh:DATA:MEAS%ld:ADELay:TRACe:%s:CURR?", instance, arraySize,
                            timeDirection, reliability, results, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_ReadAudioDelayTimeOfArrivalTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 arraySize, ViInt32 timeDirection,
                                                                       ViInt32* reliability, ViReal64 results[],
                                                                       ViInt32* returnedValues) {
  // timeDirection 1 on instance 1 becomes READ:DATA:MEAS1:ADEL:TRAC:TAL:CURR?.
  return QueryTimeOfArrival(instrumentHandle, "READ:DATA:MEAS%ld:ADEL:TRAC:%s:CURR?", instance, arraySize,
                            timeDirection, reliability, results, returnedValues);
}

}  // extern "C"
