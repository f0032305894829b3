// The transport primitives against a scripted VISA layer, which shows how
// commands and reads are split into VISA calls.
#include <gtest/gtest.h>

#include <string>

#include "core_test_support.h"
#include "fake_visa.h"
#include "io_primitives.h"
#include "query.h"
#include "status.h"

namespace {

using tvx::coretest::AttributeTable;
using tvx::coretest::CoreSession;
using tvx::coretest::ErrorOf;

// Resets the fake before each test but opens no session, because the interface type and resource
// class must be scripted before a session is created. Tests with the ordinary setup call Open;
// those that study creation itself build a CoreSession directly.
class Transport : public ::testing::Test {
 protected:
  void SetUp() override { fakevisa::reset(); }
  std::unique_ptr<CoreSession> Open(const std::string& options = "", ViUInt16 interfaceType = VI_INTF_TCPIP,
                                    const std::string& resourceClass = "INSTR") {
    fakevisa::state().interfaceType = interfaceType;
    fakevisa::state().resourceClass = resourceClass;
    auto session = std::make_unique<CoreSession>("TCPIP::fake::INSTR", options, table_);
    // The fatal ASSERT macros return without a value, which a function with a result cannot do, so
    // a failed open is only noted here and the test goes on.
    EXPECT_EQ(session->status(), VI_SUCCESS) << ErrorOf(VI_NULL);
    fakevisa::state().calls.clear();
    return session;
  }
  static void Reply(const std::string& bytes, ViStatus status = 0) { fakevisa::state().replies.push_back({bytes, status}); }
  // Lists the sizes the driver asked for, in order, not the bytes it received. This shows how a
  // read was split.
  static std::vector<ViUInt32> ReadCounts() {
    std::vector<ViUInt32> counts;
    for (const auto& call : fakevisa::callsOf("read")) counts.push_back(call.count);
    return counts;
  }

  AttributeTable table_;
};

TEST_F(Transport, InterfaceKindsAndTheirTermination) {
  struct Case {
    ViUInt16 type;
    const char* resourceClass;
    const char* options;
    ViInt32 kind;
    ViBoolean endMode;
  };
  // The AdditionalFlags rows show one bit per interface family that turns END mode off: 1 for USB,
  // 2 for GPIB and 4 for VXI-11. The value 3 sets only the first two, so a VXI-11 session keeps
  // END mode. "SOCKETS" shows that the resource class must match as a whole and not just by its
  // beginning.
  const Case cases[] = {
      {VI_INTF_TCPIP, "INSTR", "", ZR_INTF_VXI11, VI_TRUE},
      {VI_INTF_TCPIP, "SOCKET", "", ZR_INTF_SOCKET, VI_FALSE},
      {VI_INTF_TCPIP, "SOCKETS", "", ZR_INTF_VXI11, VI_TRUE},
      {VI_INTF_TCPIP, "INSTR", "AdditionalFlags=4", ZR_INTF_VXI11, VI_FALSE},
      {VI_INTF_TCPIP, "INSTR", "AdditionalFlags=3", ZR_INTF_VXI11, VI_TRUE},
      {VI_INTF_GPIB, "INSTR", "", ZR_INTF_GPIB, VI_TRUE},
      {VI_INTF_GPIB_VXI, "INSTR", "AdditionalFlags=2", ZR_INTF_GPIB, VI_FALSE},
      {VI_INTF_USB, "INSTR", "", ZR_INTF_USB, VI_TRUE},
      {VI_INTF_USB, "INSTR", "AdditionalFlags=1", ZR_INTF_USB, VI_FALSE},
      {VI_INTF_ASRL, "INSTR", "", ZR_INTF_SERIAL, VI_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resourceClass) + " " + c.options + " type " + std::to_string(c.type));
    fakevisa::reset();
    fakevisa::state().interfaceType = c.type;
    fakevisa::state().resourceClass = c.resourceClass;
    ZrSessionDefaults defaults;
    // Asks for mode 3 so that the fallback to mode 1 shows in sessions without END mode.
    defaults.opcWaitMode = 3;
    CoreSession session("TCPIP::fake::INSTR", c.options, table_, defaults);
    ASSERT_EQ(session.status(), VI_SUCCESS) << ErrorOf(VI_NULL);
    const ZrSession& record = session.record();
    EXPECT_EQ(record.interfaceKind, c.kind);
    EXPECT_EQ(record.endTerminatesReads, c.endMode);
    // Without END an instrument recognises the end of a message by the line feed, so both line
    // feed settings are the exact opposite of the END setting.
    EXPECT_EQ(record.assureWriteWithLf, c.endMode ? VI_FALSE : VI_TRUE);
    EXPECT_EQ(record.addTermCharToWriteBinBlock, c.endMode ? VI_FALSE : VI_TRUE);
    EXPECT_EQ(record.opcWaitMode, c.endMode ? 3 : 1) << "service request needs END mode";
    // The fake starts at 2000 ms, so 15000 proves that creating the session wrote its own timeout.
    EXPECT_EQ(fakevisa::state().timeout, 15000u);
  }
}

