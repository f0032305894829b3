// The VISA layer against the emulator's raw socket server over loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "instrument.h"
#include "socket_server.h"
#include "test_helpers.h"
#include "visa.h"

namespace tvx::visa {
namespace {

using test::readText;
using test::writeText;

class EmulatorSocket : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.start(error)) << error;
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    ASSERT_VI(viOpen(rm_, server_.resourceString().c_str(), VI_NULL, 0, &vi_), VI_SUCCESS);
    // What the driver sets for a raw socket.
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR, '\n'), VI_SUCCESS);
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  }
  void TearDown() override {
    viClose(rm_);
    server_.stop();
  }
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
  for (size_t chunk : {1u, 13u, 1024u, 4096u, 5000u, 5001u, 65536u}) {
    SCOPED_TRACE(chunk);
    ASSERT_VI(writeText(vi_, "LONG?\n"), VI_SUCCESS);
    std::string all;
    ViStatus status = VI_SUCCESS_MAX_CNT;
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
  const std::string resource = server_.resourceString();
  viClose(vi_);
  server_.stop();
  ViSession vi = VI_NULL;
  EXPECT_VI(viOpen(rm_, resource.c_str(), VI_NULL, 0, &vi), VI_ERROR_RSRC_NFOUND);
}

}  // namespace
}  // namespace tvx::visa
