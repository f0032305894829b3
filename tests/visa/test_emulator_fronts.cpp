// The VISA operations against the emulator over each way of reaching it: raw
// socket and VXI-11 over loopback, and a serial line through a pseudo-terminal
// pair whose master side a bridge connects to an emulator client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

enum class Front { Socket, Vxi11, Serial };

// Carries bytes between a pseudo-terminal master and one emulator client, as a
// serial cable to the instrument would. A dropped connection hangs the line up.
class SerialBridge {
 public:
  // Takes over master: the bridge closes it. Non-blocking mode keeps a full line from stalling the
  // loop, which would also hold up the destructor. The thread starts last, when the other members
  // are ready.
  SerialBridge(int master, std::shared_ptr<emu::Client> client) : master_(master), client_(std::move(client)) {
    test::setTerminalNonBlocking(master_);
    thread_ = std::thread([this] { run(); });
  }
  // The thread must end before the close, since it polls and reads the descriptor. After a dropped
  // connection master_ is already -1, which closeTerminal ignores.
  ~SerialBridge() {
    stop_ = true;
    thread_.join();
    test::closeTerminal(master_);
  }
  SerialBridge(const SerialBridge&) = delete;
  SerialBridge& operator=(const SerialBridge&) = delete;

 private:
  // One thread serves both directions: bytes from the line go straight to the client, answers are
  // collected in toLine and written as the line takes them. It ends on stop_, a hangup, a failed
  // poll or read, or a dropped client.
  void run() {
    std::string toLine;
    while (!stop_) {
      // Room to write is asked for only when something waits to be written. An idle line nearly
      // always has room, so poll would return at once and the loop would spin.
      os::PollEntry p = {master_, static_cast<short>(os::kPollIn | (toLine.empty() ? 0 : os::kPollOut)), 0};
      // The client has no entry in the poll, so the short timeout is what gets its answers fetched
      // while the line is quiet.
      if (os::poll(&p, 1, 5) < 0) return;
      // The session side closed: nothing more will come.
      if (p.revents & (os::kPollHup | os::kPollErr | os::kPollNval)) return;
      if (p.revents & os::kPollIn) {
        char chunk[4096];
        const long n = test::readTerminal(master_, chunk, sizeof chunk);
        if (n <= 0) return;
        client_->write(std::string(chunk, static_cast<size_t>(n)), false);
      }
      for (;;) {
        const emu::ReadChunk c = client_->read(4096, std::chrono::milliseconds(0));
        if (c.dropped) {
          // Closing the master is what the session sees as a lost line. The -1 keeps the
          // destructor from closing the same number again, which the system may have given to
          // another file by then.
          test::closeTerminal(master_);
          master_ = -1;
          return;
        }
        if (c.data.empty()) break;
        toLine += c.data;
      }
      if (!toLine.empty()) {
        const long n = test::writeTerminal(master_, toLine.data(), toLine.size());
        // A write may take only part: with 10 bytes waiting and 4 taken, 6 stay for the next
        // round. A full line gives -1 and everything stays.
        if (n > 0) toLine.erase(0, static_cast<size_t>(n));
      }
    }
  }

