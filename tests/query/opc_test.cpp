// Operation-complete waits in every mode against the emulator on both
// transports, the OPC timeout messages and the polling intervals.
#include <functional>
#include <string>

#include "attributes.h"
#include "unit_session.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "status.h"
#include "status_check.h"

namespace tvx::test {
namespace {

using OpcTest = LinkSession;

// Long enough to take the polling past its first second and into the 50 ms steps, yet a tenth of
// the generous timeout, so a loaded machine does not turn a pass into a timeout.
constexpr int kSlowMs = 3000;
constexpr ViInt32 kGenerousTimeoutMs = 30000;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// With exact sleeps the three seconds would give about 18 reads at 5 ms (10 to 100 ms), 45 at 20
// ms (up to 1 s) and 40 at 50 ms, some 103 in all, plus however many fit into the first 10 ms of
// yields. The limits of 20 and 2000 leave room on both sides of that.
TEST_P(OpcTest, StbPollingWaitsForTheOperation) {
  script().completeAfter("SLOW", kSlowMs);
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING;
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", kGenerousTimeoutMs), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("SLOW;*OPC"), 1u);
  // The event register is read once for the whole wait, so it is not what the loop polls.
  EXPECT_EQ(CountReceived("*ESR?"), 1u);
  // Only the raw socket has to ask for the status byte with a "*STB?" message that shows up in the
  // log, so the reads are counted there alone.
  if (!endMode()) {
    // Status reads: yields first, then 5 and 20 ms steps for a second, then 50 ms
    // steps. Under load sleeps only get longer, so the count has a firm ceiling
    // beyond the yield phase and a loose floor.
    const size_t polls = CountReceived("*STB?");
    RecordProperty("status_reads", static_cast<int>(polls));
    EXPECT_GE(polls, 20u);
    EXPECT_LE(polls, 2000u);
  }
}

TEST_P(OpcTest, SlowPollingReadsLessOften) {
  // The normal polling mode would need roughly 18 + 45 + 10 = 73 reads for the same 1500 ms, so a
  // ceiling of 20 tells the two modes apart.
  script().completeAfter("SLOW", 1500);
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING_SUPER_SLOW;
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", kGenerousTimeoutMs), VI_SUCCESS) << ErrorOf(handle_);
  if (!endMode()) {
    // 100 ms below 1 s and 500 ms afterwards: at most about a dozen reads.
    EXPECT_LE(CountReceived("*STB?"), 20u);
  }
}

TEST_P(OpcTest, ServiceRequestWaitsForTheOperation) {
  // The default setup enables the request ("*SRE 32"); line-feed interfaces
  // fall back to slow polling.
  Reopen("OpcWaitMode=ServiceRequest");
  // Checked before any command is sent: the fallback is made while the session opens, not when a
  // wait starts.
  ASSERT_EQ(session().opcWaitMode, endMode() ? ZR_OPC_WAIT_SERVICE_REQUEST : ZR_OPC_WAIT_STB_POLLING_SLOW);
  script().completeAfter("SLOW", kSlowMs);
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", kGenerousTimeoutMs), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("SLOW;*OPC"), 1u);
}

TEST_P(OpcTest, OpcQueryWaitsWithTheVisaTimeoutRaisedAndRestored) {
  script().completeAfter("SLOW", kSlowMs);
  session().opcWaitMode = ZR_OPC_WAIT_OPC_QUERY;
  // Shorter than the 3000 ms operation, so the "*OPC?" answer can arrive in time only if the wait
  // raises the VISA timeout towards the 10000 ms OPC timeout. Reading 1000 back afterwards shows
  // that it was restored.
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 1000), VI_SUCCESS);
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 10000), VI_SUCCESS) << ErrorOf(handle_);
  ViUInt32 visaTimeout = 0;
  ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &visaTimeout), VI_SUCCESS);
  EXPECT_EQ(visaTimeout, 1000u);
  // An exact match on the bare command: this mode sends "*OPC?" as a message of its own instead of
  // appending ";*OPC".
  EXPECT_EQ(CountReceived("SLOW"), 1u);
  EXPECT_EQ(CountReceived("*OPC?"), endMode() ? 1u : 2u);  // line-feed mode clears with "*OPC?" too
  // Completion is known from the answer to "*OPC?", so the event register is not read.
  EXPECT_EQ(CountReceived("*ESR?"), 0u);
}

