// The IP analysis configuration and result functions against the emulator:
// the exact program messages, what the result grammars parse, and their edge
// cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
// Stands for a refusal before anything is sent, which the tests check against the log.
// kValueNotSupported can also come after earlier commands of the same call have gone out, as the
// port scan shows.
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViStatus kValueNotSupported = TOLVANEX_ERROR_INVALID_VALUE;
constexpr ViAttr kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;

// The driver's C interface takes plain ViChar pointers even for input. Use this for input
// arguments only: a literal must not be written to, so the result can't serve as an output buffer.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// Joins values with commas so that a whole array can be compared as one string. %g drops trailing
// zeros: 80.0 becomes "80" and 25.5 stays "25.5". A count of 0 or -1 gives an empty string, but a
// count above the array size would read past its end.
std::string Reals(const ViReal64* values, ViInt32 count) {
  std::string joined;
  char text[32];
  for (ViInt32 i = 0; i < count; ++i) {
    snprintf(text, sizeof text, "%g", values[i]);
    joined += (i ? "," : "") + std::string(text);
  }
  return joined;
}

// The integer counterpart of Reals, with the same need for a count that stays within the array.
std::string Ints(const ViInt32* values, ViInt32 count) {
  std::string joined;
  for (ViInt32 i = 0; i < count; ++i) joined += (i ? "," : "") + std::to_string(values[i]);
  return joined;
}

// The first element is neither VI_TRUE nor VI_FALSE. The expected command sends it as OFF, so the
// five values become OFF,ON,OFF,ON,ON.
const ViBoolean kStates[] = {2, 1, 0, 1, 1};
// Used together with kTypes, element by element: filter 1 is ON with type 1 (IPAD), filter 2 is
// OFF with type 7 (DSTP).
const ViBoolean kEnabled[] = {1, 0};
const ViInt32 kTypes[] = {1, 7};

// One row for each call: a name, the call, and the exact messages it must send, in order. A call
// may send several, as PortScan does with destination, range, protocol and time.
const CommandCase kCommandCases[] = {
    {"ResultsVoims", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResults(h, 1, 4, VI_TRUE); },
     {"CONF:DATA:MEAS1:IPAN:RES:VOIM ON"}},
    {"ResultsTcp", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResults(h, 3, 0, VI_FALSE); },
     {"CONF:DATA:MEAS3:IPAN:RES:TCP OFF"}},
    {"ResultsAll", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResultsAll(h, 2, kStates); },
     {"CONF:DATA:MEAS2:IPAN:RES:ALL OFF,ON,OFF,ON,ON"}},
    {"TcpWindowSize", [](ViSession h) { return tolvanex_ConfigureTCPAnalysisResults(h, 1, 0, 20); },
     {"CONF:DATA:MEAS1:IPAN:TCP:TWST 20"}},
    {"TcpRoundTripTime", [](ViSession h) { return tolvanex_ConfigureTCPAnalysisResults(h, 2, 3, 35.5); },
     {"CONF:DATA:MEAS2:IPAN:TCP:RTTT 35.5"}},
    {"TraceTen", [](ViSession h) { return tolvanex_FTTriggerAssignConnectionToTrace(h, 4, 10, 77); },
     {"CONF:DATA:MEAS4:IPAN:FTTR:TRAC10:TFL 77"}},
    {"Application", [](ViSession h) { return tolvanex_ConfigureApplication(h, 1, Text("Web")); },
     {"CONF:DATA:MEAS1:IPAN:DPCP:DPAP:APP 'Web'"}},
    {"Layer", [](ViSession h) { return tolvanex_ConfigureLayer(h, 1, 2); }, {"CONF:DATA:MEAS1:IPAN:DPCP:DPL:LAY L7"}},
    {"StoreDatabase", [](ViSession h) { return tolvanex_ConfigureStoreDatabase(h, 5); }, {"CONF:DATA:MEAS5:IPAN:EXP"}},
    {"PortScan",
     [](ViSession h) { return tolvanex_ConfigureIPAnalysisPortScan(h, 1, Text("10.0.0.1"), 20, 443, 1, 100); },
     {"CONF:DATA:MEAS1:IPAN:IPCS:PRTS:DEST '10.0.0.1'", "CONF:DATA:MEAS1:IPAN:IPCS:PRTS:RANG 20,443",
      "CONF:DATA:MEAS1:IPAN:IPCS:PRTS:LAY:PROT UDP", "CONF:DATA:MEAS1:IPAN:IPCS:PRTS:TIM 100"}},
    {"PortScanClearLog", [](ViSession h) { return tolvanex_IPAnalysisPortScanClearEventLog(h, 1); },
     {"CONF:DATA:MEAS1:IPAN:IPCS:PRTS:CLE:GEN:INFO"}},
    {"PortScanInitiate", [](ViSession h) { return tolvanex_IPAnalysisPortScanInitiate(h, 2); },
     {"CONF:DATA:MEAS2:IPAN:IPCS:PRTS:STAR"}},
    {"PortScanAbort", [](ViSession h) { return tolvanex_IPAnalysisPortScanAbort(h, 16); },
     {"CONF:DATA:MEAS16:IPAN:IPCS:PRTS:STOP"}},
    {"FilterConnections", [](ViSession h) { return tolvanex_ConfigureIPAnalysisFlowFilterConnections(h, 1, 1); },
     {"CONF:DATA:MEAS1:IPAN:FILT:CONN OPEN"}},
    {"FilterExtensionsNone",
     [](ViSession h) { return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(h, 1, 0, nullptr, nullptr, Text("")); },
     {"CONF:DATA:MEAS1:IPAN:IPC:FILT:EXT"}},
    {"FilterExtensionsTwo",
     [](ViSession h) {
       return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(h, 1, 2, kEnabled, kTypes, Text("10.0.0.1\n8080"));
     },
     {"CONF:DATA:MEAS1:IPAN:IPC:FILT:EXT ON,IPAD,\"10.0.0.1\",OFF,DSTP,\"8080\""}},
    {"KeywordImport", [](ViSession h) { return tolvanex_ConfigureIPAnalysisKeywordImport(h, 1, Text("k.txt")); },
     {"CONF:DATA:MEAS1:IPAN:IPCS:KYW:SEAR:IMP 'k.txt'"}},
    {"KeywordAdd", [](ViSession h) { return tolvanex_ConfigureIPAnalysisKeywordAdd(h, 1, Text("alpha")); },
     {"CONF:DATA:MEAS1:IPAN:IPCS:KYW:SEAR:ADD 'alpha'"}},
    {"KeywordDelete", [](ViSession h) { return tolvanex_ConfigureIPAnalysisKeywordDelete(h, 1, Text("alpha")); },
     {"CONF:DATA:MEAS1:IPAN:IPCS:KYW:SEAR:DEL 'alpha'"}},
};

