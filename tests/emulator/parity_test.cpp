// Raw socket and VXI-11 behave alike at the SCPI level: the same exchanges
// through our VISA layer give the same bytes over both front ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "emulator_link.h"
#include "instrument.h"
#include "tvx_visa.h"

namespace tvx::emu::test {
namespace {

using Front = ::tvx::test::Link;

std::string describe(ViStatus status) {
  ViChar text[256] = {};
  visa::viStatusDesc(VI_NULL, status, text);
  return text;
}

// Each test runs once per front end with an instrument, link and VISA session of its own, so
// errors, files and scripted rules left by one test cannot reach the next.
class Parity : public ::testing::TestWithParam<Front> {
 protected:
  void SetUp() override {
    link_ = std::make_unique<::tvx::test::EmulatorLink>(*instrument_, GetParam());
    std::string error;
    ASSERT_TRUE(link_->start(error)) << error;
    const std::string& resource = link_->resource();
    ASSERT_EQ(visa::viOpenDefaultRM(&rm_), VI_SUCCESS);
    const ViStatus s = visa::viOpen(rm_, resource.c_str(), VI_NULL, 0, &vi_);
    ASSERT_EQ(s, VI_SUCCESS) << describe(s) << " for " << resource;
    visa::viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 10000);
    // A raw socket has no END indicator, so a read there has to stop at the line feed. VXI-11
    // marks the end of a response itself and needs no termination character.
    if (GetParam() == Front::RawSocket) {
      visa::viSetAttribute(vi_, VI_ATTR_TERMCHAR, '\n');
      visa::viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
  }
  void TearDown() override {
    // vi_ needs no close of its own: in VISA, closing the resource manager session also closes the
    // sessions opened through it. The link goes last, so the session ends while its server is
    // still there.
    if (rm_ != VI_NULL) visa::viClose(rm_);
    link_.reset();
  }

  ViStatus write(const std::string& bytes, bool end = true) {
    // With end false the message stays open, and the next write continues it. The attribute
    // belongs to the session, so it is set back to true below for the writes that follow.
    visa::viSetAttribute(vi_, VI_ATTR_SEND_END_EN, end ? VI_TRUE : VI_FALSE);
    ViUInt32 written = 0;
    const ViStatus s = visa::viWrite(vi_, reinterpret_cast<ViConstBuf>(bytes.data()),
                                     static_cast<ViUInt32>(bytes.size()), &written);
    visa::viSetAttribute(vi_, VI_ATTR_SEND_END_EN, VI_TRUE);
    return s;
  }
  // One whole response message.
  std::string read() {
    std::string all;
    ViStatus s = VI_SUCCESS_MAX_CNT;
    // VI_SUCCESS_MAX_CNT means the buffer filled before the message ended: 5000 bytes arrive as
    // 4096 and then 904. Starting with that value gets the loop to its first read.
    while (s == VI_SUCCESS_MAX_CNT) {
      char buffer[4096];
      ViUInt32 got = 0;
      s = visa::viRead(vi_, reinterpret_cast<ViBuf>(buffer), sizeof buffer, &got);
      all.append(buffer, got);
    }
    // Not a test for equality, because a read stopped by the termination character returns
    // VI_SUCCESS_TERM_CHAR, which is positive. VISA errors are negative.
    EXPECT_GE(s, VI_SUCCESS) << describe(s);
    return all;
  }
  std::string ask(const std::string& message) {
    const ViStatus s = write(message + "\n");
    EXPECT_EQ(s, VI_SUCCESS) << describe(s);
    return read();
  }

  std::unique_ptr<Instrument> instrument_ = Instrument::create();
  std::unique_ptr<::tvx::test::EmulatorLink> link_;
  ViSession rm_ = VI_NULL;
  ViSession vi_ = VI_NULL;
};

struct Exchange {
  const char* message;
  const char* response;
};

// The order of the rows matters, since they share one instrument. NOPE? queues -113, so the next
// row sees status 4 and takes the error out. The command error bit is still in the event register:
// the first *ESR? gives 32 and clears it, the second gives 0.
const Exchange kExchanges[] = {
    {.message = "*IDN?", .response = "Orvanta,VQM,123456/789,1.23\n"},
    {.message = "CONF:DNS:PRIM:STYP FOR;TYPE A;:CONF:DNS:PRIM:TYPE?;STYP?", .response = "A;FOR\n"},
    {.message = "NOPE?", .response = ""},
    {.message = "*STB?;SYST:ERR?", .response = "4;-113,\"Undefined header\"\n"},
    {.message = "*ESE 32;*ESR?;*ESR?", .response = "32;0\n"},
    {.message = "MMEM:DATA 'f',#15a;b\rc;:MMEM:DATA? 'f'", .response = "#15a;b\rc\n"},
    {.message = "SYST:ERR:ALL?", .response = "0,\"No error\"\n"},
};

TEST_P(Parity, ExchangesGiveTheSameBytes) {
  for (const Exchange& e : kExchanges) {
    SCOPED_TRACE(e.message);
    // An empty response means none is expected, and a read would only run into the timeout. A
    // stray answer would still show, as the next row would read it first.
    if (*e.response == '\0') {
      ASSERT_EQ(write(std::string(e.message) + "\n"), VI_SUCCESS);
      continue;
    }
    EXPECT_EQ(ask(e.message), e.response);
  }
}

// #16 announces six bytes, and the second write holds exactly six, so its line feeds are data and
// must not end the message.
TEST_P(Parity, BlockWithLineFeedsInTwoWrites) {
  ASSERT_EQ(write("MMEM:DATA 'g',#16", false), VI_SUCCESS);
  ASSERT_EQ(write("\n\nab\n\n"), VI_SUCCESS);
  if (GetParam() == Front::RawSocket) {
    ASSERT_EQ(write("\n"), VI_SUCCESS);  // no END on a socket
  }
  // The block gives no answer to wait for. Once SYNC? is answered, the message before it has been
  // handled and the file can be looked up directly.
  instrument_->script().answer("SYNC?", "1");
  EXPECT_EQ(ask("SYNC?"), "1\n");
  std::string bytes;
  ASSERT_TRUE(instrument_->file("g", bytes));
  EXPECT_EQ(bytes, "\n\nab\n\n");
  EXPECT_EQ(ask("SYST:ERR?"), "0,\"No error\"\n");
}

// Each read must stop at the end of one response, even when the next is already waiting.
TEST_P(Parity, SeveralMessagesInOneWriteAnswerInOrder) {
  ASSERT_EQ(write("*OPT?\n*TST?\n*OPC?\n"), VI_SUCCESS);
  EXPECT_EQ(read(), "0\n");
  EXPECT_EQ(read(), "0\n");
  EXPECT_EQ(read(), "1\n");
}

TEST_P(Parity, DelayedOperationAndScriptedAnswers) {
  instrument_->script().completeAfter("INIT:DATA:MEAS", 50);
  instrument_->script().answerBlock("FETC:TRAC?", "x;y");
  EXPECT_EQ(ask("INIT:DATA:MEAS;*OPC?"), "1\n");
  EXPECT_EQ(ask("FETC:TRAC?"), "#13x;y\n");
}

INSTANTIATE_TEST_SUITE_P(Fronts, Parity, ::testing::Values(Front::RawSocket, Front::Vxi11), ::tvx::test::LinkName);

}  // namespace
}  // namespace tvx::emu::test
