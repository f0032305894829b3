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
