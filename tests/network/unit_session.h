// A driver session, initialised through the public init, on a fresh emulated
// instrument over a raw socket or VXI-11, or in simulation.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "instrument.h"
#include "vitypes.h"

namespace tvx::emu {
class SocketServer;
class Vxi11Server;
}  // namespace tvx::emu

namespace tvx::test {

enum class Link { RawSocket, Vxi11, Simulation };

// "primary 0x..., secondary 0x...: elaboration", read without clearing.
std::string ErrorOf(ViSession handle);
std::string ElaborationOf(ViSession handle);

class UnitSession : public ::testing::Test {
 protected:
  UnitSession();
  ~UnitSession() override;
  void TearDown() override;

  // Starts the emulator (not in simulation) and initialises a session with
  // the option string; the log starts empty afterwards.
  void Open(Link link, const std::string& options = "");
  void Close();
  // The program messages since the last ClearLog, without the IEEE 488.2
  // common commands and error queries of the status checks.
  std::vector<std::string> Sent() const;
  void ClearLog();
  std::string Error() const { return ErrorOf(handle_); }
  std::string Elaboration() const { return ElaborationOf(handle_); }
  emu::Script& script() { return instrument_->script(); }

  std::unique_ptr<emu::Instrument> instrument_;
  std::unique_ptr<emu::SocketServer> socketServer_;
  std::unique_ptr<emu::Vxi11Server> vxi11Server_;
  ViSession handle_ = 0;
};

// One function call and the program messages it must send.
struct CommandCase {
  const char* name;
  std::function<ViStatus(ViSession)> call;
  std::vector<std::string> sent;
};

// A table of command cases run over each real link in turn.
class CommandTable : public UnitSession, public ::testing::WithParamInterface<Link> {
 protected:
  void ExpectEachSends(std::span<const CommandCase> cases);
};

std::string LinkName(const ::testing::TestParamInfo<Link>& info);

}  // namespace tvx::test
