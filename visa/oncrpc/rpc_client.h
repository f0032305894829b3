// A blocking ONC RPC client over one TCP connection, every call bounded by a deadline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net.h"
#include "record.h"
#include "rpc_message.h"

namespace tvx::oncrpc {

enum class CallResult {
  Ok,
  Timeout,       // no reply in time; the connection is unusable afterwards
  ConnLost,      // peer closed or reset
  IoError,       // socket failure
  Protocol,      // malformed or oversized reply
  Rejected,      // the server refused the call (see error text)
};

class RpcClient {
 public:
  RpcClient() {
    if (!os::wakesBlockedReceive()) wake_ = std::make_unique<WakePipe>();
  }
  RpcClient(const RpcClient&) = delete;
  RpcClient& operator=(const RpcClient&) = delete;

  CallResult connect(uint32_t addressHostOrder, uint16_t port, uint32_t program, uint32_t version,
                     Deadline deadline, bool reservedPort = false);
  // Sends `procedure` with encoded `args` and waits for the matching reply;
  // on Ok `result` holds the encoded result.
  CallResult call(uint32_t procedure, const std::string& args, std::string& result, Deadline deadline);
  // Sends a call without waiting for its reply (interrupt channels); replies
  // that came back meanwhile are read and dropped.
  CallResult post(uint32_t procedure, const std::string& args, Deadline deadline);
  // The arguments of the next call, encoded straight into the reused send
  // buffer behind room for the record mark and call header.
  XdrEncoder& startCall();
  // Sends what startCall() collected and waits for the matching reply; on Ok
  // `result` reads the encoded result, valid until the next call.
  CallResult finishCall(uint32_t procedure, XdrDecoder& result, Deadline deadline);
  bool connected() const { return socket_.valid(); }
  void close() { socket_.reset(); }
  int fd() const { return socket_.fd(); }
  // Ends, for good, a call that another thread is blocked in; with a shutdown
  // of fd() this reaches it on every system.
  void wake() {
    if (wake_) wake_->fire();
  }
  const std::string& error() const { return error_; }

 private:
  CallResult fail(CallResult result, std::string text);
  CallResult send(uint32_t procedure, uint32_t& xid, Deadline deadline);
  Socket socket_;
  uint32_t program_ = 0, version_ = 0;
  uint32_t nextXid_ = 0;
  RecordParser parser_;
  XdrEncoder send_;
  std::string reply_;
  int receiveTimeoutMs_ = -2;
  std::string error_;
  std::unique_ptr<WakePipe> wake_;  // only where a shutdown cannot end a wait
  int wakeFd() const { return wake_ ? wake_->readFd() : -1; }
};

}  // namespace tvx::oncrpc
