// The measurement instances and the ping, throughput, DNS request and IP
// logging functions against the emulator: the exact program messages, what
// the result queries parse, and the edge cases of their grammars.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "session.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

// Typed copies of the driver's status macros. With the ViStatus type fixed here, an EXPECT_EQ
// against a driver call compares two values of the same type and the expectations stay short.
constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViStatus kInstrumentStatus = TOLVANEX_ERROR_INSTRUMENT_STATUS;
constexpr ViStatus kIndexOutOfRange = TOLVANEX_ERROR_INDEX_OUT_OF_RANGE;
constexpr ViStatus kUnexpectedResponse = TOLVANEX_ERROR_UNEXPECTED_RESPONSE;
constexpr ViAttr kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;

// The driver's text parameters are non-const ViChar pointers, so a literal needs the cast. Use it
// for input texts only: writing through the pointer would modify a string literal, which is
// undefined behaviour. Output buffers are therefore real arrays throughout.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// Each row holds a label, one driver call and the messages it must send, in order. Numbers in the
// call become header suffixes or mnemonics: DataAppMeasInit(h, 3, 1) gives "INIT:DATA:MEAS3:IPER",
// where application 0 is PING, 1 IPER, 4 IPL and 6 IPR. One call may send several messages, as
// RANTrace does with the uplink switch first and the downlink switch second. Init, stop and abort
// also carry ";*OPC" in the same message, while the CONF settings go out bare.
const CommandCase kCommandCases[] = {
    {"ApplicationType", [](ViSession h) { return tolvanex_ConfigureApplicationType(h, 3, 8); },
     {"CONF:DATA:MEAS3:SEL:APP AUD"}},
    {"RAN", [](ViSession h) { return tolvanex_ConfigureRAN(h, 1, Text("LTE 1")); }, {"CONF:DATA:MEAS1:RAN \"LTE 1\""}},
    {"RANAssign", [](ViSession h) { return tolvanex_RANAssign(h, 2, 4); }, {"CONF:DATA:MEAS2:THR:RAN4"}},
    {"RANTrace", [](ViSession h) { return tolvanex_ConfigureRANTrace(h, 16, 1, VI_TRUE, VI_FALSE); },
     {"CONF:DATA:MEAS16:THR:RAN:TRAC:ULIN1 ON", "CONF:DATA:MEAS16:THR:RAN:TRAC:DLIN1 OFF"}},
    {"MeasInitIPerf", [](ViSession h) { return tolvanex_DataAppMeasInit(h, 3, 1); }, {"INIT:DATA:MEAS3:IPER;*OPC"}},
    {"MeasStopPing", [](ViSession h) { return tolvanex_DataAppMeasStop(h, 1, 0); }, {"STOP:DATA:MEAS1:PING;*OPC"}},
    {"MeasAbortIPReplay", [](ViSession h) { return tolvanex_DataAppMeasAbort(h, 16, 6); }, {"ABOR:DATA:MEAS16:IPR;*OPC"}},
    {"MeasInitIPLogging", [](ViSession h) { return tolvanex_DataAppMeasInit(h, 2, 4); }, {"INIT:DATA:MEAS2:IPL;*OPC"}},
    {"Ping", [](ViSession h) { return tolvanex_ConfigurePing(h, 4, Text("10.0.0.1"), 0.5, 64, 10); },
     {"CONF:DATA:MEAS4:PING:DIP \"10.0.0.1\"", "CONF:DATA:MEAS4:PING:INT 0.5", "CONF:DATA:MEAS4:PING:PSIZ 64",
      "CONF:DATA:MEAS4:PING:PCO 10"}},
    {"PingTimeout", [](ViSession h) { return tolvanex_ConfigurePingTimeout(h, 1, 3); }, {"CONF:DATA:MEAS1:PING:TIM 3"}},
    {"ThroughputPoints", [](ViSession h) { return tolvanex_ConfigureThroughputMeasurementPoints(h, 1, 500); },
     {"CONF:DATA:MEAS1:THR:MCO 500"}},
    {"ThroughputMaxCount", [](ViSession h) { return tolvanex_ConfigureThroughputMaxCount(h, 5, 3600); },
     {"CONF:DATA:MEAS5:THR:RAN:MCO 3600"}},
    {"ThroughputType", [](ViSession h) { return tolvanex_ConfigureThroughputType(h, 1, 1); },
     {"CONF:DATA:MEAS1:SEL:THR RAN"}},
    {"DNSRequestsMaxIndexCount", [](ViSession h) { return tolvanex_ConfigureDNSRequestsMaxIndexCount(h, 7, 0); },
     {"CONF:DATA:MEAS7:DNSR:MIC 0"}},
    {"IPLogging", [](ViSession h) { return tolvanex_ConfigureIPLogging(h, 1, 4, 200, 1000000); },
     {"CONF:DATA:MEAS1:IPL:TYPE UIPC", "CONF:DATA:MEAS1:IPL:FSIZ 200", "CONF:DATA:MEAS1:IPL:PCO 1000000"}},
    {"IPLoggingPacketSnapLength", [](ViSession h) { return tolvanex_ConfigureIPLoggingPacketSnapLength(h, 1, 65535); },
     {"CONF:DATA:MEAS1:IPL:PSL 65535"}},
};

// Gives the table its own suite name, so that the instantiation below applies to this file's rows.
// The link under test is the suite parameter.
class CommandTest : public CommandTable {};

// The expected messages in the table do not depend on the link, so a row that holds on one link
// and fails on the other points at the transport and not at the function's formatting.
TEST_P(CommandTest, EachFunctionSendsItsCommands) {
  ExpectEachSends(kCommandCases);
}

// Runs the table twice, once per link. LinkName supplies the readable suffix of the generated test
// names.
INSTANTIATE_TEST_SUITE_P(Links, CommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// Fixture for the tests that script single responses. It stays on the raw socket, where the READ
// queries are recorded as bare text; the VXI-11 form with ";*OPC" is covered by the command suite.
class MeasurementTest : public UnitSession {
 protected:
  // The session must be open before a test body runs, because the tests use handle_ and the script
  // straight away.
  void SetUp() override { Open(Link::RawSocket); }
  // The query is the key, written without its terminator. An answer stays in place for repeated
  // queries, and a new answer for the same query takes over from the old one; the table loops
  // below rely on both.
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
  // ASSERT_EQ may only be used in a function returning void, and when it fails it leaves just this
  // helper: the calling test carries on with its next line.
  void RangeCheck(bool on) {
    ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, on), VI_SUCCESS) << Error();
  }
};

