#include "rpc_client.h"

#include <random>

namespace tvx::oncrpc {

CallResult RpcClient::fail(CallResult result, std::string text) {
  error_ = std::move(text);
  // After a timeout or a broken reply the stream position is unknown.
  socket_.reset();
  return result;
}

CallResult RpcClient::connect(uint32_t addressHostOrder, uint16_t port, uint32_t program, uint32_t version,
                              Deadline deadline, bool reservedPort) {
  program_ = program;
  version_ = version;
  parser_ = RecordParser();
  nextXid_ = std::random_device{}();
  std::string error;
  const IoResult r = connectTcp(addressHostOrder, port, deadline, socket_, error, reservedPort);
  receiveTimeoutMs_ = -2;
  // Replies are awaited in blocking recv; sends stay non-blocking per call.
  if (r == IoResult::Ok && setBlocking(socket_.fd())) return CallResult::Ok;
  if (r == IoResult::Ok) error = "cannot set up the socket";
  return fail(r == IoResult::Timeout ? CallResult::Timeout : CallResult::ConnLost, error);
}

CallResult RpcClient::send(uint32_t procedure, const std::string& args, uint32_t& xid, Deadline deadline) {
  if (!socket_.valid()) return fail(CallResult::ConnLost, "not connected");
  CallHeader header;
  header.xid = xid = ++nextXid_;
  header.program = program_;
  header.version = version_;
  header.procedure = procedure;
  const std::string record = encodeRecord(encodeCall(header, args));
  switch (sendAll(socket_.fd(), record.data(), record.size(), deadline)) {
    case IoResult::Ok: return CallResult::Ok;
    case IoResult::Timeout: return fail(CallResult::Timeout, "sending the call timed out");
    case IoResult::Closed: return fail(CallResult::ConnLost, "connection closed by the peer");
    default: return fail(CallResult::IoError, "sending the call failed");
  }
}

CallResult RpcClient::post(uint32_t procedure, const std::string& args, Deadline deadline) {
  uint32_t xid = 0;
  const CallResult sent = send(procedure, args, xid, deadline);
  if (sent != CallResult::Ok) return sent;
  char buffer[4096];
  size_t got = 0;
  IoResult r;
  while ((r = receiveSome(socket_.fd(), buffer, sizeof buffer, got, Deadline::after(std::chrono::milliseconds(0)))) ==
         IoResult::Ok) {
  }
  if (r == IoResult::Closed) return fail(CallResult::ConnLost, "connection closed by the peer");
  return CallResult::Ok;
}

CallResult RpcClient::call(uint32_t procedure, const std::string& args, std::string& result, Deadline deadline) {
  uint32_t xid = 0;
  const CallResult sent = send(procedure, args, xid, deadline);
  if (sent != CallResult::Ok) return sent;
  char buffer[16384];
  for (;;) {
    while (parser_.hasRecord()) {
      const std::string reply = parser_.takeRecord();
      // Replies to calls abandoned earlier are skipped.
      if (peekXid(reply) != xid) continue;
      XdrDecoder in(reply);
      ReplyHeader rh;
      if (!decodeReply(in, rh)) return fail(CallResult::Protocol, "malformed reply");
      if (!rh.accepted) return fail(CallResult::Rejected, "call denied by the server");
      if (rh.acceptStat != AcceptStat::Success) {
        error_ = "call not accepted (status " + std::to_string(static_cast<uint32_t>(rh.acceptStat)) + ")";
        return CallResult::Rejected;
      }
      result = in.rest();
      return CallResult::Ok;
    }
    size_t got = 0;
    switch (receiveBlocking(socket_.fd(), buffer, sizeof buffer, got, deadline, receiveTimeoutMs_)) {
      case IoResult::Ok: break;
      case IoResult::Timeout: return fail(CallResult::Timeout, "no reply in time");
      case IoResult::Closed: return fail(CallResult::ConnLost, "connection closed by the peer");
      default: return fail(CallResult::IoError, "receiving the reply failed");
    }
    if (parser_.feed(buffer, got) != RecordParser::State::Ok) {
      return fail(CallResult::Protocol, "reply record too large");
    }
  }
}

}  // namespace tvx::oncrpc