class CommandTest : public CommandTable {};

TEST_P(CommandTest, EachFunctionSendsItsCommands) {
  ExpectEachSends(kCommandCases);
}

// Runs the whole command table once per link, so the messages must be the same over the raw socket
// and over VXI-11.
INSTANTIATE_TEST_SUITE_P(Links, CommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// Opens a raw socket session and adds shorthands for scripted replies, the range check attribute
// and the parameter line of an error. The result tests depend on Answer: they choose the reply
// text and check what the driver makes of it.
class IpAnalysisTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
  // Switches the driver's own range checks through the session attribute. With them off, a call
  // has to catch a selector it can't handle by itself.
  void RangeCheck(bool on) {
    ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, on), VI_SUCCESS) << Error();
  }
  // Builds the line the driver adds for a bad argument, such as "Error related to function
  // parameter no. 3 - 'View'.", and looks for it anywhere in the elaboration, since other text may
  // stand around it.
  void ExpectParameter(ViInt32 position, const char* label) {
    const std::string line =
        "Error related to function parameter no. " + std::to_string(position) + " - '" + label + "'.";
    EXPECT_NE(Elaboration().find(line), std::string::npos) << Error();
  }
};

// A failing check names its position and label; nothing is sent.
struct ParameterCase {
  const char* name;
  std::function<ViStatus(ViSession)> call;
  // Also decides whether the log must be empty: that is checked only for kInvalidParameter.
  ViStatus status;
  // Counts from 1 with the session handle as the first parameter, so the instance is 2 and the
  // argument after it is 3.
  ViInt32 position;
  // Compared character by character with the driver's text, so it has to be spelled as the driver
  // spells it.
  const char* label;
};

// Most rows sit just outside a limit: instances 0 and 17 around the range 1 to 16, trace index 11
// after 10, view 5 after 4, filter type 8 after 7. Others pass a null array or fewer filter
// strings than filters.
const ParameterCase kParameterCases[] = {
    {"ResultsView5", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResults(h, 1, 5, VI_TRUE); },
     kInvalidParameter, 3, "View"},
    {"ResultsInstance17", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResults(h, 17, 0, VI_TRUE); },
     kInvalidParameter, 2, "Instance"},
    {"ResultsAllInstance0", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResultsAll(h, 0, kStates); },
     kInvalidParameter, 2, "Instance"},
    {"ResultsAllNull", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResultsAll(h, 1, nullptr); },
     kInvalidParameter, 3, "Results State"},
    {"TcpType4", [](ViSession h) { return tolvanex_ConfigureTCPAnalysisResults(h, 1, 4, 10); }, kInvalidParameter, 3,
     "Type"},
    {"TcpThreshold101", [](ViSession h) { return tolvanex_ConfigureTCPAnalysisResults(h, 1, 3, 101); },
     kValueNotSupported, 4, "treshold"},
    {"TraceIndex11", [](ViSession h) { return tolvanex_FTTriggerAssignConnectionToTrace(h, 1, 11, 1); },
     kInvalidParameter, 3, "Trace Index"},
    {"Layer5", [](ViSession h) { return tolvanex_ConfigureLayer(h, 1, 5); }, kValueNotSupported, 3, "Layer"},
    {"FilterConnections3", [](ViSession h) { return tolvanex_ConfigureIPAnalysisFlowFilterConnections(h, 1, 3); },
     kValueNotSupported, 3, "Connections"},
    {"FilterType8",
     [](ViSession h) {
       const ViBoolean on[] = {1};
       // One above 7, the highest type that has a token.
       const ViInt32 type[] = {8};
       return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(h, 1, 1, on, type, Text("x"));
     },
     kInvalidParameter, 5, "Type"},
    {"FilterTooFewStrings",
     [](ViSession h) { return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(h, 1, 2, kEnabled, kTypes, Text("a")); },
     kInvalidParameter, 6, "Filter String"},
    {"FilterNullTypes",
     [](ViSession h) { return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(h, 1, 1, kEnabled, nullptr, Text("a")); },
     kInvalidParameter, 5, "Type"},
    {"FilterInstance17",
     [](ViSession h) { return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(h, 17, 0, nullptr, nullptr, Text("")); },
     kInvalidParameter, 2, "Instance"},
    {"ThroughputTrace11",
     [](ViSession h) {
       ViInt32 flow;
       // A single element is enough, as the call must be refused before it has a result to store.
       ViReal64 values[1];
       return tolvanex_FetchFTTriggerThroughputTrace(h, 1, 1, 11, nullptr, &flow, values, nullptr);
     },
     kInvalidParameter, 4, "Trace Index"},
    {"DataPerLayerDepth5",
     [](ViSession h) {
       ViChar names[8];
       // The arrays hold one element, to match the size passed, while the depth of 5 is one above
       // the highest allowed.
       ViInt32 data[1];
       ViReal64 percent[1];
       return tolvanex_FetchDataPerLayer(h, 1, 1, 8, 5, nullptr, names, data, percent, nullptr);
     },
     kInvalidParameter, 5, "Layer Depth"},
    {"KeywordSearchInstance0",
     [](ViSession h) {
       ViChar results[8];
       return tolvanex_FetchKeywordSearchResults(h, 0, 8, nullptr, results, nullptr);
     },
     kInvalidParameter, 2, "Instance"},
    {"StatisticsInstance17",
     [](ViSession h) {
       ViInt32 results[1];
       return tolvanex_QueryIPConnectivityStatistics(h, 17, 1, results, nullptr);
     },
     kInvalidParameter, 2, "Instance"},
};

