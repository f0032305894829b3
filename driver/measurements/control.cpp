// The measurement instances: the view, the RAN of the throughput measurement,
// starting, stopping and aborting a measurement and reading its state.
#include <string>

#include "measurement.h"
#include "tolvanex.h"

namespace {

// The state query's tokens by measurement kind.
constexpr const char* kMeasurementTokens[] = {"PING", "IPER", "THR", "DNSR", "IPL", "IPAN", "IPR", nullptr};

constexpr tvx::Param kMeasurement = {3, "Measurement"};
constexpr tvx::Param kRan = {3, "RAN"};

tvx::Call& SelectInstanceAndRan(tvx::Call& call, ViInt32 instance, ViInt32 ran) {
  tvx::CheckInstance(call, instance).CheckRange(ran, 1, 4, kRan);
  return call.SelectFormatted("i%ld,RAN%ld", {{instance, tvx::kInstance}, {ran, kRan}});
}

// "i3,IPerf": the instance and the value name of the measurement kind.
ViStatus FireMeasurementEvent(ViSession handle, ViAttr event, ViInt32 instance, ViInt32 measurement) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).CheckRange(measurement, 0, 6, kMeasurement);
    const std::string instanceName = "i" + std::to_string(instance) + ",";
    call.SelectByIndex(event, "measurement", measurement, kMeasurement).Prefix(instanceName.c_str()).Fire(event);
  });
}

ViStatus QueryCatalog(ViSession handle, const char* query, ViInt32 instance, ViInt32 bufferSize, ViChar* list) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query(query, {instance})
        .ParseCatalog(bufferSize, list, nullptr);
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureApplicationType(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 applicationType) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_SEL_APP, applicationType, {3, "Application Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureRAN(ViSession instrumentHandle, ViInt32 instance, ViConstString ranName) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetString(TOLVANEX_ATTR_RAN, ranName, {3, "RAN Name"});
  });
}

TOLVANEX_API ViStatus tolvanex_RANAssign(ViSession instrumentHandle, ViInt32 instance, ViInt32 ran) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectInstanceAndRan(call, instance, ran).Fire(TOLVANEX_ATTR_THR_RAN); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureRANTrace(ViSession instrumentHandle, ViInt32 instance, ViInt32 ran,
                                                 ViBoolean uplink, ViBoolean downlink) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectInstanceAndRan(call, instance, ran)
        .SetBoolean(TOLVANEX_ATTR_THR_RAN_TRAC_ULIN, uplink, {4, "Uplink"})
        .SetBoolean(TOLVANEX_ATTR_THR_RAN_TRAC_DLIN, downlink, {5, "Downlink"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryRANTraceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                                    ViChar ranName[]) {
  return QueryCatalog(instrumentHandle, "CONF:DATA:MEAS%ld:RAN:THR:CAT?\n", instance, bufferSize, ranName);
}

TOLVANEX_API ViStatus tolvanex_QueryRANCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                               ViChar ranName[]) {
  return QueryCatalog(instrumentHandle, "CONF:DATA:MEAS%ld:RAN:CAT?", instance, bufferSize, ranName);
}

TOLVANEX_API ViStatus tolvanex_DataAppMeasInit(ViSession instrumentHandle, ViInt32 instance, ViInt32 Measurement) {
  return FireMeasurementEvent(instrumentHandle, TOLVANEX_ATTR_INIT, instance, Measurement);
}

TOLVANEX_API ViStatus tolvanex_DataAppMeasAbort(ViSession instrumentHandle, ViInt32 instance, ViInt32 Measurement) {
  return FireMeasurementEvent(instrumentHandle, TOLVANEX_ATTR_ABOR, instance, Measurement);
}

TOLVANEX_API ViStatus tolvanex_DataAppMeasStop(ViSession instrumentHandle, ViInt32 instance, ViInt32 Measurement) {
  return FireMeasurementEvent(instrumentHandle, TOLVANEX_ATTR_STOP, instance, Measurement);
}

TOLVANEX_API ViStatus tolvanex_QueryDataAppMeasStatus(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 Measurement, ViInt32* mainState, ViInt32* syncState,
                                                      ViInt32* resourcesState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance).CheckRange(Measurement, 0, 6, kMeasurement);
    const char* token = call.Token(kMeasurementTokens, Measurement, kMeasurement);
    tvx::QueryStates(call, "FETC:DATA:MEAS%ld:%s:STAT:ALL?", {instance, token}, mainState, syncState,
                     resourcesState);
  });
}

}  // extern "C"
