// The status check, its timeout analysis, the error queue and clearing the
// instrument status, against the emulator on both transports.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "attributes.h"
#include "unit_session.h"
#include "errors.h"
#include "io_primitives.h"
#include "query.h"
#include "status.h"
#include "status_check.h"

namespace tvx::test {
namespace {

using StatusTest = LinkSession;

// Compared as a whole with EXPECT_EQ, so a change of wording, spacing or punctuation in the
// driver's message has to be repeated here.
constexpr char kHint[] =
    "Instrument reports error(s) in the error queue. To query these errors, call the function "
    "tolvanex_error_query(). Alternatively, use the tolvanex_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read them "
    "automatically.";

// The size comparison must come first: with a text of 3 characters and a tail of 5, the unsigned
// subtraction would wrap to a huge position and compare() would throw. An empty tail matches every
// text.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The second argument of ZrCoreInt_CheckStatus is the status so far. With no instrument error
// pending, a failure handed in must come back unchanged and not be replaced by VI_SUCCESS.
TEST_P(StatusTest, NoErrorGivesSuccess) {
  EXPECT_EQ(ZrCore_CheckStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  // An earlier failure passes through a clean check.
  EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, ZR_ERROR_INVALID_VALUE), ZR_ERROR_INVALID_VALUE);
}

// One combination of the two session switches and the exact elaboration it must produce.
struct ErrorCase {
  const char* name;
  ViBoolean stbQueryFirst;
  ViBoolean autoErrorQuery;
  std::string elaboration;
};

// The same two errors are reported in three ways. With the status byte asked first, autoErrorQuery
// decides between the hint and the queue's messages. With the queue read first, the messages
// appear even though autoErrorQuery is 0.
TEST_P(StatusTest, InstrumentErrorAfterACommand) {
  const ErrorCase cases[] = {
      {.name = "hint", .stbQueryFirst = 1, .autoErrorQuery = 0, .elaboration = kHint},
      {.name = "queue read",
       .stbQueryFirst = 1,
       .autoErrorQuery = 1,
       .elaboration = "Instrument reports error(s) in the error queue:\nData out of range\nSettings conflict"},
      {.name = "queue first",
       .stbQueryFirst = 0,
       .autoErrorQuery = 0,
       .elaboration = "Instrument reports error(s) in the error queue:\nData out of range\nSettings conflict"},
  };
  // Registered once for all cases: each later write of BAD1 or BAD2 queues its error again.
  script().injectError("BAD1", -222, "Data out of range");
  script().injectError("BAD2", -221, "Settings conflict");
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    session().instrStatusStbQueryFirst = c.stbQueryFirst;
    session().autoSystemErrorQuery = c.autoErrorQuery;
    ASSERT_EQ(ZrCore_Write(handle_, "BAD1"), VI_SUCCESS);
    ASSERT_EQ(ZrCore_Write(handle_, "BAD2"), VI_SUCCESS);
    EXPECT_EQ(ZrCore_CheckStatus(handle_), ZR_ERROR_INSTRUMENT_STATUS);
    EXPECT_EQ(ElaborationOf(handle_), c.elaboration);
    // The hint case leaves both errors in the queue. Without this clear, the next case would find
    // four messages instead of its own two.
    ASSERT_EQ(ZrCore_ClearInstrumentStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  }
}

// The count shows that the switch adds exactly one "*OPC?" to a check, and the check must still
// succeed afterwards.
TEST_P(StatusTest, OpcQueryBeforeTheCheckOnRequest) {
  session().sendOpcQueryInCheckStatus = 1;
  EXPECT_EQ(ZrCore_CheckStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("*OPC?"), 1u);
}

// Two queued errors give one text with the messages joined by a line feed, while the code is that
// of the first entry, -222. Reading removes the entries, so the second read must overwrite both
// outputs with 0 and an empty string.
TEST_P(StatusTest, ErrorQueueGivesMessagesAndTheFirstCode) {
  script().injectError("BAD1", -222, "Data out of range");
  script().injectError("BAD2", -221, "Settings conflict");
  ASSERT_EQ(ZrCore_Write(handle_, "BAD1;BAD2"), VI_SUCCESS);
  char text[1024];
  ViInt32 code = 0;
  ASSERT_EQ(ZrCore_ReadErrorQueue(handle_, &code, sizeof text, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(code, -222);
  EXPECT_STREQ(text, "Data out of range\nSettings conflict");
  ASSERT_EQ(ZrCore_ReadErrorQueue(handle_, &code, sizeof text, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "");
}

TEST_P(StatusTest, ErrorQueueIsCutToTheBuffer) {
  script().injectError("BAD1", -222, "Data out of range");
  ASSERT_EQ(ZrCore_Write(handle_, "BAD1"), VI_SUCCESS);
  // Five bytes hold four characters and the terminating NUL, so "Data out of range" becomes
  // "Data". The cut is not an error, and the code pointer may be null.
  char text[5];
  ASSERT_EQ(ZrCore_ReadErrorQueue(handle_, nullptr, sizeof text, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(text, "Data");
}

TEST_P(StatusTest, EndlessErrorQueueStopsAfter50Entries) {
  // The error is tied to the queue query itself, so each read of the queue adds a new entry and
  // the answer for an empty queue never comes. Only the reader's own bound of 50 queries ends the
  // loop.
  script().injectError("SYST:ERR?", -300, "Device-specific error");
  ASSERT_EQ(ZrCore_Write(handle_, "*CLS"), VI_SUCCESS);
  std::string text;
  ASSERT_EQ(ZrCoreInt_ReadErrorQueue(handle_, nullptr, 100000, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("SYST:ERR?"), 50u);
}

TEST_P(StatusTest, ErrorEntryWithoutQuotedMessage) {
  // Never "0" and never a quoted text: code -1, the whole answer as message.
  script().answer("SYST:ERR?", "-100,Command error");
  std::string text;
  ViInt32 code = 0;
  ASSERT_EQ(ZrCoreInt_ReadErrorQueue(handle_, &code, 100000, text), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(code, -1);
  // The fixed answer never signals an empty queue, so 50 entries are read, and joining them takes
  // 49 line feeds. The first entry is 18 characters long, which makes 19 with its separator.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 49);
  EXPECT_EQ(text.substr(0, 19), "-100,Command error\n");
}

TEST_P(StatusTest, StatusByteThatNeverClears) {
  // An instrument whose status byte keeps its error bit whatever is cleared.
  script().answer("*STB?", "4");
  // Clearing has to give up with an error instead of waiting forever for the bit to go, and the
  // elaboration must name the last value read, 4.
  EXPECT_EQ(ZrCore_ClearInstrumentStatus(handle_), ZR_ERROR_UNRECOVERABLE);
  EXPECT_EQ(ElaborationOf(handle_), "Cannot clear the instrument status. Last STB value: 4");
}

// Builds up three kinds of leftovers before clearing: a queued error from BAD1, an event from
// "*OPC", and an unread "*IDN?" answer. The pause gives that answer time to reach the output
// buffer, so there is output to discard.
TEST_P(StatusTest, ClearRemovesErrorsEventsAndPendingOutput) {
  script().injectError("BAD1", -222, "Data out of range");
  ASSERT_EQ(ZrCore_Write(handle_, "BAD1;*OPC"), VI_SUCCESS);
  ASSERT_EQ(ZrCore_Write(handle_, "*IDN?"), VI_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(ZrCore_ClearDeviceAndStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(ZrCore_ClearInstrumentStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  // -1 has all bits set, so the mask test below would fail if the status byte were never stored.
  ViInt32 stb = -1;
  ASSERT_EQ(ZrCore_ReadStatusByte(handle_, &stb, VI_FALSE), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(stb & (ZR_STB_ERROR_QUEUE | ZR_STB_MAV | ZR_STB_ESB), 0);
  char buffer[kZrShortQuerySize];
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*IDN?", buffer), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "Orvanta,VQM,123456/789,1.23");
}

// SLOW keeps the operation pending for 400 ms, so "*OPC?" cannot be answered within the 200 ms
// timeout. Its answer arrives later and stays unread, which is what the analysis after the timeout
// has to discover.
TEST_P(StatusTest, TimeoutWithAnUnreadResponse) {
  script().completeAfter("SLOW", 400);
  ASSERT_EQ(ZrCore_Write(handle_, "SLOW"), VI_SUCCESS);
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 200), VI_SUCCESS);
  char buffer[kZrShortQuerySize];
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*OPC?", buffer), VI_ERROR_TMO);
  // Let the late answer arrive in the output buffer (generously).
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The short timeout was needed only to provoke the failure. The check below talks to the
  // instrument itself and must not run into those 200 ms.
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 5000), VI_SUCCESS);
  // The timeout stays the primary status; what the analysis finds is added as the secondary code
  // and appended to the elaboration. The two unread bytes are "1" and the line feed, which is
  // shown as a dot.
  EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, VI_ERROR_TMO), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  EXPECT_EQ(SecondaryOf(handle_), ZR_ERROR_UNEXPECTED_RESPONSE) << text;
  EXPECT_NE(text.find("VISA Read resulted in timeout"), std::string::npos) << text;
  EXPECT_TRUE(EndsWith(text, "\nAfterwards:\nUnread 2 bytes long response in the instrument's output buffer: '1.'"))
      << text;
}

// The late answer has 71 bytes: "A", a tab, "B", 67 times "x" and the line feed. The tab is shown
// as "*", and the excerpt is cut to 60 characters: 57 of the answer, then "...".
TEST_P(StatusTest, UnreadResponseIsShownPrintableAndCut) {
  script().neverAnswer("SILENT?");
  script().answerRaw("LATE?", "A\tB" + std::string(67, 'x') + "\n");
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
  std::string response;
  // This real timeout supplies the "VISA Read" part of the elaboration. LATE? is then written
  // without being read, so its answer is what the check finds in the output buffer.
  ASSERT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "SILENT?", response), VI_ERROR_TMO);
  ASSERT_EQ(ZrCore_Write(handle_, "LATE?"), VI_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, VI_ERROR_TMO), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  EXPECT_EQ(SecondaryOf(handle_), ZR_ERROR_UNEXPECTED_RESPONSE) << text;
  EXPECT_TRUE(EndsWith(text, "\nAfterwards:\nUnread 71 bytes long response in the instrument's output buffer: 'A*B" +
                                 std::string(54, 'x') + "...'"))
      << text;
}

// After a timeout, a pending instrument error becomes the secondary code, and the timeout remains
// the returned status. Only the end of the elaboration depends on autoErrorQuery: a hint how to
// read the queue, or the messages themselves.
TEST_P(StatusTest, TimeoutWithInstrumentErrors) {
  const struct {
    const char* name;
    ViBoolean autoErrorQuery;
    std::string tail;
  } cases[] = {
      {.name = "hint",
       .autoErrorQuery = 0,
       .tail = "\nAdditionally, the instrument reports error(s) in the error queue. Call the function "
               "tolvanex_error_query() to read them out. Alternatively, use the "
               "tolvanex_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read them automatically."},
      {.name = "queue read",
       .autoErrorQuery = 1,
       .tail = "\nAdditionally, the instrument reports error(s) in the error queue:\nData out of range"},
  };
  script().neverAnswer("SILENT?");
  script().injectError("BAD1", -222, "Data out of range");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session().autoSystemErrorQuery = c.autoErrorQuery;
    ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
    char buffer[kZrShortQuerySize];
    ASSERT_EQ(ZrCore_QueryViString(handle_, "SILENT?", VI_TRUE, sizeof buffer, buffer, nullptr), VI_ERROR_TMO);
    ASSERT_EQ(ZrCore_Write(handle_, "BAD1"), VI_SUCCESS);
    EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, VI_ERROR_TMO), VI_ERROR_TMO);
    const std::string text = ElaborationOf(handle_);
    EXPECT_EQ(SecondaryOf(handle_), ZR_ERROR_INSTRUMENT_STATUS) << text;
    EXPECT_NE(text.find("VISA Read resulted in timeout."), std::string::npos) << text;
    EXPECT_TRUE(EndsWith(text, c.tail)) << text;
    // In the hint case BAD1's error is still queued, and the session still holds the timeout's
    // error information. Both are cleared so that the second case starts without them.
    ASSERT_EQ(ZrCore_ClearDeviceAndStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
    ZrCore_ClearErrorInfo(handle_);
  }
}

// With instrStatusStbQueryFirst at 0, the analysis after a timeout also reads the queue directly.
// The messages are therefore expected here although the test does not switch autoSystemErrorQuery
// on.
TEST_P(StatusTest, TimeoutWithErrorsWhenTheQueueIsReadFirst) {
  session().instrStatusStbQueryFirst = 0;
  script().neverAnswer("SILENT?");
  script().injectError("BAD1", -222, "Data out of range");
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
  std::string response;
  ASSERT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "SILENT?", response), VI_ERROR_TMO);
  ASSERT_EQ(ZrCore_Write(handle_, "BAD1"), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, VI_ERROR_TMO), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  EXPECT_EQ(SecondaryOf(handle_), ZR_ERROR_INSTRUMENT_STATUS) << text;
  EXPECT_TRUE(EndsWith(text, "\nAdditionally, the instrument reports error(s) in the error queue:\nData out of range"))
      << text;
}

// An error is really pending, so success can only mean that the check was skipped. The log is
// cleared after Sync(), so that the commands sent before do not count, and an empty log afterwards
// proves that the check sends nothing at all.
TEST_P(StatusTest, CheckIsOffWithoutTheStatusQueryAttribute) {
  script().injectError("BAD1", -222, "Data out of range");
  ASSERT_EQ(ZrCore_Write(handle_, "BAD1"), VI_SUCCESS);
  ASSERT_EQ(ZrCoreInt_SetAttributeBoolean(handle_, ZR_ATTR_QUERY_INSTRUMENT_STATUS, VI_FALSE), VI_SUCCESS);
  Sync();
  instrument_->clearLog();
  EXPECT_EQ(ZrCore_CheckStatus(handle_), VI_SUCCESS);
  EXPECT_TRUE(instrument_->log().empty());
}

// Turns only a clean status into a warning and passes every other status through, so the test can
// tell both paths apart by the return value. It never talks to the instrument.
ViStatus RecordingCheck(ViSession handle, ViStatus previous) { return previous == 0 ? TVX_WARN_OVERRANGE : previous; }

// The callback is stored as a plain address under the session's callback attribute, so its
// signature must match what the check calls; the cast hides a mismatch from the compiler. Both
// entry points must go through it, and the absence of "*STB?" shows that the default check did not
// run.
TEST_P(StatusTest, InstalledCheckReplacesTheDefault) {
  ZrCoreInt_StoreAddr(session().checkStatusCallbackAttr, reinterpret_cast<void*>(&RecordingCheck));
  EXPECT_EQ(ZrCore_CheckStatus(handle_), TVX_WARN_OVERRANGE);
  EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, ZR_ERROR_INVALID_VALUE), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(CountReceived("*STB?"), 0u);
}