TEST_F(IpAnalysisTest, AFailingCheckNamesThePositionAndLabel) {
  for (const ParameterCase& c : kParameterCases) {
    // The rows share one session, so the log is emptied to leave only what this row's call sends.
    ClearLog();
    EXPECT_EQ(c.call(handle_), c.status) << c.name << ": " << Error();
    ExpectParameter(c.position, c.label);
    // The other status is not held to an empty log, since such a value may be found only after
    // part of the call was sent.
    if (c.status == kInvalidParameter) {
      EXPECT_TRUE(Sent().empty()) << c.name;
    }
    ViStatus primary = 0;
    ViChar text[4096];
    // Reading the error also clears it in the session, so the next row starts without this one's
    // elaboration.
    tolvanex_GetError(handle_, &primary, sizeof text, text);
  }
}

TEST_F(IpAnalysisTest, WithRangeCheckingOffAnUnhandledSelectorSendsNothing) {
  // From here on the refusals must come from the functions' own handling of the selector and not
  // from the range check.
  RangeCheck(false);
  EXPECT_EQ(tolvanex_ConfigureIPAnalysisResults(handle_, 1, 5, VI_TRUE), kInvalidParameter);
  // Position 0 makes rfind match only at the start, so here the parameter line must open the
  // elaboration.
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 3 - 'View'.", 0), 0u) << Error();
  // Checks the lower side: -1 is just below the first type, 0.
  EXPECT_EQ(tolvanex_ConfigureTCPAnalysisResults(handle_, 1, -1, 10), kInvalidParameter);
  EXPECT_TRUE(Sent().empty());
  // Neither a filter type nor a layer depth outside its tokens goes out as an empty token.
  const ViBoolean on[] = {1};
  const ViInt32 type[] = {8};
  EXPECT_EQ(tolvanex_ConfigureIPAnalysisFlowFilterExtensions(handle_, 1, 1, on, type, Text("x")), kInvalidParameter);
  ViChar names[8];
  ViInt32 data[1];
  ViReal64 percent[1];
  // The depth of -1 is just below the lowest one, 0, as type 8 above is just past the highest.
  EXPECT_EQ(tolvanex_FetchDataPerLayer(handle_, 1, 1, 8, -1, nullptr, names, data, percent, nullptr),
            kInvalidParameter);
  // The log was not cleared in this test, so this covers all four refused calls together.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(IpAnalysisTest, PortScanStopsAtTheProtocolAfterTheRange) {
  // Protocol 2 has no token. The function works through its arguments in sending order, so
  // destination and range have already gone out when it gets there.
  EXPECT_EQ(tolvanex_ConfigureIPAnalysisPortScan(handle_, 1, Text("1.2.3.4"), 1, 2, 2, 10), kValueNotSupported);
  ExpectParameter(6, "Layer 4 Protocol");
  // Neither a protocol nor a time command follows. The two settings sent before the refusal are
  // not taken back.
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:MEAS1:IPAN:IPCS:PRTS:DEST '1.2.3.4'", "CONF:DATA:MEAS1:IPAN:IPCS:PRTS:RANG 1,2"}));
}

TEST_F(IpAnalysisTest, PortScanRangeFailureHasNoLabel) {
  // Makes the instrument report an error for the range command, the second of the four a port scan
  // sends.
  script().injectError("CONF:DATA:MEAS1:IPAN:IPCS:PRTS:RANG", -222, "Data out of range");
  // Driver and VISA error codes are negative, so this accepts whichever one the instrument error
  // is turned into.
  EXPECT_LT(tolvanex_ConfigureIPAnalysisPortScan(handle_, 1, Text("1.2.3.4"), 5, 2, 0, 10), 0);
  // The range command carries two arguments, from port and to port, and the error is not pinned on
  // a numbered parameter.
  EXPECT_EQ(Elaboration().find("Error related to function parameter"), std::string::npos) << Error();
  // Destination and range only: the call stops at the failing command and leaves out protocol and
  // time.
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(IpAnalysisTest, FilterStringsAreQuotedSafely) {
  const ViBoolean on[] = {1};
  const ViInt32 type[] = {0};
  // A quote inside the filter is doubled, so a"b goes out as "a""b" and stays a single string
  // token instead of ending early.
  EXPECT_EQ(tolvanex_ConfigureIPAnalysisFlowFilterExtensions(handle_, 1, 1, on, type, Text("a\"b")), VI_SUCCESS)
      << Error();
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:MEAS1:IPAN:IPC:FILT:EXT ON,FLOW,\"a\"\"b\""}));
  // A command that would not fit one message is refused, not cut.
  const std::string longFilter(5000, 'x');
  // Drops the command sent by the first half of the test, so that the empty log below speaks for
  // the long filter alone.
  ClearLog();
  EXPECT_EQ(tolvanex_ConfigureIPAnalysisFlowFilterExtensions(handle_, 1, 1, on, type, Text(longFilter.c_str())),
            kInvalidParameter);
  // The refusal is reported against the number of filter lines, parameter 3, and not against the
  // filter text, parameter 6.
  ExpectParameter(3, "Filter Lines");
  EXPECT_TRUE(Sent().empty());
}

