/*
 * Encodes portmapper mappings as XDR and runs the client side of the portmapper calls. A public
 * call encodes its arguments, if it has some, and hands them to callPortmapper, which opens a
 * fresh connection for that one call; the raw result bytes are then decoded here. Transport
 * failures come back as NoAnswer and a denial by the server as Refused, with the reason left in
 * `error`.
 */
#include "portmap.h"

#include "rpc_client.h"

namespace tvx::oncrpc {

void encodeMapping(XdrEncoder& out, const PortMapping& m) {
  out.putU32(m.program);
  out.putU32(m.version);
  out.putU32(m.protocol);
  out.putU32(m.port);
}

bool decodeMapping(XdrDecoder& in, PortMapping& m) {
  return in.getU32(m.program) && in.getU32(m.version) && in.getU32(m.protocol) && in.getU32(m.port);
}

// A true word precedes each entry and a false word ends the list, so two mappings take 2 * (4 +
// 16) + 4 = 44 bytes and an empty list is a single false.
void encodeMappingList(XdrEncoder& out, const std::vector<PortMapping>& list) {
  for (const PortMapping& m : list) {
    out.putBool(true);
    encodeMapping(out, m);
  }
  out.putBool(false);
}

bool decodeMappingList(XdrDecoder& in, std::vector<PortMapping>& list, size_t maxEntries) {
  list.clear();
  bool more = false;
  while (in.getBool(more) && more) {
    PortMapping m;
    // The limit is tested after an entry has been decoded, so exactly maxEntries entries pass and
    // one more fails. On failure `list` keeps the entries read so far.
    if (!decodeMapping(in, m) || list.size() >= maxEntries) return false;
    list.push_back(m);
  }
  // The loop stops both at the closing false and at a failed read; the decoder's state tells the
  // two apart.
  return in.ok();
}

namespace {

PmapResult callPortmapper(uint32_t host, uint16_t pmPort, uint32_t procedure, const std::string& args,
                          std::string& result, Deadline deadline, std::string& error, bool reservedPort = false) {
  RpcClient client;
  CallResult r = client.connect(host, pmPort, kPmapProgram, kPmapVersion, deadline, reservedPort);
  // Connecting and calling share one deadline, so a slow connect leaves less time for the reply.
  if (r == CallResult::Ok) r = client.call(procedure, args, result, deadline);
  if (r == CallResult::Ok) return PmapResult::Ok;
  error = "portmapper at " + formatIPv4(host) + ":" + std::to_string(pmPort) + ": " + client.error();
  return r == CallResult::Rejected ? PmapResult::Refused : PmapResult::NoAnswer;
}

}  // namespace

PmapResult pmapGetPort(uint32_t host, uint16_t pmPort, const PortMapping& query, uint16_t& port, Deadline deadline,
                       std::string& error) {
  XdrEncoder args;
  encodeMapping(args, query);
  std::string result;
  const PmapResult r = callPortmapper(host, pmPort, kPmapProcGetPort, args.bytes(), result, deadline, error);
  if (r != PmapResult::Ok) return r;
  XdrDecoder in(result);
  uint32_t value = 0;
  // The port travels as a 32-bit word and is checked before narrowing: 65537 would otherwise turn
  // into port 1.
  if (!in.getU32(value) || value > 0xFFFF) {
    error = "portmapper gave a malformed port";
    return PmapResult::NoAnswer;
  }
  // Zero is how the portmapper says that nothing is registered; `port` is left untouched then.
  if (value == 0) {
    error = "program " + std::to_string(query.program) + " version " + std::to_string(query.version) +
            " is not registered with the portmapper";
    return PmapResult::NotRegistered;
  }
  port = static_cast<uint16_t>(value);
  return PmapResult::Ok;
}

bool pmapPing(uint32_t host, uint16_t pmPort, Deadline deadline) {
  std::string result, error;
  return callPortmapper(host, pmPort, kPmapProcNull, {}, result, deadline, error) == PmapResult::Ok;
}

PmapResult pmapSet(uint32_t host, uint16_t pmPort, const PortMapping& mapping, bool unset, Deadline deadline,
                   std::string& error, bool reservedPort) {
  XdrEncoder args;
  encodeMapping(args, mapping);
  std::string result;
  const PmapResult r = callPortmapper(host, pmPort, unset ? kPmapProcUnset : kPmapProcSet, args.bytes(), result,
                                      deadline, error, reservedPort);
  if (r != PmapResult::Ok) return r;
  XdrDecoder in(result);
  bool done = false;
  // An unreadable result counts as a refusal, just like an explicit false.
  if (!in.getBool(done) || !done) {
    error = unset ? "portmapper refused to remove the mapping" : "portmapper refused the mapping";
    return PmapResult::Refused;
  }
  return PmapResult::Ok;
}

PmapResult pmapDump(uint32_t host, uint16_t pmPort, std::vector<PortMapping>& list, Deadline deadline,
                    std::string& error) {
  std::string result;
  const PmapResult r = callPortmapper(host, pmPort, kPmapProcDump, {}, result, deadline, error);
  if (r != PmapResult::Ok) return r;
  XdrDecoder in(result);
  if (!decodeMappingList(in, list)) {
    error = "portmapper gave a malformed list";
    return PmapResult::NoAnswer;
  }
  return PmapResult::Ok;
}

}  // namespace tvx::oncrpc