TEST_P(OpcTest, CommandEndingInLineFeedGetsOpcAppendedOnce) {
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING;
  // The line feed has to go before ";*OPC" is appended. Left in place, it would end the message
  // after "FAST 1" and the instrument would see two messages.
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, "FAST 1\n", kGenerousTimeoutMs), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("FAST 1;*OPC"), 1u);
}

TEST_P(OpcTest, EnteredTimeoutGivesTheEnteredTimeoutMessage) {
  script().completeAfter("SLOW", 5000);
  // A timeout argument other than zero is used as it is and gives the "Entered timeout" wording;
  // zero, as in the next test, takes the session's OPC timeout and gives the "is set to" wording.
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 300), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  EXPECT_TRUE(Contains(text,
                       "Waiting for OPC resulted in timeout. Entered timeout: 300 ms. Note, that the OPC Timeout is "
                       "not the same as VISA Timeout."))
      << text;
  // The sentence with the current VISA timeout is expected on VXI-11 and HiSLIP, and must be
  // absent on the raw socket.
  EXPECT_EQ(Contains(text, " VISA timeout current value: "), endMode()) << text;
}

TEST_P(OpcTest, OpcTimeoutAttributeGivesTheSetTimeoutMessage) {
  Reopen("OpcTimeout=400");
  script().completeAfter("SLOW", 5000);
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 0), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  // rfind with position 0 matches only at the start of the text, so this is a prefix check and
  // further sentences may follow.
  EXPECT_EQ(text.rfind("Waiting for OPC resulted in timeout. OPC timeout is set to 400 ms. Change it with "
                       "tolvanex_SetOPCTimeout. Note, that the OPC Timeout is not the same as VISA Timeout.",
                       0),
            0u)
      << text;
}

TEST_P(OpcTest, OpcQueryModeTimeoutHasNoVisaTimeoutSentence) {
  script().completeAfter("SLOW", 5000);
  session().opcWaitMode = ZR_OPC_WAIT_OPC_QUERY;
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 300), VI_ERROR_TMO);
  const std::string text = ElaborationOf(handle_);
  EXPECT_TRUE(Contains(text, "Entered timeout: 300 ms.")) << text;
  // Unlike in the test of the entered timeout, the sentence is absent on all three transports,
  // because this mode changes the VISA timeout itself during the wait.
  EXPECT_FALSE(Contains(text, "VISA timeout current value")) << text;
}

TEST_P(OpcTest, ErrorDuringTheWaitIsReported) {
  script().injectError("BAD", -222, "Data out of range");
  // Leaves only bit 0, operation complete, enabled in the event status mask. An execution error
  // such as -222 sets bit 4, which then does not reach the status byte, so the error has to be
  // noticed in another way than by the summary bit.
  ASSERT_EQ(ZrCore_Write(handle_, "*ESE 1"), VI_SUCCESS);
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "BAD", kGenerousTimeoutMs), ZR_ERROR_INSTRUMENT_STATUS);
  EXPECT_TRUE(Contains(ElaborationOf(handle_), "Instrument reports error(s) in the error queue")) << ErrorOf(handle_);
}

TEST_P(OpcTest, QueriesWithOpcReturnTheResponse) {
  script().completeAfter("MEAS?", 500);
  script().answer("MEAS?", "1.25,2.5");
  // Both modes run on one session, so each query must read its answer completely or the next one
  // would receive the remainder.
  for (ViInt32 mode : {ZR_OPC_WAIT_STB_POLLING, ZR_OPC_WAIT_OPC_QUERY}) {
    SCOPED_TRACE(mode);
    session().opcWaitMode = mode;
    std::string response;
    ViInt64 length = 0;
    ASSERT_EQ(ZrCoreInt_QueryUnknownLengthWithOpc(handle_, "MEAS?", VI_TRUE, kGenerousTimeoutMs, response, &length),
              VI_SUCCESS)
        << ErrorOf(handle_);
    EXPECT_EQ(response, "1.25,2.5\n");
    // The unknown-length query keeps the line feed: 8 characters plus 1 make 9. The bounded query
    // below drops it and reports 8.
    EXPECT_EQ(length, 9);
    char buffer[kZrShortQuerySize];
    ViInt32 count = 0;
    ASSERT_EQ(ZrCoreInt_QueryWithOpc(handle_, "MEAS?", VI_TRUE, kGenerousTimeoutMs, VI_TRUE, sizeof buffer, buffer,
                                     &count),
              VI_SUCCESS)
        << ErrorOf(handle_);
    EXPECT_STREQ(buffer, "1.25,2.5");
    EXPECT_EQ(count, 8);
  }
}

