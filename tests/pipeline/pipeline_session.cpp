/*
 * Gives the pipeline tests an open session on a small attribute table whose rows differ in data
 * type, access, flags, range table and callbacks. SetUp prepares the link through the base class
 * and then calls OpenWithTable, which replaces the current session, hands over the attribute rows,
 * adds the selection names and leaves the message log empty. Reads, writes and checks of an
 * attribute then follow its row, and some rows lead to the small callbacks here. Two of these
 * callbacks count their calls in globals that tests can look at.
 */
#include "pipeline_session.h"

#include <iterator>

#include "attributes.h"
#include "errors.h"
#include "status.h"
#include "callbacks.h"
#include "engine_rows.h"
#include "io_primitives.h"
#include "rangetable.h"
#include "repcap.h"
#include "lifecycle.h"
#include "session.h"
#include "special_callbacks.h"

namespace tvx::test {

// The callbacks only count up and the globals outlast a single test, so a test has to reset them
// or compare with the count before.
int gAccessCalls = 0;
int gStatusCalls = 0;

namespace {

// The end marker closes the entry list, since the table is given a pointer without a count.
constexpr ZrCoreRangeTableEntry kMtuEntries[] = {ZrRangedEntry(0, 9000), kZrRangeTableEnd};
constexpr ZrCoreRangeTable kMtuRange = {.kind = ZR_RT_RANGED, .entries = kMtuEntries};
constexpr ZrCoreRangeTableEntry kDnsTypeEntries[] = {ZrDiscreteEntry(0, "SERV"), ZrDiscreteEntry(3, "FOR"),
                                                     kZrRangeTableEnd};
constexpr ZrCoreRangeTable kDnsTypeRange = {.kind = ZR_RT_DISCRETE, .entries = kDnsTypeEntries};
constexpr ZrCoreRangeTableEntry kFactorEntries[] = {ZrDiscreteEntry(0.5, "HALF"), ZrDiscreteEntry(2.0, "DOUB"),
                                                    kZrRangeTableEnd};
constexpr ZrCoreRangeTable kFactorRange = {.kind = ZR_RT_DISCRETE, .entries = kFactorEntries};

// Names and commands pair up by position, so i2 gives 2 and DNSSecondary gives SEC. The word in
// braces in a command template is the name field of a row here, and the empty row ends the list.
constexpr ZrCoreRepCap kRepCaps[] = {
    {.name = "instance", .valueNames = "i1,i2", .commands = "1,2"},
    {.name = "DNSServer", .valueNames = "DNSPrimary,DNSSecondary", .commands = "PRIM,SEC"},
    {},
};

// Refuses -1; a get receives kAccessedValue.
ViStatus AccessValue(ViSession handle, const char*, ZrCoreAttribute*, ViInt32 bufferSize, void* value) {
  ++gAccessCalls;
  // A buffer size of 0 marks a set, where value is input; any other size marks a get, where it is
  // output.
  if (bufferSize == 0) {
    if (value && *static_cast<ViInt32*>(value) == -1) {
      ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0, "refused by the access callback");
      return ZR_ERROR_INVALID_VALUE;
    }
    return VI_SUCCESS;
  }
  if (value) *static_cast<ViInt32*>(value) = kAccessedValue;
  return VI_SUCCESS;
}

// Comparing the remainder with 0 also refuses negative odd values, as -3 % 2 is -1.
ViStatus EvenOnly(ViSession handle, const char*, ZrCoreAttribute*, void* value) {
  if (*static_cast<ViInt32*>(value) % 2 == 0) return VI_SUCCESS;
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0, "odd value");
  return ZR_ERROR_INVALID_VALUE;
}

ViStatus WarningStatus(ViSession handle, ViStatus) {
  ++gStatusCalls;
  ZrCore_SetErrorInfo(handle, VI_TRUE, TVX_WARN_UNCALIBRATED, 0, "uncalibrated");
  return TVX_WARN_UNCALIBRATED;
}

// The blank before the bracket separates the parameter from the header, so 5 goes out as
// CONF:DATA:CONT:SURR (5).
ViStatus SurroundWrite(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value) {
  return ZrCore_SpecialCallback_SurroundParamWrite(handle, repCap, attribute, " (", value, ")");
}

