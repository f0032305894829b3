// The iPerf measurement: servers, clients and NAT entries, the test duration,
// packet size and type, and the throughput, packet loss and overall results.
#include <string>

#include "measurement.h"
#include "repcap.h"
#include "tolvanex.h"

namespace {

// Configures iPerf servers, clients and NAT entries and fetches or reads their results. Settings
// go through attributes: a selection naming the instance, and where needed the slot and role, is
// built on the call, then the setters use it. Slot builds that selection piece by piece from the
// names an attribute's table holds, while SelectSlot formats it in one go. Results bypass the
// attributes: the instance is checked and written into a query whose values go to the caller's
// array.
constexpr ViInt32 kFirstSlot = 1;
// Bounds for SelectSlot only. Slot takes its limit from the attribute's table, so changing this
// constant does not affect the functions that use Slot.
constexpr ViInt32 kLastSlot = 8;
// Each of these constants pairs an argument position with its name, so it fits only functions that
// have the argument at that position.
constexpr tvx::Param kIperfInstance = {3, "IPerf Instance"};
constexpr tvx::Param kConfigure = {4, "Configure"};
constexpr tvx::Param kClient = {3, "Client"};
constexpr tvx::Param kIndex = {3, "Index"};
// Shared by the server and NAT functions. The client function has a destination at position 4,
// which moves its protocol and port to 5 and 6, so it spells them out itself.
constexpr tvx::Param kProtocolAt4 = {4, "Protocol"};
constexpr tvx::Param kPortAt5 = {5, "Port"};

// A 1-based slot checked against the number of value names the table holds,
// its value name added to the selection.
tvx::Call& Slot(tvx::Call& call, ViAttr attribute, const char* repCap, ViInt32 slot, tvx::Param param) {
  // The count check uses the caller's 1-based number, and only the lookup uses the 0-based one:
  // slot 3 is checked as 3 and appended as index 2.
  return call.CheckCount(repCap, slot, param).AppendByIndex(attribute, repCap, tvx::ZeroBased(slot), param);
}

// instance and slot checked, then "i<instance>,iperf<slot>" and `suffix`.
tvx::Call& SelectSlot(tvx::Call& call, ViInt32 instance, ViInt32 slot, tvx::Param param, const char* suffix) {
  // The checks come before the formatting so that the selection is built from numbers already
  // compared with their limits.
  tvx::CheckInstance(call, instance).CheckRange(slot, kFirstSlot, kLastSlot, param);
  // Instance 2, slot 3 and ",Server" give "i2,iperf3,Server". The suffix becomes part of the
  // format string, so it must not contain a percent sign. The joined string is a temporary that
  // lives only until this statement ends.
  return call.SelectFormatted((std::string("i%ld,iperf%ld") + suffix).c_str(), {{instance, tvx::kInstance}, {slot, param}});
}

// The side whose throughput `direction` asks for: 0 the server's, any other the client's.
constexpr const char* kDirections[] = {"SERV", "CLI", nullptr};

// Common body of the fetch and read variants. The format must take the instance as %ld and then
// the side as %s, in that order.
ViStatus ThroughputResults(ViSession handle, const char* format, ViInt32 instance, ViInt32 arraySize,
                           ViInt32 direction, ViInt32 timeout, ViInt32* reliability, ViReal64 throughput[],
                           ViInt32* returnedValues) {
  return tvx::Run(handle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance).CheckRange(direction, 0, 1, {4, "Direction"});
    // Comparing with 0 yields only index 0 or 1, so the lookup stays inside the table whatever
    // direction holds. Direction 1 gives CLI, and with instance 1 the fetch command becomes
    // "FETC:DATA:MEAS1:IPER:CLI?".
    const char* side = tvx::TokenAt(kDirections, direction != 0);
    call.QueryArray(timeout, format, {instance, side}, arraySize, reliability, throughput, returnedValues);
  });
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfState(ViSession instrumentHandle, ViInt32 instance,
                                                   ViInt32 iperfInstance, ViInt32 configure, ViBoolean clientState) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    constexpr ViAttr kEnabled = TOLVANEX_ATTR_IPER_ENAB;
    // The instance goes into the selection before the slot and role. All three parts are needed
    // because the ENAB command contains a placeholder for each.
    Slot(call, kEnabled, "instance", instance, tvx::kInstance);
    // The slot counts from 1 and is converted inside Slot, but configure is passed to
    // AppendByIndex unchanged and therefore counts from 0.
    Slot(call, kEnabled, "IPerfInstance", iperfInstance, kIperfInstance)
        .AppendByIndex(kEnabled, "clientServer", configure, kConfigure)
        .SetBoolean(kEnabled, clientState, {5, "Client State"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfTestDuration(ViSession instrumentHandle, ViInt32 instance,
                                                          ViReal64 testDuration) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The duration belongs to the whole measurement, so its command has no slot or role and
    // selecting the instance is enough.
    tvx::SelectInstance(call, instance).SetReal64(TOLVANEX_ATTR_IPER_TDUR, testDuration, {3, "Test Duration"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfServer(ViSession instrumentHandle, ViInt32 instance, ViInt32 server,
                                                    ViInt32 protocol, ViInt32 port) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Protocol and port have the same placeholders in their commands, so one selection with the
    // Server role serves both setters.
    SelectSlot(call, instance, server, {3, "Server"}, ",Server")
        .SetInt32(TOLVANEX_ATTR_IPER_PROT, protocol, kProtocolAt4)
        .SetInt32(TOLVANEX_ATTR_IPER_PORT, port, kPortAt5);
  });
}

// The destination's template has no role; protocol and port name the client.
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClient(ViSession instrumentHandle, ViInt32 instance, ViInt32 client,
                                                    ViConstString destination, ViInt32 protocol, ViInt32 port) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The selection is built twice for the same client, first without a role for the address, then
    // with one for protocol and port. Merging the two would give one of the commands the wrong set
    // of names.
    SelectSlot(call, instance, client, kClient, "").SetString(TOLVANEX_ATTR_IPER_CLI_IPAD, destination, {4, "Destination"});
    SelectSlot(call, instance, client, kClient, ",Client")
        .SetInt32(TOLVANEX_ATTR_IPER_PROT, protocol, {5, "Protocol"})
        .SetInt32(TOLVANEX_ATTR_IPER_PORT, port, {6, "Port"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClientParallelConnections(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 client, ViInt32 parallelConnections) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The empty suffix leaves out the role, since this attribute's command already has CLI written
    // into it.
    SelectSlot(call, instance, client, kClient, "")
        .SetInt32(TOLVANEX_ATTR_IPER_CLI_PCON, parallelConnections, {4, "Parallel Connections"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClientBitRate(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 client, ViReal64 bitrate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    SelectSlot(call, instance, client, kClient, "").SetReal64(TOLVANEX_ATTR_IPER_CLI_BITR, bitrate, {4, "Bit Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClientReverseModeEnabled(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 client, ViBoolean reverseMode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Both numbers are checked against the table of the REV attribute instead of the fixed range 1
    // to 8. No role follows, as CLI is part of the command.
    Slot(call, TOLVANEX_ATTR_IPER_CLI_REV, "instance", instance, tvx::kInstance);
    Slot(call, TOLVANEX_ATTR_IPER_CLI_REV, "IPerfInstance", client, kClient)
        .SetBoolean(TOLVANEX_ATTR_IPER_CLI_REV, reverseMode, {4, "Reverse Mode"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfNetworkAddressTranslation(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 index, ViInt32 protocol, ViInt32 port) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Protocol and port use the same attributes as servers and clients; only the role in the
    // selection makes them refer to a NAT entry.
    Slot(call, TOLVANEX_ATTR_IPER_PROT, "instance", instance, tvx::kInstance);
    // Adds the role by its name, between instance and slot, where the enable function looks it up
    // by index after the slot.
    call.AppendName("NAT");
    Slot(call, TOLVANEX_ATTR_IPER_PROT, "IPerfInstance", index, kIndex)
        .SetInt32(TOLVANEX_ATTR_IPER_PROT, protocol, kProtocolAt4)
        .SetInt32(TOLVANEX_ATTR_IPER_PORT, port, kPortAt5);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfNATParallelConnections(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 index, ViInt32 parallelConnections) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Here NAT is fixed in the command of the attribute itself, so unlike the protocol and port
    // function above, no role is appended.
    Slot(call, TOLVANEX_ATTR_IPER_NAT_PCON, "instance", instance, tvx::kInstance);
    Slot(call, TOLVANEX_ATTR_IPER_NAT_PCON, "IPerfInstance", index, kIndex)
        .SetInt32(TOLVANEX_ATTR_IPER_NAT_PCON, parallelConnections, {4, "Parallel Connections"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfNATBitRate(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                        ViReal64 bitrate) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The slot names are looked up with the same attribute that is set at the end of the chain, so
    // the check and the setter refer to one row.
    Slot(call, TOLVANEX_ATTR_IPER_NAT_BITR, "instance", instance, tvx::kInstance);
    Slot(call, TOLVANEX_ATTR_IPER_NAT_BITR, "IPerfInstance", index, kIndex)
        .SetReal64(TOLVANEX_ATTR_IPER_NAT_BITR, bitrate, {4, "Bit Rate"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfSocketBufferSize(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 iperfInstance, ViInt32 configure,
                                                              ViReal64 socketBufferSize) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The socket buffer belongs to one server or client, so the role is added from configure,
    // again counted from 0.
    Slot(call, TOLVANEX_ATTR_IPER_SBS, "instance", instance, tvx::kInstance);
    Slot(call, TOLVANEX_ATTR_IPER_SBS, "IPerfInstance", iperfInstance, kIperfInstance)
        .AppendByIndex(TOLVANEX_ATTR_IPER_SBS, "clientServer", configure, kConfigure)
        .SetReal64(TOLVANEX_ATTR_IPER_SBS, socketBufferSize, {5, "Socket Buffer Size"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfPacketSize(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 packetSize) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_IPER_PSIZ, packetSize, {3, "Packet Size"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPerfType(ViSession instrumentHandle, ViInt32 instance, ViInt32 type) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_IPER_TYPE, type, {3, "Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_FetchIPerfMeasurementThroughputResults(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 direction,
                                                                      ViInt32* reliability, ViReal64 throughput[],
                                                                      ViInt32* returnedValues) {
  // A fetch has no timeout argument and passes 0; the read variant below passes the caller's value
  // and a READ command, and otherwise takes the same path.
  return ThroughputResults(instrumentHandle, "FETC:DATA:MEAS%ld:IPER:%s?", instance, arraySize, direction, 0,
                           reliability, throughput, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_ReadIPerfMeasurementThroughputResults(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 arraySize, ViInt32 direction,
                                                                     ViInt32 timeout, ViInt32* reliability,
                                                                     ViReal64 throughput[], ViInt32* returnedValues) {
  return ThroughputResults(instrumentHandle, "READ:DATA:MEAS%ld:IPER:%s?", instance, arraySize, direction, timeout,
                           reliability, throughput, returnedValues);
}

TOLVANEX_API ViStatus tolvanex_FetchIPerfMeasurementPacketloss(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 arraySize, ViInt32* reliability,
                                                               ViReal64 packetloss[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The instance is only checked, not appended to a selection, because it goes into the command
    // text directly.
    call.CheckCount("instance", instance, tvx::kInstance)
        .QueryArray(0, "FETC:DATA:MEAS%d:IPER:PACK?", {instance}, arraySize, reliability, packetloss, returnedValues);
  });
}

TOLVANEX_API ViStatus tolvanex_FetchIPerfMeasurementAllResults(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 arraySize, ViInt32* reliability,
                                                               ViReal64 results[], ViInt32* returnedValues) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::CheckInstance(call, instance);
    // reliability is an output of its own, so arraySize needs to cover only the values meant for
    // results.
    call.QueryArray(0, "FETC:DATA:MEAS%ld:IPER:ALL?", {instance}, arraySize, reliability, results, returnedValues);
  });
}

}  // extern "C"