TEST_F(Transport, AnUnknownInterfaceTypeFailsTheCreation) {
  // The type is found out only after both VISA sessions are open, so this failure has to undo
  // them. VI_INTF_PXI is the 5 in the expected message.
  fakevisa::state().interfaceType = VI_INTF_PXI;
  CoreSession session("PXI::fake::INSTR", "", table_);
  EXPECT_EQ(session.status(), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(tvx::coretest::ElaborationOf(VI_NULL), "Unrecognized interface type no. 5");
  // No record of the failed session may stay behind.
  EXPECT_LE(ZrCoreInt_SessionCount(), 0);
  EXPECT_EQ(fakevisa::callsOf("close").size(), 2u) << "instrument and resource manager closed";
}

TEST_F(Transport, OpenFailuresAndTheirMessages) {
  struct Case {
    ViStatus rm, open, expected;
    const char* message;
  };
  // The first row fails at the resource manager, the others at the open itself. A malformed name
  // is reported as a resource not found, so two VISA statuses share one result and one text. Other
  // open statuses are passed on unchanged.
  const Case cases[] = {
      {VI_ERROR_SYSTEM_ERROR, 0, VI_ERROR_SYSTEM_ERROR,
       "Opening VISA Resource Manager: Entered resource name: 'X::y' Make sure your VISA installation is correct."},
      {0, VI_ERROR_RSRC_NFOUND, VI_ERROR_RSRC_NFOUND,
       "VISA Open error: The entered resource name 'X::y' is invalid or not found. Make sure you enter a valid "
       "resource name."},
      {0, VI_ERROR_INV_RSRC_NAME, VI_ERROR_RSRC_NFOUND,
       "VISA Open error: The entered resource name 'X::y' is invalid or not found. Make sure you enter a valid "
       "resource name."},
      {0, VI_ERROR_CONN_LOST, VI_ERROR_CONN_LOST, ""},  // the library has no description for it
      {0, VI_ERROR_TMO, VI_ERROR_TMO,
       "VISA Open error: The resource 'X::y' could not be opened. VI_ERROR_TMO: Timeout expired before operation "
       "completed."},
  };
  for (const Case& c : cases) {
    fakevisa::reset();
    // Resetting the fake does not touch the driver's error information. The message of the
    // previous row would otherwise stay and be compared with this one.
    ZrCore_ClearErrorInfo(VI_NULL);
    fakevisa::state().openRmStatus = c.rm;
    fakevisa::state().openStatus = c.open;
    // The handles start at 9 so that the instrument handle being zeroed on failure can be seen.
    ViSession rm = 9, instrument = 9;
    EXPECT_EQ(ZrCore_OpenResource("X::y", &rm, &instrument), c.expected);
    EXPECT_EQ(instrument, 0u);
    EXPECT_EQ(tvx::coretest::ElaborationOf(VI_NULL), c.message);
  }
}

TEST_F(Transport, AHandleThatAnotherSessionHasIsRefusedAndClosed) {
  // Two VISA libraries in one process can hand out the same number.
  auto first = Open();
  // Winds the fake's counter back: the first open took 100 and left 101, and now the next open
  // hands out 100 again.
  fakevisa::state().nextSession = first->handle();
  CoreSession second("TCPIP::other::INSTR", "", table_);
  EXPECT_EQ(second.status(), ZR_ERROR_INVALID_SESSION);
  EXPECT_NE(tvx::coretest::ElaborationOf(VI_NULL).find("which another driver session already uses"), std::string::npos)
      << ErrorOf(VI_NULL);
  const auto closes = fakevisa::callsOf("close");
  ASSERT_FALSE(closes.empty());
  EXPECT_EQ(closes.front().value, first->handle()) << "the new library session is closed again";
  // The lookup is compared by address, so a new record with equal contents would not pass.
  EXPECT_EQ(ZrCoreInt_Session(first->handle()), &first->record()) << "the first session keeps its record";
}

TEST_F(Transport, CloseClosesBothVisaSessionsButNotAnExternalOne) {
  auto session = Open();
  ViSession handle = session->handle();
  ViSession rm = session->record().rmSession;
  EXPECT_EQ(ZrCore_CloseVisaSessions(handle), 0);
  // The instrument session must be closed before the resource manager session it was opened from,
  // since closing a resource manager also closes the sessions opened through it.
  auto closes = fakevisa::callsOf("close");
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].value, handle);
  EXPECT_EQ(closes[1].value, rm);
  // The zeroed field marks the resource manager as closed, so its old number is not used again.
  EXPECT_EQ(session->record().rmSession, 0u);
  fakevisa::state().calls.clear();
  // The flag is set on a session that the driver opened itself, which isolates its effect: the
  // close call succeeds and reaches VISA with nothing.
  session->record().useExternalSession = VI_TRUE;
  EXPECT_EQ(ZrCore_CloseVisaSessions(handle), 0);
  EXPECT_TRUE(fakevisa::callsOf("close").empty());
}

