// A driver session, initialised through the public init, on a fresh emulated
// instrument over a raw socket, VXI-11 or HiSLIP, or in simulation.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "emulator_link.h"
#include "error_text.h"
#include "instrument.h"
#include "session.h"
#include "vitypes.h"

namespace tvx::test {

// One getter call: the answers the emulator gives, the outputs the call shows
// (joined by '|'), and the program messages it must send.
struct GetterCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> answers;  // query, answer
  std::function<ViStatus(ViSession, std::string&)> call;
  const char* outputs;
  std::vector<std::string> sent;
};

// One call refused at a parameter: its status, the parameter named once by
// its position and label in the elaboration's first line, and the program
// messages sent before the refusal.
struct RefusedCase {
  const char* name;
  std::function<ViStatus(ViSession)> call;
  ViStatus status;
  ViInt32 position;
  const char* label;
  std::vector<std::string> sent;
};

// How many times `part` stands in `text` (overlaps counted).
size_t Occurrences(const std::string& text, const std::string& part);
// The line that relates an error to a parameter.
std::string ParameterLine(ViInt32 position, const char* label);

// The instrument the unit tests expect: its command tree known, so that a
// misspelt header fails instead of being kept.
inline emu::InstrumentConfig KnownHeaders() {
  emu::InstrumentConfig config;
  config.knownHeadersOnly = true;
  return config;
}

class UnitSession : public ::testing::Test {
 protected:
  UnitSession();
  ~UnitSession() override;
  void TearDown() override;

  // Starts the emulator (not in simulation) and initialises a session with
  // the option string, no identity query and no reset; once the instrument
  // has handled what the init sent, the log starts empty.
  void Open(Link link, const std::string& options = "", const emu::InstrumentConfig& config = KnownHeaders());
  // The same on an instrument of the test's own (a recording one, say).
  void Open(Link link, const std::string& options, std::unique_ptr<emu::Instrument> instrument);
  // A new session on the same instrument and link with other options.
  void Reopen(const std::string& options);
  // Closes the session; the close must succeed.
  void Close();
  // Stops the server, so that the session's link breaks.
  void StopLink();
  // The program messages since the last ClearLog, without the IEEE 488.2
  // common commands and error queries of the status checks.
  std::vector<std::string> Sent() const;
  // Every program message since the last ClearLog, the common commands too.
  std::vector<std::string> Received() const;
  // Every program message since the last call, once the instrument has handled
  // them (the synchronising query left out); the log starts empty again.
  std::vector<std::string> TakeReceived();
  void ClearLog();
  // Program messages the instrument received that equal `text` exactly.
  size_t CountReceived(const std::string& text) const;
  // Returns once the instrument has handled everything sent before.
  void Sync();
  std::string Error() const { return ErrorOf(handle_); }
  // The resource name Open initialised with (empty in simulation).
  const std::string& Resource() const { return resource_; }
  std::string Elaboration() const { return ElaborationOf(handle_); }
  ZrSession& session() { return *ZrCoreInt_Session(handle_); }
  emu::Script& script() { return instrument_->script(); }
  // Each case on a fresh script: answers set, the call made, its outputs and
  // program messages compared.
  void ExpectEachReads(std::span<const GetterCase> cases);
  // Each case from an empty log: the call refused as the case says; the
  // error is read afterwards, so the next case starts without one.
  void ExpectEachRefuses(std::span<const RefusedCase> cases);

  std::unique_ptr<emu::Instrument> instrument_;
  std::unique_ptr<EmulatorLink> link_;
  ViSession handle_ = 0;
  std::string resource_;

 private:
  void Init(const std::string& options);
  Link linkKind_ = Link::Simulation;
};

// A session on the bare SCPI engine (any header kept and read back) over the
// link the test parameter names.
class LinkSession : public UnitSession, public ::testing::WithParamInterface<Link> {
 protected:
  void SetUp() override { Open(GetParam(), "", emu::InstrumentConfig{}); }
  bool endMode() const { return EndFramed(GetParam()); }
};

// One function call and the program messages it must send.
struct CommandCase {
  const char* name;
  std::function<ViStatus(ViSession)> call;
  std::vector<std::string> sent;
};

// Outputs shown as one text, "a|b|c".
std::string Join(std::initializer_list<std::string> parts);

// A table of command cases run over each real link in turn.
class CommandTable : public UnitSession, public ::testing::WithParamInterface<Link> {
 protected:
  void ExpectEachSends(std::span<const CommandCase> cases);
};

}  // namespace tvx::test
