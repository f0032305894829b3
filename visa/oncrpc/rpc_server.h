// A small ONC RPC server: one accept thread, one thread per TCP connection,
// optionally one UDP thread. Handlers run on the connection's thread and
// must be thread-safe. Idle connections are closed after a set time and, at
// the connection limit, the one idle longest gives way to a new client.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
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
  int socket = -1;          // the TCP connection, for peerClosed()
  // Set by a handler: close the connection without replying.
  bool dropConnection = false;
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

  RpcServer() = default;
  explicit RpcServer(Limits limits) : limits_(limits) {}
  ~RpcServer() { stop(); }
  RpcServer(const RpcServer&) = delete;
  RpcServer& operator=(const RpcServer&) = delete;

  // Register before start().
  void addProgram(uint32_t program, uint32_t version, Handler handler);
  // Called on the connection's thread after it closed.
  void onDisconnect(std::function<void(uint64_t connection)> callback) { onDisconnect_ = std::move(callback); }

  bool start(const std::string& address, uint16_t port, std::string& error, bool withUdp = false);
  void stop();
  uint16_t port() const { return port_; }
  bool stopping() const { return stopping_.load(); }
  // Fires when stop() begins; handlers that wait can poll it.
  int wakeFd() const { return wake_.readFd(); }

  // Runs one call message through the registered programs; the reply message,
  // or empty when none is to be sent. Public so that decoders can be fuzzed.
  std::string dispatch(const std::string& message, RpcRequest& request);

 private:
  struct Program {
    uint32_t program, version;
    Handler handler;
  };
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
    int fd = -1;  // guarded by workersMutex_; -1 once the connection closes
    std::atomic<bool> busy{false};  // a call is being handled
    std::atomic<std::chrono::steady_clock::rep> lastActive{0};
    std::chrono::steady_clock::duration idleFor() const;
  };
  // Closes the connection idle longest (not in a call, idle a while) to make
  // room; false when every one is busy. With workersMutex_ held.
  bool evictIdlest();
  void acceptLoop();
  void udpLoop();
  void serve(Socket socket, uint64_t id, Worker* self);
  void reapFinished();

  Limits limits_;
  std::vector<Program> programs_;
  std::function<void(uint64_t)> onDisconnect_;
  Socket listener_, udp_;
  uint16_t port_ = 0;
  WakePipe wake_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> nextConnection_{1};
  std::thread acceptThread_, udpThread_;
  std::mutex workersMutex_;
  std::list<std::unique_ptr<Worker>> workers_;
  bool started_ = false;
};

}  // namespace tvx::oncrpc