// Both sessions name the same resource and both ask for reuse, so the second one gets the first
// one's handle and the fake sees a single open.
TEST_F(Transport, ReuseOpensNoSecondVisaSession) {
  CoreSession first("TCPIP::shared::INSTR", "ReuseSession=1", table_);
  ASSERT_EQ(first.status(), VI_SUCCESS) << ErrorOf(VI_NULL);
  CoreSession second("TCPIP::shared::INSTR", "ReuseSession=1", table_);
  ASSERT_EQ(second.status(), VI_SUCCESS) << ErrorOf(VI_NULL);
  EXPECT_EQ(first.handle(), second.handle());
  EXPECT_EQ(fakevisa::callsOf("open").size(), 1u);
}

TEST_F(Transport, AnExternalSessionIsAdoptedAndLeftOpen) {
  // The handle is input as well as output: the caller passes in its own open session, and the same
  // number must come back.
  ViSession handle = 55;
  ASSERT_EQ(ZrCore_CreateSession("TCPIP::external::INSTR", "tolvanex", "UseExternalSession=1", table_.data(),
                                 ZrSessionDefaults{}, &handle),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  EXPECT_EQ(handle, 55u);
  ZrSession* record = ZrCoreInt_Session(handle);
  ASSERT_NE(record, nullptr);
  // The driver never opened a resource manager here. The 1 is what the fake answers for
  // VI_ATTR_RM_SESSION, so it was asked of the adopted session.
  EXPECT_EQ(record->rmSession, 1u);
  EXPECT_EQ(record->reuseSession, VI_TRUE);
  EXPECT_TRUE(fakevisa::callsOf("open").empty());
  // Neither closing nor disposing may close the caller's session, so the list of closes is checked
  // after both steps.
  EXPECT_EQ(ZrCore_CloseVisaSessions(handle), 0);
  EXPECT_EQ(ZrCore_DisposeSession(handle), 0);
  EXPECT_TRUE(fakevisa::callsOf("close").empty());
}

TEST_F(Transport, WritesAddOneLineFeedAndSplitLongCommands) {
  auto session = Open("", VI_INTF_TCPIP, "SOCKET");
  ViSession handle = session->handle();
  struct Case {
    size_t length;
    bool endsWithLf;
    std::vector<size_t> writes;
  };
  // The length includes a line feed the command already has, and such a command gets no second
  // one. With 4091 bytes the added line feed makes 4092, which still goes out in one write. With
  // 4092 it would make 4093, so the command is sent as it is and the line feed follows in a write
  // of its own.
  const Case cases[] = {
      {100, false, {101}},
      {100, true, {100}},
      {4091, false, {4092}},
      {4092, false, {4092, 1}},
      {5000, false, {5000, 1}},
  };
  for (const Case& c : cases) {
    fakevisa::state().calls.clear();
    std::string command(c.length - (c.endsWithLf ? 1 : 0), 'C');
    if (c.endsWithLf) command += '\n';
    ASSERT_EQ(ZrCore_Write(handle, command.c_str()), VI_SUCCESS);
    auto writes = fakevisa::callsOf("write");
    ASSERT_EQ(writes.size(), c.writes.size()) << c.length;
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].data.size(), c.writes[i]) << c.length;
    // END is switched off before the long part and on again afterwards. Otherwise the instrument
    // would see the end of the message after the command and take the line feed for a second one.
    if (writes.size() == 2) {
      EXPECT_EQ(writes[1].data, "\n");
      auto sets = fakevisa::callsOf("set");
      ASSERT_EQ(sets.size(), 2u);
      EXPECT_EQ(sets[0].attribute, static_cast<ViAttr>(VI_ATTR_SEND_END_EN));
      EXPECT_EQ(sets[0].value, VI_FALSE);
      EXPECT_EQ(sets[1].value, VI_TRUE);
    }
    EXPECT_EQ(writes.back().data.back(), '\n');
  }
}

