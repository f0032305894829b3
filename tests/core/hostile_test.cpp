// Instrument answers and caller sizes that must not crash, hang or overrun:
// status bytes that never settle, malformed typed answers, oversized error
// messages, and buffers of size 0 or below. Against the scripted VISA layer
// on a raw socket, so every status byte is a "*STB?" query.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_test_support.h"
#include "fake_visa.h"
#include "io_primitives.h"
#include "query.h"
#include "status.h"
#include "status_check.h"

namespace {

using tvx::coretest::AttributeTable;
using tvx::coretest::CoreSession;
using tvx::coretest::ElaborationOf;
using tvx::coretest::ErrorOf;
using tvx::coretest::Hex;

// Opens a fresh raw-socket session for each test and forgets the traffic of its creation, so a
// test counts only the calls it causes itself. Members are destroyed in reverse order, so table_
// outlives session_; keep that order.
class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    fakevisa::reset();
    // This must be set between the reset, which would restore "INSTR", and the creation of the
    // session, which picks its termination from the resource class.
    fakevisa::state().resourceClass = "SOCKET";
    session_ = std::make_unique<CoreSession>("TCPIP::hostile::SOCKET", "", table_);
    ASSERT_EQ(session_->status(), VI_SUCCESS) << ErrorOf(VI_NULL);
    handle_ = session_->handle();
    fakevisa::state().calls.clear();
  }
  // Queues one complete answer. Its status comes back only when the last byte is read; a shorter
  // read gets VI_SUCCESS_MAX_CNT from the fake instead.
  static void Reply(const std::string& bytes) { fakevisa::state().replies.push_back({bytes, VI_SUCCESS_TERM_CHAR}); }
  static size_t Writes(const std::string& data) {
    size_t count = 0;
    for (const auto& call : fakevisa::callsOf("write"))
      if (call.data == data) ++count;
    return count;
  }

  AttributeTable table_;
  std::unique_ptr<CoreSession> session_;
  ViSession handle_ = 0;
};

TEST_F(Hostile, AStatusByteThatNeverSettlesEndsTheClear) {
  // Each round changes the status byte, so "unchanged" never stops the loop.
  Reply("1\n");  // "*OPC?" of the line-feed mode's first read
  Reply("36\n");
  // The status byte alternates between 36 and 4, which differ by 32, the event status bit. A round
  // that starts from 36 gets one extra "0" answer for the event register. A clear that gives up
  // after 101 status bytes uses the first one and 100 rounds, which is 252 of the 1002 queued
  // replies.
  for (int round = 0; round < 400; ++round) {
    const bool esb = round % 2 == 0;
    Reply("0,\"No error\"\n");
    if (esb) Reply("0\n");
    Reply(esb ? "4\n" : "36\n");
  }
  EXPECT_EQ(ZrCore_ClearInstrumentStatus(handle_), ZR_ERROR_UNRECOVERABLE) << ErrorOf(handle_);
  // Searching backwards from position 0 can match only at the very start, so rfind(..., 0) == 0 is
  // a prefix test. The last status byte at the end of the text is left open.
  EXPECT_EQ(ElaborationOf(handle_).rfind("Cannot clear the instrument status. Last STB value: ", 0), 0u)
      << ElaborationOf(handle_);
  EXPECT_LE(Writes("*STB?\n"), 101u) << "the clear gives up after a bounded number of rounds";
  EXPECT_FALSE(fakevisa::state().replies.empty()) << "it stopped on its own, not on a read timeout";
}

