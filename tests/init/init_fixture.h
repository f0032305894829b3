// An emulated instrument behind a raw socket, VXI-11 or HiSLIP server, opened through
// the driver's public init.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator_session.h"
#include "error_text.h"
#include "instrument.h"
#include "vitypes.h"

namespace tvx::test {

// A server on a fresh instrument; stopped with the fixture.
class InstrumentServer {
 public:
  InstrumentServer(Transport transport, const emu::InstrumentConfig& config = {});
  ~InstrumentServer();
  const std::string& resource() const { return resource_; }
  emu::Instrument& instrument() { return *instrument_; }
  // The program messages received so far, terminators removed.
  std::vector<std::string> received() const;

 private:
  std::unique_ptr<emu::Instrument> instrument_;
  std::unique_ptr<emu::SocketServer> socketServer_;
  std::unique_ptr<emu::Vxi11Server> vxi11Server_;
  std::unique_ptr<emu::HislipServer> hislipServer_;
  std::string resource_;
};

}  // namespace tvx::test