TEST_F(Transport, AFailedLongWriteLeavesEndSwitchedOn) {
  auto session = Open("", VI_INTF_TCPIP, "SOCKET");
  fakevisa::state().calls.clear();
  fakevisa::state().writeStatus = VI_ERROR_CONN_LOST;
  // The first write fails, so the line feed is not sent, but END must still be restored. Left off,
  // it would keep later messages on this session from being ended.
  EXPECT_EQ(ZrCore_Write(session->handle(), std::string(5000, 'C').c_str()), VI_ERROR_CONN_LOST);
  EXPECT_EQ(fakevisa::callsOf("write").size(), 1u);
  auto sets = fakevisa::callsOf("set");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].value, VI_FALSE);
  EXPECT_EQ(sets[1].attribute, static_cast<ViAttr>(VI_ATTR_SEND_END_EN));
  EXPECT_EQ(sets[1].value, VI_TRUE);
  // The session is destroyed after this line, so its teardown meets a fake that works again.
  fakevisa::state().writeStatus = 0;
}

// In END mode the end of the message is signalled with the last byte, so no line feed is added.
// Null and empty commands share one status, and a handle without a record gets another.
TEST_F(Transport, WritesInEndModeAreSentAsGiven) {
  auto session = Open();
  ASSERT_EQ(ZrCore_Write(session->handle(), "*RST"), VI_SUCCESS);
  auto writes = fakevisa::callsOf("write");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].data, "*RST");
  EXPECT_EQ(ZrCore_Write(session->handle(), ""), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ZrCore_Write(session->handle(), nullptr), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ZrCore_Write(0x0BADF00D, "*RST"), ZR_ERROR_INVALID_SESSION);
}