// An error a caller left unread does not stand in for a refusal's own reason.
TEST_F(IpAnalysisTest, RefusalsReplaceAnEarlierCallsError) {
  const ViBoolean on[] = {1, 1};
  const ViInt32 badType[] = {9};
  const ViInt32 types[] = {0, 1};
  ViChar names[8];
  ViInt32 data[1];
  ViReal64 percent[1];
  // Declared inside the test because the calls capture the arrays above by reference.
  struct Case {
    const char* name;
    std::function<ViStatus()> call;
    // Text that belongs to this refusal alone, so finding it shows that the elaboration is not
    // left over from the earlier failure.
    const char* reason;
  };
  const Case cases[] = {
      {"FilterType",
       [&] { return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(handle_, 1, 1, on, badType, Text("a")); },
       "InvalidViInt32Range: value 9 is out of allowed range 0..7"},
      {"FilterString",
       [&] { return tolvanex_ConfigureIPAnalysisFlowFilterExtensions(handle_, 1, 2, on, types, Text("a")); },
       "Filter line 2 has no filter string (1 given)"},
      {"LayerDepth",
       [&] { return tolvanex_FetchDataPerLayer(handle_, 1, 1, 8, 7, nullptr, names, data, percent, nullptr); },
       "InvalidViInt32Range: value 7 is out of allowed range 0..4"},
  };
  for (const Case& c : cases) {
    // A failure of the caller's own that nobody read.
    ASSERT_EQ(tolvanex_ConfigureIPAnalysisFlowFilterExtensions(handle_, 0, 0, on, types, Text("")), kInvalidParameter);
    // Comes after the failure above, so the log can only hold what the call under test sends.
    ClearLog();
    EXPECT_EQ(c.call(), kInvalidParameter) << c.name;
    EXPECT_NE(Elaboration().find(c.reason), std::string::npos) << c.name << ": " << Error();
    EXPECT_TRUE(Sent().empty()) << c.name;
  }
}

TEST_F(IpAnalysisTest, SettingsReadBack) {
  ASSERT_EQ(tolvanex_ConfigureIPAnalysisKeywordImport(handle_, 1, Text("k.txt")), VI_SUCCESS) << Error();
  // The scripted replies carry single quotes, as the instrument would send a string; the values
  // expected below have none, so the driver must strip them.
  Answer("SENS:DATA:MEAS2:IPAN:EXP:FILE:PATH?", "'/db/export.db'");
  Answer("SENS:DATA:MEAS1:IPAN:IPCS:KYW:SEAR:LIST?", "'alpha,beta'");
  Answer("SENS:DATA:MEAS1:IPAN:IPCS:PRTS:STAT?", "ON");
  ViChar path[64] = {}, list[64] = {};
  // Starts as VI_FALSE, so the VI_TRUE checked below can only come from parsing ON.
  ViBoolean state = VI_FALSE;
  // Removes the import command from the log, because the check at the end expects the three
  // queries and nothing else.
  ClearLog();
  EXPECT_EQ(tolvanex_QueryIPAnalysisExportFilePath(handle_, 2, sizeof path, path), VI_SUCCESS) << Error();
  EXPECT_STREQ(path, "/db/export.db");
  EXPECT_EQ(tolvanex_QueryIPAnalysisKeywordList(handle_, 1, sizeof list, list), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "alpha,beta");
  EXPECT_EQ(tolvanex_FetchPortScanStatus(handle_, 1, &state), VI_SUCCESS) << Error();
  EXPECT_EQ(state, VI_TRUE);
  EXPECT_EQ(Sent(), (Lines{"SENS:DATA:MEAS2:IPAN:EXP:FILE:PATH?", "SENS:DATA:MEAS1:IPAN:IPCS:KYW:SEAR:LIST?",
                           "SENS:DATA:MEAS1:IPAN:IPCS:PRTS:STAT?"}));
}

// One result query per row: the response, the outputs joined by '|', the query sent.
struct ResultCase {
  const char* name;
  // Serves twice: it selects the scripted reply, and it is the one message the call is expected to
  // send.
  const char* query;
  const char* response;
  // Calls the driver with buffers of its own and writes the outputs into the string, also on
  // failure, so a mismatch shows what was parsed.
  std::function<ViStatus(ViSession, std::string&)> call;
  // Numbers, texts and count joined by '|', in the order in which the row's call builds them.
  const char* outputs;
};