// With fastSweep set, the status byte comes from serial polls, so no "*STB?" may appear among the
// received commands.
TEST_P(StatusTest, ClearByFastSerialPoll) {
  if (!endMode()) GTEST_SKIP() << "serial polls need END-terminated reads";
  session().fastSweep = 1;
  script().injectError("BAD1", -222, "Data out of range");
  ASSERT_EQ(ZrCore_Write(handle_, "BAD1"), VI_SUCCESS);
  ASSERT_EQ(ZrCore_ClearInstrumentStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("*STB?"), 0u);
  EXPECT_EQ(CountReceived("SYST:ERR?"), 1u);  // "*CLS" has emptied the queue
  EXPECT_EQ(ZrCore_CheckStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
}

// The serial poll has its own timeout, 700 ms here, unlike the session's 4000 ms. Reading the
// timeout back shows that the poll did not leave its own value behind, which would shorten all
// later reads.
TEST_P(StatusTest, SerialPollTimeoutIsAppliedAndRestored) {
  session().viReadStbVisaTimeout = 700;
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 4000), VI_SUCCESS);
  ViInt32 stb = -1;
  ASSERT_EQ(ZrCore_ReadStatusByte(handle_, &stb, VI_FALSE), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(stb & ZR_STB_ERROR_QUEUE, 0);
  ViUInt32 timeout = 0;
  ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 4000u);
}

// Runs each TEST_P above once per transport. A test that depends on END-terminated reads has to
// skip itself through endMode(), as ClearByFastSerialPoll does.
INSTANTIATE_TEST_SUITE_P(Transports, StatusTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

}  // namespace
}  // namespace tvx::test
