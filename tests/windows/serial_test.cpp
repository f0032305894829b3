// A COM port on Windows, through the VISA layer and the driver DLL: the port is
// wine's COMn, a pseudo-terminal whose other side is a cable to the emulator
// (serial_line.py). TVX_SERIAL_RESOURCE names it ("ASRL5::INSTR").
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os_serial.h"
#include "tolvanex.h"
#include "tvx_visa.h"

namespace tvx::visa {
namespace {

// The identification the emulator must return. Its commas and final newline matter: the
// termination character test cuts the answer at them.
constexpr char kIdn[] = "Orvanta,VQM,123456/789,1.23\n";
// A port number assumed to be absent. The tests that use it search the error text for "COM250", so
// the two must change together.
constexpr char kMissingPort[] = "ASRL250::INSTR";

// An unset variable becomes an empty string, because a std::string must not be built from a null
// pointer. SetUp turns that into a failure.
std::string resourceName() {
  const char* name = std::getenv("TVX_SERIAL_RESOURCE");
  return name ? name : "";
}

// Skips the four letters "ASRL" and lets strtoul stop at the first colon: "ASRL5::INSTR" gives 5.
unsigned portNumber() { return static_cast<unsigned>(std::strtoul(resourceName().c_str() + 4, nullptr, 10)); }

// The buffer starts zeroed, so the result is an empty string if no text is written.
std::string describe(ViObject vi, ViStatus status) {
  ViChar text[VI_FIND_BUFLEN] = {};
  viStatusDesc(vi, status, text);
  return text;
}

// Evaluates `call` once and compares the stored status, so a call with side effects is not
// repeated for the message. The description is fetched only on a mismatch. An existing status
// variable can be passed as `call` too.
#define EXPECT_VI(vi, call, expected)                                                         \
  do {                                                                                        \
    const ViStatus got_ = (call);                                                             \
    EXPECT_EQ(got_, static_cast<ViStatus>(expected)) << #call << ": " << describe(vi, got_); \
  } while (0)
// Same check, but a mismatch returns from the enclosing function, so it fits only functions that
// return void, such as test bodies.
#define ASSERT_VI(vi, call, expected)                                                         \
  do {                                                                                        \
    const ViStatus got_ = (call);                                                             \
    ASSERT_EQ(got_, static_cast<ViStatus>(expected)) << #call << ": " << describe(vi, got_); \
  } while (0)

// Gives each test its own resource manager and its own session on the port under test. The helpers
// hand the status back to the test instead of judging it, since some tests expect a timeout or a
// read that ends on its count.
class SerialPort : public testing::Test {
 protected:
  void SetUp() override {
    // A missing variable fails the test rather than skipping it, so a run without the port cannot
    // pass unnoticed.
    ASSERT_FALSE(resourceName().empty()) << "TVX_SERIAL_RESOURCE is not set";
    ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    const ViStatus status = viOpen(rm_, resourceName().c_str(), VI_NULL, 0, &vi_);
    ASSERT_EQ(status, VI_SUCCESS) << describe(rm_, status);
    ASSERT_EQ(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
  }
  // Closing the resource manager closes `vi_` with it.
  void TearDown() override { viClose(rm_); }

  ViStatus send(const std::string& text) {
    ViUInt32 written = 0;
    const ViStatus status = viWrite(vi_, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()),
                                    &written);
    // After an error `written` is compared with itself and passes; only a successful write must
    // have taken the whole text.
    EXPECT_EQ(written, status < 0 ? written : text.size());
    return status;
  }
  // Returns just the bytes the read delivered, whatever its status, so a read that timed out still
  // shows what had arrived.
  std::string receive(ViUInt32 count, ViStatus& status) {
    std::vector<ViByte> buffer(count);
    ViUInt32 received = 0;
    status = viRead(vi_, buffer.data(), count, &received);
    return std::string(reinterpret_cast<const char*>(buffer.data()), received);
  }
  // `status` ends up as that of the read, or that of the write if the write failed, in which case
  // no read is tried and the result is empty.
  std::string query(const std::string& text, ViStatus& status) {
    status = send(text);
    return status < 0 ? std::string() : receive(1024, status);
  }

  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

// "*ESE 36" has no answer, so it is sent without a read; the query after it shows that the device
// took the value. Reads end with VI_SUCCESS_TERM_CHAR because the newline closes each answer.
TEST_F(SerialPort, AnswersQueriesAndKeepsSettings) {
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("*IDN?\n", status), kIdn);
  EXPECT_VI(vi_, status, VI_SUCCESS_TERM_CHAR);
  ASSERT_VI(vi_, send("*ESE 36\n"), VI_SUCCESS);
  EXPECT_EQ(query("*ESE?\n", status), "36\n");
  EXPECT_VI(vi_, status, VI_SUCCESS_TERM_CHAR);
  ViUInt16 type = 0;
  EXPECT_VI(vi_, viGetAttribute(vi_, VI_ATTR_INTF_TYPE, &type), VI_SUCCESS);
  EXPECT_EQ(type, VI_INTF_ASRL);
}

// What the line itself has: the cable answers "LINE?" with the settings of the
// pseudo-terminal (baud, data bits, parity, stop bits, flow control).
TEST_F(SerialPort, LineSettingsReachTheLine) {
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("LINE?\n", status), "9600,8,N,1,NONE\n");
  // One step: set `id` to `value`, expect `expected`, and then find `line` as the complete state
  // of the line.
  struct Case {
    const char* name;
    ViAttr id;
    ViAttrState value;
    ViStatus expected;
    const char* line;
  };
  // The steps build on each other, so their order matters: "two stop bits" expects 19200 because
  // the row before set it. A refused row repeats the line of the row above.
  const Case cases[] = {
      {"baud 19200", VI_ATTR_ASRL_BAUD, 19200, VI_SUCCESS, "19200,8,N,1,NONE\n"},
      {"two stop bits", VI_ATTR_ASRL_STOP_BITS, VI_ASRL_STOP_TWO, VI_SUCCESS, "19200,8,N,2,NONE\n"},
      {"RTS/CTS", VI_ATTR_ASRL_FLOW_CNTRL, VI_ASRL_FLOW_RTS_CTS, VI_SUCCESS, "19200,8,N,2,RTSCTS\n"},
      // A pseudo-terminal keeps eight bits without parity: refused, and the
      // line keeps what it had.
      {"seven data bits", VI_ATTR_ASRL_DATA_BITS, 7, VI_ERROR_NSUP_ATTR_STATE, "19200,8,N,2,RTSCTS\n"},
      {"even parity", VI_ATTR_ASRL_PARITY, VI_ASRL_PAR_EVEN, VI_ERROR_NSUP_ATTR_STATE, "19200,8,N,2,RTSCTS\n"},
      {"no such flow", VI_ATTR_ASRL_FLOW_CNTRL, 8, VI_ERROR_NSUP_ATTR_STATE, "19200,8,N,2,RTSCTS\n"},
      {"baud 115200", VI_ATTR_ASRL_BAUD, 115200, VI_SUCCESS, "115200,8,N,2,RTSCTS\n"},
      {"no flow control", VI_ATTR_ASRL_FLOW_CNTRL, VI_ASRL_FLOW_NONE, VI_SUCCESS, "115200,8,N,2,NONE\n"},
      {"one stop bit", VI_ATTR_ASRL_STOP_BITS, VI_ASRL_STOP_ONE, VI_SUCCESS, "115200,8,N,1,NONE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at zero because viGetAttribute writes only the attribute's own width, which can be
    // narrower than ViAttrState; stale upper bytes would spoil the comparison below.
    ViAttrState before = 0;
    ASSERT_VI(vi_, viGetAttribute(vi_, c.id, &before), VI_SUCCESS);
    EXPECT_VI(vi_, viSetAttribute(vi_, c.id, c.value), c.expected);
    ViAttrState after = 0;
    ASSERT_VI(vi_, viGetAttribute(vi_, c.id, &after), VI_SUCCESS);
    // A refused value must leave the attribute as it was, so the session does not report a setting
    // the line lacks.
    EXPECT_EQ(after, c.expected == VI_SUCCESS ? c.value : before);
    EXPECT_EQ(query("LINE?\n", status), c.line);
  }
  // The emulator is still reached at the new speed.
  EXPECT_EQ(query("*IDN?\n", status), kIdn);
}

// Reads one answer in pieces. With ',' as the character, "Orvanta," ends the first read, a count
// of 3 yields "VQM", and the next read gets the lone comma. What a read leaves behind must stay
// available to the next one.
TEST_F(SerialPort, TerminationCharacterAndCountEndReads) {
  ASSERT_VI(vi_, viSetAttribute(vi_, VI_ATTR_TERMCHAR, ','), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  // END_IN TERMCHAR: the character ends the read whatever TERMCHAR_EN says.
  EXPECT_EQ(query("*IDN?\n", status), "Orvanta,");
  EXPECT_VI(vi_, status, VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(receive(3, status), "VQM");
  EXPECT_VI(vi_, status, VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(receive(1024, status), ",");
  EXPECT_VI(vi_, status, VI_SUCCESS_TERM_CHAR);
  // Without this change the next read would stop at "123456/789,", since the rest of the answer
  // holds another comma.
  ASSERT_VI(vi_, viSetAttribute(vi_, VI_ATTR_TERMCHAR, '\n'), VI_SUCCESS);
  EXPECT_EQ(receive(1024, status), "123456/789,1.23\n");
  EXPECT_VI(vi_, status, VI_SUCCESS_TERM_CHAR);
  // END_OUT TERMCHAR sends the character after each write.
  ASSERT_VI(vi_, viSetAttribute(vi_, VI_ATTR_ASRL_END_OUT, VI_ASRL_END_TERMCHAR), VI_SUCCESS);
  // The text has no newline of its own; the termination character, now '\n', completes the command
  // for the device.
  EXPECT_EQ(query("*IDN?", status), kIdn);
}

// "*CLS" is written successfully but has no answer, so the read runs into the 300 ms limit. The
// longer limit is restored before the real query, which must get its own answer untouched by the
// timeout before it.
TEST_F(SerialPort, AnUnansweredQueryTimesOutAndTheNextOneIsAnswered) {
  ASSERT_VI(vi_, viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(query("*CLS\n", status), "");
  EXPECT_VI(vi_, status, VI_ERROR_TMO);
  ASSERT_VI(vi_, viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
  EXPECT_EQ(query("*IDN?\n", status), kIdn);
  EXPECT_VI(vi_, status, VI_SUCCESS_TERM_CHAR);
}

TEST_F(SerialPort, AMissingPortSaysWhichPort) {
  ViSession other = VI_NULL;
  EXPECT_VI(rm_, viOpen(rm_, kMissingPort, VI_NULL, 0, &other), VI_ERROR_RSRC_NFOUND);
  // The failed open left no session to ask, so the text that names the port is fetched through the
  // resource manager.
  EXPECT_NE(describe(rm_, VI_ERROR_RSRC_NFOUND).find("COM250"), std::string::npos) << describe(rm_, VI_ERROR_RSRC_NFOUND);
}

// The ports the system names (wine's are those its prefix had when it booted)
// are listed by number, each one once.
TEST_F(SerialPort, SearchListsNumberedPorts) {
  ViFindList list = VI_NULL;
  ViUInt32 count = 0;
  ViChar name[VI_FIND_BUFLEN] = {};
  const ViStatus status = viFindRsrc(rm_, "ASRL?*INSTR", &list, &count, name);
  // Finding nothing is a legitimate result on a system that names no ports, so the test is skipped
  // instead of failing.
  if (status == VI_ERROR_RSRC_NFOUND) GTEST_SKIP() << "no serial port in this prefix";
  ASSERT_VI(rm_, status, VI_SUCCESS);
  std::vector<std::string> names = {name};
  // viFindRsrc has already delivered the first name, so viFindNext is called count - 1 times.
  for (ViUInt32 i = 1; i < count; ++i) {
    ASSERT_VI(rm_, viFindNext(list, name), VI_SUCCESS);
    names.emplace_back(name);
  }
  viClose(list);
  for (const std::string& listed : names) {
    SCOPED_TRACE(listed);
    const unsigned number = static_cast<unsigned>(std::strtoul(listed.c_str() + 4, nullptr, 10));
    // Rebuilding the name from its number catches any other spelling: "ASRL05::INSTR" would be
    // rebuilt as "ASRL5::INSTR" and differ.
    EXPECT_EQ(listed, "ASRL" + std::to_string(number) + "::INSTR");
    EXPECT_GT(number, 0u);
    EXPECT_EQ(std::count(names.begin(), names.end(), listed), 1);
  }
}

// The port on its own: a read that waits for bytes that never come ends when
// another thread interrupts it, and bytes come back whole after a timeout.
TEST(SerialPortLayer, InterruptEndsABlockedRead) {
  os::SerialPort port;
  std::string error;
  ASSERT_EQ(port.open(os::serialPortName(portNumber()), error), os::SerialOpen::Ok) << error;
  ASSERT_TRUE(port.configure(os::SerialLine{}));
  char byte = 0;
  size_t got = 0;
  // Nothing was asked of the device, so this short read must time out with no bytes; the port has
  // to remain usable for the blocked read that follows.
  EXPECT_EQ(port.read(&byte, 1, got, 50), os::SerialIo::Timeout);
  EXPECT_EQ(got, 0u);
  std::atomic<int> outcome{-1};
  std::thread reader([&] {
    char buffer[16];
    size_t n = 0;
    // The limit is far longer than the test's own pause, so an early return can be put down to the
    // interrupt and not to the timeout.
    outcome = static_cast<int>(port.read(buffer, sizeof buffer, n, 60000));
  });
  // Gives the reader time to block inside read() before the interrupt comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  port.interrupt();
  reader.join();
  EXPECT_EQ(outcome.load(), static_cast<int>(os::SerialIo::Interrupted));
  size_t sent = 0;
  EXPECT_EQ(port.write("*IDN?\n", 6, sent, 1000), os::SerialIo::Interrupted) << "an interrupt is for good";
}

// Talks to the port directly. A read may return any part of the answer, so the pieces are joined
// until the newline shows up.
TEST(SerialPortLayer, ReadsTakeWhatHasArrived) {
  os::SerialPort port;
  std::string error;
  ASSERT_EQ(port.open(os::serialPortName(portNumber()), error), os::SerialOpen::Ok) << error;
  ASSERT_TRUE(port.configure(os::SerialLine{}));
  size_t sent = 0;
  ASSERT_EQ(port.write("*IDN?\n", 6, sent, 5000), os::SerialIo::Ok);
  EXPECT_EQ(sent, 6u);
  std::string answer;
  char buffer[64];
  // The cap of 100 reads ends the loop even if bytes keep coming without a newline.
  for (int i = 0; i < 100 && answer.find('\n') == std::string::npos; ++i) {
    size_t got = 0;
    ASSERT_EQ(port.read(buffer, sizeof buffer, got, 5000), os::SerialIo::Ok);
    ASSERT_GT(got, 0u);
    answer.append(buffer, got);
  }
  EXPECT_EQ(answer, kIdn);
}

// The driver DLL's session on a COM port that is not there: the failure and
// the port's name reach the caller.
TEST(DriverOnSerial, InitOnAMissingPortSaysWhichPort) {
  ViSession handle = VI_NULL;
  const ViStatus status = tolvanex_init(kMissingPort, VI_TRUE, VI_FALSE, &handle);
  EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
  ViStatus code = 0;
  ViChar description[1024] = {};
  // The failed init left no session, so the error is asked for with VI_NULL.
  tolvanex_GetError(VI_NULL, &code, sizeof description, description);
  EXPECT_NE(std::string(description).find("COM250"), std::string::npos) << description;
}

}  // namespace
}  // namespace tvx::visa