TEST_P(OpcTest, QueriesWithOpcTimeOutWithTheOpcMessage) {
  script().completeAfter("MEAS?", 1500);
  script().answer("MEAS?", "1.25");
  std::string response;
  char buffer[kZrShortQuerySize];
  // The lambdas capture by reference and read handle_ when they are called, so they use the
  // session that Reopen has just opened and not the one that existed when the array was built.
  const std::function<ViStatus()> queries[] = {
      [&] { return ZrCoreInt_QueryUnknownLengthWithOpc(handle_, "MEAS?", VI_TRUE, 300, response, nullptr); },
      [&] { return ZrCoreInt_QueryWithOpc(handle_, "MEAS?", VI_TRUE, 300, VI_TRUE, sizeof buffer, buffer, nullptr); },
  };
  for (ViInt32 mode : {ZR_OPC_WAIT_STB_POLLING, ZR_OPC_WAIT_OPC_QUERY}) {
    for (const auto& query : queries) {
      SCOPED_TRACE(mode);
      // A fresh connection: late answers of the previous case stay behind.
      Reopen("");
      session().opcWaitMode = mode;
      // Set to a value other than the 300 ms OPC timeout, so that the check at the end of the loop
      // shows the VISA timeout is put back on the failing path too.
      ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 1000), VI_SUCCESS);
      EXPECT_EQ(query(), VI_ERROR_TMO);
      EXPECT_EQ(ElaborationOf(handle_).rfind("Waiting for OPC resulted in timeout. Entered timeout: 300 ms.", 0), 0u)
          << ErrorOf(handle_);
      ViUInt32 visaTimeout = 0;
      ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &visaTimeout), VI_SUCCESS);
      EXPECT_EQ(visaTimeout, 1000u);
    }
  }
}

TEST_P(OpcTest, NullAndEmptyCommandsAreRefused) {
  // The expected texts name ZrCoreInt_WriteWithOpc: the public function passes its arguments on,
  // and the check is made and reported one level down.
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, nullptr, 0), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_), "ZrCoreInt_WriteWithOpc: input parameter command is NULL");
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "", 0), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_), "ZrCoreInt_WriteWithOpc: input parameter command string is empty");
}

TEST_P(OpcTest, UnknownWaitModeIsRefused) {
  // Written straight into the session record, which bypasses any check that setting the option or
  // attribute might make, so the wait itself has to refuse the value.
  session().opcWaitMode = 7;
  EXPECT_EQ(ZrCoreInt_WriteWithOpc(handle_, "FAST", VI_FALSE, 1000), ZR_ERROR_INVALID_VALUE);
}

TEST_P(OpcTest, NegativeOpcTimeoutDoesNotWaitForEver) {
  // VISA would read -1 as "no time limit".
  ASSERT_EQ(ZrCoreInt_SetAttributeInt32(handle_, ZR_ATTR_OPC_TIMEOUT, -1), VI_SUCCESS);
  // The operation does end after 2000 ms, so a wait that took -1 as unlimited would return success
  // here instead of hanging the test.
  script().completeAfter("SLOW", 2000);
  for (ViInt32 mode : {ZR_OPC_WAIT_OPC_QUERY, ZR_OPC_WAIT_SERVICE_REQUEST, ZR_OPC_WAIT_STB_POLLING}) {
    SCOPED_TRACE(mode);
    // Init would replace this mode on the raw socket. Setting the field directly skips that
    // fallback, so the pair is left out.
    if (mode == ZR_OPC_WAIT_SERVICE_REQUEST && !endMode()) continue;
    session().opcWaitMode = mode;
    EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 0), VI_ERROR_TMO);
    EXPECT_TRUE(Contains(ElaborationOf(handle_), "OPC timeout is set to -1 ms.")) << ErrorOf(handle_);
  }
}

// The callback is a plain function pointer and cannot capture anything, so it hands the timeout to
// the test through this variable. The test resets it first, since the suite runs once for each
// transport in the same process.
ViInt32 installedWaitTimeout = 0;
ViStatus InstalledWait(ViSession handle, ViInt32 timeout) {
  installedWaitTimeout = timeout;
  return VI_SUCCESS;
}

