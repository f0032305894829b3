// Network impairments and QoS filter profiles of a measurement instance:
// delay, jitter, rates, address and port ranges of the forwarded traffic.
#include <string>

#include "measurement.h"
#include "tolvanex.h"

namespace {

constexpr tvx::Param kIndex = {3, "Index"};
constexpr tvx::Param kProfile = {3, "Profile"};
constexpr ViInt32 kLastImpairment = 7;
constexpr ViInt32 kLastProfile = 15;
constexpr ViInt32 kLastPort = 65535;

// After CheckImpairment: the instance and the slot's value name, "i2,IMP3".
tvx::Call& SelectImpairment(tvx::Call& call, ViAttr attribute, ViInt32 instance, ViInt32 index) {
  return call.SelectByIndex(attribute, "Index", tvx::ZeroBased(index), kIndex)
      .Prefix(("i" + std::to_string(instance) + ",").c_str());
}

// The index checks come first, so the lookup follows separately.
tvx::Call& CheckImpairment(tvx::Call& call, ViInt32 instance, ViInt32 index) {
  return tvx::SelectInstance(call, instance).CheckRange(index, 1, kLastImpairment, kIndex);
}

tvx::Call& SelectProfile(tvx::Call& call, ViInt32 instance, ViInt32 profile) {
  tvx::CheckInstance(call, instance).CheckRange(profile, 1, kLastProfile, kProfile);
  return call.SelectFormatted("i%ld,QoS%ld", {{instance, tvx::kInstance}, {profile, kProfile}});
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsState(ViSession instrumentHandle, ViInt32 instance,
                                                                ViBoolean globalState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetBoolean(TOLVANEX_ATTR_NIMP_STAT, globalState, {3, "Global State"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsSetState(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 index, ViBoolean used) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, TOLVANEX_ATTR_NIMP_ENAB, instance, index).SetBoolean(TOLVANEX_ATTR_NIMP_ENAB, used, {4, "used"});
  });
}

// direction is accepted for compatibility; the port range covers both directions.
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsIPSettings(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 index, ViInt32 direction,
                                                                     ViConstString ipAddress, ViInt32 portRangeStart,
                                                                     ViInt32 portRangeStop) {
  (void)direction;
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index)
        .CheckRange(portRangeStart, 0, kLastPort, {6, "Port Range Start"})
        .CheckRange(portRangeStop, 0, kLastPort, {7, "Port Range Stop"});
    SelectImpairment(call, TOLVANEX_ATTR_NIMP_IPAD, instance, index)
        .SetString(TOLVANEX_ATTR_NIMP_IPAD, ipAddress, {5, "IP Address"})
        .Send("CONF:DATA:MEAS%ld:NIMP%ld:PRAN %ld,%ld", {instance, index, portRangeStart, portRangeStop});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 index, ViReal64 delay, ViReal64 jitter,
                                                                ViReal64 reorderingRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, TOLVANEX_ATTR_NIMP_DEL, instance, index)
        .SetReal64(TOLVANEX_ATTR_NIMP_DEL, delay, {4, "Delay"})
        .SetReal64(TOLVANEX_ATTR_NIMP_JITT, jitter, {5, "Jitter"})
        .SetReal64(TOLVANEX_ATTR_NIMP_RRAT, reorderingRate, {6, "Reordering Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsRates(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 index, ViReal64 packetlossRate,
                                                                ViReal64 duplicatesRate, ViReal64 corruptionRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, TOLVANEX_ATTR_NIMP_PLR, instance, index)
        .SetReal64(TOLVANEX_ATTR_NIMP_PLR, packetlossRate, {4, "Packetloss Rate"})
        .SetReal64(TOLVANEX_ATTR_NIMP_DRAT, duplicatesRate, {5, "Duplicates Rate"})
        .SetReal64(TOLVANEX_ATTR_NIMP_CRAT, corruptionRate, {6, "Corruption Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsJitterDistribution(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViInt32 index,
                                                                             ViInt32 jitterDistribution) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, TOLVANEX_ATTR_NIMP_JDIS, instance, index)
        .SetInt32(TOLVANEX_ATTR_NIMP_JDIS, jitterDistribution, {4, "Jitter Distribution"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureQoSEnabled(ViSession instrumentHandle, ViInt32 instance, ViBoolean enabled) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetBoolean(TOLVANEX_ATTR_QOS_STAT, enabled, {3, "Enabled"});
  });
}

