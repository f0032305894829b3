// The unit, its servers and the LAN link.
#include "io_primitives.h"
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// Value names of the repCap "service", in the order of the `service` parameter.
constexpr const char* kServices[] = {"FTP", "HTTP", "DNS", "IMS", nullptr};
constexpr tvx::Param kService = {2, "Service"};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureKEVState(ViSession instrumentHandle, ViInt32 timeout, ViBoolean kevState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Switching the unit takes longer than the usual I/O timeout: the caller's
    // timeout applies for this one set, and the session's own comes back after it.
    ViUInt32 saved = 0;
    call.Step(ZrCore_GetVisaTimeout(instrumentHandle, &saved), false);
    if (!call.running()) return;
    ViStatus result = ZrCore_SetVisaTimeout(instrumentHandle, static_cast<ViUInt32>(timeout));
    if (result >= 0) result = call.SetInt32(TOLVANEX_ATTR_STAT, kevState, {3, "KEV State"}).status();
    const ViStatus restored = ZrCore_SetVisaTimeout(instrumentHandle, saved);
    call.Step(result != 0 ? result : restored, true);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureServiceState(ViSession instrumentHandle, ViInt32 service,
                                                     ViBoolean serviceState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(service, 0, 3, kService)
        .Select(kServices, service, kService)
        .SetInt32(TOLVANEX_ATTR_STAT_BY_SERVICE, serviceState, {3, "Service State"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureMTU(ViSession instrumentHandle, ViInt32 maximumTransmissionUnit) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetInt32(TOLVANEX_ATTR_MTU, maximumTransmissionUnit, {2, "Maximum Transmission Unit"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryLANStatus(ViSession instrumentHandle, ViInt32* lanStatus) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.GetInt32(TOLVANEX_ATTR_LAN_KEV_STAT, lanStatus, {2, "LAN Status"}); });
}

}  // extern "C"