TEST_P(OpcTest, InstalledWaitReplacesThePolling) {
  ZrCoreInt_StoreAddr(session().opcCallbackAttr, reinterpret_cast<void*>(&InstalledWait));
  installedWaitTimeout = 0;
  ASSERT_EQ(ZrCoreInt_WriteWithOpc(handle_, "FAST", VI_FALSE, 0), VI_SUCCESS) << ErrorOf(handle_);
  // The timeout argument was 0, so the callback receives the session's OPC timeout, which is 5000
  // ms when no option changes it.
  EXPECT_EQ(installedWaitTimeout, 5000);
  // The installed wait returns at once without waiting for the instrument, so the command might
  // not be in the log yet.
  Sync();
  EXPECT_EQ(CountReceived("FAST;*OPC"), 1u);
}

TEST_P(OpcTest, LongCommandKeepsEveryCharacter) {
  // Far longer than a typical fixed buffer. The exact comparison below fails if one character is
  // lost or the command is split into several messages.
  const std::string command = "FAST '" + std::string(5000, 'q') + "'";
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, command.c_str(), kGenerousTimeoutMs), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(CountReceived(command + ";*OPC"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Transports, OpcTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

// One row of the table: after elapsedMs of waiting in this mode, the next pause is sleepMs long. A
// pause of 0 means a yield without sleeping.
struct IntervalCase {
  ViInt32 mode;
  ViInt64 elapsedMs;
  ViInt32 sleepMs;
};

// Neighbouring values pin down the limits: in mode 0, 9 ms still yields and 10 ms sleeps 5, 99 ms
// sleeps 5 and 100 ms sleeps 20, so each step begins exactly at its limit. The last row shows that
// an unknown mode follows mode 0: at 10 ms it gives 5, where mode 1 gives 20 and mode 2 gives 100.
TEST(OpcPollInterval, FollowsTheIntervalTable) {
  const IntervalCase cases[] = {
      {.mode = 0, .elapsedMs = 0, .sleepMs = 0},        {.mode = 0, .elapsedMs = 9, .sleepMs = 0},
      {.mode = 0, .elapsedMs = 10, .sleepMs = 5},       {.mode = 0, .elapsedMs = 99, .sleepMs = 5},
      {.mode = 0, .elapsedMs = 100, .sleepMs = 20},     {.mode = 0, .elapsedMs = 999, .sleepMs = 20},
      {.mode = 0, .elapsedMs = 1000, .sleepMs = 50},    {.mode = 0, .elapsedMs = 5000, .sleepMs = 100},
      {.mode = 0, .elapsedMs = 10000, .sleepMs = 500},  {.mode = 0, .elapsedMs = 20000, .sleepMs = 500},
      {.mode = 0, .elapsedMs = 50000, .sleepMs = 1000}, {.mode = 1, .elapsedMs = 0, .sleepMs = 1},
      {.mode = 1, .elapsedMs = 10, .sleepMs = 20},      {.mode = 1, .elapsedMs = 100, .sleepMs = 20},
      {.mode = 1, .elapsedMs = 1000, .sleepMs = 100},   {.mode = 1, .elapsedMs = 5000, .sleepMs = 200},
      {.mode = 1, .elapsedMs = 10000, .sleepMs = 500},  {.mode = 1, .elapsedMs = 20000, .sleepMs = 1000},
      {.mode = 1, .elapsedMs = 60000, .sleepMs = 1000}, {.mode = 2, .elapsedMs = 0, .sleepMs = 100},
      {.mode = 2, .elapsedMs = 999, .sleepMs = 100},    {.mode = 2, .elapsedMs = 1000, .sleepMs = 500},
      {.mode = 2, .elapsedMs = 10000, .sleepMs = 1000}, {.mode = 2, .elapsedMs = 20000, .sleepMs = 2000},
      {.mode = 2, .elapsedMs = 90000, .sleepMs = 2000}, {.mode = 9, .elapsedMs = 10, .sleepMs = 5},
  };
  for (const IntervalCase& c : cases) {
    EXPECT_EQ(ZrCoreInt_OpcPollInterval(c.mode, c.elapsedMs), c.sleepMs) << "mode " << c.mode << " at " << c.elapsedMs;
  }
}

}  // namespace
}  // namespace tvx::test
