// The IP analysis configuration: result views, TCP thresholds, flow-throughput
// trace assignment, data distribution, database export, port scan, flow
// filters and the keyword search list.
#include <string>
#include <vector>

#include "errors.h"
#include "io_primitives.h"
#include "measurement.h"
#include "status.h"
#include "tolvanex.h"

namespace {

// Indexed by `view`.
constexpr ViAttr kResultViews[] = {TOLVANEX_ATTR_IPAN_RES_TCP, TOLVANEX_ATTR_IPAN_RES_IPC, TOLVANEX_ATTR_IPAN_RES_DPCP, TOLVANEX_ATTR_IPAN_RES_FTTR, TOLVANEX_ATTR_IPAN_RES_VOIM};
constexpr ViInt32 kResultViewCount = sizeof kResultViews / sizeof kResultViews[0];
// Indexed by `type`.
constexpr ViAttr kThresholds[] = {TOLVANEX_ATTR_IPAN_TCP_TWST, TOLVANEX_ATTR_IPAN_TCP_TRTH, TOLVANEX_ATTR_IPAN_TCP_TOTH, TOLVANEX_ATTR_IPAN_TCP_RTTT};
constexpr ViInt32 kThresholdCount = sizeof kThresholds / sizeof kThresholds[0];

constexpr ViInt32 kTraceCount = 10;

constexpr const char* kFilterTypes[] = {"FLOW", "IPAD", "L4PR", "L7PR", "APPL", "CTRY", "SRCP", "DSTP", nullptr};
constexpr ViInt32 kFilterTypeCount = 8;

// A filter string between double quotes, its double quotes doubled.
std::string QuotedFilter(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 view,
                                                          ViBoolean state) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance);
    if (view < 0 || view >= kResultViewCount) {
      call.RejectValue(view, {3, "View"});
      return;
    }
    call.SetBoolean(kResultViews[view], state, {4, "state"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisResultsAll(ViSession instrumentHandle, ViInt32 instance,
                                                             const ViBoolean resultsState[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    call.CheckPointer(resultsState, {3, "Results State"});
    if (!call.running()) return;
    std::string states;
    for (ViInt32 i = 0; i < kResultViewCount; ++i) {
      // Only exactly 1 switches a view on.
      states += resultsState[i] == 1 ? "ON," : "OFF,";
    }
    states.pop_back();
    call.Send("CONF:DATA:MEAS%ld:IPAN:RES:ALL %s", {instance, states.c_str()});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureTCPAnalysisResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 type,
                                                           ViReal64 treshold) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance);
    if (type < 0 || type >= kThresholdCount) {
      call.RejectValue(type, {3, "Type"});
      return;
    }
    call.SetReal64(kThresholds[type], treshold, {4, "treshold"});
  });
}

TOLVANEX_API ViStatus tolvanex_FTTriggerAssignConnectionToTrace(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 traceIndex, ViInt32 flowID) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance).CheckRange(traceIndex, 1, kTraceCount, {3, "Trace Index"});
    call.SelectFormatted("i%ld", {{instance, tvx::kInstance}})
        .SelectByIndex(TOLVANEX_ATTR_IPAN_FTTR_TRAC_TFL, "TraceIndex", tvx::ZeroBased(traceIndex), {3, "TraceIndex"});
    const std::string instanceName = "i" + std::to_string(instance) + ",";
    call.Prefix(instanceName.c_str()).SetInt32(TOLVANEX_ATTR_IPAN_FTTR_TRAC_TFL, flowID, {4, "Flow ID"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureApplication(ViSession instrumentHandle, ViInt32 instance,
                                                    ViConstString application) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetString(TOLVANEX_ATTR_IPAN_DPCP_DPAP_APP, application, {3, "Application"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureLayer(ViSession instrumentHandle, ViInt32 instance, ViInt32 layer) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_IPAN_DPCP_DPL_LAY, layer, {3, "Layer"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureStoreDatabase(ViSession instrumentHandle, ViInt32 instance) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(TOLVANEX_ATTR_IPAN_EXP); });
}

TOLVANEX_API ViStatus tolvanex_QueryIPAnalysisExportFilePath(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 bufferSize, ViChar filePath[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetString(TOLVANEX_ATTR_IPAN_EXP_FILE_PATH, bufferSize, filePath, {4, "File Path"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisPortScan(ViSession instrumentHandle, ViInt32 instance,
                                                           ViConstString destinationIP, ViInt32 portStart,
                                                           ViInt32 portStop, ViInt32 layer4Protocol,
                                                           ViInt32 timeout) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance)
        .SetString(TOLVANEX_ATTR_IPAN_IPCS_PRTS_DEST, destinationIP, {3, "Destination IP"})
        .Send("CONF:DATA:MEAS%ld:IPAN:IPCS:PRTS:RANG %ld,%ld", {instance, portStart, portStop})
        .SetInt32(TOLVANEX_ATTR_IPAN_IPCS_PRTS_LAY_PROT, layer4Protocol, {6, "Layer 4 Protocol"})
        .SetInt32(TOLVANEX_ATTR_IPAN_IPCS_PRTS_TIM, timeout, {7, "Timeout"});
  });
}

TOLVANEX_API ViStatus tolvanex_IPAnalysisPortScanClearEventLog(ViSession instrumentHandle, ViInt32 instance) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(TOLVANEX_ATTR_IPAN_IPCS_PRTS_CLE_GEN_INFO); });
}