std::string Real(ViReal64 value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

// Joins the first count values with commas: {1.5, 2.5} with a count of 2 gives "1.5,2.5". It reads
// exactly count elements, so count must not exceed the array. Callers often pass a larger count
// than the driver filled, to show that the remaining elements kept their start value.
std::string Reals(const ViReal64* values, ViInt32 count) {
  std::string joined;
  for (ViInt32 i = 0; i < count; ++i) joined += (i ? "," : "") + Real(values[i]);
  return joined;
}

// Five outputs of the throughput records.
struct Record {
  // Starts at -1, a value none of the scripted records contain, so an output the driver failed to
  // store shows up in the text.
  ViInt32 reliability = -1;
  ViReal64 values[4] = {-1, -1, -1, -1};
  // Puts the five outputs into one string, for example "1|10|5|20|12.5", so that one comparison
  // covers them and a failure prints the whole record.
  std::string text() const {
    return Join({std::to_string(reliability), Real(values[0]), Real(values[1]), Real(values[2]), Real(values[3])});
  }
};

// Each row holds a label, the scripted answers, a call that renders its outputs into one string,
// the expected string and the messages expected on the wire. The lambda returns the driver's
// status separately from the text, so a wrong status and a wrong value can be told apart.
const GetterCase kGetterCases[] = {
    {"MeasStatus",
     {{"FETC:DATA:MEAS3:DNSR:STAT:ALL?", "RUN,ADJ,ACT"}},
     [](ViSession h, std::string& out) {
       // The start value -1 is no valid state index, so it reveals an output that was not stored.
       ViInt32 m = -1, s = -1, r = -1;
       // Application 3 selects the DNSR header. Each token becomes its index in its own list: RUN
       // is 2 among the main states, ADJ is 1 among the sync states and ACT is 1 among the
       // resource states, hence "2|1|1".
       const ViStatus result = tolvanex_QueryDataAppMeasStatus(h, 3, 3, &m, &s, &r);
       out = Join({std::to_string(m), std::to_string(s), std::to_string(r)});
       return result;
     },
     "2|1|1",
     {"FETC:DATA:MEAS3:DNSR:STAT:ALL?"}},
    {"RANCatalog",
     {{"CONF:DATA:MEAS2:RAN:CAT?", "'LTE 1','NR 1'"}},
     [](ViSession h, std::string& out) {
       ViChar list[100] = {};
       // The answer quotes each name, and the caller receives the names without quotes, still
       // separated by commas: 'LTE 1','NR 1' becomes LTE 1,NR 1.
       const ViStatus result = tolvanex_QueryRANCatalog(h, 2, 100, list);
       out = list;
       return result;
     },
     "LTE 1,NR 1",
     {"CONF:DATA:MEAS2:RAN:CAT?"}},
    {"RANTraceCatalog",
     {{"CONF:DATA:MEAS1:RAN:THR:CAT?", "\"LTE 1\",\"NR 2\""}},
     [](ViSession h, std::string& out) {
       ViChar list[100] = {};
       // Same list handling as the RAN catalog, here with double quotes in the answer: both quote
       // styles have to be stripped.
       const ViStatus result = tolvanex_QueryRANTraceCatalog(h, 1, 100, list);
       out = list;
       return result;
     },
     "LTE 1,NR 2",
     {"CONF:DATA:MEAS1:RAN:THR:CAT?"}},
    {"PingNoReplyCount",
     {{"FETC:DATA:MEAS2:PING:NRC?", "7"}},
     [](ViSession h, std::string& out) {
       ViInt32 count = -1;
       const ViStatus result = tolvanex_FetchPingNoReplyCount(h, 2, &count);
       out = std::to_string(count);
       return result;
     },
     "7",
     {"FETC:DATA:MEAS2:PING:NRC?"}},
    {"ThroughputPointsInterval",
     {{"SENS:DATA:MEAS5:THR:INT?", "0.25"}},
     [](ViSession h, std::string& out) {
       ViReal64 interval = -1;
       const ViStatus result = tolvanex_QueryThroughputMeasurementPointsInterval(h, 5, &interval);
       out = Real(interval);
       return result;
     },
     "0.25",
     {"SENS:DATA:MEAS5:THR:INT?"}},
    {"NumberOfDNSRequests",
     {{"SENS:DATA:MEAS1:DNSR:RCO?", "12"}},
     [](ViSession h, std::string& out) {
       ViInt32 count = -1;
       const ViStatus result = tolvanex_QueryNumberOfDNSRequests(h, 1, &count);
       out = std::to_string(count);
       return result;
     },
     "12",
     {"SENS:DATA:MEAS1:DNSR:RCO?"}},
    {"IPLoggingLogFileName",
     {{"SENS:DATA:MEAS1:IPL:FNAM?", "'log1.pcap'"}},
     [](ViSession h, std::string& out) {
       ViChar name[64] = {};
       // A single quoted text: the quotes belong to the response format and must not reach the
       // caller's buffer.
       const ViStatus result = tolvanex_QueryIPLoggingLogFileName(h, 1, 64, name);
       out = name;
       return result;
     },
     "log1.pcap",
     {"SENS:DATA:MEAS1:IPL:FNAM?"}},
    {"PingStatistics",
     {{"FETC:DATA:MEAS1:PING:OVER?", "0,0.01,0.03,0.02"}},
     [](ViSession h, std::string& out) {
       ViInt32 reliability = -1;
       ViReal64 mn = -1, mx = -1, av = -1;
       // The record carries the values in the order of the outputs, which is not ascending: 0.01,
       // then 0.03, then 0.02. Swapping two outputs in the driver would therefore change the
       // expected text.
       const ViStatus result = tolvanex_FetchPingStatisticaResults(h, 1, &reliability, &mn, &mx, &av);
       out = Join({std::to_string(reliability), Real(mn), Real(mx), Real(av)});
       return result;
     },
     "0|0.01|0.03|0.02",
     {"FETC:DATA:MEAS1:PING:OVER?"}},
    {"ThroughputRANUplink",
     {{"FETC:DATA:MEAS1:THR:RAN:ULIN2?", "1,10,5,20,12.5"}},
     [](ViSession h, std::string& out) {
       Record r;
       // The arguments after the handle are instance 1, RAN 2 and direction 1. Direction 1 selects
       // ULIN and the RAN number becomes its suffix, giving "ULIN2".
       const ViStatus result = tolvanex_FetchMeasurementThroughputRANResults(h, 1, 2, 1, &r.reliability, &r.values[0],
                                                                             &r.values[1], &r.values[2], &r.values[3]);
       out = r.text();
       return result;
     },
     "1|10|5|20|12.5",
     {"FETC:DATA:MEAS1:THR:RAN:ULIN2?"}},
    {"ThroughputRANTotalDownlink",
     {{"FETC:DATA:MEAS4:THR:RAN:TOT:SUM:DLIN?", "0,1,2,3,4"}},
     [](ViSession h, std::string& out) {
       Record r;
       // The totals take no RAN number, so the direction directly follows the instance, and 0
       // selects DLIN without a suffix.
       const ViStatus result = tolvanex_FetchMeasurementThroughputRANTotalResults(
           h, 4, 0, &r.reliability, &r.values[0], &r.values[1], &r.values[2], &r.values[3]);
       out = r.text();
       return result;
     },
     "0|1|2|3|4",
     {"FETC:DATA:MEAS4:THR:RAN:TOT:SUM:DLIN?"}},
    {"ThroughputTraceRANDownlink",
     {{"FETC:DATA:MEAS1:THR:TRAC:RAN:DLIN3:CURR?", "0,1.5,2.5"}},
     [](ViSession h, std::string& out) {
       ViInt32 reliability = -1, count = -1;
       ViReal64 values[4] = {};
       // The array has room for four values and the response has two after the reliability
       // indicator, so the count is 2: the indicator is not counted as a value.
       const ViStatus result = tolvanex_FetchMeasurementThroughputTraceRANResults(h, 1, 3, 4, 0, &reliability, values,
                                                                                  &count);
       out = Join({std::to_string(reliability), Reals(values, 2), std::to_string(count)});
       return result;
     },
     "0|1.5,2.5|2",
     {"FETC:DATA:MEAS1:THR:TRAC:RAN:DLIN3:CURR?"}},
    {"OverallThroughputDownlink",
     {{"FETC:DATA:MEAS1:THR:TRAC:OVER:DLIN?", "3,7"}},
     [](ViSession h, std::string& out) {
       // The direction is the argument after the array size, and here 1 is the downlink. That is
       // the reverse of the RAN functions, where 1 selects ULIN, so the argument cannot be carried
       // over from one family to the other.
       ViInt32 reliability = -1, count = -1;
       ViReal64 values[2] = {};
       // resultType is neither checked nor used by the FETC variant.
       const ViStatus result = tolvanex_FetchMeasurementOverallThroughputResult(h, 1, 2, 1, 1, &reliability, values,
                                                                                &count);
       out = Join({std::to_string(reliability), Reals(values, 1), std::to_string(count)});
       return result;
     },
     "3|7|1",
     {"FETC:DATA:MEAS1:THR:TRAC:OVER:DLIN?"}},
    {"OverallThroughputUplink",
     {{"FETC:DATA:MEAS1:THR:TRAC:OVER:ULIN?", "0,9"}},
     [](ViSession h, std::string& out) {
       ViReal64 values[2] = {};
       // Direction 0 asks for the uplink in this function. The reliability and count outputs are
       // null to show that the value still lands in the array when the caller does not want them.
       const ViStatus result = tolvanex_FetchMeasurementOverallThroughputResult(h, 1, 2, 0, 0, nullptr, values, nullptr);
       out = Reals(values, 1);
       return result;
     },
     "9",
     {"FETC:DATA:MEAS1:THR:TRAC:OVER:ULIN?"}},
    {"PingResults",
     {{"FETC:DATA:MEAS1:PING?", "0,4,10:00:01,0.012,10:00:02,0.015"}},
     [](ViSession h, std::string& out) {
       ViInt32 reliability = -1, count = -1;
       ViChar stamps[100] = {};
       ViReal64 latency[10] = {};
       // After the indicator and a second field that reaches no output, the response is a run of
       // timestamp and latency pairs. The driver splits them: timestamps go into one
       // comma-separated text and latencies into the array. The count is the number of pairs, 2
       // here, not the number of fields.
       const ViStatus result = tolvanex_FetchPingMeasurementResults(h, 1, 10, 100, &reliability, stamps, latency, &count);
       out = Join({std::to_string(reliability), stamps, Reals(latency, 2), std::to_string(count)});
       return result;
     },
     "0|10:00:01,10:00:02|0.012,0.015|2",
     {"FETC:DATA:MEAS1:PING?"}},
    {"DNSRequests",
     {{"SENS:DATA:MEAS2:DNSR?", "0,\"10.0.0.2\",\"host1\",\"1.2.3.4\",\"12:00:00\""}},
     [](ViSession h, std::string& out) {
       ViInt32 reliability = -1, count = -1;
       ViChar c[64] = {}, d[64] = {}, r[64] = {}, t[64] = {};
       // An entry is four quoted texts, each going to the list of its own buffer. The buffer size
       // of 64 applies to each of the four buffers, and the count is the number of entries.
       const ViStatus result = tolvanex_QueryDNSRequests(h, 2, 10, 64, &reliability, c, d, r, t, &count);
       out = Join({std::to_string(reliability), c, d, r, t, std::to_string(count)});
       return result;
     },
     "0|10.0.0.2|host1|1.2.3.4|12:00:00|1",
     {"SENS:DATA:MEAS2:DNSR?"}},
};

// The expected queries are part of each row, so this also checks the header built for the
// instance, the application and the direction, not just the parsing.
TEST_F(MeasurementTest, EachQueryParsesItsResponse) { ExpectEachReads(kGetterCases); }

// A failing check reports its position and label once; nothing is sent.
struct ParameterCase {
  const char* name;
  std::function<ViStatus(ViSession)> call;
  // Counts from 1 with the session handle as the first parameter, so the instance is position 2
  // wherever it follows the handle.
  ViInt32 position;
  // Must match the quoted label in the error text character for character, including spaces, as in
  // 'Buffer Size'.
  const char* label;
};

// Apart from the value under test, the checked arguments of a row are kept in range, so that an
// earlier check does not fail first and report another position. Values such as 17 for the
// instance, 65536 for the snap length and 99 for the points lie just outside what the driver
// accepts.
const ParameterCase kParameterCases[] = {
    {"InitMeasurement7", [](ViSession h) { return tolvanex_DataAppMeasInit(h, 1, 7); }, 3, "Measurement"},
    {"InitInstance0", [](ViSession h) { return tolvanex_DataAppMeasInit(h, 0, 1); }, 2, "Instance"},
    {"AbortInstance17", [](ViSession h) { return tolvanex_DataAppMeasAbort(h, 17, 1); }, 2, "Instance"},
    {"StatusMeasurementMinus1",
     [](ViSession h) {
       // Left uninitialised on purpose: the range check fails and nothing here reads them
       // afterwards.
       ViInt32 a, b, c;
       return tolvanex_QueryDataAppMeasStatus(h, 1, -1, &a, &b, &c);
     },
     3, "Measurement"},
    {"ApplicationTypeInstance17", [](ViSession h) { return tolvanex_ConfigureApplicationType(h, 17, 0); }, 2,
     "Instance"},
    {"RANAssignRan5", [](ViSession h) { return tolvanex_RANAssign(h, 1, 5); }, 3, "RAN"},
    {"RANTraceRan0", [](ViSession h) { return tolvanex_ConfigureRANTrace(h, 1, 0, 1, 1); }, 3, "RAN"},
    {"RANCatalogBufferSize0",
     [](ViSession h) {
       // The array really has four elements; the size passed to the driver is 0, which is refused
       // as a parameter error.
       ViChar list[4];
       return tolvanex_QueryRANCatalog(h, 1, 0, list);
     },
     3, "Buffer Size"},
    {"RANTraceCatalogInstance0",
     [](ViSession h) {
       ViChar list[4];
       return tolvanex_QueryRANTraceCatalog(h, 0, 4, list);
     },
     2, "Instance"},
    {"PingPayload70000", [](ViSession h) { return tolvanex_ConfigurePing(h, 1, Text("1.1.1.1"), 1, 70000, 1); }, 5,
     "Payload Size"},
    {"PingTimeout10", [](ViSession h) { return tolvanex_ConfigurePingTimeout(h, 1, 10); }, 3, "Timeout"},
    {"ThroughputPoints99", [](ViSession h) { return tolvanex_ConfigureThroughputMeasurementPoints(h, 1, 99); }, 3,
     "Points"},
    {"IPLoggingSnap65536", [](ViSession h) { return tolvanex_ConfigureIPLoggingPacketSnapLength(h, 1, 65536); }, 3,
     "Packet Snap Length"},
    {"IPLoggingInterface5", [](ViSession h) { return tolvanex_ConfigureIPLogging(h, 1, 5, 0, 0); }, 3,
     "Logging Interface"},
    {"LogFileNameBufferSize0",
     [](ViSession h) {
       ViChar name[4];
       return tolvanex_QueryIPLoggingLogFileName(h, 1, 0, name);
     },
     3, "Buffer Size"},
    {"ThroughputRANDirection2",
     [](ViSession h) { return tolvanex_FetchMeasurementThroughputRANResults(h, 1, 1, 2, 0, 0, 0, 0, 0); }, 4,
     "Direction"},
    {"ThroughputTraceRANDirection2",
     [](ViSession h) {
       ViReal64 v[1];
       return tolvanex_ReadMeasurementThroughputTraceRANResults(h, 1, 1, 1, 2, 1000, 0, v, 0);
     },
     5, "Direction"},
    {"ReadOverallResultType1",
     [](ViSession h) {
       ViReal64 v[1];
       return tolvanex_ReadMeasurementOverallThroughputResult(h, 1, 1, 0, 1, 1000, 0, v, 0);
     },
     5, "Result Type"},
    {"PingResultsInstance17",
     [](ViSession h) {
       ViChar t[8];
       ViReal64 v[1];
       return tolvanex_FetchPingMeasurementResults(h, 17, 1, 8, 0, t, v, 0);
     },
     2, "Instance"},
    {"DNSRequestsBufferSize0",
     [](ViSession h) {
       // One character per buffer is enough, because the size check fails before any text is due
       // to be stored.
       ViChar c[1], d[1], r[1], t[1];
       ViInt32 n;
       return tolvanex_QueryDNSRequests(h, 1, 1, 0, 0, c, d, r, t, &n);
     },
     4, "Buffer Size"},
};

// The rows share one session, so each pass has to finish by taking its own error off that session.
TEST_F(MeasurementTest, AFailingCheckNamesThePositionAndLabelOnce) {
  for (const ParameterCase& c : kParameterCases) {
    ClearLog();
    const ViStatus result = c.call(handle_);
    EXPECT_LT(result, 0) << c.name;
    const std::string elaboration = Elaboration();
    // For the row InitMeasurement7 this builds "Error related to function parameter no. 3 -
    // 'Measurement'.", including the closing full stop.
    const std::string line = "Error related to function parameter no. " + std::to_string(c.position) + " - '" +
                             c.label + "'.";
    EXPECT_EQ(Occurrences(elaboration, line), 1u) << c.name << ": " << Error();
    // Counts the common beginning as well. The check above would miss a second report with another
    // position or label, for example one added by an outer function that wraps the failing one.
    EXPECT_EQ(Occurrences(elaboration, "Error related to function parameter"), 1u) << c.name << ": " << Error();
    ViStatus primary = 0;
    ViChar text[4096];
    // In IVI-C drivers GetError returns the session's error and clears it. Without this call the
    // elaboration of one row could still be there when the next row is counted.
    tolvanex_GetError(handle_, &primary, sizeof text, text);
  }
}

// With range checking on, a bad value is reported as an invalid parameter. Compare the test with
// range checking off, where the same kind of value yields the index error.
TEST_F(MeasurementTest, ARangeFailureSendsNothing) {
  EXPECT_EQ(tolvanex_DataAppMeasInit(handle_, 3, 7), kInvalidParameter) << Error();
  EXPECT_EQ(tolvanex_RANAssign(handle_, 17, 1), kInvalidParameter) << Error();
  EXPECT_TRUE(Sent().empty());
}

// The function writes its settings one at a time: destination, interval, payload size, packet
// count. When 70000 is refused the first two have already gone out and are not undone, and the
// packet count is not sent. A caller who sees the error must expect a partly changed
// configuration.
TEST_F(MeasurementTest, PingConfigurationStopsAtThePayloadSize) {
  EXPECT_LT(tolvanex_ConfigurePing(handle_, 1, Text("1.1.1.1"), 2, 70000, 5), 0);
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:MEAS1:PING:DIP \"1.1.1.1\"", "CONF:DATA:MEAS1:PING:INT 2"}));
}