  int master_;
  std::shared_ptr<emu::Client> client_;
  // Set by the destructor while the bridge thread reads it, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs each test over the front given as its parameter. SetUp fills at most one of socket_, vxi11_
// and bridge_, and the tests use the same vi_ whichever it is.
class EmulatorFront : public testing::TestWithParam<Front> {
 protected:
  // The switch yields a resource string and, for the serial line, a master; master stays -1 for
  // the network fronts, and that decides below whether a bridge is needed.
  void SetUp() override {
    std::string error, resource;
    int master = -1;
    switch (GetParam()) {
      case Front::Socket:
        socket_ = std::make_unique<emu::SocketServer>(*instrument_, "127.0.0.1", 0);
        ASSERT_TRUE(socket_->start(error)) << error;
        resource = socket_->resourceString();
        break;
      case Front::Vxi11:
        vxi11_ = std::make_unique<emu::Vxi11Server>(
            *instrument_, "127.0.0.1",
            emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
        ASSERT_TRUE(vxi11_->start(error)) << error;
        // Has to come before viOpen, which finds the VXI-11 service through this port.
        vxi11SetPortmapperPort(vxi11_->portmapperPort());
        resource = vxi11_->resourceString();
        break;
      case Front::Serial:
        if (!test::pseudoTerminalsExist()) GTEST_SKIP() << "no pseudo-terminal to stand in for the serial line here";
        master = test::openPseudoTerminal(resource);
        ASSERT_GE(master, 0);
        break;
    }
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    // Not asserted yet: an assertion returns from SetUp, and the master would stay open with no
    // bridge to close it.
    const ViStatus opened = viOpen(rm_, resource.c_str(), VI_NULL, 0, &vi_);
    // The bridge starts once the session has made the line raw.
    if (master >= 0) {
      if (opened != VI_SUCCESS) test::closeTerminal(master);
      else bridge_ = std::make_unique<SerialBridge>(master, instrument_->connect("serial:1"));
    }
    ASSERT_VI(opened, VI_SUCCESS);
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 10000), VI_SUCCESS);
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR, '\n'), VI_SUCCESS);
  }
  // Sessions close first, then what they talk to. It also runs after a skip or a failed SetUp, so
  // rm_ and the servers may be unset.
  void TearDown() override {
    if (rm_ != VI_NULL) viClose(rm_);
    bridge_.reset();
    if (socket_) socket_->stop();
    if (vxi11_) vxi11_->stop();
    vxi11SetPortmapperPort(0);
  }

  // An assertion that fails in here returns from this helper only, not from the calling test.
  void termChar(bool on) {
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, on ? VI_TRUE : VI_FALSE), VI_SUCCESS);
    // A serial line also ends reads on the character through END_IN.
    if (GetParam() == Front::Serial) {
      ASSERT_VI(viSetAttribute(vi_, VI_ATTR_ASRL_END_IN, on ? VI_ASRL_END_TERMCHAR : VI_ASRL_END_NONE), VI_SUCCESS);
    }
  }
  std::string query(const std::string& command, ViStatus& status, size_t size = 4096) {
    status = writeText(vi_, command);
    if (status != VI_SUCCESS) return {};
    return readText(vi_, size, status);
  }

  // Declared first so that it is destroyed last: the servers and the bridge's client are made from
  // it.
  std::unique_ptr<emu::Instrument> instrument_ = emu::Instrument::create();
  std::unique_ptr<emu::SocketServer> socket_;
  std::unique_ptr<emu::Vxi11Server> vxi11_;
  std::unique_ptr<SerialBridge> bridge_;
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

INSTANTIATE_TEST_SUITE_P(Fronts, EmulatorFront, testing::Values(Front::Socket, Front::Vxi11, Front::Serial),
                         [](const testing::TestParamInfo<Front>& info) {
                           switch (info.param) {
                             case Front::Socket: return "Socket";
                             case Front::Vxi11: return "Vxi11";
                             case Front::Serial: return "Serial";
                           }
                           return "";
                         });

// What the driver tells its interface kinds apart by.
TEST_P(EmulatorFront, InterfaceTypeAndClassNameTheKind) {
  struct Kind {
    ViUInt16 interfaceType;
    const char* resourceClass;
  };
  // Neither value is enough alone: socket and VXI-11 share VI_INTF_TCPIP, VXI-11 and serial share
  // "INSTR".
  const Kind expected = GetParam() == Front::Socket  ? Kind{VI_INTF_TCPIP, "SOCKET"}
                        : GetParam() == Front::Vxi11 ? Kind{VI_INTF_TCPIP, "INSTR"}
                                                     : Kind{VI_INTF_ASRL, "INSTR"};
  ViUInt16 type = 0;
  ASSERT_VI(viGetAttribute(vi_, VI_ATTR_INTF_TYPE, &type), VI_SUCCESS);
  EXPECT_EQ(type, expected.interfaceType);
  ViChar resourceClass[256] = {};
  ASSERT_VI(viGetAttribute(vi_, VI_ATTR_RSRC_CLASS, resourceClass), VI_SUCCESS);
  EXPECT_STREQ(resourceClass, expected.resourceClass);
}

