// The HiSLIP client against the emulator's HiSLIP server over loopback: the
// read contract, status queries, device clear, service requests and locks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hislip_server.h"
#include "instrument.h"
#include "transports.h"
#include "tvx_visa.h"

using namespace tvx;
using visa::Connection;
using visa::ReadEnd;
using visa::ReadSettings;

namespace {

constexpr const char* kIdn = "Orvanta,VQM,123456/789,1.23";

class HislipLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    ASSERT_EQ(open(connection), VI_SUCCESS) << reason;
  }
  void TearDown() override {
    connection.reset();
    server->stop();
  }

  ViStatus open(std::unique_ptr<Connection>& out) {
    visa::ResourceName name;
    EXPECT_EQ(visa::parseResourceName(server->resourceString(), name), VI_SUCCESS);
    reason.clear();
    return visa::kHislipTransport.open(name, 2000, out, reason);
  }

  static ViStatus send(Connection& c, const std::string& text, bool end = true) {
    size_t written = 0;
    return c.write(reinterpret_cast<const ViByte*>(text.data()), text.size(), end, 2000, written);
  }

  static ViStatus receive(Connection& c, std::string& out, size_t size, ReadEnd& why, bool termChar = false,
                          char term = '\n', ViUInt32 timeoutMs = 2000) {
    std::vector<ViByte> buffer(size + 1);
    const ReadSettings settings{.termCharEnabled = termChar, .termChar = static_cast<uint8_t>(term), .timeoutMs = timeoutMs};
    size_t got = 0;
    const ViStatus s = c.read(buffer.data(), size, settings, got, why);
    out.assign(reinterpret_cast<const char*>(buffer.data()), got);
    return s;
  }

  std::unique_ptr<emu::Instrument> instrument = emu::Instrument::create();
  std::unique_ptr<emu::HislipServer> server = std::make_unique<emu::HislipServer>(*instrument, "127.0.0.1", 0);
  std::unique_ptr<Connection> connection;
  std::string reason;
};

TEST_F(HislipLoopback, ReadsStopAtEndTerminationCharacterOrCount) {
  struct Case {
    const char* name;
    size_t size;
    bool termChar;
    char term;
    std::vector<std::pair<ViStatus, std::string>> reads;
  };
  const std::string idn = std::string(kIdn) + "\n";
  const Case cases[] = {
      {"whole", 256, false, '\n', {{VI_SUCCESS, idn}}},
      {"exactly the message", idn.size(), false, '\n', {{VI_SUCCESS, idn}}},
      {"in pieces", 10, false, '\n', {{VI_SUCCESS_MAX_CNT, idn.substr(0, 10)}, {VI_SUCCESS_MAX_CNT, idn.substr(10, 10)},
                                      {VI_SUCCESS, idn.substr(20)}}},
      {"at a comma", 256, true, ',', {{VI_SUCCESS_TERM_CHAR, "Orvanta,"}, {VI_SUCCESS_TERM_CHAR, "VQM,"},
                                      {VI_SUCCESS_TERM_CHAR, "123456/789,"}, {VI_SUCCESS, "1.23\n"}}},
      {"line feed and END together", 256, true, '\n', {{VI_SUCCESS_TERM_CHAR, idn}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS) << c.name;
    for (const auto& [status, text] : c.reads) {
      std::string got;
      ReadEnd why{};
      EXPECT_EQ(receive(*connection, got, c.size, why, c.termChar, c.term), status) << c.name;
      EXPECT_EQ(got, text) << c.name;
    }
  }
  // Nothing left: the next read waits out its timeout.
  std::string got;
  ReadEnd why{};
  EXPECT_EQ(receive(*connection, got, 16, why, false, '\n', 50), VI_ERROR_TMO);
}

TEST_F(HislipLoopback, StatusQueryShowsAMessageAvailableUntilItIsRead) {
  ViUInt16 stb = 0xFF;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);
  // Sent by the server or still held by the client: available either way.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
    EXPECT_EQ(stb & 0x10, 0x10) << i;
    std::string got;
    ReadEnd why{};
    if (i == 0) {
      ASSERT_EQ(receive(*connection, got, 3, why), VI_SUCCESS_MAX_CNT);
    }
  }
  std::string got;
  ReadEnd why{};
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
}

TEST_F(HislipLoopback, DeviceClearDropsPendingInputAndOutput) {
  instrument->script().completeAfter("*IDN?", 300);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);  // answered and sent at once
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);  // still waiting in the instrument
  ASSERT_EQ(send(*connection, "*ID", false), VI_SUCCESS);  // a message cut short
  ASSERT_EQ(connection->clear(2000), VI_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ViUInt16 stb = 0;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);
  std::string got;
  ReadEnd why{};
  EXPECT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, "0\n") << "a dropped response came back";
  EXPECT_EQ(receive(*connection, got, 256, why, false, '\n', 300), VI_ERROR_TMO) << got;
}

