// Portmapper version 2 (RFC 1833): the protocol numbers, the mapping codec and
// the client calls instrument clients and servers need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net.h"
#include "xdr.h"

namespace tvx::oncrpc {

constexpr uint32_t kPmapProgram = 100000;
constexpr uint32_t kPmapVersion = 2;
constexpr uint16_t kPmapPort = 111;
constexpr uint32_t kPmapProcNull = 0;
constexpr uint32_t kPmapProcSet = 1;
constexpr uint32_t kPmapProcUnset = 2;
constexpr uint32_t kPmapProcGetPort = 3;
constexpr uint32_t kPmapProcDump = 4;
constexpr uint32_t kIpProtoTcp = 6;
constexpr uint32_t kIpProtoUdp = 17;

struct PortMapping {
  uint32_t program = 0;
  uint32_t version = 0;
  uint32_t protocol = kIpProtoTcp;
  uint32_t port = 0;
};

void encodeMapping(XdrEncoder& out, const PortMapping& m);
bool decodeMapping(XdrDecoder& in, PortMapping& m);
// The DUMP result: a linked list in XDR optional-data form.
void encodeMappingList(XdrEncoder& out, const std::vector<PortMapping>& list);
bool decodeMappingList(XdrDecoder& in, std::vector<PortMapping>& list, size_t maxEntries = 4096);

enum class PmapResult { Ok, NoAnswer, NotRegistered, Refused };

// Over TCP to the portmapper at host:pmPort.
PmapResult pmapGetPort(uint32_t host, uint16_t pmPort, const PortMapping& query, uint16_t& port, Deadline deadline,
                       std::string& error);
// True when something answers the portmapper's NULL procedure.
bool pmapPing(uint32_t host, uint16_t pmPort, Deadline deadline);
// SET and UNSET; `reservedPort` for rpcbind, which takes them only from privileged ports.
PmapResult pmapSet(uint32_t host, uint16_t pmPort, const PortMapping& mapping, bool unset, Deadline deadline,
                   std::string& error, bool reservedPort = false);
PmapResult pmapDump(uint32_t host, uint16_t pmPort, std::vector<PortMapping>& list, Deadline deadline,
                    std::string& error);

}  // namespace tvx::oncrpc
