// The shared routines of the measurement functions.
#include "measurement.h"

#include <algorithm>
#include <cstring>

#include "binblock.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "status.h"
#include "status_check.h"
#include "caller_text.h"

namespace tvx {
namespace {

constexpr ViInt32 kReliabilityChars = 64;

constexpr const char* kMainStates[] = {"OFF", "RDY", "RUN", nullptr};
constexpr const char* kSyncStates[] = {"PEND", "ADJ", "INV", nullptr};
constexpr const char* kResourceStates[] = {"QUE", "ACT", "INV", nullptr};

}  // namespace

Call& CheckInstance(Call& call, ViInt32 instance) {
  // In every mode: commands format the number into their text ("MEAS%ld").
  return call.CheckRange(instance, kFirstInstance, kLastInstance, kInstance)
      .CheckIndexes("i%ld", {{instance, kInstance}});
}

Call& SelectInstance(Call& call, ViInt32 instance) {
  CheckInstance(call, instance);
  return call.SelectFormatted("i%ld", {{instance, kInstance}});
}

std::string MeasurementQuery(const char* format, std::initializer_list<Arg> args) {
  return Compose(format, args, kZrCommandMax);
}

ViStatus QueryMeasurementArray(ViSession handle, const char* query, ViInt32 timeout, ViInt32 arraySize,
                               ViInt32* reliability, ViReal64 values[], ViInt32* returnedValues) {
  char prefix[kReliabilityChars + 1] = {};
  ZrArray<ViReal64> array;
  ViInt32 count = 0;
  const ZrOpcOptions opc{.timeout = timeout};
  ViStatus status = QueryFloatArray(handle, query, sizeof prefix, ',', prefix, timeout == 0 ? nullptr : &opc,
                                    array, &count);
  if (status < 0) return status;
  if (reliability) *reliability = ZrCore_ParseViInt32(prefix);
  status = ZrCore_CheckStatus(handle);
  if (status < 0) return status;
  if (array.empty()) {
    ZrCore_SetErrorInfo(handle, VI_FALSE, TVX_ERROR_RESPONSE_INCORRECT, 0,
                        "Incorrect response to a measurement query");
    return TVX_ERROR_RESPONSE_INCORRECT;
  }
  const ViInt32 n = static_cast<ViInt32>(array.size());
  if (returnedValues) *returnedValues = n;
  if (values && arraySize > 0) std::copy_n(array.data(), std::min(arraySize, n), values);
  return arraySize >= n ? 0 : n;
}

ViStatus QueryWithOpcTimeout(ViSession handle, const char* query, ViInt32 timeout, std::string& response) {
  const ViStatus status = ZrCoreInt_QueryUnknownLengthWithOpc(handle, query, VI_FALSE, timeout, response, nullptr);
  ZrCore_TrimWhiteSpace(response);
  return status;
}

ViStatus QueryResultRecord(ViSession handle, const char* query, bool read, ViInt32 timeout,
                           std::initializer_list<Field> fields) {
  std::string response;
  ViStatus status = read ? QueryWithOpcTimeout(handle, query, timeout, response)
                         : ZrCore_QueryViStringUnknownLength(handle, query, response);
  if (status < 0) return status;
  status = ParseFixedFields(response, fields);
  if (status < 0) return status;
  return ZrCore_CheckStatus(handle);
}

ViStatus ParseMeasurementStatus(ViSession handle, const char* query, ViInt32* mainState, ViInt32* syncState,
                                ViInt32* resourcesState) {
  char response[kZrScratchQuerySize] = {};
  ViStatus status = ZrCoreInt_QueryViString4096(handle, query, response);
  if (status < 0) return status;
  status = ParseFixedFields(response, {TokenField(kMainStates, mainState), TokenField(kSyncStates, syncState),
                                       TokenField(kResourceStates, resourcesState)});
  if (status < 0) return status;
  return ZrCore_CheckStatus(handle);
}

}  // namespace tvx
