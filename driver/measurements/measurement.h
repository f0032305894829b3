// What every measurement function shares: the instance selector, the
// result-array reader with its reliability indicator, the READ query waiting
// for operation complete, the fixed result record and the state reader.
#pragma once

#include <initializer_list>
#include <string>

#include "skeleton.h"

namespace tvx {

constexpr ViInt32 kFirstInstance = 1;
constexpr ViInt32 kLastInstance = 16;
constexpr Param kInstance = {2, "Instance"};

// Checks `instance` (position 2, "Instance") and selects "i<instance>".
Call& SelectInstance(Call& call, ViInt32 instance);
// The check alone, for functions that format "MEAS<instance>" into a command.
Call& CheckInstance(Call& call, ViInt32 instance);

// A query formatted from its "%ld" and "%s" fields.
std::string MeasurementQuery(const char* format, std::initializer_list<Arg> args);

// Reliability indicator, then an array of reals (ASCII list or block). With
// timeout 0 a plain query; otherwise operation-complete synchronisation with
// that timeout (negative: the OPC timeout). Returns 0, a negative status, or
// the number of values the instrument sent when arraySize is smaller.
// `reliability` and `returnedValues` may be null.
ViStatus QueryMeasurementArray(ViSession handle, const char* query, ViInt32 timeout, ViInt32 arraySize,
                               ViInt32* reliability, ViReal64 values[], ViInt32* returnedValues);

// The query with operation-complete synchronisation (timeout 0 or negative:
// the OPC timeout); the response trimmed of white space at both ends.
ViStatus QueryWithOpcTimeout(ViSession handle, const char* query, ViInt32 timeout, std::string& response);

// FETC (read false) or READ (read true, with `timeout`) of a fixed result
// record, then the status check; null outputs are required but not stored.
ViStatus QueryResultRecord(ViSession handle, const char* query, bool read, ViInt32 timeout,
                           std::initializer_list<Field> fields);

// The state triple: main "OFF","RDY","RUN"; sync "PEND","ADJ","INV";
// resources "QUE","ACT","INV".
ViStatus ParseMeasurementStatus(ViSession handle, const char* query, ViInt32* mainState, ViInt32* syncState,
                                ViInt32* resourcesState);

// A step computed only while the call still runs: negative results end it.
template <typename Work>
Call& Then(Call& call, Work&& work) {
  if (call.running()) call.Step(work(), false);
  return call;
}

}  // namespace tvx
