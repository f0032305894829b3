/*
 * Carries out remote calls over one TCP connection, building each message in a reused buffer.
 * After a successful connect(), startCall() reserves room for the headers, the caller appends
 * arguments, and finishCall() has send() fill in that room and then reads until a reply with the
 * same xid arrives. call() wraps this sequence, while post() sends without waiting for an answer.
 * Failures that go through fail() close the socket, so a new connect() must come before the next
 * call.
 */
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
  // A fresh parser drops half-read records and any failed state left from an earlier connection.
  parser_ = RecordParser();
  nextXid_ = std::random_device{}();
  std::string error;
  const IoResult r = connectTcp(addressHostOrder, port, deadline, socket_, error, reservedPort);
  // The new socket has no receive timeout set yet, so the remembered value must not carry over.
  receiveTimeoutMs_ = -2;
  // Replies are awaited in blocking recv; sends stay non-blocking per call.
  if (r == IoResult::Ok && setBlocking(socket_.fd())) return CallResult::Ok;
  if (r == IoResult::Ok) error = "cannot set up the socket";
  return fail(r == IoResult::Timeout ? CallResult::Timeout : CallResult::ConnLost, error);
}

namespace {

// Record mark, xid, message type, RPC version, program, version, procedure and
// two empty AUTH_NONE authenticators.
constexpr size_t kCallPrefix = 4 + 10 * 4;

void putWord(char* at, uint32_t value) {
  at[0] = static_cast<char>(value >> 24);
  at[1] = static_cast<char>(value >> 16);
  at[2] = static_cast<char>(value >> 8);
  at[3] = static_cast<char>(value);
}

}  // namespace

// Writes 44 zero bytes as a placeholder, which send() overwrites once the xid and length are
// known. Arguments must be appended behind them.
XdrEncoder& RpcClient::startCall() {
  send_.clear();
  static const char kRoom[kCallPrefix] = {};
  send_.putRaw(kRoom, sizeof kRoom);
  return send_;
}

// Needs send_ to begin with the room made by startCall(), since the header words are written in
// place.
CallResult RpcClient::send(uint32_t procedure, uint32_t& xid, Deadline deadline) {
  if (!socket_.valid()) return fail(CallResult::ConnLost, "not connected");
  xid = ++nextXid_;
  char* at = send_.data();
  const uint32_t words[] = {xid, kMsgCall, kRpcVersion, program_, version_, procedure, kAuthNone, 0, kAuthNone, 0};
  for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) putWord(at + 4 + 4 * i, words[i]);
  // The mark does not count itself: 8 bytes of arguments make a 52-byte buffer, a payload of 48
  // and the mark 0x80000030.
  const size_t payload = send_.size() - 4;
  std::string split;
  const char* bytes = at;
  size_t size = send_.size();
  if (payload <= kDefaultMaxFragment) {
    putWord(at, static_cast<uint32_t>(payload) | kLastFragmentBit);
  } else {
    // Too long for one fragment, so the placeholder mark is cut off and encodeRecord() writes a
    // mark for each fragment.
    split = encodeRecord(send_.bytes().substr(4));
    bytes = split.data();
    size = split.size();
  }
  switch (sendAll(socket_.fd(), bytes, size, deadline, wakeFd())) {
    case IoResult::Ok: return CallResult::Ok;
    case IoResult::Timeout: return fail(CallResult::Timeout, "sending the call timed out");
    case IoResult::Closed: return fail(CallResult::ConnLost, "connection closed by the peer");
    case IoResult::Woken: return fail(CallResult::ConnLost, "the connection was closed meanwhile");
    default: return fail(CallResult::IoError, "sending the call failed");
  }
}

CallResult RpcClient::post(uint32_t procedure, const std::string& args, Deadline deadline) {
  startCall().putRaw(args);
  uint32_t xid = 0;
  const CallResult sent = send(procedure, xid, deadline);
  if (sent != CallResult::Ok) return sent;
  char buffer[4096];
  size_t got = 0;
  IoResult r;
  // The zero-millisecond deadline takes just what has already arrived; running out of data is the
  // normal end of this loop, not a failure of the post.
  while ((r = receiveSome(socket_.fd(), buffer, sizeof buffer, got, Deadline::after(std::chrono::milliseconds(0)))) ==
         IoResult::Ok) {
  }
  if (r == IoResult::Closed) return fail(CallResult::ConnLost, "connection closed by the peer");
  return CallResult::Ok;
}

CallResult RpcClient::call(uint32_t procedure, const std::string& args, std::string& result, Deadline deadline) {
  startCall().putRaw(args);
  XdrDecoder in(nullptr, 0);
  const CallResult r = finishCall(procedure, in, deadline);
  // Copies the result out of the reply buffer, which the next call reuses. On failure `result`
  // stays as it was.
  if (r == CallResult::Ok) result = in.rest();
  return r;
}

CallResult RpcClient::finishCall(uint32_t procedure, XdrDecoder& result, Deadline deadline) {
  uint32_t xid = 0;
  const CallResult sent = send(procedure, xid, deadline);
  if (sent != CallResult::Ok) return sent;
  char buffer[16384];
  for (;;) {
    // Records already queued are looked at before the socket is read, as one read can bring in
    // several.
    while (parser_.takeRecord(reply_)) {
      // Replies to calls abandoned earlier are skipped.
      if (peekXid(reply_) != xid) continue;
      XdrDecoder in(reply_);
      ReplyHeader rh;
      if (!decodeReply(in, rh)) return fail(CallResult::Protocol, "malformed reply");
      if (!rh.accepted) return fail(CallResult::Rejected, "call denied by the server");
      if (rh.acceptStat != AcceptStat::Success) {
        // The reply was read whole and the stream is still in step, so this skips fail() and the
        // connection stays usable.
        error_ = "call not accepted (status " + std::to_string(static_cast<uint32_t>(rh.acceptStat)) + ")";
        return CallResult::Rejected;
      }
      // The decoder now stands behind the reply header and reads from reply_, so the next record
      // taken invalidates it.
      result = in;
      return CallResult::Ok;
    }
    size_t got = 0;
    // The deadline bounds the whole wait, not each read. `fill` is off because the reply's length
    // is not known here.
    switch (receiveBlocking(socket_.fd(), buffer, sizeof buffer, got, deadline, receiveTimeoutMs_, false, wakeFd())) {
      case IoResult::Ok: break;
      case IoResult::Woken: return fail(CallResult::ConnLost, "the connection was closed meanwhile");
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
