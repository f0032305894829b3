// The emulator's HiSLIP front end: each session is a synchronous channel
// (program and response messages) and an asynchronous one (device clear,
// status queries, service requests, locks). Bytes go to and come from the
// instrument's Client as on the other front ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "instrument.h"

namespace tvx::emu {

struct HislipServerOptions {
  // The mode offered in InitializeResponse and device clear. Synchronized:
  // a message that comes while a response is unread interrupts it
  // (Interrupted, AsyncInterrupted, -410). Overlapped: responses queue in order.
  bool overlapped = false;
};

class HislipServer {
 public:
  // Port 0 picks a free port; 4880 is HiSLIP's own.
  HislipServer(Instrument& instrument, const std::string& address, uint16_t port, HislipServerOptions options = {});
  ~HislipServer();
  HislipServer(const HislipServer&) = delete;
  HislipServer& operator=(const HislipServer&) = delete;

  // Binds and listens; starts once.
  bool start(std::string& error);
  // Closes the listener and every session and joins all threads.
  void stop();
  uint16_t port() const;
  // "TCPIP0::<address>::hislip0::INSTR", with ",<port>" unless the port is 4880;
  // an IPv6 address in brackets.
  std::string resourceString() const;
  // The same on the IPv6 loopback beside 127.0.0.1 (or on "::" beside
  // 0.0.0.0); empty where the machine has no IPv6.
  std::string ipv6ResourceString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvx::emu