// The state triple: exact and case-sensitive; what was stored before a
// failure stays stored.
TEST_F(MeasurementTest, StateTokensAreExactAndRequired) {
  struct Case {
    const char* response;
    ViStatus status;
    ViInt32 main, sync, resources;
  };
  // Read the numbers as positions in three separate lists: OFF, RDY, RUN are 0, 1, 2; PEND, ADJ,
  // INV are 0, 1, 2; QUE, ACT, INV are 0, 1, 2. In "RUN,ADJ" the first two tokens are stored as 2
  // and 1 before the missing third one fails, so resources keeps -1. In "run,ADJ,ACT" the first
  // token already fails and nothing is stored. "ACTIVE" shows that a token merely beginning with
  // ACT is refused.
  const Case cases[] = {
      {"OFF,PEND,QUE", VI_SUCCESS, 0, 0, 0},
      {"RDY,INV,INV", VI_SUCCESS, 1, 2, 2},
      {"RUN,ADJ", kResponseIncorrect, 2, 1, -1},
      {"run,ADJ,ACT", kResponseIncorrect, -1, -1, -1},
      {"RUN,ADJ,ACTIVE", kResponseIncorrect, 2, 1, -1},
  };
  for (const Case& c : cases) {
    Answer("FETC:DATA:MEAS1:IPAN:STAT:ALL?", c.response);
    // Reset for each row, otherwise a value stored by the previous row would look like one stored
    // by this one.
    ViInt32 main = -1, sync = -1, resources = -1;
    EXPECT_EQ(tolvanex_QueryDataAppMeasStatus(handle_, 1, 5, &main, &sync, &resources), c.status)
        << c.response << ": " << Error();
    EXPECT_EQ((std::vector<ViInt32>{main, sync, resources}), (std::vector<ViInt32>{c.main, c.sync, c.resources}))
        << c.response;
  }
}