// Counts start at -1, so a function that leaves its count alone can't match by accident. Several
// rows repeat a query with a smaller array or odd tokens to pin down an edge case.
const ResultCase kResultCases[] = {
    {"TcpFlow", "SENS:DATA:MEAS1:IPAN:TCP:FLOW? 5", "7,OK,OK,NOK,12,FULL,OK,OK,\"10.0.0.9\",OK,3,4",
     [](ViSession h, std::string& out) {
       ViInt32 results[20] = {}, count = -1;
       ViChar destination[32] = {};
       const ViStatus s = tolvanex_QueryTCPAnalysisResults(h, 1, 20, 32, 5, results, &count, destination);
       // Of the twelve tokens eleven are numbers: OK becomes 1, NOK and FULL become 0. The quoted
       // address is taken out into its own buffer, so the values after it move up by one place.
       out = Ints(results, count) + "|" + destination + "|" + std::to_string(count);
       return s;
     },
     "7,1,1,0,12,0,1,1,1,3,4|10.0.0.9|11"},
    {"TcpFlowSmallArray", "SENS:DATA:MEAS1:IPAN:TCP:FLOW? 5", "7,OK,OK,NOK,12,FULL,OK,OK,\"10.0.0.9\",OK,3,4",
     [](ViSession h, std::string& out) {
       // Room for three values only: the count is then the number stored, 3, and the destination
       // is still filled although it comes later in the reply.
       ViInt32 results[3] = {}, count = -1;
       ViChar destination[32] = {};
       const ViStatus s = tolvanex_QueryTCPAnalysisResults(h, 1, 3, 32, 5, results, &count, destination);
       out = Ints(results, count) + "|" + destination + "|" + std::to_string(count);
       return s;
     },
     "7,1,1|10.0.0.9|3"},
    {"TcpFlowUnknownWindow", "SENS:DATA:MEAS1:IPAN:TCP:FLOW? 1", "7,EMPTY,OK,NOK,12,FULL,OK,OK,INV,OK,3,4",
     [](ViSession h, std::string& out) {
       ViInt32 results[20] = {}, count = -1;
       ViChar destination[32] = {};
       const ViStatus s = tolvanex_QueryTCPAnalysisResults(h, 1, 20, 32, 1, results, &count, destination);
       // EMPTY is not a known window token and is stored as -1 without failing the call. The
       // unquoted INV in the address place is passed on as text.
       out = Ints(results, 2) + "|" + destination;
       return s;
     },
     "7,-1|INV"},
    {"TcpAll", "FETC:DATA:MEAS2:IPAN:TCP:ALL?",
     "0,1,2,OK,OK,NOK,3,FULL,OK,OK,\"1.1.1.1\",OK,4,5,6,7,FULL,NOK,OK,8,OK,NOK,NOK,\"2.2.2.2\",NOK,9,10",
     [](ViSession h, std::string& out) {
       // Sixty values are room for five entries of twelve. The reply has two, so 24 are printed.
       ViReal64 results[60] = {};
       ViInt32 reliability = -1, count = -1;
       ViChar destination[64] = {};
       const ViStatus s = tolvanex_FetchTCPAnalysisAllResults(h, 2, 5, 64, &reliability, results, &count, destination);
       // The count is the number of entries, 2, not of values. Unlike the single flow query, this
       // one keeps the quotes around the addresses in the joined text.
       out = std::to_string(reliability) + "|" + Reals(results, 24) + "|" + std::to_string(count) + "|" + destination;
       return s;
     },
     "0|1,2,1,1,0,3,0,1,1,1,4,5,6,7,0,0,1,8,1,0,0,0,9,10|2|\"1.1.1.1\",\"2.2.2.2\""},
    {"TcpDetail", "SENS:DATA:MEAS1:IPAN:TCP:DET? 3", "\"1.1.1.1\",2.5,\"2.2.2.2\",1,2,3",
     [](ViSession h, std::string& out) {
       ViReal64 results[3] = {};
       ViInt32 count = -1;
       ViChar source[16] = {}, destination[16] = {};
       const ViStatus s = tolvanex_QueryTCPAnalysisDetailResults(h, 1, 3, 16, 3, source, destination, results, &count);
       // The two addresses are picked out from between the numbers, which leaves 2.5, 1, 2 and 3.
       // The array takes the first three, and the count reports those three.
       out = std::string(source) + "|" + destination + "|" + Reals(results, count) + "|" + std::to_string(count);
       return s;
     },
     "1.1.1.1|2.2.2.2|2.5,1,2|3"},
    {"Statistics", "SENS:DATA:MEAS1:IPAN:IPC:STAT?", "1,2,3,4,5",
     [](ViSession h, std::string& out) {
       ViInt32 results[2] = {}, count = -1;
       const ViStatus s = tolvanex_QueryIPConnectivityStatistics(h, 1, 2, results, &count);
       // Here the count is the number of values in the reply, 5, although only two were stored.
       // Printing must use the array size, as the count would run past the end.
       out = Ints(results, 2) + "|" + std::to_string(count);
       return s;
     },
     "1,2|5"},
    {"IpcFlow", "SENS:DATA:MEAS1:IPAN:IPC:FLOW? 9",
     "OPEN,\"TCP\",\"HTTP\",\"1.1.1.1\",80,INV,1,2,3,4,5,\"Web\",\"DE\"",
     [](ViSession h, std::string& out) {
       ViReal64 results[10] = {};
       ViInt32 count = -1;
       ViChar l4[16] = {}, l7[16] = {}, src[16] = {}, dst[16] = {}, app[16] = {}, land[16] = {};
       const ViStatus s =
           tolvanex_QueryIPConnectivityResults(h, 1, 10, 16, 9, l4, l7, src, dst, app, land, results, &count);
       // Six texts go to six buffers, and what is left forms the numbers: OPEN becomes 1, followed
       // by the port 80 and five values, seven in all.
       out = std::string(l4) + "|" + l7 + "|" + src + "|" + dst + "|" + app + "|" + land + "|" + Reals(results, count) +
             "|" + std::to_string(count);
       return s;
     },
     "TCP|HTTP|1.1.1.1|INV|Web|DE|1,80,1,2,3,4,5|7"},
    {"IpcAll", "FETC:DATA:MEAS1:IPAN:IPC:ALL?",
     "0,1,OPEN,TCP,UDP,TCP,HTTP,\"1.1.1.1\",80,\"2.2.2.2\",1,2,3,4,5,\"Web\",\"DE\","
     "2,CLOS,UDP,UDP,UDP,IMS,\"3.3.3.3\",5060,\"4.4.4.4\",6,7,8,9,10,\"Voice\",\"FR\"",
     [](ViSession h, std::string& out) {
       // Two entries of twelve numbers each. Every entry has sixteen tokens, four of which are
       // texts and go to the buffers below.
       ViReal64 results[24] = {};
       ViInt32 reliability = -1, count = -1;
       ViChar src[32] = {}, dst[32] = {}, app[32] = {}, land[32] = {};
       const ViStatus s =
           tolvanex_FetchIPConnectivityAllResults(h, 1, 2, 32, &reliability, src, dst, app, land, results, &count);
       // Keywords become numbers: OPEN 1 and CLOS 0, TCP 1 and UDP 0, HTTP 1 and IMS 3. The texts
       // of both entries are joined by commas without their quotes, and the count is the number of
       // entries.
       out = std::string(src) + "|" + dst + "|" + app + "|" + land + "|" + Reals(results, 24) + "|" +
             std::to_string(count);
       return s;
     },
     "1.1.1.1,3.3.3.3|2.2.2.2,4.4.4.4|Web,Voice|DE,FR|1,1,1,0,1,1,80,1,2,3,4,5,2,0,0,0,0,3,5060,6,7,8,9,10|2"},
    {"Features", "SENS:DATA:MEAS1:IPAN:IPC:AFL? 4", "\"Web\",\"TLS\"",
     [](ViSession h, std::string& out) {
       ViChar app[16] = {}, feature[16] = {};
       // One size, 16, is given for both buffers, so each must be at least that large.
       const ViStatus s = tolvanex_QueryIPConnectivityFeatures(h, 1, 16, 4, app, feature);
       out = std::string(app) + "|" + feature;
       return s;
     },
     "Web|TLS"},
    {"DataPerConnection", "FETC:DATA:MEAS1:IPAN:DPCP:DPC?", "0,\"1.1.1.1\",100,25.5,\"2.2.2.2\",300,74.5",
     [](ViSession h, std::string& out) {
       ViChar names[32] = {};
       ViInt32 data[4] = {}, reliability = -1, count = -1;
       ViReal64 percent[4] = {};
       const ViStatus s =
           tolvanex_FetchDataPerConnectionResults(h, 1, 4, 32, &reliability, names, data, percent, &count);
       // After the reliability the reply comes in groups of name, amount and percentage, which are
       // split into three parallel outputs of the same count.
       out = std::string(names) + "|" + Ints(data, count) + "|" + Reals(percent, count) + "|" + std::to_string(count);
       return s;
     },
     "1.1.1.1,2.2.2.2|100,300|25.5,74.5|2"},
    {"DataPerProtocolEmpty", "FETC:DATA:MEAS1:IPAN:DPCP:DPPR?", "0",
     [](ViSession h, std::string& out) {
       // Holds old text so that the row can show that a reply with no entries clears the buffer
       // and does not leave the earlier names standing.
       ViChar names[32] = "old";
       ViInt32 data[4] = {}, count = -1;
       ViReal64 percent[4] = {};
       const ViStatus s = tolvanex_FetchDataPerProtocolResults(h, 1, 4, 32, nullptr, names, data, percent, &count);
       out = std::string(names) + "|" + std::to_string(count);
       return s;
     },
     "|0"},
    {"DataPerLayerL7", "FETC:DATA:MEAS3:IPAN:DPCP:DPL? L7", "0,\"HTTP\",10,100",
     [](ViSession h, std::string& out) {
       ViChar names[32] = {};
       ViInt32 data[1] = {}, count = -1;
       ViReal64 percent[1] = {};
       // Depth 2 is sent as L7 at the end of the query. The null reliability pointer is allowed;
       // that output is just not stored.
       const ViStatus s = tolvanex_FetchDataPerLayer(h, 3, 1, 32, 2, nullptr, names, data, percent, &count);
       out = std::string(names) + "|" + Ints(data, 1) + "|" + std::to_string(count);
       return s;
     },
     "HTTP|10|1"},
    {"DataPerApplicationOneOfTwo", "FETC:DATA:MEAS1:IPAN:DPCP:DPAP?", "0,\"Web\",1,50,\"Mail\",1,50",
     [](ViSession h, std::string& out) {
       ViChar names[32] = {};
       ViInt32 data[1] = {}, count = -1;
       ViReal64 percent[1] = {};
       // The arrays hold one entry while the reply has two. The name list stops with them, so
       // "Mail" is left out and names and numbers still match up.
       const ViStatus s = tolvanex_FetchDataPerApplication(h, 1, 1, 32, nullptr, names, data, percent, &count);
       out = std::string(names) + "|" + std::to_string(count);
       return s;
     },
     "Web|1"},
    {"ThroughputTrace", "FETC:DATA:MEAS1:IPAN:FTTR:TRAC10:FTHR?", "0,42,1.5,2.5,3.5",
     [](ViSession h, std::string& out) {
       ViReal64 values[2] = {};
       ViInt32 reliability = -1, flow = -1, count = -1;
       // Trace 10 is the highest index and goes into the header as TRAC10. The flow number 42
       // comes before the values, of which the array takes two out of three.
       const ViStatus s = tolvanex_FetchFTTriggerThroughputTrace(h, 1, 2, 10, &reliability, &flow, values, &count);
       out = std::to_string(reliability) + "|" + std::to_string(flow) + "|" + Reals(values, count) + "|" +
             std::to_string(count);
       return s;
     },
     "0|42|1.5,2.5|2"},
    {"OpenTrace", "FETC:DATA:MEAS1:IPAN:FTTR:TRIG:STAR?", "0,1,0.5,2,1.5",
     [](ViSession h, std::string& out) {
       ViInt32 flows[4] = {}, reliability = -1, count = -1;
       ViReal64 times[4] = {};
       const ViStatus s = tolvanex_FetchFTTriggerOpenTrace(h, 1, 4, &reliability, flows, times, &count);
       // Flow numbers and times alternate in the reply and are split into two arrays: 1,0.5,2,1.5
       // becomes flows 1,2 and times 0.5,1.5.
       out = Ints(flows, count) + "|" + Reals(times, count) + "|" + std::to_string(count);
       return s;
     },
     "1,2|0.5,1.5|2"},
    {"CloseTrace", "FETC:DATA:MEAS2:IPAN:FTTR:TRIG:END?", "3,7,9.5",
     [](ViSession h, std::string& out) {
       ViInt32 flows[4] = {}, reliability = -1, count = -1;
       ViReal64 times[4] = {};
       const ViStatus s = tolvanex_FetchFTTriggerCloseTrace(h, 2, 4, &reliability, flows, times, &count);
       // A reliability of 3 is handed to the caller as a result; it does not make the call fail.
       out = std::to_string(reliability) + "|" + Ints(flows, count) + "|" + Reals(times, count);
       return s;
     },
     "3|7|9.5"},
    {"KeywordSearch", "FETC:DATA:MEAS1:IPAN:IPCS:KYW:SEAR?", "0,1,\"alpha\",2,\"beta\"",
     [](ViSession h, std::string& out) {
       ViChar results[32] = {};
       ViInt32 reliability = -1, count = -1;
       const ViStatus s = tolvanex_FetchKeywordSearchResults(h, 1, 32, &reliability, results, &count);
       // Only the words of the number and word pairs are kept. The count is the length of the text
       // and not the number of hits: "alpha,beta" has 10 characters.
       out = std::string(results) + "|" + std::to_string(count);
       return s;
     },
     "alpha,beta|10"},
    {"PortScanCut", "FETC:DATA:MEAS1:IPAN:IPCS:PRTS?", "0,80,\"open\",443,\"closed\"",
     [](ViSession h, std::string& out) {
       // Eight bytes include the terminator, so "open,closed" is cut to the seven characters
       // "open,cl". The call still succeeds and the count gives the length after the cut.
       ViChar results[8] = {};
       ViInt32 count = -1;
       const ViStatus s = tolvanex_FetchPortScanResults(h, 1, 8, nullptr, results, &count);
       out = std::string(results) + "|" + std::to_string(count);
       return s;
     },
     "open,cl|7"},
    {"PortScanEventLog", "FETC:DATA:MEAS1:IPAN:IPCS:PRTS:EVEN:LOG?", "12:00,open,12:01,\"INV\"",
     [](ViSession h, std::string& out) {
       ViChar results[32] = {};
       ViInt32 count = -1;
       const ViStatus s = tolvanex_QueryPortScanEventLog(h, 1, 32, results, &count);
       // This reply has no reliability in front. The times are dropped and the quotes are kept, so
       // open,"INV" has 4 + 1 + 5 = 10 characters.
       out = std::string(results) + "|" + std::to_string(count);
       return s;
     },
     "open,\"INV\"|10"},
};