TOLVANEX_API ViStatus tolvanex_QoSAddFilter(ViSession instrumentHandle, ViInt32 instance) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(TOLVANEX_ATTR_QOS_FILT_ADD); });
}

TOLVANEX_API ViStatus tolvanex_QoSRemoveFilter(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectProfile(call, instance, profile).Fire(TOLVANEX_ATTR_QOS_FILT_REM); });
}

// The TCP acknowledgement priority applies to TCP filters only.
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfile(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                   ViBoolean enabled, ViConstString ipAddress, ViInt32 protocol,
                                                   ViBoolean tcpAckPriorization, ViInt32 hopLimit) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, instance, profile)
        .SetBoolean(TOLVANEX_ATTR_QOS_FILT_ENAB, enabled, {4, "Enabled"})
        .SetString(TOLVANEX_ATTR_QOS_FILT_IPAD, ipAddress, {5, "IP Address"})
        .SetInt32(TOLVANEX_ATTR_QOS_FILT_PROT, protocol, {6, "Protocol"});
    if (protocol == 1) call.SetBoolean(TOLVANEX_ATTR_QOS_FILT_TCP_ENAB, tcpAckPriorization, {7, "TCP Ack Priorization"});
    call.SetInt32(TOLVANEX_ATTR_QOS_FILT_HOPL, hopLimit, {8, "HOP Limit"});
  });
}

// Both ranges are written before the one status check.
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfilePortRange(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 profile, ViInt32 srcStartPort, ViInt32 srcEndPort,
                                                            ViInt32 dstStartPort, ViInt32 dstEndPort) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance)
        .CheckRange(profile, 1, kLastProfile, kProfile)
        .CheckRange(srcStartPort, 0, kLastPort, {4, "Src Start Port"})
        .CheckRange(srcEndPort, 0, kLastPort, {5, "Src End Port"})
        .CheckRange(dstStartPort, 0, kLastPort, {6, "Dst Start Port"})
        .CheckRange(dstEndPort, 0, kLastPort, {7, "Dst End Port"})
        .CheckIndexes("QoS%ld", {{profile, kProfile}});
    call.Write("CONF:DATA:MEAS%ld:QOS:FILT%ld:SRCP %ld,%ld", {instance, profile, srcStartPort, srcEndPort})
        .Write("CONF:DATA:MEAS%ld:QOS:FILT%ld:PRAN %ld,%ld", {instance, profile, dstStartPort, dstEndPort})
        .CheckStatus();
  });
}

// Jitter and reordering only mean something on a delayed filter.
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfileDelay(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                        ViReal64 delay, ViReal64 jitter, ViInt32 jitterDistribution,
                                                        ViReal64 reorderingRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, instance, profile).SetReal64(TOLVANEX_ATTR_QOS_FILT_DEL, delay, {4, "Delay"});
    if (delay > 0) {
      call.SetReal64(TOLVANEX_ATTR_QOS_FILT_JITT, jitter, {5, "Jitter"}).SetReal64(TOLVANEX_ATTR_QOS_FILT_RRAT, reorderingRate, {7, "Reordering Rate"});
    }
    call.SetInt32(TOLVANEX_ATTR_QOS_FILT_JDIS, jitterDistribution, {6, "Jitter Distribution"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfileRates(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                        ViReal64 packetlossRate, ViReal64 duplicatesRate,
                                                        ViReal64 corruptionRate, ViReal64 maximumBitRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, instance, profile)
        .SetReal64(TOLVANEX_ATTR_QOS_FILT_PLR, packetlossRate, {4, "Packetloss Rate"})
        .SetReal64(TOLVANEX_ATTR_QOS_FILT_DRAT, duplicatesRate, {5, "Duplicates Rate"})
        .SetReal64(TOLVANEX_ATTR_QOS_FILT_CRAT, corruptionRate, {6, "Corruption Rate"})
        .SetReal64(TOLVANEX_ATTR_QOS_FILT_BITR, maximumBitRate, {7, "Maximum Bit Rate"});
  });
}

}  // extern "C"