// The status itself carries the number of available values when they do not fit. It is positive,
// hence not an error, so a caller testing for "less than zero" has to compare against VI_SUCCESS
// as well to notice the cut.
TEST_F(MeasurementTest, AnArrayLargerThanTheCallersGivesItsCount) {
  Answer("READ:DATA:MEAS2:THR:TRAC:RAN:ULIN1:CURR?", "0,1.5,2.5,3.5");
  struct Case {
    ViInt32 arraySize;
    ViStatus status;
    const char* values;
  };
  // The response has three values after the indicator. Size 2 copies two and returns 3; sizes 3
  // and 4 hold them all and return 0, and with 4 the last element is untouched. Size -1 copies
  // nothing and still returns 3, which lets a caller ask for the size first.
  for (const Case& c : {Case{2, 3, "1.5,2.5,-1,-1"}, Case{3, 0, "1.5,2.5,3.5,-1"}, Case{4, 0, "1.5,2.5,3.5,-1"},
                        Case{-1, 3, "-1,-1,-1,-1"}}) {
    ViReal64 values[4] = {-1, -1, -1, -1};
    ViInt32 reliability = -1, count = -1;
    EXPECT_EQ(tolvanex_ReadMeasurementThroughputTraceRANResults(handle_, 2, 1, c.arraySize, 1, 5000, &reliability,
                                                                values, &count),
              c.status)
        << c.arraySize << ": " << Error();
    EXPECT_EQ(Reals(values, 4), c.values) << c.arraySize;
    // The count is the number of values in the response, even where fewer were copied. The ping
    // and DNS lists differ: they report what was returned to the caller.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(reliability, 0);
  }
}

