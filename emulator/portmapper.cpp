/*
 * Keeps a table that maps program, version and protocol to a port, and serves it over RPC and to
 * code in the same process. The server passes requests to handle(), which decodes the arguments
 * and calls the same set, unset, getPort and dump that in-process callers use. These four take the
 * mutex themselves, so handle() must not hold it when it calls them.
 */
#include "portmapper.h"

#include <algorithm>

namespace tvx::emu {

using namespace tvx::oncrpc;

namespace {
// The table stays small; anything beyond this is a misbehaving client.
constexpr size_t kMaxMappings = 1024;

// Like rpcbind, only local programs may change the table.
bool isLoopback(uint32_t address) { return (address >> 24) == 127; }
}  // namespace

Portmapper::Portmapper() {
  // The handler keeps `this`, so the object must stay at its address; copying is deleted in the
  // class.
  server_.addProgram(kPmapProgram, kPmapVersion,
                     [this](RpcRequest& request, XdrDecoder& args, XdrEncoder& result) {
                       return handle(request, args, result);
                     });
}

bool Portmapper::start(const std::string& address, uint16_t port, std::string& error) {
  // The server starts first because port() is needed for the entries below, and with port 0 the
  // number is chosen during the start.
  if (!server_.start(address, port, error, true)) return false;
  // The portmapper lists itself, as rpcbind does.
  set(PortMapping{.program = kPmapProgram, .version = kPmapVersion, .protocol = kIpProtoTcp, .port = server_.port()});
  set(PortMapping{.program = kPmapProgram, .version = kPmapVersion, .protocol = kIpProtoUdp, .port = server_.port()});
  return true;
}

bool Portmapper::set(const PortMapping& mapping) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The port is not part of the comparison: a registered program can't be moved to another port
  // until unset() has removed it.
  const bool taken = std::any_of(mappings_.begin(), mappings_.end(), [&](const PortMapping& m) {
    return m.program == mapping.program && m.version == mapping.version && m.protocol == mapping.protocol;
  });
  // Port 0 is kept out of the table because getPort() returns 0 for "not registered".
  if (taken || mappings_.size() >= kMaxMappings || mapping.port == 0 || mapping.port > 0xFFFF) return false;
  mappings_.push_back(mapping);
  return true;
}

// Removes the TCP and the UDP entry together, since the protocol is not compared.
bool Portmapper::unset(uint32_t program, uint32_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto before = mappings_.size();
  mappings_.erase(std::remove_if(mappings_.begin(), mappings_.end(),
                                 [&](const PortMapping& m) { return m.program == program && m.version == version; }),
                  mappings_.end());
  return mappings_.size() != before;
}

uint32_t Portmapper::getPort(uint32_t program, uint32_t version, uint32_t protocol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const PortMapping& m : mappings_) {
    if (m.program == program && m.version == version && m.protocol == protocol) return m.port;
  }
  return 0;
}

std::vector<PortMapping> Portmapper::dump() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock, so the caller can walk it while others change the table.
  return mappings_;
}

AcceptStat Portmapper::handle(RpcRequest& request, XdrDecoder& args, XdrEncoder& result) {
  PortMapping m;
  switch (request.procedure) {
    case kPmapProcNull:
      return AcceptStat::Success;
    case kPmapProcSet:
    case kPmapProcUnset:
      if (!decodeMapping(args, m)) return AcceptStat::GarbageArgs;
      // A remote caller gets a successful reply carrying false, not an RPC error. Bad arguments
      // are reported before this check, wherever they come from.
      if (!isLoopback(request.peerAddress)) {
        result.putBool(false);
      } else {
        result.putBool(request.procedure == kPmapProcSet ? set(m) : unset(m.program, m.version));
      }
      return AcceptStat::Success;
    case kPmapProcGetPort:
      if (!decodeMapping(args, m)) return AcceptStat::GarbageArgs;
      result.putU32(getPort(m.program, m.version, m.protocol));
      return AcceptStat::Success;
    case kPmapProcDump:
      encodeMappingList(result, dump());
      return AcceptStat::Success;
    default:
      return AcceptStat::ProcUnavail;
  }
}

}  // namespace tvx::emu
