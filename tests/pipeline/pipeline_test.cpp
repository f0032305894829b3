// The order of the set, get and check steps, their failures with the final
// elaboration, the casts, the status check after user calls and simulation.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "attributes.h"
#include "errors.h"
#include "identification.h"
#include "opc.h"
#include "query.h"
#include "pipeline.h"
#include "pipeline_session.h"
#include "session.h"
#include "status.h"

namespace tvx::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using PipelineTest = PipelineSession;

// These texts are the expected start of an elaboration, and the tests join them with " - " and the
// detail. The joined strings are compared for equality, so a changed row description or separator
// has to be changed here too.
constexpr char kMtuDescription[] = "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +124, SCPI cmd 'CONF:DATA:CONT:MTU'";
constexpr char kIntervalDescription[] =
    "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +201, SCPI cmd 'CONF:DATA:MEAS1:PING:INT'";
constexpr char kSmsDescription[] =
    "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +202, SCPI cmd 'CONF:DATA:CONT:IMS:SMS:TEXT'";

// Names the entry point that RunOperation calls for a row, so one table can cover the set, the get
// and the check.
enum class Operation { Set, Get, Check };

// One row is one call that has to fail. The elaboration is compared as a whole, which is why rows
// whose failure adds no detail still end in " - ": the description and separator are there,
// followed by nothing.
struct FailureCase {
  const char* name;
  Operation operation;
  ViAttr id;
  // For Set and Get this type is also passed to the core. ZrCoreInt_CheckAttribute takes no type,
  // so in a Check row it just selects the variable behind the pointer and has to agree with the
  // attribute's own type, as ZR_VAL_INT32 does for kMtu.
  ViInt32 dataType;  // of the caller's value
  ViInt32 options;
  ViStatus status;
  std::string elaboration;
};

// Turns a table row into a call and returns its status unjudged. The three locals give the void
// pointer storage of the right type, and a get writes into the same storage a set reads from.
ViStatus RunOperation(ViSession handle, const FailureCase& c) {
  // One above the upper end of kMtu's range 0..9000, so the two range rows fail with this value
  // and quote 9001 in their message.
  ViInt32 int32 = 9001;
  ViReal64 real64 = 1.0;
  char text[64] = "abc";
  void* value = c.dataType == ZR_VAL_REAL64 ? static_cast<void*>(&real64)
                : c.dataType == ZR_VAL_STRING ? static_cast<void*>(text)
                                              : static_cast<void*>(&int32);
  switch (c.operation) {
    case Operation::Set:
      return ZrCoreInt_SetAttribute(handle, "", c.id, c.options, c.dataType, value);
    case Operation::Get:
      return ZrCoreInt_GetAttribute(handle, "", c.id, c.options, c.dataType, nullptr, sizeof text, value, nullptr);
    case Operation::Check:
      return ZrCoreInt_CheckAttribute(handle, "", c.id, c.options, value);
  }
  // Reached just when the operation matches no case. The rows expect error codes, so this success
  // would show up as a mismatch instead of passing unnoticed.
  return VI_SUCCESS;
}

