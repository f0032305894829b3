// Network impairments and QoS filter profiles of a measurement instance:
// delay, jitter, rates, address and port ranges of the forwarded traffic.
#include <string>

#include "io.h"
#include "measurement.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kImpairmentsState = 1150104,       // SOUR:DATA:MEAS{instance}:NIMP:STAT
  kImpairmentUsed = 1150105,         // CONF:DATA:MEAS{instance}:NIMP{Index}:ENAB
  kImpairmentAddress = 1150106,      // CONF:DATA:MEAS{instance}:NIMP{Index}:IPAD
  kImpairmentDelay = 1150107,        // CONF:DATA:MEAS{instance}:NIMP{Index}:DEL
  kImpairmentJitter = 1150108,       // CONF:DATA:MEAS{instance}:NIMP{Index}:JITT
  kImpairmentReordering = 1150109,   // CONF:DATA:MEAS{instance}:NIMP{Index}:RRAT
  kImpairmentPacketloss = 1150110,   // CONF:DATA:MEAS{instance}:NIMP{Index}:PLR
  kImpairmentDuplicates = 1150111,   // CONF:DATA:MEAS{instance}:NIMP{Index}:DRAT
  kImpairmentCorruption = 1150112,   // CONF:DATA:MEAS{instance}:NIMP{Index}:CRAT
  kImpairmentDistribution = 1150115, // CONF:DATA:MEAS{instance}:NIMP{Index}:JDIS
  kQosState = 1150281,               // SOUR:DATA:MEAS{instance}:QOS:STAT
  kQosAddFilter = 1150282,           // CONF:DATA:MEAS{instance}:QOS:FILT:ADD
  kQosRemoveFilter = 1150284,        // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:REM
  kQosEnabled = 1150285,             // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:ENAB
  kQosAddress = 1150286,             // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:IPAD
  kQosProtocol = 1150287,            // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PROT
  kQosTcpAck = 1150288,              // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:TCP:ENAB
  kQosHopLimit = 1150289,            // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:HOPL
  kQosPacketloss = 1150290,          // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PLR
  kQosDelay = 1150291,               // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:DEL
  kQosJitter = 1150292,              // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JITT
  kQosDistribution = 1150293,        // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JDIS
  kQosReordering = 1150294,          // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:RRAT
  kQosDuplicates = 1150295,          // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:DRAT
  kQosCorruption = 1150296,          // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:CRAT
  kQosBitRate = 1150297,             // CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:BITR
};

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

// A composed write whose status check comes later.
tvx::Call& Write(tvx::Call& call, const char* format, std::initializer_list<tvx::Arg> args) {
  return tvx::Then(call, [&] { return ZrCore_Write(call.handle(), tvx::MeasurementQuery(format, args).c_str()); });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsState(ViSession instrumentHandle, ViInt32 instance,
                                                                ViBoolean globalState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetBoolean(kImpairmentsState, globalState, {3, "Global State"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsSetState(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 index, ViBoolean used) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, kImpairmentUsed, instance, index).SetBoolean(kImpairmentUsed, used, {4, "used"});
  });
}

