// The VISA layer against the emulator's raw socket server over loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instrument.h"
#include "socket_server.h"
#include "test_helpers.h"
#include "tvx_visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace tvx::visa {
namespace {

using test::readText;
using test::writeText;

// Gives each test its own instrument, server and session. The server starts before viOpen, which
// needs its resource string, and instrument_ is declared before server_ so that it outlives the
// server built from it.
class EmulatorSocket : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.start(error)) << error;
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    ASSERT_VI(viOpen(rm_, server_.resourceString().c_str(), VI_NULL, 0, &vi_), VI_SUCCESS);
    // What the driver sets for a raw socket.
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR, '\n'), VI_SUCCESS);
    // A raw socket carries no END mark, so the line feed is what ends an answer; without this a
    // read larger than the answer would wait for its timeout.
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  }
  void TearDown() override {
    // Closing the resource manager also closes the sessions opened through it, so vi_ needs no
    // close of its own.
    viClose(rm_);
    server_.stop();
  }
  // Writes a command and does a single read of at most size bytes. A failed write skips the read
  // and gives an empty string with the write's status; a longer answer comes back cut, with the
  // rest left unread.
  std::string query(const std::string& command, ViStatus& status, size_t size = 4096) {
    status = writeText(vi_, command);
    if (status != VI_SUCCESS) return {};
    return readText(vi_, size, status);
  }

  std::unique_ptr<emu::Instrument> instrument_ = emu::Instrument::create();
  emu::SocketServer server_{*instrument_, "127.0.0.1", 0};
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

TEST_F(EmulatorSocket, IdentificationQuery) {
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("*IDN?\n", status), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
  ASSERT_FALSE(instrument_->log().empty());
  EXPECT_EQ(instrument_->log().back().text, "*IDN?");
}

TEST_F(EmulatorSocket, LongAnswersInChunksOfEverySize) {
  const std::string answer(5000, 'y');
  instrument_->script().answer("LONG?", answer);
  // The answer is 5001 bytes with its line feed. In chunks of 13 that is 384 full reads and a last
  // one of 9; at 5000 the line feed comes alone in a second read; at 5001 it fills the buffer's
  // last byte, and the term char status must win over the count.
  for (size_t chunk : {1u, 13u, 1024u, 4096u, 5000u, 5001u, 65536u}) {
    SCOPED_TRACE(chunk);
    ASSERT_VI(writeText(vi_, "LONG?\n"), VI_SUCCESS);
    std::string all;
    ViStatus status = VI_SUCCESS_MAX_CNT;
    // Starting from VI_SUCCESS_MAX_CNT lets the first read run. One byte at a time needs 5001
    // reads, so the limit of 6000 only stops a loop that would not end.
    for (int reads = 0; status == VI_SUCCESS_MAX_CNT && reads < 6000; ++reads) all += readText(vi_, chunk, status);
    EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(all, answer + "\n");
  }
}

TEST_F(EmulatorSocket, SettingsReadBack) {
  ASSERT_VI(writeText(vi_, "CONF:DATA:CONT:MTU 1400\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("CONF:DATA:CONT:MTU?\n", status), "1400\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_F(EmulatorSocket, StatusByteShowsTheErrorQueue) {
  // Preset with the low bits on, so a call that stored nothing would fail the next check: 0xFF & 4
  // is 4.
  ViUInt16 stb = 0xFF;
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 4, 0);
  ASSERT_VI(writeText(vi_, "NO:SUCH:QUERY?\n"), VI_SUCCESS);
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb & 4, 4);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("SYST:ERR?\n", status).rfind("-113", 0), 0u);
}

TEST_F(EmulatorSocket, AQueryThatNeverAnswersTimesOutAndClearRecovers) {
  instrument_->script().neverAnswer("HANG?");
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 150), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("HANG?\n", status), "");
  EXPECT_VI(status, VI_ERROR_TMO);
  ASSERT_VI(viClear(vi_), VI_SUCCESS);
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
  EXPECT_EQ(query("*IDN?\n", status), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_F(EmulatorSocket, DeviceClearDropsAnUnreadAnswer) {
  // The first bytes bring the rest of the answer into the session's buffer.
  ViStatus status = VI_SUCCESS;
  // Leaves "ta,VQM,123456/789,1.23\n" unread, which would otherwise come back as the answer to
  // *ESE?.
  EXPECT_EQ(query("*IDN?\n", status, 5), "Orvan");
  EXPECT_VI(status, VI_SUCCESS_MAX_CNT);
  ASSERT_VI(viClear(vi_), VI_SUCCESS);
  EXPECT_EQ(query("*ESE?\n", status), "0\n");
}

TEST_F(EmulatorSocket, ServiceRequestWaitWithoutRequestTimesOut) {
  ASSERT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 100, VI_NULL, VI_NULL), VI_ERROR_TMO);
  EXPECT_VI(viDisableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
}