// Walks the ways a call can be refused before it reaches the instrument. A row checks four things:
// the returned status, the same status in the session, the complete elaboration, and that no
// message was sent.
TEST_P(PipelineTest, FailuresCarryTheFinalElaboration) {
  // The two type mismatch rows depend on this switch. With it off, an INT32 set or get on the
  // REAL64 attribute kInterval is cast and succeeds, as CastsFollowTheirRules shows.
  session().reportAttrDataTypeMismatch = VI_TRUE;
  const std::vector<FailureCase> cases = {
      {"UnknownId", Operation::Set, 1150999, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_ATTRIBUTE,
       "<NULL> - Attribute not found in the attributes table"},
      {"UnknownIdGet", Operation::Get, 1150999, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_ATTRIBUTE,
       "<NULL> - Attribute not found in the attributes table"},
      {"NotSupported", Operation::Get, kUnsupported, ZR_VAL_INT32, 1, ZR_ERROR_NOT_SUPPORTED,
       "<NULL> - Attribute is not supported - the flag ZR_VAL_NOT_SUPPORTED is set to TRUE"},
      {"ReadOnly", Operation::Set, kLanState, ZR_VAL_INT32, 1, ZR_ERROR_ATTR_NOT_WRITABLE,
       "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +209, SCPI cmd 'SENS:DATA:CONT:LAN:KEV:STAT?' - "},
      {"ReadOnlyCheck", Operation::Check, kLanState, ZR_VAL_INT32, 0, ZR_ERROR_ATTR_NOT_WRITABLE,
       "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +209, SCPI cmd 'SENS:DATA:CONT:LAN:KEV:STAT?' - "},
      {"WriteOnly", Operation::Get, kWriteOnly, ZR_VAL_INT32, 1, ZR_ERROR_ATTR_NOT_READABLE,
       "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +210, SCPI cmd 'CONF:DATA:CONT:WONL' - "},
      {"NotUserWritable", Operation::Set, kHidden, ZR_VAL_INT32, 1, ZR_ERROR_NOT_SUPPORTED,
       "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +211, SCPI cmd 'CONF:DATA:CONT:HIDD' - "},
      {"SetTypeMismatch", Operation::Set, kInterval, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_TYPE,
       std::string(kIntervalDescription) +
           " - SetAttribute: The entered data value type 'ZR_VAL_INT32' does not match the attribute data type "
           "'ZR_VAL_REAL64'"},
      {"GetTypeMismatch", Operation::Get, kInterval, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_TYPE,
       std::string(kIntervalDescription) +
           " - GetAttribute: The return data value type 'ZR_VAL_INT32' does not match the attribute data type "
           "'ZR_VAL_REAL64'"},
      {"RangeFailure", Operation::Set, kMtu, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_VALUE,
       std::string(kMtuDescription) + " - Entered value 9001 is out of allowed range 0..9000"},
      {"CheckRangeFailure", Operation::Check, kMtu, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_VALUE,
       std::string(kMtuDescription) + " - Entered value 9001 is out of allowed range 0..9000"},
      {"ModelNotSupported", Operation::Set, kModelBound, ZR_VAL_INT32, 1, ZR_ERROR_MODEL_NOT_PRESENT,
       "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +216, SCPI cmd 'CONF:DATA:CONT:MODL' - Current instrument model "
       "'VQM' is not in the list of supported models: 'VQM100'"},
      {"OptionMissing", Operation::Get, kOptionBound, ZR_VAL_INT32, 1, ZR_ERROR_OPTION_NOT_PRESENT,
       "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +217, SCPI cmd 'CONF:DATA:CONT:OPTN' - "
       "Zr_CheckInstrumentOptions: Instrument option not installed. Required option: 'K99', current instrument "
       "model 'VQM', installed options ''"},
  };
  // The model and option rows quote the current model 'VQM' and the installed options in their
  // messages, so the session needs its identity before the loop starts.
  ASSERT_EQ(ZrCore_QueryIdentity(handle_, kZrSimulatedIdn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  // Drops the messages gathered so far. Sent() hands out what came since the last clear, and the
  // loop expects an empty list from the first row on.
  Sent();
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunOperation(handle_, c), c.status) << ErrorOf(handle_);
    EXPECT_EQ(session().primaryError, c.status);
    EXPECT_EQ(ElaborationOf(handle_), c.elaboration);
    EXPECT_THAT(Sent(), IsEmpty());
  }
}

// Follows an error raised by the instrument itself: the command is accepted by the core, the
// status check after it finds the error, and the set ends before the value is stored.
TEST_P(PipelineTest, InstrumentErrorRunsTheStatusCheckAndStoresNothing) {
  script().injectError("CONF:DATA:CONT:ERR", -222, "");
  // Has the error queue read as part of the status check, which is how the instrument's own words,
  // "Data out of range", get into the elaboration tested below.
  session().autoSystemErrorQuery = VI_TRUE;
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kError, &record), VI_SUCCESS);
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kError, 1, 5), ZR_ERROR_INSTRUMENT_STATUS);
  EXPECT_THAT(ElaborationOf(handle_),
              StartsWith("Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +223, SCPI cmd 'CONF:DATA:CONT:ERR' - "));
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("Data out of range"));
  // The record is read directly because a get would query the instrument. It still holds 0 and not
  // the 5 of the failed set, so storing has to stay behind the status check.
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 0);
}

