// The shared routines of the measurement functions.
#include "measurement.h"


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

Call& QueryStates(Call& call, const char* format, std::initializer_list<Arg> args, ViInt32* mainState,
                  ViInt32* syncState, ViInt32* resourcesState) {
  return call.QueryBounded(format, args)
      .ParseResult({TokenField(kMainStates, mainState), TokenField(kSyncStates, syncState),
                    TokenField(kResourceStates, resourcesState)});
}

}  // namespace tvx