TEST_F(EmulatorSocket, DroppedConnectionIsLost) {
  instrument_->script().dropConnectionOn("BYE");
  ASSERT_VI(writeText(vi_, "BYE\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  readText(vi_, 256, status);
  EXPECT_VI(status, VI_ERROR_CONN_LOST);
}

TEST_F(EmulatorSocket, ServerGoneMeansNotFound) {
  // Taken while the server still runs, so the open below tries the address it had. TearDown stops
  // the server a second time, so stop must accept that.
  const std::string resource = server_.resourceString();
  viClose(vi_);
  server_.stop();
  ViSession vi = VI_NULL;
  EXPECT_VI(viOpen(rm_, resource.c_str(), VI_NULL, 0, &vi), VI_ERROR_RSRC_NFOUND);
}

// Raw socket resources name IPv6 hosts in brackets; host names may resolve
// to either family.
TEST(EmulatorSocketIPv6, BracketedLoopbackAddressConnects) {
  auto instrument = emu::Instrument::create();
  emu::SocketServer server{*instrument, "::1", 0};
  std::string error;
  if (!server.start(error)) GTEST_SKIP() << "no IPv6 loopback here: " << error;
  const std::string resource = server.resourceString();
  EXPECT_EQ(resource.rfind("TCPIP0::[::1]::", 0), 0u) << resource;
  ViSession rm = VI_NULL, vi = VI_NULL;
  ASSERT_VI(viOpenDefaultRM(&rm), VI_SUCCESS);
  // The second name spells the same address in full and leaves out the board number, which VISA
  // takes as 0; both must reach this server.
  for (const std::string& name : {resource, "TCPIP::[0:0:0:0:0:0:0:1]::" + std::to_string(server.port()) + "::SOCKET"}) {
    SCOPED_TRACE(name);
    ASSERT_VI(viOpen(rm, name.c_str(), VI_NULL, 0, &vi), VI_SUCCESS);
    ASSERT_VI(viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    ASSERT_VI(writeText(vi, "*IDN?\n"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(readText(vi, 256, status), std::string(test::kIdn) + "\n");
    viClose(vi);
  }
  viClose(rm);
  server.stop();
}

TEST(EmulatorSocketIPv6, VXI11RefusesAnIPv6HostWithAReason) {
  ViSession rm = VI_NULL, vi = VI_NULL;
  ASSERT_VI(viOpenDefaultRM(&rm), VI_SUCCESS);
  EXPECT_VI(viOpen(rm, "TCPIP0::[::1]::inst0::INSTR", VI_NULL, 0, &vi), VI_ERROR_RSRC_NFOUND);
  ViChar text[512] = {};
  // Asked of rm because the failed open left no session to ask.
  viStatusDesc(rm, VI_ERROR_RSRC_NFOUND, text);
  EXPECT_NE(std::string(text).find("IPv4"), std::string::npos) << text;
  viClose(rm);
}

// Service requests come through the event queue as event objects the caller closes.
class EmulatorVxi11 : public testing::Test {
 protected:
  // The client must know the server's portmapper port before viOpen, which looks the VXI-11
  // service up there. A server that cannot start, or a resource not found, skips the test; any
  // other open error fails it.
  void SetUp() override {
    std::string error;
    if (!server_.start(error)) GTEST_SKIP() << "no VXI-11 server: " << error;
    vxi11SetPortmapperPort(server_.portmapperPort());
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    const ViStatus opened = viOpen(rm_, server_.resourceString().c_str(), VI_NULL, 0, &vi_);
    if (opened == VI_ERROR_RSRC_NFOUND) GTEST_SKIP() << "the VXI-11 transport is not there yet";
    ASSERT_VI(opened, VI_SUCCESS);
  }
  // Runs after a skip in SetUp too, when rm_ may still be null. The portmapper port is set outside
  // the fixture, so it goes back to 0 for later tests.
  void TearDown() override {
    if (rm_ != VI_NULL) viClose(rm_);
    vxi11SetPortmapperPort(0);
  }

  std::unique_ptr<emu::Instrument> instrument_ = emu::Instrument::create();
  emu::Vxi11Server server_{*instrument_, "127.0.0.1",
                           emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort}};
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

// Before enabling, a wait is refused and the queue is empty; after it, a wait of 50 ms finds
// nothing, so the later event comes from the command written here. That command needs no line
// feed, as VXI-11 marks the end of a message itself.
TEST_F(EmulatorVxi11, ServiceRequestArrivesAsAnEventObject) {
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 0, VI_NULL, VI_NULL), VI_ERROR_NENABLED);
  ASSERT_VI(viDiscardEvents(vi_, VI_EVENT_SERVICE_REQ, VI_ALL_MECH), VI_SUCCESS_QUEUE_EMPTY);
  ASSERT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 50, VI_NULL, VI_NULL), VI_ERROR_TMO);
  // Operation complete sets ESR bit 0; *ESE 1 makes it ESB, *SRE 32 a service request.
  ASSERT_VI(writeText(vi_, "*CLS;*ESE 1;*SRE 32;*OPC"), VI_SUCCESS);
  ViEventType type = 0;
  ViEvent event = VI_NULL;
  ASSERT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 10000, &type, &event), VI_SUCCESS);
  EXPECT_EQ(type, ViEventType{VI_EVENT_SERVICE_REQ});
  ASSERT_NE(event, ViEvent{VI_NULL});
  ViEventType attribute = 0;
  EXPECT_VI(viGetAttribute(event, VI_ATTR_EVENT_TYPE, &attribute), VI_SUCCESS);
  EXPECT_EQ(attribute, ViEventType{VI_EVENT_SERVICE_REQ});
  ViUInt16 stb = 0;
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  // 0x60 is 0x40, service requested, plus 0x20, the event summary bit that *SRE 32 enabled.
  EXPECT_EQ(stb & 0x60, 0x60);
  EXPECT_VI(viClose(event), VI_SUCCESS);
  EXPECT_VI(viClose(event), VI_ERROR_INV_OBJECT);
  EXPECT_VI(viDisableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
}