// Compares the wire traffic of calls that differ in one condition at a time. Options 1 marks a
// user call and adds "*STB?" after the command, while options 0 sends the command alone. The
// attribute's no-check flag and the session's status switch both suppress the query even for a
// user call.
TEST_P(PipelineTest, StatusIsCheckedAfterUserCallsOnly) {
  if (endMode()) GTEST_SKIP() << "the status byte comes by serial poll, which the log does not show";
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 1, 1500), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU 1500", "*STB?"));
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 0, 1500), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU 1500"));
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kQuiet, 1, 1), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:QUIE 1"));
  ViInt32 value = 0;
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kMtu, 1, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(value, 1500);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU?", "*STB?"));
  // Switches the check off for the whole session, unlike kQuiet above, where the attribute's own
  // row does so. The next set is again a user call, yet its command stands alone in the log.
  ASSERT_EQ(ZrCoreInt_SetAttributeBoolean(handle_, ZR_ATTR_QUERY_INSTRUMENT_STATUS, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 1, 1400), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU 1400"));
}

// In polling mode the set appends "*OPC" to the command, waits for completion and then reads
// "*ESR?" to clear the event bit. The delayed completion gives the wait something to do, so a set
// that returned at once would be noticed.
TEST_P(PipelineTest, OpcSyncEventIsWaitedForAndTheEventRegisterCleared) {
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING;
  script().completeAfter("INIT:DATA:MEAS1:PING", 500);
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "i1", kStart, 1, 0), VI_SUCCESS) << ErrorOf(handle_);
  const std::vector<std::string> sent = Sent();
  for (const std::string& text : sent) RecordProperty("sent", text);
  // The repeated capability "i1" becomes MEAS1 in the command. "*OPC" has to travel in the same
  // message, so the search is for the joined text and not for the bare command.
  const auto command = std::find(sent.begin(), sent.end(), "INIT:DATA:MEAS1:PING;*OPC");
  // A fatal assertion is needed here, since the count below starts at this iterator. Starting at
  // the command also leaves out an "*ESR?" sent before it.
  ASSERT_NE(command, sent.end()) << ::testing::PrintToString(sent);
  // Waited for, then the event status register cleared, once, at the end.
  EXPECT_EQ(std::count(command, sent.end(), "*ESR?"), 1) << ::testing::PrintToString(sent);
  EXPECT_EQ(sent.back(), "*ESR?");
  // The operation had ended when the set returned: the status byte shows no pending event.
  char answer[64] = {};
  // Reading the event status register returns its content and clears it. Had the set left the
  // operation complete bit behind, which is bit 0, the answer would be "1".
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*ESR?", answer), VI_SUCCESS);
  EXPECT_STREQ(answer, "0");
}