// A trace may come as a binary block after the reliability indicator.
TEST_F(MeasurementTest, ATraceAsABlockOfDoubles) {
  // Set directly on the session, because the block does not tell the width of its elements: 24
  // bytes could be three doubles or six floats.
  ZrCoreInt_Session(handle_)->binaryFloatFormat = 2;
  const double values[] = {1.5, -2.25, 1024.0};
  // Sized before the copy so that memcpy has 24 bytes to write into. The values keep the byte
  // order of the machine running the test.
  std::string bytes(sizeof values, '\0');
  std::memcpy(bytes.data(), values, sizeof values);
  // Indicator 4 and its comma are text, then the block begins: "#", one digit saying that the
  // length has 2 digits, and the length 24, which is three doubles of 8 bytes. The raw form is
  // used because the data may contain zero bytes or terminator values, so the final newline is
  // given explicitly. Changing the number of values means changing the length too.
  script().answerRaw("FETC:DATA:MEAS1:THR:TRAC:OVER:ULIN?", "4,#224" + bytes + "\n");
  ViReal64 got[3] = {};
  ViInt32 reliability = -1, count = -1;
  EXPECT_EQ(tolvanex_FetchMeasurementOverallThroughputResult(handle_, 1, 3, 0, 0, &reliability, got, &count),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(Join({std::to_string(reliability), Reals(got, 3), std::to_string(count)}), "4|1.5,-2.25,1024|3");
}

// The comma ends the indicator, so the failure comes from the value list that follows it. The
// count must stay at its start value and not become 0, which would look like a valid empty trace.
TEST_F(MeasurementTest, AnArrayWithoutValuesIsAnIncorrectResponse) {
  Answer("FETC:DATA:MEAS1:THR:TRAC:OVER:ULIN?", "0,");
  ViReal64 values[2] = {};
  ViInt32 reliability = -1, count = -1;
  EXPECT_EQ(tolvanex_FetchMeasurementOverallThroughputResult(handle_, 1, 2, 0, 0, &reliability, values, &count),
            kResponseIncorrect)
      << Error();
  EXPECT_NE(Elaboration().find("Incorrect response to a measurement query"), std::string::npos) << Error();
  EXPECT_EQ(count, -1);
}

// Without the comma the reliability indicator's read finds no end.
TEST_F(MeasurementTest, AnArrayResponseWithoutItsCommaFails) {
  // One character less than the response of the previous test, and a different status: there the
  // content was wrong, here the read itself did not finish as expected.
  Answer("FETC:DATA:MEAS1:THR:TRAC:OVER:ULIN?", "0");
  ViReal64 values[2] = {};
  EXPECT_EQ(tolvanex_FetchMeasurementOverallThroughputResult(handle_, 1, 2, 0, 0, nullptr, values, nullptr),
            kUnexpectedResponse)
      << Error();
}

// Unlike the value arrays, a cut text returns plain VI_SUCCESS, so a caller cannot tell from the
// status that names were lost.
TEST_F(MeasurementTest, CatalogsAreCutToTheBuffer) {
  Answer("CONF:DATA:MEAS1:RAN:CAT?", "'LTE 1','NR 1'");
  ViChar list[8] = "XXXXXXX";
  // A size of 4 leaves three characters and the terminator, so LTE 1,NR 1 becomes "LTE".
  EXPECT_EQ(tolvanex_QueryRANCatalog(handle_, 1, 4, list), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "LTE");
  // The array was filled with X beforehand; a surviving X past the fourth element shows that the
  // driver kept to the size it was given and not to the length of the catalog.
  EXPECT_EQ(list[5], 'X');
}

// The three READ functions share the parsing of their FETC counterparts but start with another
// header and take one more argument before the outputs, here 5000 or -1.
TEST_F(MeasurementTest, ReadFunctionsWaitForOperationComplete) {
  Answer("READ:DATA:MEAS1:PING?", "0,4,10:00:01,0.012");
  Answer("READ:DATA:MEAS3:THR:RAN:DLIN4?", "0,1,2,3,4");
  Answer("READ:DATA:MEAS3:THR:RAN:TOT:SUM:ULIN?", "0,5,6,7,8");
  ViInt32 reliability = -1, count = -1;
  ViChar stamps[32] = {};
  ViReal64 latency[2] = {};
  EXPECT_EQ(tolvanex_ReadPingMeasurementResults(handle_, 1, 2, 32, 5000, &reliability, stamps, latency, &count),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(stamps, "10:00:01");
  EXPECT_EQ(count, 1);
  Record r;
  // Direction 0 and RAN 4 give "DLIN4", the same mapping as in the FETC function.
  EXPECT_EQ(tolvanex_ReadMeasurementThroughputRANResults(handle_, 3, 4, 0, -1, &r.reliability, &r.values[0],
                                                         &r.values[1], &r.values[2], &r.values[3]),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(r.text(), "0|1|2|3|4");
  // Any non-zero direction is the uplink for the totals.
  EXPECT_EQ(tolvanex_ReadMeasurementThroughputRANTotalResults(handle_, 3, 7, 5000, &r.reliability, &r.values[0],
                                                              &r.values[1], &r.values[2], &r.values[3]),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(r.text(), "0|5|6|7|8");
  // On the raw socket the queries go out without any addition, one message per call and in call
  // order. The VXI-11 test below expects a different text for the same kind of call.
  EXPECT_EQ(Sent(), (Lines{"READ:DATA:MEAS1:PING?", "READ:DATA:MEAS3:THR:RAN:DLIN4?",
                           "READ:DATA:MEAS3:THR:RAN:TOT:SUM:ULIN?"}));
}

// A READ record short of a field is refused like any result record, and the
// elaboration names the query and the field.
TEST_F(MeasurementTest, AShortReadRecordNamesItsQuery) {
  // Fields are counted from 1 and include the indicator: 0, 1 and 2 are fields 1 to 3, so field 4
  // is the first one missing.
  Answer("READ:DATA:MEAS3:THR:RAN:DLIN4?", "0,1,2");
  Record r;
  EXPECT_EQ(tolvanex_ReadMeasurementThroughputRANResults(handle_, 3, 4, 0, 5000, &r.reliability, &r.values[0],
                                                         &r.values[1], &r.values[2], &r.values[3]),
            kResponseIncorrect)
      << Error();
  EXPECT_NE(Elaboration().find("Incorrect response to 'READ:DATA:MEAS3:THR:RAN:DLIN4?'"), std::string::npos)
      << Error();
  EXPECT_NE(Elaboration().find("field 4"), std::string::npos) << Error();
}

// Over VXI-11 the wait appends ";*OPC" to the query, once.
TEST_F(CommandTest, ReadTotalsCarryOneOperationCompleteRequest) {
  // This test runs once and not per link, since it is no parameterised test although its fixture
  // is; it therefore picks the link itself and must not ask for the parameter.
  Open(Link::Vxi11);
  // The answer is registered under the bare query, while the recorded message further down
  // includes the appended request. This fixture has no Answer helper, hence the direct use of the
  // script.
  script().answer("READ:DATA:MEAS2:THR:RAN:TOT:SUM:DLIN?", "0,5,6,7,8");
  Record r;
  EXPECT_EQ(tolvanex_ReadMeasurementThroughputRANTotalResults(handle_, 2, 0, 5000, &r.reliability, &r.values[0],
                                                              &r.values[1], &r.values[2], &r.values[3]),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(r.text(), "0|5|6|7|8");
  EXPECT_EQ(Sent(), (Lines{"READ:DATA:MEAS2:THR:RAN:TOT:SUM:DLIN?;*OPC"}));
}

// Too few fields is an error, yet the fields read before the gap have already been stored: the
// first three outputs are filled and the average keeps -1. On a failure the outputs must not be
// taken as a consistent record.
TEST_F(MeasurementTest, AResultRecordNeedsAllItsFields) {
  Answer("FETC:DATA:MEAS1:PING:OVER?", "0,0.01,0.03");
  ViInt32 reliability = -1;
  ViReal64 mn = -1, mx = -1, av = -1;
  EXPECT_EQ(tolvanex_FetchPingStatisticaResults(handle_, 1, &reliability, &mn, &mx, &av), kResponseIncorrect)
      << Error();
  EXPECT_EQ(Join({std::to_string(reliability), Real(mn), Real(mx), Real(av)}), "0|0.01|0.03|-1");
  // Null outputs are read past.
  Answer("FETC:DATA:MEAS1:PING:OVER?", "2,0.01,0.03,0.02,99");
  // The three null outputs must still consume their fields, otherwise the average would receive 2
  // instead of 0.02. The fifth value, 99, is ignored: a record may be longer than expected but not
  // shorter.
  EXPECT_EQ(tolvanex_FetchPingStatisticaResults(handle_, 1, nullptr, nullptr, nullptr, &av), VI_SUCCESS) << Error();
  EXPECT_EQ(Real(av), "0.02");
}

TEST_F(MeasurementTest, PingListsAreCutByArraySizeAndBufferSize) {
  struct Case {
    const char* response;
    ViInt32 arraySize, bufferSize;
    ViStatus status;
    const char* outputs;  // reliability|timestamps|latencies|returnedValues
  };
  // An array size of 1 drops the second pair and still succeeds. Size 5 cuts the text to "10:0"
  // but leaves both latencies and the count of 2. With size 10 the text "10:00:01," would just fit
  // with its terminator, yet no trailing comma is left behind. A timestamp without its latency is
  // dropped as an incomplete pair, giving a count of 1. An indicator alone is a valid list without
  // pairs.
  const Case cases[] = {
      {"0,4,10:00:01,0.012,10:00:02,0.015", 1, 100, VI_SUCCESS, "0|10:00:01|0.012,-1|1"},
      {"0,4,10:00:01,0.012,10:00:02,0.015", 10, 5, VI_SUCCESS, "0|10:0|0.012,0.015|2"},
      {"0,4,10:00:01,0.012,10:00:02,0.015", 10, 10, VI_SUCCESS, "0|10:00:01|0.012,0.015|2"},
      {"0,4,10:00:01,0.012,10:00:02", 10, 100, VI_SUCCESS, "0|10:00:01|0.012,-1|1"},
      {"3", 10, 100, VI_SUCCESS, "3||-1,-1|0"},
      {"3,4", 10, 100, VI_SUCCESS, "3||-1,-1|0"},
  };
  for (const Case& c : cases) {
    Answer("FETC:DATA:MEAS1:PING?", c.response);
    ViInt32 reliability = -1, count = -1;
    // The text is there to be replaced: in the rows without pairs the driver must store an empty
    // list, not leave the old content standing.
    ViChar stamps[100] = "untouched";
    ViReal64 latency[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(tolvanex_FetchPingMeasurementResults(handle_, 1, c.arraySize, c.bufferSize, &reliability, stamps,
                                                   latency, &count),
              c.status)
        << c.response << ": " << Error();
    EXPECT_EQ(Join({std::to_string(reliability), stamps, Reals(latency, 2), std::to_string(count)}), c.outputs)
        << c.response << " " << c.arraySize << " " << c.bufferSize;
  }
}

TEST_F(MeasurementTest, AnEmptyPingResponseIsIncorrect) {
  Answer("FETC:DATA:MEAS1:PING?", "");
  ViChar stamps[8] = {};
  ViReal64 latency[1] = {};
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_FetchPingMeasurementResults(handle_, 1, 1, 8, nullptr, stamps, latency, &count),
            kResponseIncorrect)
      << Error();
}

// The DNS list is stricter than the ping list. An entry that stops after three of its four texts
// makes the whole response incorrect and leaves the buffers as they were, whereas half a ping pair
// is silently dropped. A first text without quotes, however, ends the list at once: the call
// succeeds with zero entries and emptied buffers.
TEST_F(MeasurementTest, DNSRequestListEdges) {
  struct Case {
    const char* response;
    ViInt32 arraySize;
    ViStatus status;
    const char* outputs;  // client|domain|resolved|timestamp|returnedValues
  };
  const Case cases[] = {
      {"0,\"10.0.0.2\",\"host1\",\"1.2.3.4\",\"12:00:00\",\"10.0.0.3\",\"host2\",\"\",\"12:00:01\"", 10, VI_SUCCESS,
       "10.0.0.2,10.0.0.3|host1,host2|1.2.3.4,|12:00:00,12:00:01|2"},
      {"0,\"10.0.0.2\",\"host1\",\"1.2.3.4\",\"12:00:00\",\"10.0.0.3\",\"host2\",\"5.6.7.8\",\"12:00:01\"", 1,
       VI_SUCCESS, "10.0.0.2|host1|1.2.3.4|12:00:00|1"},
      {"0,\"10.0.0.2\",\"host1\",\"1.2.3.4\"", 10, kResponseIncorrect, "old|old|old|old|-1"},
      {"0,10.0.0.2,\"host1\",\"1.2.3.4\",\"12:00:00\"", 10, VI_SUCCESS, "||||0"},
      {"0", 10, VI_SUCCESS, "||||0"},
      {"", 10, kResponseIncorrect, "old|old|old|old|-1"},
  };
  for (const Case& c : cases) {
    Answer("SENS:DATA:MEAS1:DNSR?", c.response);
    ViInt32 count = -1;
    // Distinguishes a buffer that was emptied from one that was not written at all; the failing
    // rows expect "old" to survive.
    ViChar cl[64] = "old", d[64] = "old", r[64] = "old", t[64] = "old";
    EXPECT_EQ(tolvanex_QueryDNSRequests(handle_, 1, c.arraySize, 64, nullptr, cl, d, r, t, &count), c.status)
        << c.response << ": " << Error();
    EXPECT_EQ(Join({cl, d, r, t, std::to_string(count)}), c.outputs) << c.response;
  }
}

// Small caller buffers are written within their size: nothing past it.
TEST_F(MeasurementTest, SmallBuffersAreNotOverrun) {
  Answer("SENS:DATA:MEAS1:DNSR?", "0,\"10.0.0.2\",\"host1\",\"1.2.3.4\",\"12:00:00\"");
  Answer("FETC:DATA:MEAS1:PING?", "0,4,10:00:01,0.012,10:00:02,0.015");
  for (ViInt32 size : {1, 2, 3, 9}) {
    // Eight extra X characters follow the size that the driver is told about and serve as a guard
    // zone.
    std::vector<ViChar> c(size + 8, 'X'), d(size + 8, 'X'), r(size + 8, 'X'), t(size + 8, 'X'), p(size + 8, 'X');
    ViInt32 count = -1;
    EXPECT_EQ(tolvanex_QueryDNSRequests(handle_, 1, 4, size, nullptr, c.data(), d.data(), r.data(), t.data(), &count),
              VI_SUCCESS)
        << size << ": " << Error();
    EXPECT_EQ(std::string(c.data()), std::string("10.0.0.2").substr(0, size - 1)) << size;
    // With size 1 not a single character of the entry can be returned and the count is 0. From
    // size 2 on, an entry counts even though its texts are cut.
    EXPECT_EQ(count, size == 1 ? 0 : 1) << size;
    ViReal64 latency[2] = {};
    EXPECT_EQ(tolvanex_FetchPingMeasurementResults(handle_, 1, 2, size, nullptr, p.data(), latency, &count),
              VI_SUCCESS)
        << size << ": " << Error();
    // A plain cut of the joined list is the right expectation for these sizes. For size 10 it
    // would not be, since the driver leaves out a separator that has no timestamp after it.
    EXPECT_EQ(std::string(p.data()), std::string("10:00:01,10:00:02").substr(0, size - 1)) << size;
    // Looks at the guard zone of the five buffers together; one changed character means a write
    // past the given size.
    for (const auto* buffer : {&c, &d, &r, &t, &p})
      EXPECT_EQ(std::string(buffer->begin() + size, buffer->end()), std::string(8, 'X')) << size;
  }
}

// The instrument's own error for the number it does not know comes from the
// status check after the parse.
TEST_F(MeasurementTest, DNSRequestsSendAnUncheckedInstance) {
  // The "0" is a valid list without entries, so the parse succeeds and the expected failure can
  // come from the instrument's error alone.
  Answer("SENS:DATA:MEAS17:DNSR?", "0");
  script().injectError("SENS:DATA:MEAS17:DNSR?", -114, "Header suffix out of range");
  ViChar c[4], d[4], r[4], t[4];
  ViInt32 count = -1;
  // Range checking is on, yet 17 reaches the wire: this function has no check of the instance,
  // unlike the other queries in the parameter table.
  EXPECT_EQ(tolvanex_QueryDNSRequests(handle_, 17, 1, 4, nullptr, c, d, r, t, &count), kInstrumentStatus) << Error();
  EXPECT_EQ(Sent(), (Lines{"SENS:DATA:MEAS17:DNSR?"}));
}

// The 5000 characters exceed what the driver reads for a state triple. The overflow has to surface
// as an unexpected response, before any token is compared, and the output stays unwritten.
TEST_F(MeasurementTest, AStateResponseTooLongForItsBufferFails) {
  script().answerRepeat("FETC:DATA:MEAS1:PING:STAT:ALL?", 5000, 'R');
  ViInt32 m = -1, s = -1, r = -1;
  EXPECT_EQ(tolvanex_QueryDataAppMeasStatus(handle_, 1, 0, &m, &s, &r), kUnexpectedResponse) << Error();
  EXPECT_EQ(m, -1);
}

// A malformed state or request list says which query, which field and which
// token failed.
TEST_F(MeasurementTest, IncorrectResponsesNameTheQueryAndTheField) {
  struct Case {
    const char* query;
    const char* response;
    std::function<ViStatus(ViSession)> call;
    const char* what;
  };
  // Application 0 on instance 1, which matches the PING query in the rows that use it.
  const auto states = [](ViSession h) {
    ViInt32 m, s, r;
    return tolvanex_QueryDataAppMeasStatus(h, 1, 0, &m, &s, &r);
  };
  const auto requests = [](ViSession h) {
    ViChar c[8], d[8], r[8], t[8];
    ViInt32 n;
    return tolvanex_QueryDNSRequests(h, 2, 4, 8, nullptr, c, d, r, t, &n);
  };
  // State fields are numbered from 1 over the response. In the request list the numbering restarts
  // in each entry and leaves out the indicator, so with two texts present the gap is entry 1,
  // field 3. In the last row the comma arrives with nothing before it, and the indicator itself is
  // reported.
  const Case cases[] = {
      {"FETC:DATA:MEAS1:PING:STAT:ALL?", "RUN,XYZ,ACT", states, "field 2 (token): unexpected token 'XYZ'"},
      {"FETC:DATA:MEAS1:PING:STAT:ALL?", "RUN,ADJ", states, "field 3 (token) is missing"},
      {"SENS:DATA:MEAS2:DNSR?", "0,\"10.0.0.2\",\"host1\"", requests, "entry 1, field 3 (text) is missing"},
      {"SENS:DATA:MEAS2:DNSR?", ",", requests, "the reliability indicator is missing"},
  };
  for (const Case& c : cases) {
    Answer(c.query, c.response);
    // The rows repeat the same queries, so an elaboration left from the previous row could satisfy
    // the search for the query name.
    ASSERT_EQ(tolvanex_ClearError(handle_), VI_SUCCESS);
    EXPECT_EQ(c.call(handle_), kResponseIncorrect) << c.response;
    const std::string elaboration = Elaboration();
    EXPECT_NE(elaboration.find(std::string("Incorrect response to '") + c.query + "'"), std::string::npos)
        << elaboration;
    EXPECT_NE(elaboration.find(c.what), std::string::npos) << elaboration;
  }
}

// With range checking off an unknown instance is no value name of the
// instance repCap: the attribute access fails instead of addressing instance 1.
TEST_F(MeasurementTest, WithoutRangeChecksAnUnknownInstanceFailsInTheSelection) {
  RangeCheck(false);
  // Starts the log afresh, so that the final check covers just the calls below and not the
  // attribute change.
  ClearLog();
  EXPECT_EQ(tolvanex_ConfigureApplicationType(handle_, 17, 1), kIndexOutOfRange) << Error();
  // Although the range check did not run, the error still names the parameter, so the caller gets
  // the same hint as with checking on.
  EXPECT_NE(Elaboration().find("parameter no. 2 - 'Instance'"), std::string::npos) << Error();
  EXPECT_EQ(tolvanex_RANAssign(handle_, 1, 5), kIndexOutOfRange) << Error();
  EXPECT_EQ(tolvanex_ConfigureRANTrace(handle_, 0, 1, 1, 1), kIndexOutOfRange) << Error();
  EXPECT_EQ(tolvanex_DataAppMeasInit(handle_, 17, 0), kIndexOutOfRange) << Error();
  EXPECT_EQ(tolvanex_DataAppMeasInit(handle_, 1, 7), kIndexOutOfRange) << Error();
  // The refusal has to happen while the header is being built, since a message with a wrong suffix
  // would change another instance's settings.
  EXPECT_EQ(Sent(), Lines{}) << Error();
}

// Null texts and outputs are refused or skipped; none of them crashes.
TEST_F(MeasurementTest, NullPointersDoNotCrash) {
  Answer("FETC:DATA:MEAS1:PING?", "0,4,10:00:01,0.012");
  Answer("SENS:DATA:MEAS1:DNSR?", "0,\"10.0.0.2\",\"host1\",\"1.2.3.4\",\"12:00:00\"");
  Answer("FETC:DATA:MEAS1:THR:TRAC:OVER:ULIN?", "0,1,2");
  Answer("CONF:DATA:MEAS1:RAN:CAT?", "'LTE 1'");
  Answer("FETC:DATA:MEAS1:PING:NRC?", "3");
  Answer("SENS:DATA:MEAS1:IPL:FNAM?", "'a.pcap'");
  Answer("FETC:DATA:MEAS1:PING:STAT:ALL?", "RUN,ADJ,ACT");
  // Outputs that may be null: their tokens are read and not stored.
  EXPECT_EQ(tolvanex_QueryDataAppMeasStatus(handle_, 1, 0, nullptr, nullptr, nullptr), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_FetchPingMeasurementResults(handle_, 1, 4, 8, nullptr, nullptr, nullptr, nullptr), VI_SUCCESS)
      << Error();
  EXPECT_EQ(tolvanex_QueryDNSRequests(handle_, 1, 4, 8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(tolvanex_FetchMeasurementOverallThroughputResult(handle_, 1, 4, 0, 0, nullptr, nullptr, nullptr),
            VI_SUCCESS)
      << Error();
  // Required ones: whatever the engine answers, nothing is written through them.
  const std::function<ViStatus()> calls[] = {
      [&] { return tolvanex_ConfigureRAN(handle_, 1, nullptr); },
      [&] { return tolvanex_ConfigurePing(handle_, 1, nullptr, 1, 1, 1); },
      [&] { return tolvanex_FetchPingNoReplyCount(handle_, 1, nullptr); },
      [&] { return tolvanex_QueryIPLoggingLogFileName(handle_, 1, 8, nullptr); },
      [&] { return tolvanex_QueryRANCatalog(handle_, 1, 8, nullptr); },
  };
  for (const auto& call : calls) {
    call();
    ViStatus primary = 0;
    ViChar text[4096];
    tolvanex_GetError(handle_, &primary, sizeof text, text);
  }
}

// Runs on a simulated session, so no answers are scripted and the driver has to get by without
// instrument data.
class SimulatedMeasurementTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::Simulation); }
};

TEST_F(SimulatedMeasurementTest, ResultsOfAnEmptyResponse) {
  ViReal64 values[2] = {-1, -1};
  ViInt32 reliability = -1, count = -1;
  // The trace reader accepts this response: it stores one value of 0 and a count of 1, with the
  // second element left at -1. Success in simulation therefore says nothing about real data.
  EXPECT_EQ(tolvanex_FetchMeasurementThroughputTraceRANResults(handle_, 1, 1, 2, 0, &reliability, values, &count),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(Join({std::to_string(reliability), Reals(values, 2), std::to_string(count)}), "0|0,-1|1");
  EXPECT_EQ(tolvanex_DataAppMeasInit(handle_, 1, 0), VI_SUCCESS) << Error();
  ViInt32 m, s, r;
  // The state triple has no such default. Its tokens are required, so the same session that
  // accepts the init command reports an incorrect response here, and the fixed-length ping record
  // below does likewise.
  EXPECT_EQ(tolvanex_QueryDataAppMeasStatus(handle_, 1, 0, &m, &s, &r), kResponseIncorrect);
  ViReal64 mn;
  EXPECT_EQ(tolvanex_FetchPingStatisticaResults(handle_, 1, nullptr, &mn, nullptr, nullptr), kResponseIncorrect);
}

}  // namespace
}  // namespace tvx::test
