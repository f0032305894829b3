/*
 * Base for tests that drive the driver through a session on an emulated instrument or in
 * simulation. Open starts the link and Init opens the session; then, with an instrument, a
 * synchronising query and an emptied log leave only what the test itself causes. Sent and Received
 * read that log, and the table helpers at the end run rows of calls against it.
 */
#include "unit_session.h"

#include <cinttypes>
#include <cstdio>

#include "errors.h"
#include "io_primitives.h"
#include "query.h"
#include "session.h"
#include "tolvanex.h"

namespace tvx::test {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string ParameterLine(ViInt32 position, const char* label) {
  return "Error related to function parameter no. " + std::to_string(position) + " - '" + label + "'.";
}

UnitSession::UnitSession() = default;
UnitSession::~UnitSession() = default;

void UnitSession::TearDown() {
  // The session closes while its server still runs, since closing is expected to succeed.
  Close();
  if (link_) link_->stop();
}

void UnitSession::Open(Link link, const std::string& options, const emu::InstrumentConfig& config) {
  Open(link, options, link == Link::Simulation ? nullptr : emu::Instrument::create(config));
}

void UnitSession::Open(Link link, const std::string& options, std::unique_ptr<emu::Instrument> instrument) {
  linkKind_ = link;
  resource_.clear();
  if (link != Link::Simulation) {
    instrument_ = std::move(instrument);
    link_ = std::make_unique<EmulatorLink>(*instrument_, link);
    std::string error;
    // A failed ASSERT returns from here, so Init does not run without a server.
    ASSERT_TRUE(link_->start(error)) << error;
    resource_ = link_->resource();
  }
  Init(options);
}

void UnitSession::Reopen(const std::string& options) {
  Close();
  Init(options);
}

void UnitSession::Init(const std::string& options) {
  std::string all = options;
  // Simulation needs a well-formed resource name but opens nothing.
  std::string resource = resource_.empty() ? "TCPIP0::127.0.0.1::5025::SOCKET" : resource_;
  // The comma is added only if options follow, so empty options give plain Simulate=1.
  if (linkKind_ == Link::Simulation) all = options.empty() ? "Simulate=1" : "Simulate=1," + options;
  const ViStatus status = tolvanex_InitWithOptions(const_cast<ViChar*>(resource.c_str()), VI_FALSE, VI_FALSE,
                                                   const_cast<ViChar*>(all.c_str()), &handle_);
  ASSERT_EQ(status, VI_SUCCESS) << ErrorOf(VI_NULL);
  ASSERT_NE(ZrCoreInt_Session(handle_), nullptr);
  if (instrument_) {
    // Waiting for an answer ensures that the messages of opening are logged before the log is
    // emptied; otherwise they could turn up in the test's own list.
    Sync();
    ClearLog();
  }
}

void UnitSession::Close() {
  if (handle_) {
    EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS) << ErrorOf(VI_NULL);
  }
  // Zero marks the session as closed even if closing failed, so that TearDown does not close the
  // handle twice.
  handle_ = 0;
}

void UnitSession::StopLink() {
  if (link_) link_->stop();
}

void UnitSession::Sync() {
  char answer[kZrShortQuerySize];
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*OPC?", answer), VI_SUCCESS) << ErrorOf(handle_);
}

void UnitSession::ClearLog() {
  if (instrument_) instrument_->clearLog();
}

size_t UnitSession::CountReceived(const std::string& text) const {
  size_t count = 0;
  if (!instrument_) return count;
  for (const emu::LoggedMessage& message : instrument_->log()) count += message.text == text ? 1 : 0;
  return count;
}

std::vector<std::string> UnitSession::Sent() const {
  std::vector<std::string> sent;
  if (!instrument_) return sent;
  for (const emu::LoggedMessage& message : instrument_->log()) {
    const std::string& text = message.text;
    // Drops common commands such as *OPC? and the SYST:ERR queries, leaving the messages that
    // belong to the function under test.
    if (text.empty() || text[0] == '*' || text.rfind("SYST:ERR", 0) == 0) continue;
    sent.push_back(text);
  }
  return sent;
}

std::vector<std::string> UnitSession::Received() const {
  std::vector<std::string> received;
  if (!instrument_) return received;
  for (const emu::LoggedMessage& message : instrument_->log()) received.push_back(message.text);
  return received;
}

std::vector<std::string> UnitSession::TakeReceived() {
  Sync();
  std::vector<std::string> received = Received();
  // Sync() has just put its own *OPC? at the end, which is no part of what the caller asked for.
  if (!received.empty() && received.back() == "*OPC?") received.pop_back();
  ClearLog();
  return received;
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string joined;
  bool first = true;
  for (const std::string& part : parts) {
    joined += (first ? "" : "|") + part;
    first = false;
  }
  return joined;
}

void UnitSession::ExpectEachReads(std::span<const GetterCase> cases) {
  for (const GetterCase& c : cases) {
    // Script and log are reset per row, so a row cannot pass on what an earlier one left there.
    script().clear();
    for (const auto& [query, text] : c.answers) script().answer(query, text);
    ClearLog();
    std::string outputs;
    EXPECT_EQ(c.call(handle_, outputs), VI_SUCCESS) << c.name << ": " << Error();
    EXPECT_EQ(outputs, c.outputs) << c.name;
    EXPECT_EQ(Sent(), c.sent) << c.name;
  }
}

void UnitSession::ExpectEachRefuses(std::span<const RefusedCase> cases) {
  for (const RefusedCase& c : cases) {
    ClearLog();
    EXPECT_EQ(c.call(handle_), c.status) << c.name << ": " << Error();
    const std::string elaboration = Elaboration();
    const std::string line = ParameterLine(c.position, c.label);
    EXPECT_EQ(elaboration.rfind(line, 0), 0u) << c.name << ": " << Error();
    // The expected line must be first, occur once and be the only parameter line, so a failure
    // reported twice or at two parameters is caught.
    EXPECT_EQ(Occurrences(elaboration, line), 1u) << c.name << ": " << Error();
    EXPECT_EQ(Occurrences(elaboration, "Error related to function parameter"), 1u) << c.name << ": " << Error();
    EXPECT_EQ(Sent(), c.sent) << c.name;
    ViStatus primary = 0;
    ViChar text[4096];
    tolvanex_GetError(handle_, &primary, sizeof text, text);
  }
}

void CommandTable::ExpectEachSends(std::span<const CommandCase> cases) {
  // One session serves all rows; only the log is emptied between them.
  Open(GetParam());
  for (const CommandCase& c : cases) {
    ClearLog();
    EXPECT_EQ(c.call(handle_), VI_SUCCESS) << c.name << ": " << Error();
    EXPECT_EQ(Sent(), c.sent) << c.name;
  }
}

}  // namespace tvx::test
