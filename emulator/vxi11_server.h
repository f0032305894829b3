// The emulator's VXI-11 front end: the core channel and a minimal abort
// channel, each one event loop for all its connections (a read that waits
// for output holds no thread), and the interrupt channel for SRQ.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "instrument.h"

namespace tvx::emu {

struct Vxi11ServerOptions {
  // How the core channel gets registered with a portmapper.
  enum class Registration {
    Standard,    // the system's rpcbind on 111, else our own portmapper on 111
    OwnOnPort,   // our own portmapper on `portmapperPort` (0 picks a free one)
    None,        // no registration (clients are told the core port directly)
  };
  Registration registration = Registration::Standard;
  uint16_t portmapperPort = 0;
  uint16_t corePort = 0;  // 0 picks a free port
  // A core or abort connection with no call for this long is closed; 0 never.
  std::chrono::milliseconds idleTimeout{std::chrono::minutes(30)};
};

class Vxi11Server {
 public:
  Vxi11Server(Instrument& instrument, const std::string& address, Vxi11ServerOptions options = {});
  ~Vxi11Server();
  Vxi11Server(const Vxi11Server&) = delete;
  Vxi11Server& operator=(const Vxi11Server&) = delete;

  // Starts once; a stopped server is not started again.
  bool start(std::string& error);
  void stop();
  uint16_t corePort() const;
  uint16_t abortPort() const;
  // The portmapper this server registered with (0 with Registration::None).
  uint16_t portmapperPort() const;
  // "TCPIP0::<address>::inst0::INSTR"
  std::string resourceString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvx::emu