TEST_F(Transport, UnknownLengthReadsGrowTheirChunks) {
  struct Case {
    const char* name;
    ViInt32 segment;
    std::vector<fakevisa::Reply> replies;
    std::vector<ViUInt32> counts;
    size_t total;
    // Rows that leave this out use "INSTR", where END ends a read. The "SOCKET" row needs a line
    // feed for that.
    const char* resourceClass = "INSTR";
  };
  const std::string kb(1023, 'a');
  // One byte short of the first chunk, so one more character fills the 1024 bytes exactly. A full
  // chunk alone does not tell whether more will follow; the line feed or the status has to decide.
  const Case cases[] = {
      {"1024 with LF", 100000, {{kb + "\n", 0}}, {1024}, 1024},
      {"1024 without LF", 100000, {{kb + "b", 0}, {"c\n", 0}}, {1024, 4096}, 1026, "SOCKET"},
      {"1024 ended by END", 100000, {{kb + "b", 0}}, {1024}, 1024},
      {"1024 not yet ended", 100000, {{kb + "b", VI_SUCCESS_MAX_CNT}, {"c", 0}}, {1024, 4096}, 1025},
      {"max count", 100000, {{std::string(3000, 'm') + "\n", 0}}, {1024, 4096}, 3001},
      {"short", 100000, {{"0\n", VI_SUCCESS_TERM_CHAR}}, {1024}, 2},
      {"segment 512", 512, {{std::string(1500, 's') + "\n", 0}}, {512, 512, 512}, 1501},
      {"segment 0 ends", 0, {{std::string(5000, 'z') + "\n", 0}}, {4096, 16384}, 5001},
      {"segment negative", -1, {{std::string(5000, 'n') + "\n", 0}}, {4096, 16384}, 5001},
      {"segment 300", 300, {{"x\n", 0}}, {300}, 2},
  };
  for (const Case& c : cases) {
    fakevisa::reset();
    auto session = Open("", VI_INTF_TCPIP, c.resourceClass);
    // Set directly in the record after opening, so the reads below are the first to use it.
    session->record().ioSegmentSize = c.segment;
    // Queued only after the session is open, so that no read during creation can use them up.
    for (const auto& reply : c.replies) fakevisa::state().replies.push_back(reply);
    std::string text;
    ViInt64 count = 0;
    EXPECT_EQ(ZrCore_ReadViStringUnknownLength(session->handle(), VI_TRUE, text, count), VI_SUCCESS) << c.name;
    EXPECT_EQ(ReadCounts(), c.counts) << c.name;
    EXPECT_EQ(count, static_cast<ViInt64>(c.total)) << c.name;
    EXPECT_EQ(text.size(), c.total) << c.name;
    EXPECT_EQ(text.back(), c.replies.back().bytes.back()) << c.name << ": the final line feed stays";
  }
}

TEST_F(Transport, EndEndsAFlushWhateverItsLength) {
  auto session = Open();
  // Eight bytes fill the first request exactly. Status 0 means END came with the last one, so the
  // flush must not read again; another read would find the queue empty and time out.
  Reply(std::string(8, 'j'));
  EXPECT_EQ(FlushJunkData(session->handle(), VI_TRUE), VI_SUCCESS) << ErrorOf(session->handle());
  EXPECT_EQ(ReadCounts(), (std::vector<ViUInt32>{8}));
  fakevisa::state().calls.clear();
  // The same eight bytes with VI_SUCCESS_MAX_CNT mean that more is waiting, so a second read with
  // twice the size follows.
  Reply(std::string(8, 'j'), VI_SUCCESS_MAX_CNT);
  Reply("k");
  EXPECT_EQ(FlushJunkData(session->handle(), VI_TRUE), VI_SUCCESS) << ErrorOf(session->handle());
  EXPECT_EQ(ReadCounts(), (std::vector<ViUInt32>{8, 16}));
}