// direction is accepted for compatibility; the port range covers both directions.
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsIPSettings(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 index, ViInt32 direction,
                                                                     ViString ipAddress, ViInt32 portRangeStart,
                                                                     ViInt32 portRangeStop) {
  (void)direction;
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index)
        .CheckRange(portRangeStart, 0, kLastPort, {6, "Port Range Start"})
        .CheckRange(portRangeStop, 0, kLastPort, {7, "Port Range Stop"});
    SelectImpairment(call, kImpairmentAddress, instance, index)
        .SetString(kImpairmentAddress, ipAddress, {5, "IP Address"})
        .Send("CONF:DATA:MEAS%ld:NIMP%ld:PRAN %ld,%ld", {instance, index, portRangeStart, portRangeStop});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 index, ViReal64 delay, ViReal64 jitter,
                                                                ViReal64 reorderingRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, kImpairmentDelay, instance, index)
        .SetReal64(kImpairmentDelay, delay, {4, "Delay"})
        .SetReal64(kImpairmentJitter, jitter, {5, "Jitter"})
        .SetReal64(kImpairmentReordering, reorderingRate, {6, "Reordering Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsRates(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 index, ViReal64 packetlossRate,
                                                                ViReal64 duplicatesRate, ViReal64 corruptionRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, kImpairmentPacketloss, instance, index)
        .SetReal64(kImpairmentPacketloss, packetlossRate, {4, "Packetloss Rate"})
        .SetReal64(kImpairmentDuplicates, duplicatesRate, {5, "Duplicates Rate"})
        .SetReal64(kImpairmentCorruption, corruptionRate, {6, "Corruption Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsJitterDistribution(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViInt32 index,
                                                                             ViInt32 jitterDistribution) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    CheckImpairment(call, instance, index);
    SelectImpairment(call, kImpairmentDistribution, instance, index)
        .SetInt32(kImpairmentDistribution, jitterDistribution, {4, "Jitter Distribution"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureQoSEnabled(ViSession instrumentHandle, ViInt32 instance, ViBoolean enabled) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetBoolean(kQosState, enabled, {3, "Enabled"});
  });
}

TOLVANEX_API ViStatus tolvanex_QoSAddFilter(ViSession instrumentHandle, ViInt32 instance) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { tvx::SelectInstance(call, instance).Fire(kQosAddFilter); });
}

TOLVANEX_API ViStatus tolvanex_QoSRemoveFilter(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { SelectProfile(call, instance, profile).Fire(kQosRemoveFilter); });
}

// The TCP acknowledgement priority applies to TCP filters only.
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfile(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                   ViBoolean enabled, ViString ipAddress, ViInt32 protocol,
                                                   ViBoolean tcpAckPriorization, ViInt32 hopLimit) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, instance, profile)
        .SetBoolean(kQosEnabled, enabled, {4, "Enabled"})
        .SetString(kQosAddress, ipAddress, {5, "IP Address"})
        .SetInt32(kQosProtocol, protocol, {6, "Protocol"});
    if (protocol == 1) call.SetBoolean(kQosTcpAck, tcpAckPriorization, {7, "TCP Ack Priorization"});
    call.SetInt32(kQosHopLimit, hopLimit, {8, "HOP Limit"});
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
        .CheckRange(dstEndPort, 0, kLastPort, {7, "Dst End Port"});
    Write(call, "CONF:DATA:MEAS%ld:QOS:FILT%ld:SRCP %ld,%ld", {instance, profile, srcStartPort, srcEndPort});
    Write(call, "CONF:DATA:MEAS%ld:QOS:FILT%ld:PRAN %ld,%ld", {instance, profile, dstStartPort, dstEndPort});
    if (call.running()) call.CheckStatus();
  });
}

// Jitter and reordering only mean something on a delayed filter.
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfileDelay(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                        ViReal64 delay, ViReal64 jitter, ViInt32 jitterDistribution,
                                                        ViReal64 reorderingRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, instance, profile).SetReal64(kQosDelay, delay, {4, "Delay"});
    if (delay > 0) {
      call.SetReal64(kQosJitter, jitter, {5, "Jitter"}).SetReal64(kQosReordering, reorderingRate, {7, "Reordering Rate"});
    }
    call.SetInt32(kQosDistribution, jitterDistribution, {6, "Jitter Distribution"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfileRates(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                        ViReal64 packetlossRate, ViReal64 duplicatesRate,
                                                        ViReal64 corruptionRate, ViReal64 maximumBitRate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectProfile(call, instance, profile)
        .SetReal64(kQosPacketloss, packetlossRate, {4, "Packetloss Rate"})
        .SetReal64(kQosDuplicates, duplicatesRate, {5, "Duplicates Rate"})
        .SetReal64(kQosCorruption, corruptionRate, {6, "Corruption Rate"})
        .SetReal64(kQosBitRate, maximumBitRate, {7, "Maximum Bit Rate"});
  });
}

}  // extern "C"