TEST_F(Hostile, BoundedQueriesRefuseUnusableBuffers) {
  char buffer[8];
  // The fill pattern makes a stray write visible: buffer[0] must still be 'x' after each refused
  // size.
  std::memset(buffer, 'x', sizeof buffer);
  ViInt32 length = -3;
  for (ViInt32 size : {0, -1, -100000}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(ZrCore_QueryViString(handle_, "*IDN?", VI_TRUE, size, buffer, &length), ZR_ERROR_INVALID_VALUE);
    EXPECT_EQ(buffer[0], 'x');
  }
  EXPECT_EQ(ZrCore_QueryViString(handle_, "*IDN?", VI_TRUE, 8, nullptr, &length), ZR_ERROR_NULL_POINTER);
  EXPECT_TRUE(fakevisa::callsOf("write").empty()) << "nothing is sent for a query that cannot be read";

  ViInt32 count = -3;
  // Unlike the query above, the plain read treats a size of 0 or below as a success with nothing
  // to do. The size is judged before the pointer, so a null buffer is an error only when the size
  // is positive, as in the third call.
  EXPECT_EQ(ZrCoreInt_Read(handle_, VI_TRUE, 0, buffer, &count), VI_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ZrCoreInt_Read(handle_, VI_TRUE, -5, nullptr, &count), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_Read(handle_, VI_TRUE, 8, nullptr, &count), ZR_ERROR_NULL_POINTER);
  EXPECT_TRUE(fakevisa::callsOf("read").empty());
}

TEST_F(Hostile, ReadUpToCharacterWithNoRoomReadsNothing) {
  char buffer[4];
  std::memset(buffer, 'x', sizeof buffer);
  ViInt32 count = -3;
  for (ViInt32 maxCount : {0, -1}) {
    SCOPED_TRACE(maxCount);
    // Having no room is an error here, because the character searched for can never be found. The
    // count is still set to 0, and a null buffer gives the same status, so the size is again
    // checked ahead of the pointer.
    EXPECT_EQ(ZrCore_ReadUpToCharacter(handle_, ',', maxCount, buffer, &count), ZR_ERROR_UNEXPECTED_RESPONSE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ZrCore_ReadUpToCharacter(handle_, ',', maxCount, nullptr, &count), ZR_ERROR_UNEXPECTED_RESPONSE);
  }
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_TRUE(fakevisa::callsOf("read").empty());
  EXPECT_EQ(ZrCore_ReadUpToCharacter(handle_, ',', 4, nullptr, &count), ZR_ERROR_NULL_POINTER);
}

