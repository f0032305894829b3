// An emulated instrument behind a raw socket, VXI-11 or HiSLIP server, opened through
// the driver's public init.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator_link.h"
#include "error_text.h"
#include "instrument.h"
#include "unit_session.h"
#include "vitypes.h"

namespace tvx::test {

// A server on a fresh instrument; stopped with the fixture.
class InstrumentServer {
 public:
  InstrumentServer(Link link, const emu::InstrumentConfig& config = {});
  ~InstrumentServer();
  const std::string& resource() const { return link_.resource(); }
  emu::Instrument& instrument() { return *instrument_; }
  // The program messages received so far, terminators removed.
  std::vector<std::string> received() const;

 private:
  std::unique_ptr<emu::Instrument> instrument_;
  EmulatorLink link_;
};

}  // namespace tvx::test