// Covers casts between the caller's type and the attribute's type on the way through set and get.
// Numbers are converted, truncated towards zero and limited to the target's range: 3.99 reads as
// 3, and 5e9 reads as 2147483647. Pairs without a conversion fail even though the mismatch report
// is off.
TEST_P(PipelineTest, CastsFollowTheirRules) {
  ViInt32 integer = 0;
  ASSERT_EQ(ZrCore_SetAttributeViReal64(handle_, "", kInterval, 1, 3.99), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kInterval, 1, &integer), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(integer, 3);
  ASSERT_EQ(ZrCore_SetAttributeViReal64(handle_, "", kInterval, 1, 5e9), VI_SUCCESS) << ErrorOf(handle_);
  // Contains is used because the list also holds the traffic of the earlier set and get and their
  // status queries. The double goes out in full, so the limit to 32 bits applies to the integer
  // get and not to the value sent.
  EXPECT_THAT(Sent(), Contains("CONF:DATA:MEAS1:PING:INT 5000000000"));
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kInterval, 1, &integer), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(integer, 2147483647);

  // With the mismatch report off an integer is sent as a double.
  Sent();
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kInterval, 0, 7), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:MEAS1:PING:INT 7"));

  script().answer("CONF:DATA:CONT:IMS:SMS:TEXT?", "'abc'");
  ViBoolean flag = VI_FALSE;
  EXPECT_EQ(ZrCore_GetAttributeViBoolean(handle_, "", kSmsText, 1, &flag), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(ElaborationOf(handle_), std::string(kSmsDescription) +
                                      " - GetAttribute: The return data value type 'ZR_VAL_BOOLEAN' does not match "
                                      "the attribute data type 'ZR_VAL_STRING'");
  EXPECT_EQ(ZrCore_SetAttributeViBoolean(handle_, "", kSmsText, 1, VI_TRUE), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(ElaborationOf(handle_), std::string(kSmsDescription) +
                                      " - SetAttribute: The entered data value type 'ZR_VAL_BOOLEAN' does not match "
                                      "the attribute data type 'ZR_VAL_STRING'");
  script().answer("CONF:DATA:CONT:MTU?", "1");
  // The requested type equals the attribute's type, yet the get is refused: this call asks for a
  // length along with an INT32 value. The mismatch message therefore covers more than unequal
  // types.
  ViInt32 length = 0;
  EXPECT_EQ(ZrCoreInt_GetAttribute(handle_, "", kMtu, 0, ZR_VAL_INT32, nullptr, 4, &integer, &length),
            ZR_ERROR_INVALID_TYPE);
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("GetAttribute: The return data value type 'ZR_VAL_INT32'"));
}

// The switch affects the range step of a set and nothing else. 9001 then goes out although the
// range ends at 9000, while discrete values still need a table entry to be written at all.
TEST_P(PipelineTest, RangeCheckingOffSendsTheValueUnchanged) {
  ASSERT_EQ(ZrCoreInt_SetAttributeBoolean(handle_, ZR_ATTR_RANGE_CHECK, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 0, 9001), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU 9001"));
  // A discrete value not in the table now fails in the write, with the same message.
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "DNSPrimary", kDnsType, 0, 2), ZR_ERROR_INVALID_VALUE);
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("Entered integer value 2 is not in the list"));
  // The lookup fails while the command is being formed, so nothing goes out for the value 2.
  EXPECT_THAT(Sent(), IsEmpty());
  // The check ignores the switch.
  const ViInt32 outside = 9001;
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kMtu, 1, &outside), ZR_ERROR_INVALID_VALUE);
  EXPECT_THAT(Sent(), IsEmpty());
}

// A store-only set runs the checks, then writes the record and leaves out the instrument.
// Combining it with the user call option shows that the status query is skipped too. The refused
// -1 lies below the range's lower end 0 and leaves the stored 1280 in place.
TEST_P(PipelineTest, StoreOnlyKeepsTheValueWithoutIo) {
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, ZR_OPTION_STORE_ONLY | ZR_OPTION_USER_CALL, 1280),
            VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_THAT(Sent(), IsEmpty());
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kMtu, &record), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 1280);
  // Still range checked first.
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, ZR_OPTION_STORE_ONLY, -1), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 1280);
}

// Uses an attribute without a command, so set and get work on the stored string alone.
TEST_P(PipelineTest, StringBufferGrowsAndGetCutsToTheCallersBuffer) {
  const std::string longText(5000, 'x');
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kNoCommand, 0, longText.c_str()), VI_SUCCESS)
      << ErrorOf(handle_);
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kNoCommand, &record), VI_SUCCESS);
  // For this string record the field holds the buffer size, terminator included: 5000 characters
  // need 5001 bytes. Code that reads it as a default value would be wrong here.
  EXPECT_EQ(record->defaultInt32, 5001);
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kNoCommand, 0, "short"), VI_SUCCESS);
  EXPECT_EQ(record->defaultInt32, 5001);  // never shrinks
  // The array has four bytes but the get is told three. It may write "sh" and the terminator to
  // the first three, and the '#' in the last one reveals a write past the stated size. The
  // returned length is 5, that of the full "short", so a caller can detect the cut.
  char buffer[4] = {'#', '#', '#', '#'};
  ViInt32 length = 0;
  ASSERT_EQ(ZrCoreInt_GetAttribute(handle_, "", kNoCommand, 0, ZR_VAL_STRING, nullptr, 3, buffer, &length),
            VI_SUCCESS);
  EXPECT_STREQ(buffer, "sh");
  EXPECT_EQ(buffer[3], '#');
  EXPECT_EQ(length, 5);
  EXPECT_THAT(Sent(), IsEmpty());
}

