// The utility functions through the public interface against the emulated
// instrument, over a raw socket and over VXI-11.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "instrument.h"
#include "query.h"
#include "recording_instrument.h"
#include "session.h"
#include "tolvanex.h"
#include "unit_session.h"
#include "utility_test_support.h"

namespace {

using namespace tvx::utility_test;
namespace emu = tvx::emu;
using tvx::test::RecordingInstrument;

// Runs the driver's utility functions against an emulated instrument, with every test repeated
// over a raw socket and over VXI-11. A test usually scripts the instrument's answers first, then
// calls the driver with handle_, and finally checks the status, the outputs and the messages the
// instrument received. A recording wrapper around the instrument also exposes the single writes
// and the stored files, which the file transfer tests need. A second fixture adds scripted
// instrument errors for the tests of the error queue.
constexpr char kIdn[] = "Orvanta,VQM,123456/789,1.23";

// The driver takes ViChar* for its input texts too. The cast is only for arguments the driver
// reads, since writing through a string literal is undefined.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

class UtilityOverLink : public tvx::test::LinkSession {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingInstrument>(emu::Instrument::create());
    // The pointer must be taken before the move, which leaves the local unique_ptr empty. From
    // then on the opened link owns the recorder and recorder_ merely observes it.
    recorder_ = recorder.get();
    Open(GetParam(), "", std::move(recorder));
  }

  std::vector<std::string> Sent() { return TakeReceived(); }
  // Counts whole messages only: "INIT:TEST;*OPC" does not count as "INIT:TEST".
  size_t Count(const std::vector<std::string>& messages, const std::string& text) {
    size_t count = 0;
    for (const std::string& message : messages) count += message == text ? 1 : 0;
    return count;
  }
  // VXI-11 marks the end of a message with a flag on the write, while a raw socket is a plain byte
  // stream. Checks on the flag or on single writes therefore depend on this.
  bool endTerminated() const { return GetParam() == Link::Vxi11; }
  ZrSession& record() { return session(); }
  RecordingInstrument& recorder() { return *recorder_; }

  RecordingInstrument* recorder_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Links, UtilityOverLink, testing::Values(Link::RawSocket, Link::Vxi11), LinkName);

// ---- Text queries and the required-size rule ----

struct SizeCase {
  // The size passed to the driver, which may be smaller than the real buffer, zero or negative.
  ViInt32 bufferSize;
  const char* text;  // what the buffer holds afterwards
  // 0 when the whole text fitted, otherwise the size it needs including the terminator. A positive
  // result is therefore no error.
  ViStatus result;
};