TEST_F(IpAnalysisTest, EachResultQueryParsesItsResponse) {
  for (const ResultCase& c : kResultCases) {
    // Some rows use the same query with another reply, so the answers of the row before must go
    // first.
    script().clear();
    Answer(c.query, c.response);
    ClearLog();
    std::string outputs;
    EXPECT_EQ(c.call(handle_, outputs), VI_SUCCESS) << c.name << ": " << Error();
    EXPECT_EQ(outputs, c.outputs) << c.name;
    // The log must hold exactly one message with the expected text, so an extra query would fail
    // the row too.
    EXPECT_EQ(Sent(), (Lines{c.query})) << c.name;
  }
}

// The two all-flows readers on responses cut, stretched or mangled by hand:
// each call ends with 0 or 0xBFFC2002 and writes nothing past the 12 values
// per entry of arraySize entries and the text sizes it was given.
TEST_F(IpAnalysisTest, AllFlowsReadersStayInsideTheirOutputsOnMangledResponses) {
  // One complete entry with 13 tokens: twelve numbers and the address.
  const std::string tcp = "1,2,OK,OK,NOK,3,FULL,OK,OK,\"1.1.1.1\",OK,4,5";
  const std::string ipc = "1,OPEN,TCP,UDP,TCP,HTTP,\"1.1.1.1\",80,\"2.2.2.2\",1,2,3,4,5,\"Web\",\"DE\"";
  // Forty entries against room for three, once in each reader's form, to show that the arrays and
  // texts stop at their sizes.
  std::string many = "0";
  for (int i = 0; i < 40; ++i) many += "," + tcp;
  std::string manyIpc = "0";
  for (int i = 0; i < 40; ++i) manyIpc += "," + ipc;
  // Covers replies that end after a comma, in the middle of an entry or inside a quote, runs of
  // empty tokens, an overlong string, numbers too large for a double, and the special words INV,
  // NAN and INF. The 7 character cut of tcp ends just after "1,2,OK,".
  const std::vector<std::string> responses = {
      "", "0", "0,", ",,,,", "0," + tcp.substr(0, 7), "0," + tcp + ",1", "0," + tcp + ",,,," + tcp,
      "0," + tcp + "," + tcp.substr(0, 20), "0,\"", "0,\"unterminated", "0,INV,INV,INV", many, manyIpc,
      "0," + ipc, "0," + ipc + "," + ipc.substr(0, 30), "0," + ipc + ",", "0,\"" + std::string(300, 'a') + "\"",
      "0," + std::string(2000, ','), "0,1e999,-1e999,NAN,INF,\"x\",\"y\",\"z\",\"w\",1,2,3,4,5,6,7,8,9"};
  constexpr ViInt32 kEntries = 3, kText = 16;
  // A value that none of the replies contains, so a changed guard element must have been written
  // by the reader.
  constexpr ViReal64 kUntouched = -12345.0;
  for (const std::string& response : responses) {
    SCOPED_TRACE(response.substr(0, 80));
    // Three entries of twelve values make 36 usable elements, followed by 64 guard elements that
    // must stay as they are.
    std::vector<ViReal64> results(kEntries * 12 + 64, kUntouched);
    // Four texts of 16 usable characters, with 64 guard characters behind each.
    std::vector<std::vector<ViChar>> texts(4, std::vector<ViChar>(kText + 64, 'X'));
    ViInt32 reliability = -1, count = -1;
    // Both queries get the same reply, so each reader also has to cope with the other one's form.
    Answer("FETC:DATA:MEAS1:IPAN:TCP:ALL?", response);
    Answer("FETC:DATA:MEAS1:IPAN:IPC:ALL?", response);
    // The initialisers run in order, first the TCP reader and then the connectivity reader, on the
    // same buffers. The guards are looked at after both, so a failure there may come from either
    // one.
    const ViStatus statuses[] = {
        tolvanex_FetchTCPAnalysisAllResults(handle_, 1, kEntries, kText, &reliability, results.data(), &count,
                                            texts[0].data()),
        tolvanex_FetchIPConnectivityAllResults(handle_, 1, kEntries, kText, &reliability, texts[0].data(),
                                               texts[1].data(), texts[2].data(), texts[3].data(), results.data(),
                                               &count)};
    for (ViStatus status : statuses) EXPECT_TRUE(status == VI_SUCCESS || status == kResponseIncorrect) << status;
    // A failed call may leave the count at -1, so only the upper bound is checked.
    EXPECT_LE(count, kEntries);
    // ASSERT ends the test at the first damaged element, which avoids a long list of failures for
    // one overrun.
    for (size_t i = kEntries * 12; i < results.size(); ++i) ASSERT_EQ(results[i], kUntouched) << i;
    for (const std::vector<ViChar>& text : texts)
      for (size_t i = kText; i < text.size(); ++i) ASSERT_EQ(text[i], 'X') << i;
    // Takes away the error a refused reply leaves behind, so that it does not carry over to the
    // next one.
    tolvanex_ClearError(handle_);
  }
}