// The value is passed by address, so a set that adjusted it in place while looking up the discrete
// entry would alter the caller's variable. What is sent is the entry's text, HALF, and not the
// number.
TEST_P(PipelineTest, CallerValueIsNotCoerced) {
  ViReal64 value = 0.5;
  ASSERT_EQ(ZrCoreInt_SetAttribute(handle_, "", kFactor, 0, ZR_VAL_REAL64, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(value, 0.5);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:FACT HALF"));
}

// Tries the access, check and status callbacks in turn, showing which step each one takes over and
// which steps still run around it.
TEST_P(PipelineTest, CustomCallbacksReplaceTheirSteps) {
  // The counter is a global shared by the runs on the different links, so it has to start from
  // zero in each run.
  gAccessCalls = 0;
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kAccessed, 1, 12), VI_SUCCESS) << ErrorOf(handle_);
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kAccessed, &record), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 12);
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kAccessed, 1, -1), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_),
            "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +225, SCPI cmd 'CONF:DATA:CONT:ACC' - refused by the access "
            "callback");
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 12);
  ViInt32 value = 0;
  // The callback answers a get with kAccessedValue, 4711, but 12 is expected: the stored value is
  // copied out last and wins over what the callback put there.
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kAccessed, 1, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(value, 12);  // the callback filled the caller's variable, then the stored value was copied
  const ViInt32 checked = 4;
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kAccessed, 1, &checked), VI_SUCCESS);
  // The four calls are the set of 12, the refused set of -1, the get and the check. The refused
  // one counts as well.
  EXPECT_EQ(gAccessCalls, 4);
  // The access callback replaces everything: nothing reached the instrument.
  EXPECT_THAT(Sent(), IsEmpty());

  // A check callback serves the check, not the set.
  const ViInt32 odd = 3;
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kChecked, 1, &odd), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_), "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +226, SCPI cmd 'CONF:DATA:CONT:CHK' - odd value");
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kChecked, 0, 3), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:CHK 3"));

  // The attribute's own status check runs instead of the default one, and
  // its warning ends the set before the value is stored.
  gStatusCalls = 0;
  // The warning arrives after the command has gone out, so the instrument has received 8 while the
  // record keeps 0. Despite the user call option there is no "*STB?", because the attribute's
  // callback takes the place of the default check.
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kOwnStatus, 1, 8), TVX_WARN_UNCALIBRATED);
  EXPECT_EQ(gStatusCalls, 1);
  EXPECT_EQ(ElaborationOf(handle_), "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +227, SCPI cmd 'CONF:DATA:CONT:OWN' - uncalibrated");
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kOwnStatus, &record), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 0);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:OWN 8"));
}

// In this mode the command goes out without ";*OPC". Contains compares whole messages, so the
// joined form would not match. No event bit is requested, and so there is none to clear with
// "*ESR?".
TEST_P(PipelineTest, OpcQueryModeSkipsTheEventRegisterQuery) {
  session().opcWaitMode = ZR_OPC_WAIT_OPC_QUERY;
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "i1", kStart, 0, 0), VI_SUCCESS) << ErrorOf(handle_);
  const std::vector<std::string> sent = Sent();
  EXPECT_THAT(sent, Contains("INIT:DATA:MEAS1:PING"));
  EXPECT_THAT(sent, Not(Contains("*ESR?")));
}

