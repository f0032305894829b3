#include "unit_session.h"

#include <cinttypes>
#include <cstdio>

#include "errors.h"
#include "session.h"
#include "socket_server.h"
#include "tolvanex.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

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
  Close();
  if (socketServer_) socketServer_->stop();
  if (vxi11Server_) vxi11Server_->stop();
}

void UnitSession::Open(Link link, const std::string& options) {
  std::string resource = "TCPIP0::127.0.0.1::5025::SOCKET";
  std::string all = options;
  if (link == Link::Simulation) {
    all = options.empty() ? "Simulate=1" : "Simulate=1," + options;
  } else {
    instrument_ = emu::Instrument::create({.knownHeadersOnly = true});
    std::string error;
    if (link == Link::RawSocket) {
      socketServer_ = std::make_unique<emu::SocketServer>(*instrument_, "127.0.0.1", 0);
      ASSERT_TRUE(socketServer_->start(error)) << error;
      resource = socketServer_->resourceString();
    } else {
      emu::Vxi11ServerOptions serverOptions;
      serverOptions.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort;
      vxi11Server_ = std::make_unique<emu::Vxi11Server>(*instrument_, "127.0.0.1", serverOptions);
      ASSERT_TRUE(vxi11Server_->start(error)) << error;
      visa::vxi11SetPortmapperPort(vxi11Server_->portmapperPort());
      resource = vxi11Server_->resourceString();
    }
  }
  if (link != Link::Simulation) resource_ = resource;
  const ViStatus status = tolvanex_InitWithOptions(const_cast<ViChar*>(resource.c_str()), VI_FALSE, VI_FALSE,
                                                   const_cast<ViChar*>(all.c_str()), &handle_);
  ASSERT_EQ(status, VI_SUCCESS) << ErrorOf(VI_NULL);
  ClearLog();
}

void UnitSession::Close() {
  if (handle_) tolvanex_close(handle_);
  handle_ = 0;
}

void UnitSession::ClearLog() {
  if (instrument_) instrument_->clearLog();
}

std::vector<std::string> UnitSession::Sent() const {
  std::vector<std::string> sent;
  if (!instrument_) return sent;
  for (const emu::LoggedMessage& message : instrument_->log()) {
    const std::string& text = message.text;
    if (text.empty() || text[0] == '*' || text.rfind("SYST:ERR", 0) == 0) continue;
    sent.push_back(text);
  }
  return sent;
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
    EXPECT_EQ(Occurrences(elaboration, ParameterLine(c.position, c.label)), 1u) << c.name << ": " << Error();
    EXPECT_EQ(Occurrences(elaboration, "Error related to function parameter"), 1u) << c.name << ": " << Error();
    EXPECT_EQ(Sent(), c.sent) << c.name;
    ViStatus primary = 0;
    ViChar text[4096];
    tolvanex_GetError(handle_, &primary, sizeof text, text);
  }
}

void CommandTable::ExpectEachSends(std::span<const CommandCase> cases) {
  Open(GetParam());
  for (const CommandCase& c : cases) {
    ClearLog();
    EXPECT_EQ(c.call(handle_), VI_SUCCESS) << c.name << ": " << Error();
    EXPECT_EQ(Sent(), c.sent) << c.name;
  }
}

std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  return info.param == Link::RawSocket ? "RawSocket" : "Vxi11";
}

}  // namespace tvx::test