// A required token missing fails the call; what was written before stays.
TEST_F(IpAnalysisTest, AMissingTokenIsAnIncorrectResponse) {
  // Stops right after the address, where one more state and two numbers are still due.
  Answer("FETC:DATA:MEAS1:IPAN:TCP:ALL?", "0,1,2,OK,OK,NOK,3,FULL,OK,OK,\"1.1.1.1\"");
  ViReal64 results[12] = {};
  ViInt32 count = -1;
  ViChar destination[32] = {};
  EXPECT_EQ(tolvanex_FetchTCPAnalysisAllResults(handle_, 1, 1, 32, nullptr, results, &count, destination),
            kResponseIncorrect);
  // The count is set only once the reply has been read to its end, so callers can't rely on it
  // after a failure.
  EXPECT_EQ(count, -1);
  // The values parsed before the gap were stored as they came, and the address was too.
  EXPECT_EQ(Reals(results, 3), "1,2,1");
  EXPECT_STREQ(destination, "\"1.1.1.1\"");

  // Ends after the third token, while a full flow reply has twelve.
  Answer("SENS:DATA:MEAS1:IPAN:TCP:FLOW? 1", "7,OK,OK");
  ViInt32 values[11] = {};
  EXPECT_EQ(tolvanex_QueryTCPAnalysisResults(handle_, 1, 11, 32, 1, values, &count, destination), kResponseIncorrect);
  EXPECT_EQ(count, -1);

  // The second pair has a flow number but no time. Half a pair fails the call; it is not dropped
  // in silence.
  Answer("FETC:DATA:MEAS1:IPAN:FTTR:TRIG:STAR?", "0,1,0.5,2");
  ViInt32 flows[4] = {};
  ViReal64 times[4] = {};
  EXPECT_EQ(tolvanex_FetchFTTriggerOpenTrace(handle_, 1, 4, nullptr, flows, times, &count), kResponseIncorrect);
  EXPECT_EQ(count, -1);

  Answer("FETC:DATA:MEAS1:IPAN:IPCS:KYW:SEAR?", "");
  ViChar text[8] = {};
  EXPECT_EQ(tolvanex_FetchKeywordSearchResults(handle_, 1, 8, nullptr, text, &count), kResponseIncorrect);
}

