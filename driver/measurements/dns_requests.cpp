// The DNS requests measurement: the maximum index count, the number of
// requests and the request list.
#include "measurement.h"
#include "tolvanex.h"

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureDNSRequestsMaxIndexCount(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 maxCount) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_DNSR_MIC, maxCount, {3, "Max Count"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryNumberOfDNSRequests(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32* numberOfDNSRequests) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetInt32(TOLVANEX_ATTR_DNSR_RCO, numberOfDNSRequests, {3, "Number Of DNS Requests"});
  });
}

// The instance is not checked: the instrument reports a number it does not know.
TOLVANEX_API ViStatus tolvanex_QueryDNSRequests(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                ViInt32 bufferSize, ViInt32* reliability, ViChar clientIP[],
                                                ViChar requestedDomain[], ViChar resolvedIPDomain[],
                                                ViChar timestamp[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckMin(bufferSize, 1, {4, "Buffer Size"})
        .Query("SENS:DATA:MEAS%ld:DNSR?", {instance})
        .TakeReliability(reliability)
        .ParseList(arraySize, bufferSize, returnedValues,
                   {tvx::TextField(clientIP), tvx::TextField(requestedDomain), tvx::TextField(resolvedIPDomain),
                    tvx::TextField(timestamp)},
                   ZrCut::Terminate);
  });
}

}  // extern "C"