struct ExpectedRead {
  ViStatus status;
  const char* bytes;
};

// One way of reading the same message. The bytes in reads must add up to the whole six-byte
// message, or the rest would spill into the next case.
struct ReadCase {
  const char* name;
  bool termChar;
  size_t bufferSize;
  bool vxi11Only;  // END exists only there
  std::vector<ExpectedRead> reads;
};

// One response message "ab\ncd\n" (a raw answer: no line feed of the emulator's own).
const ReadCase kReadCases[] = {
    {.name = "term char", .termChar = true, .bufferSize = 64, .vxi11Only = false,
     .reads = {{VI_SUCCESS_TERM_CHAR, "ab\n"}, {VI_SUCCESS_TERM_CHAR, "cd\n"}}},
    {.name = "term char, one byte at a time", .termChar = true, .bufferSize = 1, .vxi11Only = false,
     .reads = {{VI_SUCCESS_MAX_CNT, "a"}, {VI_SUCCESS_MAX_CNT, "b"}, {VI_SUCCESS_TERM_CHAR, "\n"},
               {VI_SUCCESS_MAX_CNT, "c"}, {VI_SUCCESS_MAX_CNT, "d"}, {VI_SUCCESS_TERM_CHAR, "\n"}}},
    {.name = "term char, buffer of 2", .termChar = true, .bufferSize = 2, .vxi11Only = false,
     .reads = {{VI_SUCCESS_MAX_CNT, "ab"}, {VI_SUCCESS_TERM_CHAR, "\n"}, {VI_SUCCESS_MAX_CNT, "cd"},
               {VI_SUCCESS_TERM_CHAR, "\n"}}},
    {.name = "term char on the last byte of the buffer", .termChar = true, .bufferSize = 3, .vxi11Only = false,
     .reads = {{VI_SUCCESS_TERM_CHAR, "ab\n"}, {VI_SUCCESS_TERM_CHAR, "cd\n"}}},
    {.name = "END", .termChar = false, .bufferSize = 64, .vxi11Only = true, .reads = {{VI_SUCCESS, "ab\ncd\n"}}},
    {.name = "END on the last byte of the buffer", .termChar = false, .bufferSize = 6, .vxi11Only = true,
     .reads = {{VI_SUCCESS, "ab\ncd\n"}}},
    {.name = "END after a full buffer", .termChar = false, .bufferSize = 4, .vxi11Only = true,
     .reads = {{VI_SUCCESS_MAX_CNT, "ab\nc"}, {VI_SUCCESS, "d\n"}}},
};