// "ABCDEF" needs 7 bytes with its terminator. Size 7 takes it all and returns 0; size 6 keeps five
// characters and returns 7. Sizes 0 and -4 write nothing, not even a terminator, but still return
// 7, so a caller can ask for the size first.
TEST_P(UtilityOverLink, QueryViStringCopiesByTheRequiredSizeRule) {
  script().answer("TEST:TEXT?", "ABCDEF");
  const SizeCase cases[] = {
      {.bufferSize = 5, .text = "ABCD", .result = 7},
      {.bufferSize = 6, .text = "ABCDE", .result = 7},
      {.bufferSize = 7, .text = "ABCDEF", .result = 0},
      {.bufferSize = 64, .text = "ABCDEF", .result = 0},
      {.bufferSize = 1, .text = "", .result = 7},
      {.bufferSize = 0, .text = "untouched", .result = 7},
      {.bufferSize = -4, .text = "untouched", .result = 7},
  };
  for (const SizeCase& c : cases) {
    // Filled anew for each case, so that a size that must write nothing can be told from one that
    // writes a cut text.
    char value[64] = "untouched";
    EXPECT_EQ(tolvanex_QueryViString(handle_, Text("TEST:TEXT?"), c.bufferSize, value), c.result)
        << c.bufferSize << ": " << ErrorOf(handle_);
    EXPECT_STREQ(value, c.text) << c.bufferSize;
  }
  // The cut answers were read whole: nothing is left behind for the next query.
  char id[256] = {};
  EXPECT_EQ(tolvanex_IDQueryResponse(handle_, id), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(id, kIdn);
}

// Each answer arrives as text and is converted to the type asked for: "ON" becomes VI_TRUE and
// "2.5E3" becomes 2500, which a double holds exactly, so the plain comparison holds. The 1 for the
// last query is not scripted here.
TEST_P(UtilityOverLink, TypedQueries) {
  script().answer("TEST:INT?", "-42");
  script().answer("TEST:REAL?", "2.5E3");
  script().answer("TEST:BOOL?", "ON");
  ViInt32 integer = 0;
  ViReal64 real = 0;
  ViBoolean flag = VI_FALSE;
  EXPECT_EQ(tolvanex_QueryViInt32(handle_, Text("TEST:INT?"), &integer), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(integer, -42);
  EXPECT_EQ(tolvanex_QueryViReal64(handle_, Text("TEST:REAL?"), &real), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(real, 2500.0);
  EXPECT_EQ(tolvanex_QueryViBoolean(handle_, Text("TEST:BOOL?"), &flag), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(flag, VI_TRUE);
  ViInt32 opc = 0;
  EXPECT_EQ(tolvanex_QueryOPC(handle_, &opc), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(opc, 1);
}

TEST_P(UtilityOverLink, FailedParameterChecksSendNothing) {
  ViInt32 value = 0;
  char text[8] = {};
  EXPECT_EQ(tolvanex_QueryViInt32(handle_, Text(""), &value), TOLVANEX_ERROR_INVALID_PARAMETER);
  // The command itself is valid here and only the output is null. A check made after the write
  // would leave *IDN? among the received messages and its answer unread on the link.
  EXPECT_EQ(tolvanex_QueryViString(handle_, Text("*IDN?"), sizeof text, nullptr), TOLVANEX_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(tolvanex_QueryOPC(handle_, nullptr), TOLVANEX_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(tolvanex_self_test(handle_, nullptr, text), TOLVANEX_ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(Sent().empty());
}

TEST_P(UtilityOverLink, RawWriteAndRead) {
  ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("*IDN?")), VI_SUCCESS) << ErrorOf(handle_);
  char buffer[64] = {};
  ViUInt32 count = 0;
  // The identification has 27 characters. With 5 bytes the read keeps "Orva" and returns 28, the
  // size needed with the terminator, while count gives the 27 characters of the full response and
  // not the 4 copied.
  EXPECT_EQ(tolvanex_ReadInstrData(handle_, 5, buffer, &count), static_cast<ViStatus>(sizeof kIdn))
      << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "Orva");
  EXPECT_EQ(count, sizeof kIdn - 1);

  // The command has to be sent again, because the short read above consumed the whole response and
  // did not keep the rest for a second read.
  ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("*IDN?")), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_ReadInstrData(handle_, sizeof buffer, buffer, &count), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(buffer, kIdn);
  EXPECT_EQ(count, sizeof kIdn - 1);
}

// A null buffer changes where the text goes but not how much is read or what is returned. The six
// characters need 7 bytes, so the stated size 8 gives 0 and size 0 gives 7, although neither call
// copies anything.
TEST_P(UtilityOverLink, RawReadsWithoutOutputsStillTakeTheWholeResponse) {
  ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("*IDN?")), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_ReadInstrData(handle_, 8, nullptr, nullptr), static_cast<ViStatus>(sizeof kIdn))
      << ErrorOf(handle_);
  script().answer("TEST:TEXT?", "ABCDEF");
  EXPECT_EQ(tolvanex_QueryWithOPCSync(handle_, Text("TEST:TEXT?"), 0, 8, nullptr, nullptr), 0) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_QueryWithOPCSync(handle_, Text("TEST:TEXT?"), 0, 0, nullptr, nullptr), 7) << ErrorOf(handle_);
  script().answer("SYST:VERSion?", "1999.0");
  // Only the absence of an error is required here; a positive required size is as good as 0.
  EXPECT_GE(tolvanex_SystemVersion(handle_, 0, nullptr), 0) << ErrorOf(handle_);
  char id[256] = {};
  // An answer left over from one of the calls above would be read here in place of the
  // identification.
  EXPECT_EQ(tolvanex_IDQueryResponse(handle_, id), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(id, kIdn);
}

// Blanks and the tab are trimmed from both ends before the size rule applies, which leaves 11
// characters. Size 12 is then an exact fit, and size 5 gives "padd" and returns 12.
TEST_P(UtilityOverLink, QueryWithOpcSyncTrimsAndCopiesByTheRequiredSizeRule) {
  script().answer("TEST:PADDED?", "  padded text \t");
  const SizeCase cases[] = {
      {.bufferSize = 5, .text = "padd", .result = 12},
      {.bufferSize = 12, .text = "padded text", .result = 0},
  };
  for (const SizeCase& c : cases) {
    char value[64] = "untouched";
    ViUInt32 count = 0;
    EXPECT_EQ(tolvanex_QueryWithOPCSync(handle_, Text("TEST:PADDED?"), 5000, c.bufferSize, value, &count), c.result)
        << c.bufferSize << ": " << ErrorOf(handle_);
    EXPECT_STREQ(value, c.text) << c.bufferSize;
    // The count is the trimmed length in both cases, whether or not the text was cut.
    EXPECT_EQ(count, 11u);
  }
  // The count output is optional, and a timeout argument of 0 is accepted as well.
  char value[64] = {};
  EXPECT_EQ(tolvanex_QueryWithOPCSync(handle_, Text("TEST:PADDED?"), 0, sizeof value, value, nullptr), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(value, "padded text");
}

TEST_P(UtilityOverLink, WriteWithOpcSyncWaitsForTheOperation) {
  script().completeAfter("INIT:TEST", 200);
  ASSERT_EQ(tolvanex_WriteCommandWithOPCSync(handle_, Text("INIT:TEST"), 10000), VI_SUCCESS) << ErrorOf(handle_);
  const auto sent = Sent();
  // The command may go out alone or joined with *OPC, depending on how the driver synchronises.
  // The sum must be exactly one: sending it twice would start the operation twice.
  EXPECT_EQ(Count(sent, "INIT:TEST") + Count(sent, "INIT:TEST;*OPC"), 1u);
}

TEST_P(UtilityOverLink, IdentificationSystemVersionAndSelfTestResults) {
  char id[256] = {};
  EXPECT_EQ(tolvanex_IDQueryResponse(handle_, id), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(id, kIdn);

  script().answer("SYST:VERSion?", "1999.0");
  char version[16] = {};
  EXPECT_EQ(tolvanex_SystemVersion(handle_, sizeof version, version), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(version, "1999.0");

  script().answer("DIAG:SERV:STES:RES?", "\"All tests passed\"");
  char results[8] = {};
  // The quotes belong to the answer and are kept, so it has 18 characters and needs 19 bytes. The
  // 8-byte buffer holds the opening quote, the next six characters and the terminator.
  EXPECT_EQ(tolvanex_SelfTestResults(handle_, sizeof results, results), 19) << ErrorOf(handle_);
  EXPECT_STREQ(results, "\"All te");
}

// ---- Reset, self-test, preset ----

TEST_P(UtilityOverLink, ResetSendsRstThenTheDefaultSetup) {
  ASSERT_EQ(tolvanex_reset(handle_), VI_SUCCESS) << ErrorOf(handle_);
  const auto sent = Sent();
  EXPECT_EQ(Count(sent, "*RST"), 1u);
  // *OPC? stands between the reset and the setup, so its answer tells that the reset has finished
  // before the setup commands follow.
  EXPECT_TRUE(InOrder(sent, {"*RST", "*OPC?", "*ESE 1", "*SRE 0", ":FORM:BASE ASC,10", ":SYST:DISP:UPD OFF"}))
      << testing::PrintToString(sent);
  // A *CLS message is required on the raw socket only; over VXI-11 the test makes no demand on how
  // the status is cleared.
  if (!endTerminated()) {
    // The status is cleared before the reset.
    EXPECT_TRUE(InOrder(sent, {"*CLS", "*RST"})) << testing::PrintToString(sent);
  }
}

// The raw answer to *TST?, and the 16-bit result and the text the driver must make of it.
struct SelfTestCase {
  const char* answer;
  ViInt16 result;
  const char* message;
};

// Only 0 passes; every other number listed fails and keeps its sign. 65536 does not fit into 16
// bits and its low 16 bits are all zero, so it has to be limited to 32767 to remain a failure.
TEST_P(UtilityOverLink, SelfTestPassesAndFails) {
  const SelfTestCase cases[] = {
      {.answer = "0", .result = 0, .message = "Self-Test Passed."},
      {.answer = "1", .result = 1, .message = "Self-Test Failed."},
      {.answer = "-3", .result = -3, .message = "Self-Test Failed."},
      // Not wrapped round to 0 (passed).
      {.answer = "65536", .result = 32767, .message = "Self-Test Failed."},
  };
  for (const SelfTestCase& c : cases) {
    script().answer("*TST?", c.answer);
    ViInt16 result = -99;
    char message[48] = {};
    // The status says that the self-test ran and was answered, not that it passed. It is
    // VI_SUCCESS for the failing answers too, so callers must look at the result.
    EXPECT_EQ(tolvanex_self_test(handle_, &result, message), VI_SUCCESS) << c.answer << ": " << ErrorOf(handle_);
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_STREQ(message, c.message) << c.answer;
  }
}

// An answer without a number is an error of the call itself. The elaboration quotes the answer,
// and the caller's message buffer is left as it was.
TEST_P(UtilityOverLink, ASelfTestAnswerThatIsNoNumberDoesNotPass) {
  script().answer("*TST?", "PASS");
  ViInt16 result = -99;
  char message[48] = "untouched";
  EXPECT_EQ(tolvanex_self_test(handle_, &result, message), TOLVANEX_ERROR_UNEXPECTED_RESPONSE) << ErrorOf(handle_);
  EXPECT_NE(ElaborationOf(handle_).find("'PASS'"), std::string::npos) << ElaborationOf(handle_);
  EXPECT_STREQ(message, "untouched");
}

TEST_P(UtilityOverLink, PresetWaitAndClearStatus) {
  ASSERT_EQ(tolvanex_Preset(handle_), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_ProcessAllPreviousCommands(handle_), VI_SUCCESS) << ErrorOf(handle_);
  // Taken before the status is cleared, so the order check sees the traffic of the first two calls
  // only.
  const auto sent = Sent();
  EXPECT_TRUE(InOrder(sent, {"SYST:PRES", "*WAI"})) << testing::PrintToString(sent);
  ASSERT_EQ(tolvanex_ClearStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
}

// ---- The error queue ----

class ErrorQueueOverLink : public UtilityOverLink {
 protected:
  void SetUp() override {
    // The base fixture has to come first, since it creates the instrument and opens the link.
    UtilityOverLink::SetUp();
    script().injectError("TEST:RANGE", -222, "Data out of range");
    script().injectError("TEST:HEADER", -113, "");
  }
  // Leaves two errors pending in the order -222, -113. Both writes succeed although the instrument
  // objects, because a raw write does not report instrument errors. A failed ASSERT in here leaves
  // only this helper, and the calling test goes on.
  void CauseTwoErrors() {
    ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("TEST:RANGE")), VI_SUCCESS) << ErrorOf(handle_);
    ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("TEST:HEADER")), VI_SUCCESS) << ErrorOf(handle_);
    // Drops the messages of the two writes.
    Sent();
  }
};

// Needed in addition to the one above: an instantiation belongs to one suite name and is not
// inherited by a derived fixture.
INSTANTIATE_TEST_SUITE_P(Links, ErrorQueueOverLink, testing::Values(Link::RawSocket, Link::Vxi11), LinkName);

// One call empties the queue. The code is that of the oldest error, and the message holds the
// texts of both, oldest first. The second call then finds nothing and gives code 0.
TEST_P(ErrorQueueOverLink, ErrorQueryReadsEveryPendingError) {
  CauseTwoErrors();
  ViInt32 code = 0;
  char message[1024] = {};
  ASSERT_EQ(tolvanex_error_query(handle_, &code, message), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(code, -222);
  const std::string text = message;
  EXPECT_NE(text.find("Data out of range"), std::string::npos) << text;
  EXPECT_NE(text.find("Undefined header"), std::string::npos) << text;
  EXPECT_LT(text.find("Data out of range"), text.find("Undefined header")) << text;

  ASSERT_EQ(tolvanex_error_query(handle_, &code, message), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(code, 0);
}

// The answer is passed on as it came, with codes, quotes and commas, and is not split up as
// tolvanex_error_query does.
TEST_P(ErrorQueueOverLink, ErrorListIsTheInstrumentsOwnAnswer) {
  CauseTwoErrors();
  char errors[256] = {};
  ASSERT_EQ(tolvanex_ErrorList(handle_, sizeof errors, errors), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(errors, "-222,\"Data out of range\",-113,\"Undefined header\"");
}

TEST_P(ErrorQueueOverLink, TheStatusCheckReportsErrorsUntilItIsSwitchedOff) {
  ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("TEST:RANGE")), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 value = 0;
  // The write before it succeeded, so its error shows up at the next call that checks the status.
  // That call fails even though *OPC? itself is a valid query.
  EXPECT_EQ(tolvanex_QueryViInt32(handle_, Text("*OPC?"), &value), TOLVANEX_ERROR_INSTRUMENT_STATUS);

  // Only the last switch, the status check, is turned off. The same sequence as above then
  // succeeds and the error stays pending.
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_TRUE, VI_FALSE), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_WriteInstrData(handle_, Text("TEST:RANGE")), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_QueryViInt32(handle_, Text("*OPC?"), &value), VI_SUCCESS) << ErrorOf(handle_);

  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_TRUE, VI_TRUE), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_ConfigureAutoSystemErrQuery(handle_, VI_TRUE), VI_SUCCESS);
  // No new error is caused after the check is back on; the one left pending above makes this query
  // fail. With the automatic error query on, the elaboration also carries the instrument's own
  // text.
  EXPECT_EQ(tolvanex_QueryViInt32(handle_, Text("*OPC?"), &value), TOLVANEX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(ElaborationOf(handle_).find("Data out of range"), std::string::npos) << ElaborationOf(handle_);
}

// ---- Revision and timeouts ----

TEST_P(UtilityOverLink, RevisionQueryNamesDriverCompilerAndVisa) {
  char driver[256] = {}, firmware[256] = {};
  ASSERT_EQ(tolvanex_revision_query(handle_, driver, firmware), VI_SUCCESS) << ErrorOf(handle_);
  const std::string text = driver;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // compiler part varies with the build, which is why the text is checked in pieces.
  EXPECT_EQ(text.rfind("Driver: TOLVANEX 3.7.510, Compiler: ", 0), 0u) << text;
  EXPECT_NE(text.find(", Components: ZrCore Component 4.10, VISA-Spec "), std::string::npos) << text;
  EXPECT_NE(text.find(" VISA "), std::string::npos) << text;
  // The last field of the identification in kIdn.
  EXPECT_STREQ(firmware, "1.23");
}

TEST_P(UtilityOverLink, VisaAndOpcTimeouts) {
  ASSERT_EQ(tolvanex_SetVISATimeout(handle_, 7000), VI_SUCCESS) << ErrorOf(handle_);
  ViUInt32 visa = 0;
  ASSERT_EQ(tolvanex_GetVISATimeout(handle_, &visa), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(visa, 7000u);
  ASSERT_EQ(tolvanex_SetOPCTimeout(handle_, 2500), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 opc = 0;
  ASSERT_EQ(tolvanex_GetOPCTimeout(handle_, &opc), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(opc, 2500);
  // Both timeouts are settings on the driver's side, so neither setting nor reading them may send
  // anything to the instrument.
  EXPECT_TRUE(Sent().empty());
}

// ---- File transfers ----

TEST_P(UtilityOverLink, TenMegabyteFileRoundTrip) {
  // 10 << 20 is 10485760 bytes, enough for many chunks. Random content includes bytes such as line
  // feeds and zeros, which a transfer that treats the data as text would damage.
  const std::string bytes = RandomBytes(10u << 20, 12);
  const std::string source = TempPath("source.bin");
  const std::string back = TempPath("back.bin");
  WriteHostFile(source, bytes);
  // Drops the writes made so far, so that index 0 below is the header of this transfer.
  recorder().clearWrites();

  ASSERT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source.c_str()), Text("big.bin")), VI_SUCCESS)
      << ErrorOf(handle_);
  const auto writes = recorder().writes();
  std::string stored;
  ASSERT_TRUE(recorder().file("big.bin", stored));
  // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both ten-megabyte strings
  // on a mismatch.
  EXPECT_TRUE(stored == bytes) << "stored " << stored.size() << " bytes";

  if (endTerminated()) {
    // One device_write per VISA write: the header, 104 chunks of 100000
    // bytes, the last 85760 bytes, and the line feed when the session adds one.
    const bool lineFeed = record().addTermCharToWriteBinBlock != VI_FALSE;
    // Guards the indexing below. It asks for a minimum, so further writes after the block are
    // allowed.
    ASSERT_GE(writes.size(), lineFeed ? 107u : 106u);
    // In "#810485760" the 8 is the number of digits that follow and 10485760 is the byte count.
    EXPECT_EQ(writes[0].size, std::strlen("MMEM:DATA 'big.bin',#810485760"));
    // An end flag here or on a full chunk would finish the message before all the data had
    // arrived.
    EXPECT_FALSE(writes[0].end);
    for (size_t i = 1; i <= 104; ++i) {
      EXPECT_EQ(writes[i].size, 100000u) << i;
      EXPECT_FALSE(writes[i].end) << i;
    }
    EXPECT_EQ(writes[105].size, 85760u);
    // The end flag belongs to the very last write: this one, or the line feed when one is added.
    EXPECT_EQ(writes[105].end, !lineFeed);
    if (lineFeed) {
      EXPECT_EQ(writes[106].size, 1u);
      EXPECT_TRUE(writes[106].end);
    }
  }

  ASSERT_EQ(tolvanex_ReadToFileFromInstrument(handle_, Text("big.bin"), Text(back.c_str())), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_TRUE(ReadHostFile(back) == bytes) << "read back " << ReadHostFile(back).size() << " bytes";
  const auto sent = Sent();
  EXPECT_EQ(Count(sent, "MMEM:DATA? 'big.bin'"), 1u);
  std::remove(source.c_str());
  std::remove(back.c_str());
}

// Inside a single-quoted string a quote is sent doubled, and the instrument stores the file under
// the plain name again. The content has 18 bytes, which makes the block header #218: two digits,
// then 18.
TEST_P(UtilityOverLink, AnInstrumentFileNameWithAQuote) {
  const std::string bytes = "line one\nline two\n";
  const std::string source = TempPath("quote.txt");
  const std::string back = TempPath("quote_back.txt");
  WriteHostFile(source, bytes);
  ASSERT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source.c_str()), Text("it's.txt")), VI_SUCCESS)
      << ErrorOf(handle_);
  std::string stored;
  ASSERT_TRUE(recorder().file("it's.txt", stored));
  EXPECT_EQ(stored, bytes);
  ASSERT_EQ(tolvanex_ReadToFileFromInstrument(handle_, Text("it's.txt"), Text(back.c_str())), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(ReadHostFile(back), bytes);
  const auto sent = Sent();
  // Must stop the test, since front() on an empty vector is undefined.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().rfind("MMEM:DATA 'it''s.txt',#218", 0), 0u) << sent.front();
  EXPECT_EQ(Count(sent, "MMEM:DATA? 'it''s.txt'"), 1u) << testing::PrintToString(sent);
  std::remove(source.c_str());
  std::remove(back.c_str());
}

TEST_P(UtilityOverLink, FileTransferFailures) {
  const std::string missing = TempPath("missing.bin");
  EXPECT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(missing.c_str()), Text("x.bin")),
            TOLVANEX_ERROR_CANNOT_OPEN_FILE);
  EXPECT_NE(ElaborationOf(handle_).find("cannot be opened for reading"), std::string::npos) << ElaborationOf(handle_);

  // A block has to start with #, which this answer lacks, so the read fails on the header.
  script().answer("MMEM:DATA? 'text.bin'", "no block here");
  const std::string back = TempPath("text_back.bin");
  EXPECT_EQ(tolvanex_ReadToFileFromInstrument(handle_, Text("text.bin"), Text(back.c_str())),
            TOLVANEX_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_NE(ElaborationOf(handle_).find("Expected Binary data header"), std::string::npos) << ElaborationOf(handle_);
  // The host file may have been created before the answer was rejected; removing one that does not
  // exist does no harm.
  std::remove(back.c_str());
}

}  // namespace