TEST_F(HislipLoopback, ServiceRequestsArriveOnlyWhileEnabled) {
  ASSERT_EQ(send(*connection, "*CLS;*ESE 1;*SRE 32\n"), VI_SUCCESS);
  ASSERT_EQ(connection->enableServiceRequests(true, 2000), VI_SUCCESS);
  EXPECT_EQ(connection->waitForServiceRequest(100), VI_ERROR_TMO);
  ASSERT_EQ(send(*connection, "*CLS;*OPC\n"), VI_SUCCESS);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connection->waitForServiceRequest(2000), VI_SUCCESS);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  ViUInt16 stb = 0;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x60, 0x60) << "ESB and RQS";
  ASSERT_EQ(connection->enableServiceRequests(false, 2000), VI_SUCCESS);
  ASSERT_EQ(send(*connection, "*CLS;*OPC\n"), VI_SUCCESS);
  EXPECT_EQ(connection->waitForServiceRequest(200), VI_ERROR_TMO);
}

TEST_F(HislipLoopback, LocksAreExclusiveOrSharedByKeyAcrossSessions) {
  std::unique_ptr<Connection> other;
  ASSERT_EQ(open(other), VI_SUCCESS) << reason;
  EXPECT_EQ(connection->unlock(2000), VI_ERROR_SESN_NLOCKED);
  ASSERT_EQ(connection->lock(true, "", 1000), VI_SUCCESS);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(other->lock(true, "", 150), VI_ERROR_TMO);
  EXPECT_EQ(other->lock(false, "key", 0), VI_ERROR_TMO);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(connection->lock(true, "", 0), VI_ERROR_RSRC_LOCKED) << "a second request while holding it";
  ASSERT_EQ(connection->unlock(2000), VI_SUCCESS);
  ASSERT_EQ(other->lock(false, "key", 0), VI_SUCCESS);
  EXPECT_EQ(connection->lock(false, "other key", 0), VI_ERROR_TMO);
  EXPECT_EQ(connection->lock(true, "", 0), VI_ERROR_TMO);
  EXPECT_EQ(connection->lock(false, "key", 0), VI_SUCCESS);
  EXPECT_EQ(other->unlock(2000), VI_SUCCESS);
  EXPECT_EQ(connection->unlock(2000), VI_SUCCESS);
  // A lock held by a session that goes away is released with it.
  ASSERT_EQ(other->lock(true, "", 0), VI_SUCCESS);
  other.reset();
  EXPECT_EQ(connection->lock(true, "", 2000), VI_SUCCESS);
}

TEST_F(HislipLoopback, VisaSessionsOpenLockAndReadThroughTheResourceName) {
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(visa::viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(visa::viOpen(rm, server->resourceString().c_str(), VI_NULL, 0, &vi), VI_SUCCESS);
  ViChar text[256] = {};
  ASSERT_EQ(visa::viGetAttribute(vi, VI_ATTR_RSRC_CLASS, text), VI_SUCCESS);
  EXPECT_STREQ(text, "INSTR");
  ViChar key[256] = {};
  EXPECT_EQ(visa::viLock(vi, VI_SHARED_LOCK, 1000, "bench", key), VI_SUCCESS);
  EXPECT_STREQ(key, "bench");
  EXPECT_EQ(visa::viLock(vi, VI_SHARED_LOCK, 1000, "bench", key), VI_SUCCESS_NESTED_SHARED);
  EXPECT_EQ(visa::viUnlock(vi), VI_SUCCESS_NESTED_SHARED);
  EXPECT_EQ(visa::viUnlock(vi), VI_SUCCESS);
  EXPECT_EQ(visa::viUnlock(vi), VI_ERROR_SESN_NLOCKED);
  ViUInt32 count = 0;
  ASSERT_EQ(visa::viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &count), VI_SUCCESS);
  ViByte answer[64] = {};
  EXPECT_EQ(visa::viRead(vi, answer, sizeof answer, &count), VI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), count), std::string(kIdn) + "\n");
  ViUInt16 stb = 0;
  EXPECT_EQ(visa::viReadSTB(vi, &stb), VI_SUCCESS);
  EXPECT_EQ(visa::viClear(vi), VI_SUCCESS);
  EXPECT_EQ(visa::viClose(rm), VI_SUCCESS);
}

TEST_F(HislipLoopback, MissingServersFailToOpenWithAReason) {
  std::string why;
  std::unique_ptr<Connection> out;
  visa::ResourceName name;
  ASSERT_EQ(visa::parseResourceName("TCPIP::127.0.0.1::hislip0,1::INSTR", name), VI_SUCCESS);
  EXPECT_EQ(visa::kHislipTransport.open(name, 1000, out, why), VI_ERROR_RSRC_NFOUND);
  EXPECT_NE(why.find("connect"), std::string::npos) << why;
}

}  // namespace