// Runs the cases on one session, asking anew for each. When two endings fall on the same byte, the
// term char or END wins over the full buffer: a buffer of 3 gets "ab\n" with VI_SUCCESS_TERM_CHAR,
// and one of 6 the whole message with VI_SUCCESS.
TEST_P(EmulatorFront, ReadsEndOnTermCharEndOrCount) {
  instrument_->script().answerRaw("TWO?", "ab\ncd\n");
  for (const ReadCase& c : kReadCases) {
    // Without END or a term char, a read of 64 bytes on the other fronts would have nothing to end
    // it but the timeout.
    if (c.vxi11Only && GetParam() != Front::Vxi11) continue;
    SCOPED_TRACE(c.name);
    termChar(c.termChar);
    ASSERT_VI(writeText(vi_, "TWO?\n"), VI_SUCCESS);
    for (const ExpectedRead& expected : c.reads) {
      ViStatus status = VI_SUCCESS;
      EXPECT_EQ(readText(vi_, c.bufferSize, status), expected.bytes);
      EXPECT_VI(status, expected.status);
    }
  }
  // Nothing was left behind for a later query.
  termChar(true);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("*IDN?\n", status), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_P(EmulatorFront, TimeoutValueBoundsAnUnansweredQueryAndClearRecovers) {
  instrument_->script().neverAnswer("HANG?");
  termChar(true);
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
  ViUInt32 timeout = 0;
  ASSERT_VI(viGetAttribute(vi_, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 200u);
  ViStatus status = VI_SUCCESS;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(query("HANG?\n", status), "");
  EXPECT_VI(status, VI_ERROR_TMO);
  // Measured on the steady clock, which does not jump; the limit of 150 against a timeout of 200
  // allows for coarse timers.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150)) << "ended before the timeout";
  ASSERT_VI(viClear(vi_), VI_SUCCESS);
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 10000), VI_SUCCESS);
  EXPECT_EQ(query("*IDN?\n", status), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_P(EmulatorFront, DeviceClearDropsAnUnreadAnswer) {
  termChar(true);
  ViStatus status = VI_SUCCESS;
  // The 5 bytes leave "ta,VQM,123456/789,1.23\n" behind; the next read must not begin with it.
  EXPECT_EQ(query("*IDN?\n", status, 5), "Orvan");
  EXPECT_VI(status, VI_SUCCESS_MAX_CNT);
  ASSERT_VI(viClear(vi_), VI_SUCCESS);
  EXPECT_EQ(query("*ESE?\n", status), "0\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

// Follows the byte through one error: 0, then 4 with an entry in the queue, 68 once *SRE 4 enables
// that bit, and 0 again when SYST:ERR? has taken the only entry. The term char goes on first
// because a stream gets the byte as an answer to "*STB?".
TEST_P(EmulatorFront, StatusByteShowsErrorQueueServiceRequestAndMessageAvailable) {
  termChar(true);
  ViUInt16 stb = 0xFFFF;
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0);
  ASSERT_VI(writeText(vi_, "NO:SUCH:QUERY?\n"), VI_SUCCESS);
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 4) << "error queue not empty";
  ASSERT_VI(writeText(vi_, "*SRE 4\n"), VI_SUCCESS);
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 4 | 64) << "an enabled summary bit requests service";
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("SYST:ERR?\n", status), "-113,\"Undefined header\"\n");
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0);
  if (GetParam() == Front::Vxi11) {
    // A serial poll does not disturb an unread answer; "*STB?" on a stream would.
    ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
    ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
    // Exactly 16, without 64: *SRE still holds 4, so a waiting message does not request service.
    EXPECT_EQ(stb, 16) << "message available";
  }
}

TEST_P(EmulatorFront, ServiceRequestWaitHonoursItsTimeout) {
  ASSERT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  // Both start at 1, so the check after the wait shows that a timeout stores VI_NULL in event.
  ViEventType type = 1;
  ViEvent event = 1;
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 100, &type, &event), VI_ERROR_TMO);
  EXPECT_EQ(event, ViEvent{VI_NULL});
  ASSERT_VI(writeText(vi_, "*CLS;*ESE 1;*SRE 32;*OPC\n"), VI_SUCCESS);
  if (GetParam() == Front::Vxi11) {
    ASSERT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 10000, &type, &event), VI_SUCCESS);
    EXPECT_EQ(type, ViEventType{VI_EVENT_SERVICE_REQ});
    EXPECT_VI(viClose(event), VI_SUCCESS);
  } else {
    // No service-request line: the request shows only in the status byte.
    EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 100, &type, &event), VI_ERROR_TMO);
    termChar(true);
    ViUInt16 stb = 0;
    ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
    EXPECT_EQ(stb & 0x60, 0x60);
  }
  EXPECT_VI(viDisableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
}

