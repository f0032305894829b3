// A driver session on a fresh emulated instrument, over a raw socket, VXI-11 or HiSLIP.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "instrument.h"
#include "session.h"
#include "vitypes.h"

namespace tvx::emu {
class SocketServer;
class Vxi11Server;
class HislipServer;
}  // namespace tvx::emu

namespace tvx::test {

enum class Transport { RawSocket, Vxi11, Hislip };

std::string TransportName(const ::testing::TestParamInfo<Transport>& info);

// "primary 0x..., secondary 0x...: elaboration" for failure messages.
std::string ErrorText(ViSession handle);
std::string Elaboration(ViSession handle);
ViStatus Secondary(ViSession handle);

class EmulatorSession : public ::testing::TestWithParam<Transport> {
 protected:
  EmulatorSession();
  ~EmulatorSession() override;
  void SetUp() override;
  void TearDown() override;

  // Opens the session through the public init (no identity query, no reset)
  // with an option string; SetUp opens one with none.
  void Reopen(const std::string& options);
  void Close();

  ZrSession& session() { return *ZrCoreInt_Session(handle_); }
  emu::Script& script() { return instrument_->script(); }
  // Program messages the instrument received that equal `text` exactly.
  size_t CountReceived(const std::string& text) const;
  // Returns once the instrument has handled everything sent before.
  void Sync();
  bool endMode() const { return GetParam() != Transport::RawSocket; }

  std::unique_ptr<emu::Instrument> instrument_;
  std::unique_ptr<emu::SocketServer> socketServer_;
  std::unique_ptr<emu::Vxi11Server> vxi11Server_;
  std::unique_ptr<emu::HislipServer> hislipServer_;
  std::string resource_;
  ViSession handle_ = 0;
};

}  // namespace tvx::test
