// The serial transport over a pseudo-terminal pair: the session opens the slave
// side, the in-test peer answers on the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "test_helpers.h"
#include "tvx_visa.h"

namespace tvx::visa {
namespace {

using test::LinePeer;
using test::readText;
using test::writeText;

// Members are set up in a fixed order: the terminal pair, then the session on the slave side, then
// the peer that reads the master side.
class SerialSession : public testing::Test {
 protected:
  void SetUp() override {
    const int master = test::openPseudoTerminal(resource_);
    ASSERT_GE(master, 0);
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    ASSERT_VI(viOpen(rm_, resource_.c_str(), VI_NULL, 0, &vi_), VI_SUCCESS);
    // The peer takes ownership of master. Its thread stops for good on a read error other than
    // EAGAIN, so it starts only after the session has opened the slave side.
    peer_ = std::make_unique<LinePeer>(master);
  }
  // Closing the manager also closes vi_. Resetting the peer then joins its thread before the
  // master descriptor is closed.
  void TearDown() override {
    viClose(rm_);
    peer_.reset();
  }

  std::string resource_;
  std::unique_ptr<LinePeer> peer_;
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

TEST_F(SerialSession, LineSettingsStartAt9600EightNoneOne) {
  struct Case {
    ViAttr id;
    const char* name;
    uint32_t expected;
  };
  const Case cases[] = {
      {VI_ATTR_ASRL_BAUD, "BAUD", 9600},
      {VI_ATTR_ASRL_DATA_BITS, "DATA_BITS", 8},
      {VI_ATTR_ASRL_PARITY, "PARITY", VI_ASRL_PAR_NONE},
      {VI_ATTR_ASRL_STOP_BITS, "STOP_BITS", VI_ASRL_STOP_ONE},
      {VI_ATTR_ASRL_FLOW_CNTRL, "FLOW_CNTRL", VI_ASRL_FLOW_NONE},
      {VI_ATTR_ASRL_END_IN, "END_IN", VI_ASRL_END_TERMCHAR},
      {VI_ATTR_ASRL_END_OUT, "END_OUT", VI_ASRL_END_NONE},
      {VI_ATTR_INTF_TYPE, "INTF_TYPE", VI_INTF_ASRL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some of these attributes are narrower than 32 bits, so the variable is zeroed first to keep
    // the bytes they do not write from spoiling the comparison.
    uint32_t value = 0;
    ASSERT_VI(viGetAttribute(vi_, c.id, &value), VI_SUCCESS);
    EXPECT_EQ(value, c.expected);
  }
  ViChar name[256];
  ASSERT_VI(viGetAttribute(vi_, VI_ATTR_RSRC_NAME, name), VI_SUCCESS);
  EXPECT_EQ(name, resource_);
  // An attribute that belongs to another interface type is refused as unsupported, not answered
  // with a default.
  EXPECT_VI(viGetAttribute(vi_, VI_ATTR_TCPIP_PORT, name), VI_ERROR_NSUP_ATTR);
}

// The rows run in order on one session, and a refused value must leave the previous one in force:
// after 12345 is refused the baud rate still reads 115200, and after ONE5 the stop bits still read
// TWO.
TEST_F(SerialSession, LineSettingsAreCheckedAndApplied) {
  test::expectAttributeSets(vi_, {
      {VI_ATTR_ASRL_BAUD, "BAUD 115200", 115200, VI_SUCCESS},
      {VI_ATTR_ASRL_BAUD, "BAUD 12345", 12345, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_ASRL_DATA_BITS, "DATA_BITS 9", 9, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_ASRL_PARITY, "PARITY 5", 5, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_ASRL_STOP_BITS, "STOP_BITS TWO", VI_ASRL_STOP_TWO, VI_SUCCESS},
      {VI_ATTR_ASRL_STOP_BITS, "STOP_BITS ONE5", VI_ASRL_STOP_ONE5, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_ASRL_FLOW_CNTRL, "FLOW XON/XOFF", VI_ASRL_FLOW_XON_XOFF, VI_SUCCESS},
      {VI_ATTR_ASRL_FLOW_CNTRL, "FLOW DTR/DSR", VI_ASRL_FLOW_DTR_DSR, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_ASRL_FLOW_CNTRL, "FLOW NONE", VI_ASRL_FLOW_NONE, VI_SUCCESS},
      {VI_ATTR_ASRL_END_IN, "END_IN BREAK", VI_ASRL_END_BREAK, VI_ERROR_NSUP_ATTR_STATE},
  });
}

// A pseudo-terminal is always eight bits without parity: a line that cannot take
// a setting refuses it and keeps the old one; what it takes reaches the line.
TEST_F(SerialSession, SettingsReachTheLineOrAreRefused) {
  // Cuts the device path out of the resource name by dropping "ASRL" (4) in front and "::INSTR"
  // (7) behind: from the 21 characters of ASRL/dev/pts/7::INSTR the 10 of /dev/pts/7 remain.
  const std::string slave = resource_.substr(4, resource_.size() - 4 - 7);
  // Line settings belong to the terminal and not to a descriptor, so this second descriptor sees
  // what the session applied. O_NOCTTY keeps the slave from becoming the test's controlling
  // terminal.
  const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << slave;
  struct Case {
    const char* name;
    ViAttr id;
    ViAttrState value;
    ViStatus expected;
  };
  const Case cases[] = {
      {"seven data bits", VI_ATTR_ASRL_DATA_BITS, 7, VI_ERROR_NSUP_ATTR_STATE},
      {"even parity", VI_ATTR_ASRL_PARITY, VI_ASRL_PAR_EVEN, VI_ERROR_NSUP_ATTR_STATE},
      {"mark parity", VI_ATTR_ASRL_PARITY, VI_ASRL_PAR_MARK, VI_ERROR_NSUP_ATTR_STATE},
      {"baud 19200", VI_ATTR_ASRL_BAUD, 19200, VI_SUCCESS},
      {"two stop bits", VI_ATTR_ASRL_STOP_BITS, VI_ASRL_STOP_TWO, VI_SUCCESS},
      {"RTS/CTS", VI_ATTR_ASRL_FLOW_CNTRL, VI_ASRL_FLOW_RTS_CTS, VI_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViAttrState before = 0, after = 0;
    ASSERT_VI(viGetAttribute(vi_, c.id, &before), VI_SUCCESS);
    EXPECT_VI(viSetAttribute(vi_, c.id, c.value), c.expected);
    ASSERT_VI(viGetAttribute(vi_, c.id, &after), VI_SUCCESS);
    // A refused setting must also read back as before, so the attribute never claims something
    // that the line does not do.
    EXPECT_EQ(after, c.expected == VI_SUCCESS ? c.value : before);
  }
  termios line{};
  ASSERT_EQ(tcgetattr(fd, &line), 0);
  ::close(fd);
  // These read the line itself and not the session's attributes: accepted settings must show up in
  // termios, while the refused data bits and parity must have left CS8 and no parity in place.
  EXPECT_EQ(cfgetospeed(&line), speed_t{B19200});
  EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t{CS8});
  EXPECT_EQ(line.c_cflag & (PARENB | CMSPAR), 0u);
  EXPECT_NE(line.c_cflag & CSTOPB, 0u);
  EXPECT_NE(line.c_cflag & CRTSCTS, 0u);
}

TEST_F(SerialSession, QueryEndsOnLineFeedWithEndInTermchar) {
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  // The read asks for 256 bytes but returns after 28, the 27 characters of kIdn and the line feed,
  // which stays in the data.
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

// With END_IN off, the line feed is ordinary data: the read takes the 28 bytes, waits for more and
// times out, yet still hands over what arrived. Turning on TERMCHAR_EN makes the same reply end at
// the line feed again.
TEST_F(SerialSession, WithEndInNoneOnlyTermcharEnEndsReads) {
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_ASRL_END_IN, VI_ASRL_END_NONE), VI_SUCCESS);
  // The first read below is meant to time out, so a short timeout keeps the test quick.
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
  EXPECT_VI(status, VI_ERROR_TMO);
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_F(SerialSession, EndOutTermcharTerminatesEveryWrite) {
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_ASRL_END_OUT, VI_ASRL_END_TERMCHAR), VI_SUCCESS);
  // The text has no line feed of its own. The peer answers only complete lines, so a reply proves
  // that the session added the terminator.
  ASSERT_VI(writeText(vi_, "*IDN?"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
  // SEND_END_EN off: no termination character goes out.
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
  // Without a terminator the peer holds "PART" in its pending text, and "ONE" with its line feed
  // completes the line. The peer thus logs two lines in all, *IDN? and PARTONE.
  ASSERT_VI(writeText(vi_, "PART"), VI_SUCCESS);
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_SEND_END_EN, VI_TRUE), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "ONE"), VI_SUCCESS);
  // A write can return before the peer's thread has logged the line, so the test waits; it is an
  // ASSERT because lines()[1] needs a second entry.
  ASSERT_TRUE(peer_->waitForLines(2));
  EXPECT_EQ(peer_->lines()[1], "PARTONE");
}

}  // namespace
}  // namespace tvx::visa