TEST_P(EmulatorFront, LostConnectionGivesErrorsNeverAHang) {
  instrument_->script().dropConnectionOn("BYE");
  termChar(true);
  // Not asserted, as the loss may show in the write already. VISA errors are negative, so either
  // call may fail, but a timeout in the read does not count as noticing the loss.
  const ViStatus written = writeText(vi_, "BYE\n");
  ViStatus status = VI_SUCCESS;
  readText(vi_, 256, status);
  EXPECT_TRUE(written < 0 || (status < 0 && status != VI_ERROR_TMO))
      << test::describe(written) << " / " << test::describe(status);
  // Later operations fail too, each within the timeout.
  query("*IDN?\n", status);
  EXPECT_LT(status, 0) << test::describe(status);
  ViUInt16 stb = 0;
  EXPECT_LT(viReadSTB(vi_, &stb), 0);
  EXPECT_VI(viClose(vi_), VI_SUCCESS);
}

TEST_P(EmulatorFront, MissingBuffersAndZeroCountsAreRefusedOrHarmless) {
  termChar(true);
  // Marker values: a refused write must set count to 0, and a read of zero bytes must leave byte
  // as it was.
  ViByte byte = 0x5A;
  ViUInt32 count = 99;
  EXPECT_VI(viWrite(vi_, nullptr, 5, &count), VI_ERROR_USER_BUF);
  EXPECT_EQ(count, 0u);
  EXPECT_VI(viRead(vi_, nullptr, 10, &count), VI_ERROR_USER_BUF);
  EXPECT_VI(viWrite(vi_, &byte, 0, VI_NULL), VI_SUCCESS);
  EXPECT_VI(viRead(vi_, &byte, 0, &count), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_VI(viReadSTB(vi_, nullptr), VI_ERROR_INV_PARAMETER);
  EXPECT_VI(viGetAttribute(vi_, VI_ATTR_TMO_VALUE, nullptr), VI_ERROR_INV_PARAMETER);
  EXPECT_VI(viStatusDesc(vi_, VI_ERROR_TMO, nullptr), VI_ERROR_INV_PARAMETER);
  // None of it reached the instrument or upset the session.
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("*IDN?\n", status), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
  // Holds only the *IDN? just sent. This must come before the SYST:ERR? query, which adds an
  // entry.
  ASSERT_EQ(instrument_->log().size(), 1u);
  EXPECT_EQ(query("SYST:ERR?\n", status), "0,\"No error\"\n");
}

// vi_ keeps its old value after the close, so the calls get a handle that no longer names a
// session. The 7 in count shows that a refused write still stores 0.
TEST_P(EmulatorFront, AClosedSessionIsAnInvalidObject) {
  ASSERT_VI(viClose(vi_), VI_SUCCESS);
  ViByte buffer[8] = {};
  ViUInt32 count = 7;
  ViUInt16 stb = 0;
  EXPECT_VI(viWrite(vi_, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &count), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(count, 0u);
  EXPECT_VI(viRead(vi_, buffer, sizeof buffer, &count), VI_ERROR_INV_OBJECT);
  EXPECT_VI(viReadSTB(vi_, &stb), VI_ERROR_INV_OBJECT);
  EXPECT_VI(viClear(vi_), VI_ERROR_INV_OBJECT);
  EXPECT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 100), VI_ERROR_INV_OBJECT);
  EXPECT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_OBJECT);
  // The resource manager still opens the same resource.
  ViChar name[256] = {};
  ViSession again = VI_NULL;
  // The bridge ends when the session side closes, so the serial line has nothing behind it to open
  // again.
  if (GetParam() != Front::Serial) {
    const std::string resource = socket_ ? socket_->resourceString() : vxi11_->resourceString();
    ASSERT_VI(viOpen(rm_, resource.c_str(), VI_NULL, 0, &again), VI_SUCCESS);
    ASSERT_VI(viGetAttribute(again, VI_ATTR_RSRC_NAME, name), VI_SUCCESS);
    EXPECT_EQ(std::string(name), resource);
    EXPECT_VI(viClose(again), VI_SUCCESS);
  }
}

}  // namespace
}  // namespace tvx::visa
