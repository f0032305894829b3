// Feeds arbitrary bytes to the record parser, the RPC header decoders, the
// VXI-11 message decoders and the dispatcher of an RPC server.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "portmap.h"
#include "record.h"
#include "rpc_message.h"
#include "rpc_server.h"
#include "vxi11_proto.h"

using namespace tvx::oncrpc;

namespace {

// Tries the input as message type T, which needs matching `decode` and `encoded` overloads. Bytes
// after the message may stay unread, so the size check is an upper bound and not an equality.
template <typename T>
void decodeAs(const uint8_t* data, size_t size) {
  XdrDecoder in(data, size);
  T value;
  if (decode(in, value)) {
    // A decoded message encodes again to no more bytes than it was read from.
    if (encoded(value).size() > size) __builtin_trap();
  }
}

RpcServer& server() {
  // Built on the first call and never deleted, so all inputs share one server. The handler
  // captures nothing and keeps no state between calls.
  static RpcServer* s = [] {
    auto* srv = new RpcServer();
    srv->addProgram(kVxi11CoreProgram, kVxi11Version, [](RpcRequest& r, XdrDecoder& args, XdrEncoder& out) {
      switch (r.procedure) {
        case kVxi11CreateLink: {
          Vxi11CreateLinkParms p;
          // Returns before anything is encoded, so a failed decode adds no result to `out`.
          if (!decode(args, p)) return AcceptStat::GarbageArgs;
          encode(out, Vxi11CreateLinkResp{});
          return AcceptStat::Success;
        }
        case kVxi11DeviceWrite: {
          Vxi11WriteParms p;
          if (!decode(args, p)) return AcceptStat::GarbageArgs;
          // Reports the decoded data length as the written size: 5 data bytes give 5.
          encode(out, Vxi11WriteResp{.size = static_cast<uint32_t>(p.data.size())});
          return AcceptStat::Success;
        }
        default:
          return AcceptStat::ProcUnavail;
      }
    });
    return srv;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordParser parser(4096, 8192);
  parser.feed(data, size);
  // One feed can complete several records, so the loop drains them all; an unfinished tail is
  // dropped with the parser.
  while (parser.hasRecord()) {
    const std::string record = parser.takeRecord();
    RpcRequest request;
    server().dispatch(record, request);
  }

  {
    // From here on the decoders read the raw input without record framing, so they run even when
    // the parser yields no record. Each gets its own XdrDecoder to start at the first byte.
    XdrDecoder in(data, size);
    CallHeader call;
    decodeCall(in, call);
  }
  {
    XdrDecoder in(data, size);
    ReplyHeader reply;
    decodeReply(in, reply);
  }
  {
    XdrDecoder in(data, size);
    std::vector<PortMapping> list;
    decodeMappingList(in, list, 64);
  }
  decodeAs<Vxi11CreateLinkParms>(data, size);
  decodeAs<Vxi11CreateLinkResp>(data, size);
  decodeAs<Vxi11WriteParms>(data, size);
  decodeAs<Vxi11WriteResp>(data, size);
  decodeAs<Vxi11ReadParms>(data, size);
  decodeAs<Vxi11ReadResp>(data, size);
  decodeAs<Vxi11GenericParms>(data, size);
  decodeAs<Vxi11ReadStbResp>(data, size);
  decodeAs<Vxi11LockParms>(data, size);
  decodeAs<Vxi11EnableSrqParms>(data, size);
  decodeAs<Vxi11DocmdParms>(data, size);
  decodeAs<Vxi11DocmdResp>(data, size);
  decodeAs<Vxi11RemoteFunc>(data, size);
  return 0;
}