// A field that a row leaves out keeps its default, so each row shows what sets it apart. The
// designators must follow the order of the struct's fields, or the row does not compile.
const ZrCoreAttribute kTestRows[] = {
    {.id = kMtu, .dataType = ZR_VAL_INT32, .rangeTable = &kMtuRange, .command = "CONF:DATA:CONT:MTU"},
    {.id = kInterval, .dataType = ZR_VAL_REAL64, .command = "CONF:DATA:MEAS1:PING:INT"},
    {.id = kSmsText, .dataType = ZR_VAL_STRING, .command = "CONF:DATA:CONT:IMS:SMS:TEXT"},
    {.id = kRaw, .dataType = ZR_VAL_RAWSTRING, .command = "CONF:DATA:CONT:RAW"},
    {.id = kEnable, .dataType = ZR_VAL_BOOLEAN, .command = "CONF:DATA:CONT:ENAB"},
    {.id = kBig, .dataType = ZR_VAL_INT64, .command = "CONF:DATA:CONT:BIG"},
    {.id = kStart,
     .access = ZR_ACCESS_WRITE_ONLY,
     .dataType = ZR_VAL_EVENT,
     .command = "INIT:DATA:MEAS{instance}:PING",
     .flags = ZR_VAL_OPC_SYNC,
     .usercaps = VI_TRUE},
    {.id = kDnsType,
     .dataType = ZR_VAL_INT32,
     .rangeTable = &kDnsTypeRange,
     .command = "CONF:DATA:CONT:DNS:{DNSServer}:STYP",
     .usercaps = VI_TRUE},
    {.id = kFactor, .dataType = ZR_VAL_REAL64, .rangeTable = &kFactorRange, .command = "CONF:DATA:CONT:FACT"},
    {.id = kLanState, .access = ZR_ACCESS_READ_ONLY, .dataType = ZR_VAL_INT32, .command = "SENS:DATA:CONT:LAN:KEV:STAT?"},
    {.id = kWriteOnly, .access = ZR_ACCESS_WRITE_ONLY, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:WONL"},
    {.id = kHidden, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:HIDD", .flags = ZR_VAL_NOT_USER_WRITABLE},
    {.id = kWait, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:WAIT", .flags = ZR_VAL_WAIT_AFTER_WRITE},
    {.id = kIpAddress,
     .dataType = ZR_VAL_STRING,
     .command = "CONF:DATA:CONT:IPVF:STAT:IPAD",
     .defaultString = "192.168.168.17",
     .writeCallback = WriteQuotedStringCallback},
    {.id = kAmf,
     .dataType = ZR_VAL_STRING,
     .command = "CONF:DATA:CONT:IMS:SUBS:AMF",
     .readCallback = ReadHexStringCallback,
     .writeCallback = WriteHexStringCallback},
    {.id = kQuiet, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:QUIE", .flags = ZR_VAL_NO_STATUS_CHECK},
    {.id = kModelBound, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:MODL", .supportedModels = "VQM100"},
    {.id = kOptionBound, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:OPTN", .requiredOptions = "K99"},
    {.id = kUnsupported, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:UNSU", .flags = ZR_VAL_NOT_SUPPORTED},
    {.id = kSurround, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:SURR", .writeCallback = SurroundWrite},
    {.id = kFetch, .access = ZR_ACCESS_READ_ONLY, .dataType = ZR_VAL_REAL64, .command = "FETC:DATA:MEAS1:PING",
     .flags = ZR_VAL_OPC_SYNC},
    {.id = kNoCommand, .dataType = ZR_VAL_STRING},
    {.id = kSessionId, .dataType = ZR_VAL_SESSION, .command = "CONF:DATA:CONT:SESS"},
    {.id = kError, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:ERR"},
    {.id = kSimulatedHex,
     .dataType = ZR_VAL_STRING,
     .command = "CONF:DATA:CONT:IMS:SUBS:OPC",
     .writeCallback = WriteHexStringCallback,
     .flags = ZR_VAL_CALLBACKS_IN_SIMULATION},
    {.id = kAccessed, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:ACC", .accessCallback = AccessValue},
    {.id = kChecked, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:CHK", .checkCallback = EvenOnly},
    {.id = kNamedDefaults,
     .dataType = ZR_VAL_INT32,
     .rangeTable = &kDnsTypeRange,
     .command = "CONF:DATA:CONT:NAMD",
     .readCallback = ZrCore_ReadCallback,
     .writeCallback = ZrCore_WriteCallback},
    {.id = kOwnStatus, .dataType = ZR_VAL_INT32, .command = "CONF:DATA:CONT:OWN", .statusCheckCallback = WarningStatus},
};

// The static table is built at the first call and lives until the program ends, so the pointer
// stays valid from one session to the next.
const ZrCoreAttribute* const* TestTable() {
  static const AttributeTable table(std::vector<ZrCoreAttribute>(std::begin(kTestRows), std::end(kTestRows)));
  return table.data();
}

}  // namespace

void PipelineSession::SetUp() {
  LinkSession::SetUp();
  // A failed ASSERT in the base leaves only the base function; without this test a session would
  // be opened on a link that was not set up.
  if (HasFatalFailure()) return;
  OpenWithTable("");
}

void PipelineSession::OpenWithTable(const std::string& options) {
  // Closing first lets a derived fixture call this again with other options, such as Simulate=1.
  Close();
  ASSERT_EQ(ZrCore_CreateSession(resource_.c_str(), "tolvanex", options.c_str(), TestTable(), ZrSessionDefaults{},
                                 &handle_),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  // Placeholders such as {instance} are resolved from this table, so it has to be in place before
  // an attribute with one is used.
  ASSERT_EQ(ZrCore_BuildRepCapTable(handle_, kRepCaps), VI_SUCCESS) << ErrorOf(handle_);
  // The event registers of the default setup: operation complete reaches ESB.
  ASSERT_EQ(ZrCore_Write(handle_, "*ESE 1"), VI_SUCCESS);
  // The sync comes before the clear so that the *ESE write has arrived by then; later it would
  // turn up among the messages a test compares.
  Sync();
  instrument_->clearLog();
}

}  // namespace tvx::test