TEST_F(Hostile, MalformedTypedAnswersFailWithoutReadingPastThem) {
  struct Case {
    const char* answer;
    ViStatus integer;  // status of the integer query
    ViStatus real;     // status of the real query
  };
  // In "#14ab" the first digit says that one length digit follows, and that digit promises 4 bytes
  // where only 3 are left, counting the line feed. "#9999999999" announces 999999999 bytes and
  // brings none. "#19123456789" does hold its 9 bytes and is refused all the same. The last three
  // rows, an empty answer and two numbers out of range, count as successes, and their values are
  // not checked.
  const Case cases[] = {
      {"#14ab\n", ZR_ERROR_INVALID_RESPONSE, ZR_ERROR_INVALID_RESPONSE},  // block shorter than its header says
      {"#19123456789\n", ZR_ERROR_INVALID_RESPONSE, ZR_ERROR_INVALID_RESPONSE},
      {"#\n", ZR_ERROR_INVALID_RESPONSE, ZR_ERROR_INVALID_RESPONSE},
      {"#9999999999\n", ZR_ERROR_INVALID_RESPONSE, ZR_ERROR_INVALID_RESPONSE},
      {"#x\n", ZR_ERROR_INVALID_RESPONSE, ZR_ERROR_INVALID_RESPONSE},
      {"\n", VI_SUCCESS, VI_SUCCESS},
      {"1e99999\n", VI_SUCCESS, VI_SUCCESS},
      {"-99999999999999999999\n", VI_SUCCESS, VI_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ViInt32 integer = 0;
    ViReal64 real = 0;
    // The same answer is queued once per query, since the first query uses up its copy.
    Reply(c.answer);
    EXPECT_EQ(ZrCore_QueryViInt32(handle_, "SENS:DATA:MEAS:X?", &integer), c.integer) << ErrorOf(handle_);
    Reply(c.answer);
    EXPECT_EQ(ZrCore_QueryViReal64(handle_, "SENS:DATA:MEAS:X?", &real), c.real) << ErrorOf(handle_);
  }
  // 64 bytes without the line feed do not fit the typed query's buffer.
  Reply(std::string(64, '7'));
  ViInt32 integer = 0;
  EXPECT_EQ(ZrCore_QueryViInt32(handle_, "SENS:DATA:MEAS:X?", &integer), ZR_ERROR_UNEXPECTED_RESPONSE)
      << ErrorOf(handle_);
}

TEST_F(Hostile, OversizedErrorMessagesAreCut) {
  // The error code has to survive although the message of 3000 characters is cut to 254. The "No
  // error" entry that follows is what ends the reading of the queue.
  Reply("-222,\"" + std::string(3000, 'e') + "\"\n");
  Reply("0,\"No error\"\n");
  std::string text;
  ViInt32 first = 0;
  EXPECT_EQ(ZrCoreInt_ReadErrorQueue(handle_, &first, 4095, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(first, -222);
  EXPECT_EQ(text, std::string(254, 'e'));

  // An entry longer than the 4096-byte query buffer ends the read with its failure.
  Reply("-222,\"" + std::string(5000, 'e') + "\"\n");
  EXPECT_EQ(ZrCoreInt_ReadErrorQueue(handle_, &first, 4095, text), ZR_ERROR_UNEXPECTED_RESPONSE);

  char small[5];
  std::memset(small, 'x', sizeof small);
  // The fake keeps the unread rest of a reply at the front of its queue. What is left of the
  // 5008-byte entry could otherwise be taken for the next answer.
  fakevisa::state().replies.clear();
  Reply("-113,\"Undefined header\"\n");
  Reply("0,\"No error\"\n");
  // The size of 4 includes the terminating null, so three characters fit. The fifth byte of the
  // array is a guard just past the stated size.
  EXPECT_EQ(ZrCore_ReadErrorQueue(handle_, &first, 4, small), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(small, "Und");
  EXPECT_EQ(small[4], 'x');
  Reply("-113,\"Undefined header\"\n");
  Reply("0,\"No error\"\n");
  // With size 0 and no buffer the text is dropped, but the queue is still read and the first code
  // reported.
  EXPECT_EQ(ZrCore_ReadErrorQueue(handle_, &first, 0, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(first, -113);
}

TEST_F(Hostile, ErrorCodesBeyondThirtyTwoBitsAreNotNoError) {
  // Read as 0 they would end the queue and hide the error on one build only.
  Reply("4294967296,\"Queue overflow\"\n");
  Reply("0,\"No error\"\n");
  std::string text;
  ViInt32 first = 0;
  EXPECT_EQ(ZrCoreInt_ReadErrorQueue(handle_, &first, 4095, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(text, "Queue overflow");
  // 4294967296 is 2 to the power of 32, so its low 32 bits are all zero. The code is expected to
  // saturate at the largest 32-bit value instead of wrapping.
  EXPECT_EQ(first, 2147483647);
  Reply("-99999999999,\"Low\"\n");
  Reply("0,\"No error\"\n");
  EXPECT_EQ(ZrCoreInt_ReadErrorQueue(handle_, &first, 4095, text), VI_SUCCESS) << ErrorOf(handle_);
  // The smallest 32-bit value is written as a subtraction because 2147483648 by itself does not
  // fit an int.
  EXPECT_EQ(first, -2147483647 - 1);
}

TEST_F(Hostile, AHugeSentCommandStaysWithinTheElaboration) {
  const std::string command = "CONF:DATA:CONT:NOTE '" + std::string(20000, 'c') + "'";
  // The command alone is about five times the 4095 characters allowed. The text must still begin
  // with the context and the start of the command, so the cut falls on the tail.
  EXPECT_EQ(ZrCore_ReportVisaError(handle_, VI_ERROR_TMO, "Query", command.c_str()), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  EXPECT_EQ(text.rfind("Query VISA Read resulted in timeout. Sent command: \"CONF:DATA:CONT:NOTE 'ccc", 0), 0u);
  EXPECT_LE(text.size(), 4095u);
  // A session keeps its first message until it is cleared, so without this call the second report
  // would be measured on the old text.
  ZrCore_ClearErrorInfo(handle_);
  // Here the context of 9000 characters is too long by itself, before any of the command is added.
  EXPECT_EQ(ZrCore_ReportVisaError(handle_, VI_ERROR_INV_OBJECT, std::string(9000, 'q').c_str(), command.c_str()),
            VI_ERROR_INV_OBJECT);
  EXPECT_LE(ElaborationOf(handle_).size(), 4095u);
}

}  // namespace
