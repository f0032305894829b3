/*
 * Runs one emulated instrument behind the server that the test parameter selects, and opens a
 * driver session on it through the public init call. SetUp creates the instrument, starts the
 * server, builds the resource string and hands over to Reopen, which can be called again in a test
 * to get a new session on the same instrument. The instrument's log links the tests to the wire:
 * Reopen empties it once the setup traffic is through, and CountReceived searches it afterwards.
 * TearDown closes the session before it stops the server.
 */
#include "emulator_session.h"

#include <cinttypes>
#include <cstdio>

#include "errors.h"
#include "hislip_server.h"
#include "io_primitives.h"
#include "query.h"
#include "socket_server.h"
#include "tolvanex.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace tvx::test {

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  // Indexed by the enumerator's value, so the names must stay in the order of Transport: Hislip is
  // 2 and picks the third entry.
  constexpr const char* kNames[] = {"RawSocket", "Vxi11", "Hislip"};
  return kNames[static_cast<int>(info.param)];
}

// Read from the record: getting the error information would clear it.
std::string Elaboration(ViSession handle) {
  const ZrSession* session = ZrCoreInt_Session(handle);
  return session ? session->elaboration : std::string("(no session)");
}

ViStatus Secondary(ViSession handle) {
  const ZrSession* session = ZrCoreInt_Session(handle);
  return session ? session->secondaryError : 0;
}

std::string ErrorText(ViSession handle) {
  ViStatus primary = 0, secondary = 0;
  std::string text;
  if (const ZrSession* session = ZrCoreInt_Session(handle)) {
    primary = session->primaryError;
    secondary = session->secondaryError;
    text = session->elaboration;
  } else {
    // Without a session record the text has to come from the driver's call. The buffer starts as
    // all zeros with one byte to spare, so the search for the terminator below finds an end even
    // for an empty text.
    text.assign(kZrElaborationMax + 1, '\0');
    ZrCore_GetErrorInfo(handle, &primary, &secondary, &text[0]);
    text.resize(text.find('\0'));
  }
  char codes[64];
  std::snprintf(codes, sizeof codes, "primary 0x%08" PRIX32 ", secondary 0x%08" PRIX32 ": ",
                static_cast<uint32_t>(primary), static_cast<uint32_t>(secondary));
  return codes + text;
}

EmulatorSession::EmulatorSession() = default;
EmulatorSession::~EmulatorSession() = default;

void EmulatorSession::SetUp() {
  instrument_ = emu::Instrument::create();
  std::string error;
  if (GetParam() == Transport::RawSocket) {
    // Port 0 lets the system pick a free port, so the real number is known only after start() and
    // the resource string is built after it.
    socketServer_ = std::make_unique<emu::SocketServer>(*instrument_, "127.0.0.1", 0);
    ASSERT_TRUE(socketServer_->start(error)) << error;
    resource_ = "TCPIP0::127.0.0.1::" + std::to_string(socketServer_->port()) + "::SOCKET";
  } else if (GetParam() == Transport::Hislip) {
    hislipServer_ = std::make_unique<emu::HislipServer>(*instrument_, "127.0.0.1", 0);
    ASSERT_TRUE(hislipServer_->start(error)) << error;
    resource_ = hislipServer_->resourceString();
  } else {
    emu::Vxi11ServerOptions options;
    options.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort;
    vxi11Server_ = std::make_unique<emu::Vxi11Server>(*instrument_, "127.0.0.1", options);
    ASSERT_TRUE(vxi11Server_->start(error)) << error;
    // Has to precede Reopen, because the client looks up the instrument's port through the
    // portmapper while it connects.
    visa::vxi11SetPortmapperPort(vxi11Server_->portmapperPort());
    resource_ = vxi11Server_->resourceString();
  }
  Reopen("");
}

void EmulatorSession::TearDown() {
  Close();
  if (socketServer_) socketServer_->stop();
  if (vxi11Server_) vxi11Server_->stop();
  if (hislipServer_) hislipServer_->stop();
}

void EmulatorSession::Reopen(const std::string& options) {
  Close();
  const ViStatus status = tolvanex_InitWithOptions(const_cast<ViRsrc>(resource_.c_str()), VI_FALSE, VI_FALSE,
                                                   const_cast<ViString>(options.c_str()), &handle_);
  ASSERT_EQ(status, VI_SUCCESS) << ErrorText(VI_NULL);
  ASSERT_NE(ZrCoreInt_Session(handle_), nullptr);
  // Waits until the messages sent by init are handled; otherwise some could be logged after
  // clearLog and upset the counts of a test.
  Sync();
  instrument_->clearLog();
}

void EmulatorSession::Close() {
  if (handle_) tolvanex_close(handle_);
  // Zero marks the session as closed, so Reopen and TearDown can both call Close without closing a
  // handle twice.
  handle_ = 0;
}

void EmulatorSession::Sync() {
  char answer[kZrShortQuerySize];
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*OPC?", answer), VI_SUCCESS) << ErrorText(handle_);
}

size_t EmulatorSession::CountReceived(const std::string& text) const {
  size_t count = 0;
  // The whole message must match: "SLOW;*OPC" does not count as "SLOW".
  for (const emu::LoggedMessage& message : instrument_->log()) count += message.text == text ? 1 : 0;
  return count;
}

}  // namespace tvx::test
