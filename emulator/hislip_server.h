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

class HislipServer {
 public:
  // Port 0 picks a free port; 4880 is HiSLIP's own.
  HislipServer(Instrument& instrument, const std::string& address, uint16_t port);
  ~HislipServer();
  HislipServer(const HislipServer&) = delete;
  HislipServer& operator=(const HislipServer&) = delete;

  // Binds and listens; starts once.
  bool start(std::string& error);
  // Closes the listener and every session and joins all threads.
  void stop();
  uint16_t port() const;
  // "TCPIP0::<address>::hislip0::INSTR", with ",<port>" unless the port is 4880.
  std::string resourceString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvx::emu