TEST_F(IpAnalysisTest, TinyBuffersAreNeverOverrun) {
  Answer("SENS:DATA:MEAS1:IPAN:IPC:AFL? 1", "\"Application\",\"Feature\"");
  // One array holds both outputs: the application starts at byte 0 and the feature at byte 2.
  // Bytes 1 and 3 are the guards just behind them.
  ViChar guard[4] = {'#', '#', '#', '#'};
  // A size of 0 holds no terminator: refused, the outputs left alone.
  EXPECT_EQ(tolvanex_QueryIPConnectivityFeatures(handle_, 1, 0, 1, &guard[0], &guard[2]), kInvalidParameter);
  EXPECT_EQ(std::string(guard, 4), "####");
  // A size of 1 has room for the terminator only, so both texts come back empty and the call still
  // succeeds.
  EXPECT_EQ(tolvanex_QueryIPConnectivityFeatures(handle_, 1, 1, 1, &guard[0], &guard[2]), VI_SUCCESS) << Error();
  // Both strings are built with an explicit length, because the zero bytes inside would otherwise
  // end the comparison early.
  EXPECT_EQ(std::string(guard, 4), std::string("\0#\0#", 4));
}

TEST_F(IpAnalysisTest, AnInstrumentErrorAfterTheParseIsReturned) {
  Answer("FETC:DATA:MEAS1:IPAN:DPCP:DPC?", "0");
  // The reply itself is well formed; the error appears only when the driver checks the
  // instrument's status for this query.
  script().injectError("FETC:DATA:MEAS1:IPAN:DPCP:DPC?", -350, "Queue overflow");
  ViChar names[8];
  ViInt32 data[1];
  ViReal64 percent[1];
  // Success in parsing must not hide the instrument error, so the status has to be negative. The
  // two null pointers are for outputs the caller may leave out.
  EXPECT_LT(tolvanex_FetchDataPerConnectionResults(handle_, 1, 1, 8, nullptr, names, data, percent, nullptr), 0);
}

}  // namespace
}  // namespace tvx::test