TEST_P(PipelineTest, OpcGetClearsTheEventRegisterOnEndTerminatedInterfaces) {
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING;
  script().answer("FETC:DATA:MEAS1:PING?", "2.5");
  ViReal64 value = 0.0;
  ASSERT_EQ(ZrCore_GetAttributeViReal64(handle_, "", kFetch, 0, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(value, 2.5);
  const std::vector<std::string> sent = Sent();
  // The expected count follows the session's own flag: one clearing read where END terminates
  // reads, none elsewhere. A new link in the list below needs no change here.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "*ESR?"), session().endTerminatesReads ? 1 : 0)
      << ::testing::PrintToString(sent);
}

// The operation takes far longer than the 300 ms limit, so the wait has to give up. The
// description keeps the {instance} placeholder of the command template, although the call was made
// for "i2" and addressed MEAS2.
TEST_P(PipelineTest, OpcTimeoutKeepsItsMessage) {
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING;
  ASSERT_EQ(ZrCoreInt_SetAttributeInt32(handle_, ZR_ATTR_OPC_TIMEOUT, 300), VI_SUCCESS);
  script().completeAfter("INIT:DATA:MEAS2:PING", 5000);
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "i2", kStart, 1, 0), VI_ERROR_TMO);
  EXPECT_THAT(ElaborationOf(handle_),
              StartsWith("Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +206, SCPI cmd 'INIT:DATA:MEAS{instance}:PING' - "
                         "Waiting for OPC resulted in timeout. OPC timeout is set to 300 ms."));
}

// The tests above run once per link, since the way reads end and the status byte is fetched
// differs between them.
INSTANTIATE_TEST_SUITE_P(Transports, PipelineTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

// ---- Simulation: formatting and checks run, nothing is sent ----

class SimulationTest : public PipelineSession {
 protected:
  // A fatal assertion in the base SetUp leaves just that function. Without the test for it,
  // OpenWithTable would go on with a fixture that is not ready.
  void SetUp() override {
    PipelineSession::SetUp();
    if (HasFatalFailure()) return;
    OpenWithTable("Simulate=1");
  }
};

// Simulation replaces the instrument by the stored value: a set stores, a get reads that back.
// Checks and formatting still run, so bad values fail as they would with an instrument.
TEST_P(SimulationTest, SetStoresAndGetReadsBackWithoutIo) {
  ASSERT_EQ(ZrCoreInt_IsSimulated(handle_), VI_TRUE);
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 1, 1500), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 value = 0;
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kMtu, 1, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(value, 1500);
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kSmsText, 1, "Hello"), VI_SUCCESS);
  char text[32] = {};
  ASSERT_EQ(ZrCore_GetAttributeViString(handle_, "", kSmsText, 1, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "Hello");
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "i1", kStart, 1, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  // An engine string that nothing set reads as empty.
  ASSERT_EQ(ZrCore_GetAttributeViString(handle_, "", ZR_ATTR_DRIVER_SETUP, 1, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  // Range check and formatting still run.
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 1, 9001), ZR_ERROR_INVALID_VALUE);
  // With the range check off, the discrete value 2 can fail in the formatting alone, which proves
  // that this step runs in simulation.
  ASSERT_EQ(ZrCoreInt_SetAttributeBoolean(handle_, ZR_ATTR_RANGE_CHECK, VI_FALSE), VI_SUCCESS);
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "DNSPrimary", kDnsType, 1, 2), ZR_ERROR_INVALID_VALUE);
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("Entered integer value 2 is not in the list"));
  EXPECT_THAT(instrument_->log(), IsEmpty());
}

TEST_P(SimulationTest, SpecialWriteCallbacksAreSkipped) {
  // Without ZR_VAL_CALLBACKS_IN_SIMULATION the special callback does not run,
  // so the value is simply stored.
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kAmf, 1, "8000"), VI_SUCCESS) << ErrorOf(handle_);
  char text[32] = {};
  ASSERT_EQ(ZrCore_GetAttributeViString(handle_, "", kAmf, 1, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "8000");
  EXPECT_THAT(instrument_->log(), IsEmpty());
}