TEST_F(Transport, AssureResponseEndWithLfKeepsReading) {
  auto session = Open();
  session->record().assureResponseEndWithLf = VI_TRUE;
  // This reply ends with END but has no line feed. With the option on, that is not the end of the
  // answer, and the next reply is joined to it.
  Reply("part");
  Reply("rest\n");
  std::string text;
  ViInt64 count = 0;
  EXPECT_EQ(ZrCore_ReadViStringUnknownLength(session->handle(), VI_TRUE, text, count), VI_SUCCESS);
  EXPECT_EQ(text, "partrest\n");

  char buffer[64];
  ViInt32 received = 0;
  Reply("one");
  Reply("two\n");
  EXPECT_EQ(ZrCoreInt_Read(session->handle(), VI_TRUE, sizeof buffer, buffer, &received), VI_SUCCESS);
  EXPECT_EQ(std::string(buffer, received), "onetwo\n");
  Reply("one");
  Reply("two\n");
  // With VI_FALSE the bounded read stops at the first END in spite of the option, so "two" stays
  // in the queue.
  EXPECT_EQ(ZrCoreInt_Read(session->handle(), VI_FALSE, sizeof buffer, buffer, &received), VI_SUCCESS);
  EXPECT_EQ(std::string(buffer, received), "one");
}

TEST_F(Transport, ABoundedReadStopsAtItsBuffer) {
  auto session = Open();
  Reply("0123456789\n");
  char buffer[4];
  ViInt32 received = 0;
  // The reply has 11 bytes and the buffer takes 4. The cut is reported as a success code that
  // differs from VI_SUCCESS, so a caller can tell that 7 bytes are still waiting. All 4 bytes are
  // data, with no room kept for a terminating null.
  EXPECT_EQ(ZrCoreInt_Read(session->handle(), VI_TRUE, sizeof buffer, buffer, &received), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(received, 4);
  EXPECT_EQ(ReadCounts(), std::vector<ViUInt32>{4});
}

TEST_F(Transport, TimeoutMessagesNameTheContextAndTheCommandOnce) {
  auto session = Open();
  ViSession handle = session->handle();
  char buffer[16];
  // No reply is queued in this test, so each read times out. The odd start value shows whether the
  // count was touched.
  ViInt32 received = -7;
  EXPECT_EQ(ZrCoreInt_Read(handle, VI_FALSE, sizeof buffer, buffer, &received), VI_ERROR_TMO);
  EXPECT_EQ(received, -7) << "no byte count after a failure";
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle),
            "ZrCoreInt_Read VISA Read resulted in timeout. This usually means the instrument is not responding to a "
            "query. Current VISA timeout is set to 15000 ms. You can change it with tolvanex_SetVISATimeout.");
  // A second timeout in the same call keeps the first message.
  std::string text = "stale";
  ViInt64 count = 5;
  // The read of unknown length behaves differently from the bounded one on failure: it empties the
  // text and sets the count to 0, so no stale answer is left.
  EXPECT_EQ(ZrCore_ReadViStringUnknownLength(handle, VI_FALSE, text, count), VI_ERROR_TMO);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle).rfind("ZrCoreInt_Read VISA Read", 0), 0u);

  ZrCore_ClearErrorInfo(handle);
  // The message quotes the command without the blanks before it and the line feed after it, and
  // names it between the timeout sentence and the advice.
  EXPECT_EQ(ZrCore_ReportVisaError(handle, VI_ERROR_TMO, "Query", "  FETC:DATA:MEAS:PING?\n"), VI_ERROR_TMO);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle),
            "Query VISA Read resulted in timeout. Sent command: \"FETC:DATA:MEAS:PING?\".  This usually means the "
            "instrument is not responding to a query. Current VISA timeout is set to 15000 ms. You can change it with "
            "tolvanex_SetVISATimeout.");
  ViStatus primary = 0;
  // Only the primary status is wanted, so the other two outputs are passed as null.
  ZrCoreInt_PeekErrorInfo(handle, &primary, nullptr, nullptr);
  EXPECT_EQ(primary, VI_ERROR_TMO);
}