TOLVANEX_API ViStatus tolvanex_IPAnalysisPortScanInitiate(ViSession instrumentHandle, ViInt32 instance) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(TOLVANEX_ATTR_IPAN_IPCS_PRTS_STAR); });
}

TOLVANEX_API ViStatus tolvanex_IPAnalysisPortScanAbort(ViSession instrumentHandle, ViInt32 instance) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(TOLVANEX_ATTR_IPAN_IPCS_PRTS_STOP); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisFlowFilterConnections(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 connections) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_IPAN_FILT_CONN, connections, {3, "Connections"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisFlowFilterExtensions(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 filterLines, const ViBoolean enabled[],
                                                                       const ViInt32 type[], ViConstString filterString) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    if (filterLines > 0) {
      call.CheckPointer(enabled, {4, "Enabled"}).CheckPointer(type, {5, "Type"});
    }
    call.CheckPointer(filterString, {6, "Filter String"});
    if (!call.running()) return;
    const std::vector<std::string> filters = tvx::SplitResponse(filterString);
    std::string command = ZrCore_Format(kZrCommandMax, "CONF:DATA:MEAS%ld:IPAN:IPC:FILT:EXT ", static_cast<long>(instance));
    for (ViInt32 line = 0; line < filterLines; ++line) {
      if (type[line] < 0 || type[line] >= kFilterTypeCount) {
        call.Refuse({5, "Type"}, ZrCore_Format(kZrMessageMax, "InvalidViInt32Range: value %ld is out of allowed range 0..%ld",
                             static_cast<long>(type[line]), static_cast<long>(kFilterTypeCount - 1)));
        return;
      }
      if (static_cast<size_t>(line) >= filters.size()) {
        call.Refuse({6, "Filter String"}, ZrCore_Format(kZrMessageMax, "Filter line %ld has no filter string (%ld given)",
                             static_cast<long>(line + 1), static_cast<long>(filters.size())));
        return;
      }
      command += std::string(tvx::OnOff(enabled[line])) + ',' + kFilterTypes[type[line]] + ',' +
                 QuotedFilter(filters[line]) + ',';
      if (command.size() - 1 > kZrCommandMax) {
        call.Refuse({3, "Filter Lines"}, "The filter lines do not fit in one command");
        return;
      }
    }
    // The final comma, or the blank after EXT when there is no line.
    command.pop_back();
    call.Send("%s", {command.c_str()});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisKeywordImport(ViSession instrumentHandle, ViInt32 instance,
                                                                ViConstString fileName) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetString(TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_IMP, fileName, {3, "File Name"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisKeywordAdd(ViSession instrumentHandle, ViInt32 instance,
                                                             ViConstString keyword) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetString(TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_ADD, keyword, {3, "Keyword"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisKeywordDelete(ViSession instrumentHandle, ViInt32 instance,
                                                                ViConstString keyword) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetString(TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_DEL, keyword, {3, "Keyword"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPAnalysisKeywordList(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 bufferSize, ViChar list[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).GetString(TOLVANEX_ATTR_IPAN_IPCS_KYW_SEAR_LIST, bufferSize, list, {4, "List"});
  });
}

}  // extern "C"