// A row that names the default callbacks has to behave like one that names none. They are not
// skipped as special ones are: with the range check off, 2 is still refused by the formatting,
// while 3 is accepted and stored.
TEST_P(SimulationTest, NamedDefaultCallbacksStillFormat) {
  ASSERT_EQ(ZrCoreInt_SetAttributeBoolean(handle_, ZR_ATTR_RANGE_CHECK, VI_FALSE), VI_SUCCESS);
  EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kNamedDefaults, 1, 2), ZR_ERROR_INVALID_VALUE);
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kNamedDefaults, 1, 3), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 value = 0;
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kNamedDefaults, 1, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(value, 3);
  EXPECT_THAT(instrument_->log(), IsEmpty());
}

// Counterpart of the kAmf test: this row carries the flag, so the hex callback runs. It refuses
// "zz", which is not hexadecimal, and accepts "0F", still without sending anything.
TEST_P(SimulationTest, CallbacksInSimulationStillRun) {
  EXPECT_EQ(ZrCore_SetAttributeViString(handle_, "", kSimulatedHex, 1, "zz"), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ZrCore_SetAttributeViString(handle_, "", kSimulatedHex, 1, "0F"), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(instrument_->log(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Transports, SimulationTest, ::testing::Values(Link::RawSocket), LinkName);

// ---- Casts without a session ----

struct CastCase {
  const char* name;
  ViInt32 source;
  // Doubles carry the values of all the numeric types so that one table serves them. 64-bit
  // integers beyond 2^53 are rounded to the nearest double.
  double in;  // as the source type
  ViInt32 target;
  double out;  // as the target type
};

// Reads a cast result back as a double. The bytes are copied into a typed variable because the
// buffer is a plain byte array, and the sizes have to match those in Write. A type without a case
// is taken as REAL64.
double Read(ViInt32 type, const unsigned char* bytes) {
  ViInt32 i32;
  ViInt64 i64;
  ViReal64 r;
  ViBoolean b;
  switch (type) {
    case ZR_VAL_INT32:
    case ZR_VAL_SESSION:
      std::memcpy(&i32, bytes, 4);
      // Session handles are unsigned, so one with the top bit set must come back as a large
      // positive number and not as a negative one.
      return type == ZR_VAL_SESSION ? static_cast<double>(static_cast<ViUInt32>(i32)) : i32;
    case ZR_VAL_INT64:
      std::memcpy(&i64, bytes, 8);
      return static_cast<double>(i64);
    case ZR_VAL_BOOLEAN:
      std::memcpy(&b, bytes, 2);
      return b;
    default:
      std::memcpy(&r, bytes, 8);
      return r;
  }
}

// Places a table value in the buffer in the layout of the source type, as the counterpart of Read.
// Types without a case get the eight bytes of the double.
void Write(ViInt32 type, double value, unsigned char* bytes) {
  const ViInt32 i32 = static_cast<ViInt32>(value);
  const ViInt64 i64 = static_cast<ViInt64>(value);
  const ViBoolean b = static_cast<ViBoolean>(value);
  switch (type) {
    case ZR_VAL_INT32:
    case ZR_VAL_SESSION:
      std::memcpy(bytes, &i32, 4);
      break;
    case ZR_VAL_INT64:
      std::memcpy(bytes, &i64, 8);
      break;
    case ZR_VAL_BOOLEAN:
      std::memcpy(bytes, &b, 2);
      break;
    default:
      std::memcpy(bytes, &value, 8);
  }
}

TEST(CastValue, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Reals are cut towards zero (-3.99 gives -3), values out of range stop at the nearest limit,
  // and NaN gives the lowest integer. A boolean becomes 1 for 2 and for 1e-300, but 0 for 1e-310,
  // which lies below the smallest normal double. In the row for 2^63 the expected literal and the
  // INT64 result both round to 2^63 as doubles, so they compare equal.
  const CastCase cases[] = {
      {"Int32FromInt64High", ZR_VAL_INT64, 9e15, ZR_VAL_INT32, 2147483647},
      {"Int32FromInt64Low", ZR_VAL_INT64, -9e15, ZR_VAL_INT32, -2147483648.0},
      {"Int32FromReal", ZR_VAL_REAL64, 3.99, ZR_VAL_INT32, 3},
      {"Int32FromNegativeReal", ZR_VAL_REAL64, -3.99, ZR_VAL_INT32, -3},
      {"Int32FromHugeReal", ZR_VAL_REAL64, 5e9, ZR_VAL_INT32, 2147483647},
      {"Int32FromTinyReal", ZR_VAL_REAL64, -5e9, ZR_VAL_INT32, -2147483648.0},
      {"Int32FromNan", ZR_VAL_REAL64, nan, ZR_VAL_INT32, -2147483648.0},
      {"Int32FromSession", ZR_VAL_SESSION, 77, ZR_VAL_INT32, 77},
      {"Int32FromBoolean", ZR_VAL_BOOLEAN, 1, ZR_VAL_INT32, 1},
      {"Int64FromInt32", ZR_VAL_INT32, -5, ZR_VAL_INT64, -5},
      {"Int64FromReal", ZR_VAL_REAL64, -2.5, ZR_VAL_INT64, -2},
      {"Int64FromTwoToThe63", ZR_VAL_REAL64, 9223372036854775808.0, ZR_VAL_INT64, 9223372036854775807.0},
      {"Int64FromNan", ZR_VAL_REAL64, nan, ZR_VAL_INT64, -9223372036854775808.0},
      {"Int64FromBoolean", ZR_VAL_BOOLEAN, 1, ZR_VAL_INT64, 1},
      {"RealFromInt32", ZR_VAL_INT32, -7, ZR_VAL_REAL64, -7},
      {"RealFromInt64", ZR_VAL_INT64, 1e12, ZR_VAL_REAL64, 1e12},
      {"RealFromBoolean", ZR_VAL_BOOLEAN, 1, ZR_VAL_REAL64, 1},
      {"BooleanFromInt32", ZR_VAL_INT32, 2, ZR_VAL_BOOLEAN, 1},
      {"BooleanFromInt64Zero", ZR_VAL_INT64, 0, ZR_VAL_BOOLEAN, 0},
      {"BooleanFromReal", ZR_VAL_REAL64, 1e-300, ZR_VAL_BOOLEAN, 1},
      {"BooleanFromDenormal", ZR_VAL_REAL64, 1e-310, ZR_VAL_BOOLEAN, 0},
      {"SessionFromInt32", ZR_VAL_INT32, 12, ZR_VAL_SESSION, 12},
  };
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Eight bytes hold the widest type in the table. They are zeroed for each row, so nothing
    // carries over from the one before.
    unsigned char in[8] = {}, out[8] = {};
    Write(c.source, c.in, in);
    ASSERT_EQ(ZrCoreInt_CastValue(0, c.source, in, c.target, out), VI_SUCCESS);
    EXPECT_EQ(Read(c.target, out), c.out);
  }
}

// Text does not convert to numbers or back, nor to the other string type. A session handle accepts
// an INT32 in the table above but not a REAL64.
TEST(CastValue, ImpossiblePairsFail) {
  const struct {
    ViInt32 source, target;
    const char* text;
  } cases[] = {
      {ZR_VAL_STRING, ZR_VAL_BOOLEAN, "Cannot data type cast 'ZR_VAL_STRING' -> 'ZR_VAL_BOOLEAN'"},
      {ZR_VAL_REAL64, ZR_VAL_SESSION, "Cannot data type cast 'ZR_VAL_REAL64' -> 'ZR_VAL_SESSION'"},
      {ZR_VAL_INT32, ZR_VAL_STRING, "Cannot data type cast 'ZR_VAL_INT32' -> 'ZR_VAL_STRING'"},
      {ZR_VAL_STRING, ZR_VAL_RAWSTRING, "Cannot data type cast 'ZR_VAL_STRING' -> 'ZR_VAL_RAWSTRING'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned char in[8] = {}, out[8] = {};
    EXPECT_EQ(ZrCoreInt_CastValue(0, c.source, in, c.target, out), ZR_ERROR_INVALID_TYPE);
    std::string text;
    // The cast ran with session 0, so its message is fetched under 0 as well. The string is new in
    // each round and cannot hold the text of an earlier pair.
    ZrCoreInt_PeekErrorInfo(0, nullptr, nullptr, &text);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace tvx::test
