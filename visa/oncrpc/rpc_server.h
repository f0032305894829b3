// A small ONC RPC server: one event loop thread serves every TCP connection
// (and UDP, if asked for). Handlers run on that thread, one call at a time;
// a call that has to wait (for output, for a lock) defers its reply instead
// of blocking, so an idle or slow client costs a table entry, not a thread.
// Idle connections are closed after a set time and, at the connection limit,
// the one idle longest gives way to a new client.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net.h"
#include "record.h"
#include "rpc_message.h"

namespace tvx::oncrpc {

struct RpcRequest {
  uint64_t connection = 0;  // unique per TCP connection, 0 for UDP
  uint32_t peerAddress = 0, localAddress = 0;  // host order
  uint16_t peerPort = 0;
  uint32_t procedure = 0;
  uint32_t xid = 0;
  int socket = -1;          // the TCP connection
  // Set by a handler: close the connection without replying.
  bool dropConnection = false;
  // Set by RpcServer::defer: the reply goes out through it later.
  bool deferred = false;
};

struct LoopInbox;

// The reply to a deferred call. finish or drop may be called from any thread,
// also after the server stopped or the connection closed (then they do nothing);
// only the first of them counts.
class DeferredReply {
 public:
  DeferredReply(std::weak_ptr<LoopInbox> inbox, uint64_t connection, uint32_t xid)
      : inbox_(std::move(inbox)), connection_(connection), xid_(xid) {}
  void finish(AcceptStat stat, const std::string& result);
  // Closes the connection without a reply.
  void drop();
  bool done() const { return done_.load(); }
  uint64_t connection() const { return connection_; }

 private:
  void deliver(std::string record, bool drop);
  std::weak_ptr<LoopInbox> inbox_;
  uint64_t connection_;
  uint32_t xid_;
  std::atomic<bool> done_{false};
};

class RpcServer {
 public:
  using Handler = std::function<AcceptStat(RpcRequest& request, XdrDecoder& args, XdrEncoder& result)>;

  struct Limits {
    size_t maxFragment = kDefaultMaxFragment;
    size_t maxRecord = kDefaultMaxRecord;
    size_t maxConnections = 64;
    // A connection with no call for this long is closed; 0 never.
    std::chrono::milliseconds idleTimeout{0};
  };

  RpcServer();
  explicit RpcServer(Limits limits);
  ~RpcServer();
  RpcServer(const RpcServer&) = delete;
  RpcServer& operator=(const RpcServer&) = delete;

  // Register before start().
  void addProgram(uint32_t program, uint32_t version, Handler handler);
  // Called on the loop thread after a connection closed.
  void onDisconnect(std::function<void(uint64_t connection)> callback) { onDisconnect_ = std::move(callback); }

  bool start(const std::string& address, uint16_t port, std::string& error, bool withUdp = false);
  void stop();
  uint16_t port() const { return port_; }
  bool stopping() const { return stopping_.load(); }
  // Fires when stop() begins; handlers that wait can poll it.
  int wakeFd() const { return stopSignal_.readFd(); }

  // From a handler of a TCP call: no reply is sent when it returns; the
  // connection takes no further call until the reply is finished or dropped.
  std::shared_ptr<DeferredReply> defer(RpcRequest& request);
  // Runs `task` on the loop thread, at once or not before `at`; tasks still
  // waiting when the server stops are dropped. From any thread.
  void post(std::function<void()> task);
  void postAt(Clock::time_point at, std::function<void()> task);

  // Runs one call message through the registered programs; the reply message,
  // or empty when none is to be sent. Public so that decoders can be fuzzed.
  std::string dispatch(const std::string& message, RpcRequest& request);

 private:
  struct Program {
    uint32_t program, version;
    Handler handler;
  };
  struct Connection;
  struct Loop;

  Limits limits_;
  std::vector<Program> programs_;
  std::function<void(uint64_t)> onDisconnect_;
  Socket listener_, udp_;
  uint16_t port_ = 0;
  WakePipe stopSignal_;
  std::shared_ptr<LoopInbox> inbox_;
  std::atomic<bool> stopping_{false};
  std::thread loopThread_;
  std::unique_ptr<Loop> loop_;
  bool started_ = false;
};

}  // namespace tvx::oncrpc
