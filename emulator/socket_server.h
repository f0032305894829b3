// The raw-socket front end ("TCPIP::host::port::SOCKET"): bytes in, bytes out,
// no logic of its own. One event-loop thread serves every connection: it hands
// received bytes to the connection's Client and sends responses as the
// instrument has them; a response that comes later (*OPC?, READ) wakes the
// loop for that one connection only. A connection costs no thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "instrument.h"

namespace tvx::emu {

struct SocketServerOptions {
  // Connections served at once. A client arriving at the limit takes the
  // place of the connection idle longest; only when every one is busy is it
  // refused.
  size_t maxConnections = 1024;
  // A connection with no traffic either way for this long is closed; 0 never.
  std::chrono::milliseconds idleTimeout{std::chrono::minutes(30)};
};

class SocketServer {
 public:
  SocketServer(Instrument& instrument, const std::string& address, uint16_t port, SocketServerOptions options = {});
  ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  // Binds and listens (port 0 picks a free one); starts once.
  bool start(std::string& error);
  // Closes the listener and every connection and joins all threads.
  void stop();
  uint16_t port() const;
  // "TCPIP0::<address>::<port>::SOCKET"
  std::string resourceString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvx::emu