TEST_F(Transport, InvalidSessionAndOtherStatusesOfReportVisaError) {
  auto session = Open();
  ViSession handle = session->handle();
  ZrCore_ClearErrorInfo(handle);
  // A lost connection and a success are handed back unchanged and leave no message, which the
  // empty text below confirms. Only then is the invalid handle reported, so its message is the
  // first one stored.
  EXPECT_EQ(ZrCore_ReportVisaError(handle, VI_ERROR_CONN_LOST, "Query", "X"), VI_ERROR_CONN_LOST);
  EXPECT_EQ(ZrCore_ReportVisaError(handle, 0, "Query", "X"), 0);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle), "");
  EXPECT_EQ(ZrCore_ReportVisaError(handle, VI_ERROR_INV_OBJECT, "Query", "*IDN?"), VI_ERROR_INV_OBJECT);
  char expected[256];
  // The handle is cast because %lu and %lx need an unsigned long, whatever width ViSession has on
  // the platform.
  snprintf(expected, sizeof expected,
           "Query Invalid VISA session '%lu' (0x%lx). Sent command: \"*IDN?\". The session might have been closed "
           "outside the driver.",
           static_cast<unsigned long>(handle), static_cast<unsigned long>(handle));
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle), expected);
}

TEST_F(Transport, TimeoutAccessorsAndDeviceClear) {
  auto session = Open();
  ViUInt32 timeout = 0;
  // The value makes a round trip through the fake, which stores the timeout when it is set and
  // returns it when it is asked for.
  EXPECT_EQ(ZrCore_SetVisaTimeout(session->handle(), 1234), 0);
  EXPECT_EQ(ZrCore_GetVisaTimeout(session->handle(), &timeout), 0);
  EXPECT_EQ(timeout, 1234u);
  EXPECT_EQ(ZrCore_DeviceClear(session->handle()), 0);
  EXPECT_EQ(fakevisa::callsOf("clear").size(), 1u);
}

TEST_F(Transport, SimulationTouchesNoVisa) {
  CoreSession session("TCPIP::sim::INSTR", "Simulate=1", table_);
  ASSERT_EQ(session.status(), VI_SUCCESS);
  // Dropped after creation, so the check at the end covers only the operations below.
  fakevisa::state().calls.clear();
  ViSession handle = session.handle();
  EXPECT_EQ(ZrCore_Write(handle, "*RST"), 0);
  // Outside simulation an empty command is refused with ZR_ERROR_INVALID_VALUE; here it succeeds.
  EXPECT_EQ(ZrCore_Write(handle, ""), 0);
  char buffer[8] = "xxxxxxx";
  ViInt32 received = 0;
  EXPECT_EQ(ZrCoreInt_Read(handle, VI_TRUE, sizeof buffer, buffer, &received), 0);
  // The simulated answer is an empty string, and its terminating null is counted as the one byte
  // received. With a size of 0 there is no room even for that, so the count is 0.
  EXPECT_EQ(received, 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ZrCoreInt_Read(handle, VI_TRUE, 0, nullptr, &received), 0);
  EXPECT_EQ(received, 0);
  std::string text = "x";
  ViInt64 count = 3;
  EXPECT_EQ(ZrCore_ReadViStringUnknownLength(handle, VI_TRUE, text, count), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(count, 0);
  ViUInt32 timeout = 77;
  EXPECT_EQ(ZrCore_GetVisaTimeout(handle, &timeout), 0);
  // The getter succeeds but leaves the caller's variable alone, so 77 is still there.
  EXPECT_EQ(timeout, 77u);
  EXPECT_EQ(ZrCore_SetVisaTimeout(handle, 5), 0);
  EXPECT_EQ(ZrCore_DeviceClear(handle), 0);
  EXPECT_EQ(ZrCore_ReportVisaError(handle, VI_ERROR_TMO, "Query", nullptr), VI_ERROR_TMO);
  // With no VISA session to ask, the message names 10000 ms instead of the 15000 that a real
  // session is given. The missing command is accepted as well.
  EXPECT_NE(tvx::coretest::ElaborationOf(handle).find("Current VISA timeout is set to 10000 ms"), std::string::npos);
  // The fake records opens, closes, attribute changes, writes, reads and clears, so an empty list
  // rules out all of these.
  EXPECT_TRUE(fakevisa::state().calls.empty());
}

}  // namespace