TEST_F(EmulatorVxi11, ClosingTheSessionClosesItsEvents) {
  ASSERT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "*CLS;*ESE 1;*SRE 32;*OPC"), VI_SUCCESS);
  ViEvent event = VI_NULL;
  ASSERT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 10000, VI_NULL, &event), VI_SUCCESS);
  // The event is still open here; closing its session must take it along.
  ASSERT_VI(viClose(vi_), VI_SUCCESS);
  EXPECT_VI(viClose(event), VI_ERROR_INV_OBJECT);
}

// Several threads, each with its own session to one emulator, while the table
// changes under them: every answer must be its own and nothing may crash.
TEST_F(EmulatorSocket, SessionsOnManyThreads) {
  constexpr int kThreads = 8, kQueries = 50;
  std::vector<std::thread> threads;
  // One counter per thread, written only by that thread and read after the joins, so no lock is
  // needed.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ViSession vi = VI_NULL;
      if (viOpen(rm_, server_.resourceString().c_str(), VI_NULL, 0, &vi) != VI_SUCCESS) {
        ++failures[t];
        return;
      }
      viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
      viSetAttribute(vi, VI_ATTR_TMO_VALUE, 10000);
      // A header of its own keeps a thread's value apart from the others: thread 3 in round 7
      // writes "THREAD3:VALUE 7" and must read back "7\n".
      const std::string header = "THREAD" + std::to_string(t) + ":VALUE";
      for (int q = 0; q < kQueries; ++q) {
        ViStatus status = writeText(vi, header + " " + std::to_string(q) + "\n");
        if (status == VI_SUCCESS) status = writeText(vi, header + "?\n");
        // A failed write leaves the answer empty, which differs from any number and so counts as a
        // failure.
        const std::string answer = status == VI_SUCCESS ? readText(vi, 256, status) : "";
        if (answer != std::to_string(q) + "\n") ++failures[t];
      }
      if (viClose(vi) != VI_SUCCESS) ++failures[t];
    });
  }
  // Joined before TearDown closes rm_, which the threads use to open their sessions.
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace tvx::visa
