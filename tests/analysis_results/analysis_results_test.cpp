// The audio delay, IP replay, VoIMS and security handshake functions against the emulator: the exact
// program messages, what the queries parse, and the edge cases of their
// grammars.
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
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;

// Drops const so that a literal fits a ViChar* parameter. Use it for inputs only, since writing to
// a string literal is undefined behaviour.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// Joins the values with commas so that one comparison covers a whole array, including the elements
// a call must leave alone: {2, -1} becomes "2,-1", where -1 is the value preset by the test.
std::string Ints(const ViInt32* values, size_t count) {
  std::string joined;
  for (size_t i = 0; i < count; ++i) joined += (i ? "," : "") + std::to_string(values[i]);
  return joined;
}

// Like Ints, for reals. %g drops trailing zeros, so 12.5 and 13.0 become "12.5,13"; it also rounds
// to six significant digits, so expected values must stay short.
std::string Reals(const ViReal64* values, size_t count) {
  std::string joined;
  char text[32];
  for (size_t i = 0; i < count; ++i) {
    snprintf(text, sizeof text, "%g", values[i]);
    joined += (i ? "," : "") + std::string(text);
  }
  return joined;
}

// Opens a raw socket session before each test. Answer scripts the emulator's reply to one exact
// query text. The tests rely on a reply staying in force for repeated calls, and on a second
// Answer for the same query taking the place of the first.
class AnalysisTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
};

// Each row pairs a call with the exact message it must send. The instance goes into the MEAS
// suffix, so 16 gives MEAS16. File names are put in single quotes with an inner quote doubled:
// it's.pcap is sent as 'it''s.pcap'. Network interfaces travel as tokens, 1 as IP and 2 as MULT.
// Instance 16 and iteration 10000 are accepted here, while kParameterCases has 17 and 10001
// refused.
const CommandCase kCommandCases[] = {
    {"MaximumSamples", [](ViSession h) { return tolvanex_ConfigureAudioDelayMaximumSamples(h, 3, 4500); },
     {"CONF:DATA:MEAS3:ADEL:MSAM 4500"}},
    {"Init", [](ViSession h) { return tolvanex_DataApplicationMeasurementAudioDelayInit(h, 1); },
     {"INIT:DATA:MEAS1:ADEL"}},
    {"Abort", [](ViSession h) { return tolvanex_DataApplicationMeasurementAudioDelayAbort(h, 16); },
     {"ABOR:DATA:MEAS16:ADEL"}},
    {"Stop", [](ViSession h) { return tolvanex_DataApplicationMeasurementAudioDelayStop(h, 2); },
     {"STOP:DATA:MEAS2:ADEL"}},
    {"ReplayCreateList", [](ViSession h) { return tolvanex_ConfigureIPReplayCreateList(h, 1, Text("a.pcap"), 3, 1); },
     {"CONF:DATA:MEAS1:IPR:CRE 'a.pcap',3,IP"}},
    {"ReplayInterface", [](ViSession h) { return tolvanex_ConfigureIPReplayInterface(h, 2, Text("it's.pcap"), 2); },
     {"CONF:DATA:MEAS2:IPR:INT 'it''s.pcap',MULT"}},
    {"ReplayIteration", [](ViSession h) { return tolvanex_ConfigureIPReplayIteration(h, 16, Text("b.pcap"), 10000); },
     {"CONF:DATA:MEAS16:IPR:ITER 'b.pcap',10000"}},
    {"ReplayStart", [](ViSession h) { return tolvanex_ConfigureIPReplayStartReplaying(h, 1); },
     {"CONF:DATA:MEAS1:IPR:PLAY"}},
    {"ReplayStop", [](ViSession h) { return tolvanex_ConfigureIPReplayStopReplaying(h, 3); },
     {"CONF:DATA:MEAS3:IPR:STOP"}},
    {"ReplayRemoveAll", [](ViSession h) { return tolvanex_ConfigureIPReplayRemoveAllFilesFromPlaylist(h, 4); },
     {"CONF:DATA:MEAS4:IPR:REM"}},
};

class CommandTest : public CommandTable {};

TEST_P(CommandTest, EachFunctionSendsItsCommand) {
  ExpectEachSends(kCommandCases);
}

// Runs the table once over a raw socket and once over VXI-11: the program messages must be the
// same on both links.
INSTANTIATE_TEST_SUITE_P(Links, CommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// One call sends two queries, in this order, and each output comes from its own reply: SAMP? gives
// the interval 2 and SPIN? the sample count 40.
TEST_F(AnalysisTest, AudioDelayIntervalsReadBothAttributes) {
  Answer("CONF:DATA:MEAS4:ADEL:SAMP?", "2");
  Answer("CONF:DATA:MEAS4:ADEL:SPIN?", "40");
  // Preset to a value the replies do not contain, so an output that was not written shows up.
  ViInt32 interval = -1, samples = -1;
  EXPECT_EQ(tolvanex_QueryAudioDelayIntervals(handle_, 4, &interval, &samples), VI_SUCCESS) << Error();
  EXPECT_EQ(interval, 2);
  EXPECT_EQ(samples, 40);
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:MEAS4:ADEL:SAMP?", "CONF:DATA:MEAS4:ADEL:SPIN?"}));
}

// The status function takes the main state from the first token and ignores the rest:
// "RDY,ADJ,ACT" gives 1. OFF is 0 and RUN is 2. The two failures differ in what they leave behind:
// an unknown token such as IDLE stores -1, while an empty first token leaves the caller's value as
// it was.
TEST_F(AnalysisTest, AudioDelayStateIsTheFirstToken) {
  struct Case {
    const char* response;
    ViStatus status;
    ViInt32 main;
  };
  for (const Case& c : {Case{"OFF", VI_SUCCESS, 0}, Case{"RDY,ADJ,ACT", VI_SUCCESS, 1}, Case{"RUN", VI_SUCCESS, 2},
                        Case{"IDLE", kResponseIncorrect, -1}, Case{",RUN", kResponseIncorrect, 7}}) {
    Answer("FETC:DATA:MEAS1:ADEL:STAT?", c.response);
    // Without this, the error text checked below could stem from the row before.
    ASSERT_EQ(tolvanex_ClearError(handle_), VI_SUCCESS);
    // Preset to 7 rather than -1, because -1 is what an unknown token stores; the row ",RUN"
    // expects the 7 to survive.
    ViInt32 main = 7;
    EXPECT_EQ(tolvanex_QueryDataApplicationMeasurementAudioDelayStatus(handle_, 1, &main), c.status)
        << c.response << ": " << Error();
    EXPECT_EQ(main, c.main) << c.response;
    if (c.status == kResponseIncorrect) {
      EXPECT_NE(Error().find("Incorrect response to 'FETC:DATA:MEAS1:ADEL:STAT?'"), std::string::npos) << Error();
    }
  }
  // The ALL form needs the later tokens as well and gives each its own output: RUN, ADJ and ACT
  // become 2, 1 and 1.
  Answer("FETC:DATA:MEAS5:ADEL:STAT:ALL?", "RUN,ADJ,ACT");
  ViInt32 main = -1, sync = -1, resources = -1;
  EXPECT_EQ(tolvanex_QueryDataApplicationMeasurementAudioDelayAllStatus(handle_, 5, &main, &sync, &resources),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(Ints(std::vector<ViInt32>{main, sync, resources}.data(), 3), "2,1,1");
}

// Eight functions share one signature, so a single loop checks the fetch and read forms of the
// current results and of the traces. The direction number picks a token in the query, and the
// token set depends on the function: delay results use ULIN, DLIN and LOOP for 0, 1 and 2, whereas
// arrival times use TAUL and TAL for 0 and 1.
TEST_F(AnalysisTest, AudioDelayResultsUseTheDirectionToken) {
  using Fn = ViStatus (*)(ViSession, ViInt32, ViInt32, ViInt32, ViInt32*, ViReal64[], ViInt32*);
  struct Case {
    const char* name;
    Fn call;
    ViInt32 instance, direction;
    const char* query;
  };
  // The queries are compared letter by letter. FetchArrivalTrace is expected in its longer
  // mixed-case spelling, FETCh and ADELay, unlike its neighbours, so do not unify them here alone.
  const Case cases[] = {
      {"Fetch", tolvanex_FetchAudioDelayMeasurementResults, 2, 2, "FETC:DATA:MEAS2:ADEL:LOOP?"},
      {"Read", tolvanex_ReadAudioDelayMeasurementResults, 1, 0, "READ:DATA:MEAS1:ADEL:ULIN?"},
      {"FetchArrival", tolvanex_FetchAudioDelayTimeOfArrivalResults, 3, 0, "FETC:DATA:MEAS3:ADEL:TAUL?"},
      {"ReadArrival", tolvanex_ReadAudioDelayTimeOfArrivalResults, 3, 1, "READ:DATA:MEAS3:ADEL:TAL?"},
      {"FetchTrace", tolvanex_FetchAudioDelayMeasurementTraceResults, 1, 1, "FETC:DATA:MEAS1:ADEL:TRAC:DLIN:CURR?"},
      {"ReadTrace", tolvanex_ReadAudioDelayMeasurementTraceResults, 16, 2, "READ:DATA:MEAS16:ADEL:TRAC:LOOP:CURR?"},
      {"FetchArrivalTrace", tolvanex_FetchAudioDelayTimeOfArrivalTraceResults, 1, 1,
       "FETCh:DATA:MEAS1:ADELay:TRACe:TAL:CURR?"},
      {"ReadArrivalTrace", tolvanex_ReadAudioDelayTimeOfArrivalTraceResults, 1, 0,
       "READ:DATA:MEAS1:ADEL:TRAC:TAUL:CURR?"},
  };
  for (const Case& c : cases) {
    // The leading 0 is the reliability and no result. That leaves two values for an array of
    // three.
    Answer(c.query, "0,12.5,13");
    ClearLog();
    ViReal64 values[3] = {-1, -1, -1};
    ViInt32 reliability = -1, count = -1;
    EXPECT_EQ(c.call(handle_, c.instance, 3, c.direction, &reliability, values, &count), VI_SUCCESS)
        << c.name << ": " << Error();
    EXPECT_EQ(Sent(), Lines{c.query}) << c.name;
    // The third element keeps its preset -1: the array is filled only as far as the reply goes,
    // and the count reports the 2 values that came.
    EXPECT_EQ(Reals(values, 3), "12.5,13,-1") << c.name;
    EXPECT_EQ(count, 2) << c.name;
    EXPECT_EQ(reliability, 0) << c.name;
  }
}

// A call with one value out of range and what the error must say about it. The position counts
// from 1 and includes the session handle, so the sample count in
// ConfigureAudioDelayMaximumSamples(h, 1, 1000) is parameter 3. The label is the parameter's name
// as quoted in the error text.
struct ParameterCase {
  const char* name;
  std::function<ViStatus(ViSession)> call;
  ViInt32 position;
  const char* label;
};

// Rows are named after the value that must be refused. Several sit one step past a value accepted
// elsewhere in these tests: instance 17 against 16, iteration 10001 against 10000, network
// interface 3 against 2. Changing a limit means changing both sides.
const ParameterCase kParameterCases[] = {
    {"MaximumSamples1000", [](ViSession h) { return tolvanex_ConfigureAudioDelayMaximumSamples(h, 1, 1000); }, 3,
     "Maximum Samples"},
    {"InitInstance17", [](ViSession h) { return tolvanex_DataApplicationMeasurementAudioDelayInit(h, 17); }, 2,
     "Instance"},
    {"StatusInstance0",
     [](ViSession h) {
       ViInt32 m;
       return tolvanex_QueryDataApplicationMeasurementAudioDelayStatus(h, 0, &m);
     },
     2, "Instance"},
    {"ResultsDirection3",
     [](ViSession h) {
       ViReal64 v[1];
       return tolvanex_FetchAudioDelayMeasurementResults(h, 1, 1, 3, nullptr, v, nullptr);
     },
     4, "Direction"},
    {"ArrivalTimeDirection2",
     [](ViSession h) {
       // Direction 2 is valid for the delay results, where it becomes LOOP, but the arrival times
       // refuse it. This is why the label differs as well.
       ViReal64 v[1];
       return tolvanex_ReadAudioDelayTimeOfArrivalResults(h, 1, 1, 2, nullptr, v, nullptr);
     },
     4, "Time Direction"},
    {"FlowDirection3",
     [](ViSession h) {
       ViChar codec[8];
       ViInt32 a, b, c;
       return tolvanex_QueryIMSFlowInformation(h, 1, 8, 2, 3, 3, 0, codec, &a, &b, &c);
     },
     6, "Direction"},
    {"FlowType3",
     [](ViSession h) {
       // Direction is a valid 1 in this row, which leaves the type, one place further on, as the
       // value to be named.
       ViChar codec[8];
       ViInt32 a, b, c;
       return tolvanex_QueryIMSFlowInformation(h, 1, 8, 2, 3, 1, 3, codec, &a, &b, &c);
     },
     7, "Type"},
    {"JitterInstance17",
     [](ViSession h) {
       ViInt32 v[6];
       return tolvanex_QueryIMSJitter(h, 17, 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
     },
     2, "Instance"},
    {"CMRDirection3",
     [](ViSession h) {
       // The arrays match the sizes 7 and 3 passed in the call, so the direction is the one value
       // out of range.
       ViInt32 r[7], w[3];
       return tolvanex_QueryIMSCMR(h, 1, 7, 3, 1, 1, 3, r, w);
     },
     7, "Direction"},
    {"ReplayIteration10001",
     [](ViSession h) { return tolvanex_ConfigureIPReplayIteration(h, 1, Text("a.pcap"), 10001); }, 4, "Iteration"},
    {"ReplayCreateInterface3",
     [](ViSession h) { return tolvanex_ConfigureIPReplayCreateList(h, 1, Text("a.pcap"), 1, 3); }, 5,
     "Network Interface"},
    {"ReplayInterface3",
     [](ViSession h) { return tolvanex_ConfigureIPReplayInterface(h, 1, Text("a.pcap"), 3); }, 4,
     "Network Interface"},
    {"ReplayFileListBufferSize0",
     [](ViSession h) {
       ViChar list[1];
       return tolvanex_QueryIPReplayFileList(h, 1, 0, list);
     },
     3, "Buffer Size"},
    {"ReplayPlaylistInstance17",
     [](ViSession h) {
       ViChar name[8];
       ViInt32 i[1], n[1];
       return tolvanex_QueryIPReplayFilesInPlaylist(h, 17, 1, 8, name, i, n, nullptr);
     },
     2, "Instance"},
    {"CipherSuitesBufferSize0",
     [](ViSession h) {
       ViChar id[1], name[1];
       ViInt32 n;
       return tolvanex_FetchSecurityHandshakeCipherSuites(h, 1, 10, 0, 1, nullptr, id, name, &n);
     },
     4, "Buffer Size"},
    {"ServerBufferSize0",
     [](ViSession h) {
       ViChar a[1], b[1], c[1];
       ViInt32 n;
       return tolvanex_FetchSecurityHandshakeServer(h, 1, 0, 1, nullptr, a, b, c, &n);
     },
     3, "Buffer Size"},
    {"NegotiatedECPFormatBufferSize0",
     [](ViSession h) {
       ViChar a[1], b[1];
       ViInt32 n;
       return tolvanex_FetchSecurityHandshakeNegotiatedECPFormat(h, 1, 0, 1, nullptr, a, b, &n);
     },
     3, "Buffer Size"},
    {"NegotiatedInstance17",
     [](ViSession h) {
       ViChar r[8];
       return tolvanex_FetchSecurityHandshakeNegotiated(h, 17, 8, 1, r);
     },
     2, "Instance"},
    {"AllResultsInstance0",
     [](ViSession h) {
       ViReal64 v[1];
       return tolvanex_FetchIMSAllResults(h, 0, 1, nullptr, v, nullptr);
     },
     2, "Instance"},
};

// Runs every row on the same session. A refused call must name the right parameter and must not
// reach the instrument; the log is cleared before each call so that anything sent belongs to that
// row.
TEST_F(AnalysisTest, AFailingCheckNamesThePositionAndLabelAndSendsNothing) {
  for (const ParameterCase& c : kParameterCases) {
    ClearLog();
    // The sign is enough here: errors are negative, and the rows are about the wording, not the
    // particular code.
    EXPECT_LT(c.call(handle_), 0) << c.name;
    // For ReplayIteration10001 this gives: Error related to function parameter no. 4 -
    // 'Iteration'.
    const std::string line = "Error related to function parameter no. " + std::to_string(c.position) + " - '" +
                             c.label + "'.";
    EXPECT_NE(Elaboration().find(line), std::string::npos) << c.name << ": " << Error();
    // Parameters are checked before any message is built and sent, so a refused call leaves the
    // log empty.
    EXPECT_TRUE(Sent().empty()) << c.name;
    ViStatus primary = 0;
    ViChar text[4096];
    tolvanex_GetError(handle_, &primary, sizeof text, text);
  }
}

// A text too long for its buffer is cut without an error, and the fields after it are still read
// from their own places. In the query, direction 1 becomes DL and type 0 becomes AUD.
TEST_F(AnalysisTest, FlowInformationTextsAreCutAndIntegersStillRead) {
  Answer("SENS:DATA:MEAS1:IPAN:VOIM:FLOW? 2,3,DL,AUD", "AMR-WB,120,118,24");
  // 32 has room for the whole codec name; 4 leaves three characters and the terminator, which
  // turns AMR-WB into AMR.
  for (ViInt32 bufferSize : {32, 4}) {
    ClearLog();
    ViChar codec[32] = "x";
    ViInt32 sequence = -1, processed = -1, throughput = -1;
    EXPECT_EQ(tolvanex_QueryIMSFlowInformation(handle_, 1, bufferSize, 2, 3, 1, 0, codec, &sequence, &processed,
                                               &throughput),
              VI_SUCCESS)
        << bufferSize << ": " << Error();
    EXPECT_STREQ(codec, bufferSize == 4 ? "AMR" : "AMR-WB");
    EXPECT_EQ(Ints(std::vector<ViInt32>{sequence, processed, throughput}.data(), 3), "120,118,24") << bufferSize;
    EXPECT_EQ(Sent(), Lines{"SENS:DATA:MEAS1:IPAN:VOIM:FLOW? 2,3,DL,AUD"});
  }
}

// Eight texts and three integers are mixed in one reply, so a slip by one field would put a text
// where a number belongs. Direction 2 becomes UNK and type 1 becomes VID.
TEST_F(AnalysisTest, ExtendedFlowInformationFillsElevenFieldsInOrder) {
  Answer("SENS:DATA:MEAS2:IPAN:VOIM:FLOW? 1,1,UNK,VID", "5004,PRIM,HF0,10,20,VGA,30,LAND,BASE,L31,C1");
  ViChar port[16], mode[16], format[16], resolution[16], orientation[16], profile[16], level[16], constraint[16];
  ViInt32 compact = -1, full = -1, rate = -1;
  EXPECT_EQ(tolvanex_QueryIMSFlowInformation2(handle_, 2, 16, 1, 1, 2, 1, port, mode, format, &compact, &full,
                                              resolution, &rate, orientation, profile, level, constraint),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(std::string(port) + "|" + mode + "|" + format + "|" + resolution + "|" + orientation + "|" + profile +
                "|" + level + "|" + constraint,
            "5004|PRIM|HF0|VGA|LAND|BASE|L31|C1");
  // The integers are fields 4, 5 and 7 of the reply; VGA stands between the last two.
  EXPECT_EQ(Ints(std::vector<ViInt32>{compact, full, rate}.data(), 3), "10,20,30");
}

// The jitter reply has four of six values. The call succeeds all the same, and the last two
// outputs keep their preset -1, so a caller has to preset them to notice the gap. The packet
// counts that follow show a reply with every value present.
TEST_F(AnalysisTest, MissingCountsLeaveTheirOutputsUnchanged) {
  Answer("SENS:DATA:MEAS1:IPAN:VOIM:JITT? 4", "9,5,1,8");
  ViInt32 jitter[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(tolvanex_QueryIMSJitter(handle_, 1, 4, &jitter[0], &jitter[1], &jitter[2], &jitter[3], &jitter[4],
                                    &jitter[5]),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(Ints(jitter, 6), "9,5,1,8,-1,-1");

  Answer("SENS:DATA:MEAS3:IPAN:VOIM:PERD? 7", "1,2,3,4");
  ViInt32 counts[4] = {-1, -1, -1, -1};
  EXPECT_EQ(tolvanex_QueryIMSPacketsMeasurement(handle_, 3, 7, &counts[0], &counts[1], &counts[2], &counts[3]),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(Ints(counts, 4), "1,2,3,4");
}

// The reply starts with two tokens that are passed over, here x and y, followed by seven bitrates
// and three bandwidths. The array sizes limit what is stored and do not cause an error when they
// are smaller than the reply.
TEST_F(AnalysisTest, CmrSkipsTwoTokensAndKeepsWithinTheArrays) {
  Answer("SENS:DATA:MEAS1:IPAN:VOIM:BITR:CMR? 5,6,UL", "x,y,1,2,3,4,5,6,7,10,20,30");
  struct Case {
    ViInt32 bitrateSize, bandwidthSize;
    const char* bitrates;
    const char* bandwidths;
  };
  // With sizes 7 and 3 everything is stored. With 3 and 0 the bitrates stop after 1,2,3 and the
  // bandwidth array is not touched.
  for (const Case& c : {Case{7, 3, "1,2,3,4,5,6,7", "10,20,30"}, Case{3, 0, "1,2,3,-1,-1,-1,-1", "-1,-1,-1"}}) {
    ViInt32 bitrates[7] = {-1, -1, -1, -1, -1, -1, -1}, bandwidths[3] = {-1, -1, -1};
    EXPECT_EQ(tolvanex_QueryIMSCMR(handle_, 1, c.bitrateSize, c.bandwidthSize, 5, 6, 0, bitrates, bandwidths),
              VI_SUCCESS)
        << c.bitrateSize << ": " << Error();
    EXPECT_EQ(Ints(bitrates, 7), c.bitrates);
    EXPECT_EQ(Ints(bandwidths, 3), c.bandwidths);
  }
  // One token short: the third bandwidth is missing. Unlike the jitter query, this one treats a
  // gap as an incorrect response, though the values before the gap have been stored by then.
  Answer("SENS:DATA:MEAS1:IPAN:VOIM:BITR:CMR? 5,6,UL", "x,y,1,2,3,4,5,6,7,10,20");
  ViInt32 bitrates[7] = {}, bandwidths[3] = {-1, -1, -1};
  EXPECT_EQ(tolvanex_QueryIMSCMR(handle_, 1, 7, 3, 5, 6, 0, bitrates, bandwidths), kResponseIncorrect) << Error();
  EXPECT_NE(Error().find("Incorrect response to 'SENS:DATA:MEAS1:IPAN:VOIM:BITR:CMR? 5,6,UL': bandwidth 3 is missing"),
            std::string::npos)
      << Error();
  EXPECT_EQ(Ints(bitrates, 7), "1,2,3,4,5,6,7");
  EXPECT_EQ(Ints(bandwidths, 3), "10,20,-1");
}

// The first token is the reliability, which leaves the three values 1, 2.5 and 3 for an array of
// two. The call stores two and returns 3, a positive status equal to the full count, so a caller
// must not take anything but VI_SUCCESS for a failure.
TEST_F(AnalysisTest, AllIpConnectivityResultsAreReals) {
  Answer("FETC:DATA:MEAS2:IPAN:IPC:ALL?", "0,1,2.5,3");
  ViReal64 values[2] = {-1, -1};
  ViInt32 reliability = -1, count = -1;
  EXPECT_EQ(tolvanex_FetchIMSAllResults(handle_, 2, 2, &reliability, values, &count), 3) << Error();
  EXPECT_EQ(Reals(values, 2), "1,2.5");
  EXPECT_EQ(count, 3);
}

// After the file name come pairs of iterations and interface: 2,IP is stored as 2 and 1, then
// 5,LAND as 5 and 0. The final 7 has no partner and is dropped without an error.
TEST_F(AnalysisTest, PlaylistPairsAreStoredWithinTheArrays) {
  Answer("CONF:DATA:MEAS1:IPR:CRE?", "\"a.pcap\",2,IP,5,LAND,7");
  // 10 is more than the reply holds, and 1 is less. With 1 the second pair is left out and the
  // count is 1, so here the count tells what was stored, not what the instrument sent.
  for (ViInt32 arraySize : {10, 1}) {
    ViChar name[16] = "x";
    ViInt32 iterations[2] = {-1, -1}, interfaces[2] = {-1, -1}, count = -1;
    EXPECT_EQ(tolvanex_QueryIPReplayFilesInPlaylist(handle_, 1, arraySize, 16, name, iterations, interfaces, &count),
              VI_SUCCESS)
        << arraySize << ": " << Error();
    EXPECT_STREQ(name, "a.pcap");
    EXPECT_EQ(Ints(iterations, 2), arraySize == 1 ? "2,-1" : "2,5");
    EXPECT_EQ(Ints(interfaces, 2), arraySize == 1 ? "1,-1" : "1,0");
    EXPECT_EQ(count, arraySize == 1 ? 1 : 2);
  }
}

// MULT, IP and LAND are read as 2, 1 and 0. An unknown token does not fail the call: XYZ is stored
// as -1 and still counts as an entry.
TEST_F(AnalysisTest, InterfaceTokensAreFoundInsideTheResponseToken) {
  Answer("CONF:DATA:MEAS2:IPR:INT?", "\"b.pcap\",MULT,IP,LAND,XYZ");
  ViChar name[4];
  // Preset to 7 because -1 is a result here; the fifth element shows that nothing is written past
  // the four entries.
  ViInt32 interfaces[5] = {7, 7, 7, 7, 7}, count = -1;
  EXPECT_EQ(tolvanex_QueryIPReplayInterfaces(handle_, 2, 4, sizeof name, name, interfaces, &count), VI_SUCCESS)
      << Error();
  // The four-character buffer holds three characters of b.pcap and the terminator.
  EXPECT_STREQ(name, "b.p");
  EXPECT_EQ(Ints(interfaces, 5), "2,1,0,-1,7");
  EXPECT_EQ(count, 4);
}

// An array size of 0 and a missing value are different things. With size 0 the call succeeds,
// stores nothing and reports a count of 0; a reply that ends after the file name is an incorrect
// response.
TEST_F(AnalysisTest, IterationsAndProgressNeedTheirValue) {
  Answer("CONF:DATA:MEAS1:IPR:ITER?", "\"a.pcap\",4");
  // The progress reply lacks the value after the name.
  Answer("SENS:DATA:MEAS1:IPR:PROG?", "\"a.pcap\"");
  ViChar name[16];
  ViInt32 value = -1, count = -1;
  EXPECT_EQ(tolvanex_QueryIPReplayIterations(handle_, 1, 0, 16, name, &value, &count), VI_SUCCESS) << Error();
  EXPECT_EQ(value, -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tolvanex_QueryIPReplayIterations(handle_, 1, 1, 16, name, &value, &count), VI_SUCCESS) << Error();
  EXPECT_EQ(value, 4);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(tolvanex_QueryIPReplayProgress(handle_, 1, 1, 16, name, &value, &count), kResponseIncorrect) << Error();
  // The name is written before the missing value is noticed, so it is filled in even though the
  // call failed.
  EXPECT_STREQ(name, "a.pcap");
}

// Quotes around a field are removed, and the unquoted INV comes through as ordinary text. A reply
// with five fields is refused, as the sixth has no default.
TEST_F(AnalysisTest, FileInformationHasSixFields) {
  ViChar fields[6][16];
  // Both replies are read through this one call into the same buffers.
  const auto call = [&] {
    return tolvanex_QueryIPReplayFileInfo(handle_, 1, Text("a.pcap"), 16, fields[0], fields[1], fields[2], fields[3],
                                          fields[4], fields[5]);
  };
  Answer("SENS:DATA:MEAS1:IPR:INF? 'a.pcap'", "\"100\",\"2048\",\"1.5\",\"10\",\"pcap\",INV");
  EXPECT_EQ(call(), VI_SUCCESS) << Error();
  EXPECT_EQ(std::string(fields[0]) + "|" + fields[1] + "|" + fields[2] + "|" + fields[3] + "|" + fields[4] + "|" +
                fields[5],
            "100|2048|1.5|10|pcap|INV");
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:MEAS1:IPR:INF? 'a.pcap'"});
  Answer("SENS:DATA:MEAS1:IPR:INF? 'a.pcap'", "\"100\",\"2048\",\"1.5\",\"10\",\"pcap\"");
  EXPECT_EQ(call(), kResponseIncorrect) << Error();
}

// RDY is 2 in the replay state but 1 in the audio delay state, so the two token tables cannot be
// merged. The file list loses its single quotes and is joined with commas.
TEST_F(AnalysisTest, ReplayStateAndFileList) {
  Answer("FETC:DATA:MEAS3:IPR:STAT?", "RDY");
  ViInt32 state = -1;
  EXPECT_EQ(tolvanex_QueryIPReplayState(handle_, 3, &state), VI_SUCCESS) << Error();
  EXPECT_EQ(state, 2);
  Answer("FETC:DATA:MEAS1:IPR:FIL?", "'a.pcap','b.pcap'");
  ViChar list[32];
  EXPECT_EQ(tolvanex_QueryIPReplayFileList(handle_, 1, sizeof list, list), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "a.pcap,b.pcap");
}

// Each output from its own field of each connection entry.
TEST_F(AnalysisTest, ConnectionsGiveEachFieldItsOwnOutput) {
  // Two entries of six fields each. The second gives its source port in quotes and the first does
  // not; both must come out as plain text.
  Answer("SENS:DATA:MEAS1:IPR:TRAF? 'a.pcap'",
         "\"UDP\",10,\"10.0.0.1\",5060,\"10.0.0.2\",5070,\"TCP\",20,\"10.0.0.3\",\"80\",\"10.0.0.4\",8080");
  struct Case {
    ViInt32 arraySize;
    ViInt32 bufferSize;
    const char* outputs;  // protocol|packets|source|source port|destination|destination port|count
  };
  // An array size of 1 keeps the first entry, and 5 yields no more than the two that exist. The
  // last row limits each joined text to five characters and the terminator: "UDP,TCP" becomes
  // "UDP,T" and "5060,80" becomes "5060,". The packet numbers and the count are not affected by
  // the buffer size.
  const Case cases[] = {
      {2, 64, "UDP,TCP|10,20|10.0.0.1,10.0.0.3|5060,80|10.0.0.2,10.0.0.4|5070,8080|2"},
      {1, 64, "UDP|10|10.0.0.1|5060|10.0.0.2|5070|1"},
      {5, 64, "UDP,TCP|10,20|10.0.0.1,10.0.0.3|5060,80|10.0.0.2,10.0.0.4|5070,8080|2"},
      {2, 6, "UDP,T|10,20|10.0.|5060,|10.0.|5070,|2"},
  };
  for (const Case& c : cases) {
    ViChar protocol[64], source[64], sourcePort[64], destination[64], destinationPort[64];
    // Five elements cover the largest array size in the table.
    ViInt32 packets[5] = {-1, -1, -1, -1, -1}, count = -1;
    EXPECT_EQ(tolvanex_QueryIPReplayAllIPConnections(handle_, 1, c.arraySize, c.bufferSize, Text("a.pcap"), protocol,
                                                     packets, source, sourcePort, destination, destinationPort,
                                                     &count),
              VI_SUCCESS)
        << Error();
    EXPECT_EQ(Join({protocol, Ints(packets, count), source, sourcePort, destination, destinationPort,
                    std::to_string(count)}),
              c.outputs)
        << c.arraySize << "/" << c.bufferSize;
  }
  // A connection without its destination port is no entry.
  Answer("SENS:DATA:MEAS1:IPR:TRAF? 'a.pcap'", "\"UDP\",10,\"10.0.0.1\",5060,\"10.0.0.2\"");
  ViChar protocol[8], source[8], sourcePort[8], destination[8], destinationPort[8];
  ViInt32 packets[2], count = -1;
  EXPECT_EQ(tolvanex_QueryIPReplayAllIPConnections(handle_, 1, 2, 8, Text("a.pcap"), protocol, packets, source,
                                                   sourcePort, destination, destinationPort, &count),
            kResponseIncorrect);
}

// A malformed replay response says which query and what it lacks.
TEST_F(AnalysisTest, IncorrectReplayResponsesNameTheQueryAndWhatIsMissing) {
  ViChar texts[6][16];
  // The rows share these outputs, and one row even passes the same array twice, because only the
  // status and the error text are checked.
  ViInt32 values[2], count = -1;
  struct Case {
    const char* query;
    const char* response;
    std::function<ViStatus()> call;
    const char* what;
  };
  // Each row has its own wording for the gap. A lone comma means an empty first token, hence the
  // missing file name. Fields and entries are counted from 1: the last reply stops after the
  // destination address, the fifth of six fields.
  const Case cases[] = {
      {"SENS:DATA:MEAS1:IPR:PROG?", "\"a.pcap\"",
       [&] { return tolvanex_QueryIPReplayProgress(handle_, 1, 1, 16, texts[0], values, &count); },
       "the value after the file name is missing"},
      {"CONF:DATA:MEAS1:IPR:CRE?", ",",
       [&] { return tolvanex_QueryIPReplayFilesInPlaylist(handle_, 1, 2, 16, texts[0], values, values, &count); },
       "the file name is missing"},
      {"SENS:DATA:MEAS1:IPR:INF? 'a.pcap'", "\"100\",\"2048\",\"1.5\",\"10\",\"pcap\"",
       [&] {
         return tolvanex_QueryIPReplayFileInfo(handle_, 1, Text("a.pcap"), 16, texts[0], texts[1], texts[2], texts[3],
                                               texts[4], texts[5]);
       },
       "field 6 is missing"},
      {"SENS:DATA:MEAS1:IPR:TRAF? 'a.pcap'", "\"UDP\",10,\"10.0.0.1\",5060,\"10.0.0.2\"",
       [&] {
         return tolvanex_QueryIPReplayAllIPConnections(handle_, 1, 2, 16, Text("a.pcap"), texts[0], values, texts[1],
                                                       texts[2], texts[3], texts[4], &count);
       },
       "entry 1 has 5 of its 6 fields"},
  };
  for (const Case& c : cases) {
    Answer(c.query, c.response);
    // Clears the previous row's error, so the text found below must come from this call.
    ASSERT_EQ(tolvanex_ClearError(handle_), VI_SUCCESS);
    EXPECT_EQ(c.call(), kResponseIncorrect) << c.query;
    const std::string error = Error();
    EXPECT_NE(error.find(std::string("Incorrect response to '") + c.query + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
  }
}

// Reliability 0, then two entries of identifier and name.
constexpr const char* kCipherSuites =
    "0,\"0x1301\",\"TLS_AES_128_GCM_SHA256\",\"0x1302\",\"TLS_AES_256_GCM_SHA384\"";

// The entries arrive row by row, but each output is a column: all identifiers joined in one text
// and all names in another. An array size of 10 takes both entries, and 1 takes the first, with
// the count following what was taken.
TEST_F(AnalysisTest, HandshakeListColumnsAreJoinedWithinTheEntryBound) {
  Answer("FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:OFF:CIPS? 5", kCipherSuites);
  struct Case {
    ViInt32 arraySize;
    const char* ids;
    const char* names;
    ViInt32 count;
  };
  for (const Case& c : {Case{10, "0x1301,0x1302", "TLS_AES_128_GCM_SHA256,TLS_AES_256_GCM_SHA384", 2},
                        Case{1, "0x1301", "TLS_AES_128_GCM_SHA256", 1}}) {
    ClearLog();
    ViChar ids[100], names[100];
    ViInt32 reliability = -1, count = -1;
    EXPECT_EQ(tolvanex_FetchSecurityHandshakeCipherSuites(handle_, 1, c.arraySize, 100, 5, &reliability, ids, names,
                                                          &count),
              VI_SUCCESS)
        << c.arraySize << ": " << Error();
    EXPECT_STREQ(ids, c.ids);
    EXPECT_STREQ(names, c.names);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(reliability, 0);
    EXPECT_EQ(Sent(), Lines{"FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:OFF:CIPS? 5"});
  }
}

// Every handshake list function: its query, and its columns filled from the
// fields of each entry in order.
TEST_F(AnalysisTest, EachHandshakeListSendsItsQueryAndFillsItsColumns) {
  // One shape for functions with two or four columns: the lambda hands over as many of the buffers
  // as its function has, and columns says how many to compare. The expected text lists these
  // columns, then the reliability and the count, separated by bars.
  struct Case {
    const char* name;
    const char* query;
    const char* response;
    std::function<ViStatus(ViSession, ViInt32*, ViChar (*)[16], ViInt32*)> call;
    size_t columns;
    const char* outputs;  // columns, reliability, returnedValues
  };
  // Compression takes an array size (5) before the buffer size (16); the other three have the
  // buffer size alone. The hash algorithm reply has entries of four fields, so its eight fields
  // after the reliability make two entries: 4,1,sha256,rsa and 5,3,sha384,ecdsa.
  const Case cases[] = {
      {"Compression", "FETC:DATA:MEAS3:IPAN:IPCS:CAPP:HAND:OFF:COMP? 7", "2,\"0\",\"null\",\"1\",\"zlib\"",
       [](ViSession h, ViInt32* rel, ViChar (*c)[16], ViInt32* n) {
         return tolvanex_FetchSecurityHandshakeCompression(h, 3, 5, 16, 7, rel, c[0], c[1], n);
       },
       2, "0,1|null,zlib|2|2"},
      {"HashAlgorithms", "FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:OFF:SHAL? 4",
       "0,\"4\",\"1\",\"sha256\",\"rsa\",\"5\",\"3\",\"sha384\",\"ecdsa\"",
       [](ViSession h, ViInt32* rel, ViChar (*c)[16], ViInt32* n) {
         return tolvanex_FetchSecurityHashAlgorithms(h, 1, 16, 4, rel, c[0], c[1], c[2], c[3], n);
       },
       4, "4,5|1,3|sha256,sha384|rsa,ecdsa|0|2"},
      {"ECPFormat", "FETC:DATA:MEAS16:IPAN:IPCS:CAPP:HAND:OFF:ECPF? 2", "0,\"0\",\"uncompressed\"",
       [](ViSession h, ViInt32* rel, ViChar (*c)[16], ViInt32* n) {
         return tolvanex_FetchSecurityHandshakeECPFormat(h, 16, 16, 2, rel, c[0], c[1], n);
       },
       2, "0|uncompressed|0|1"},
      {"NegotiatedECPFormat", "FETC:DATA:MEAS2:IPAN:IPCS:CAPP:HAND:NEG:ECPF? 9", "1,\"1\",\"ansiX962\"",
       [](ViSession h, ViInt32* rel, ViChar (*c)[16], ViInt32* n) {
         return tolvanex_FetchSecurityHandshakeNegotiatedECPFormat(h, 2, 16, 9, rel, c[0], c[1], n);
       },
       2, "1|ansiX962|1|1"},
  };
  for (const Case& c : cases) {
    Answer(c.query, c.response);
    ClearLog();
    ViChar columns[4][16] = {};
    ViInt32 reliability = -1, count = -1;
    EXPECT_EQ(c.call(handle_, &reliability, columns, &count), VI_SUCCESS) << c.name << ": " << Error();
    std::string outputs;
    for (size_t i = 0; i < c.columns; ++i) outputs += std::string(columns[i]) + "|";
    // For Compression this builds "0,1|null,zlib|2|2", where the first 2 is the reliability from
    // the reply and the second the number of entries.
    EXPECT_EQ(outputs + std::to_string(reliability) + "|" + std::to_string(count), c.outputs) << c.name;
    EXPECT_EQ(Sent(), Lines{c.query}) << c.name;
  }
}

// Without an array size parameter, the buffer size limits the entries too. A size of 2 takes two
// of the three curves, and each joined column is then cut to one character: "29,23" becomes "2"
// and "x25519,secp256r1" becomes "x".
TEST_F(AnalysisTest, BufferSizeBoundsEntriesAndCharacters) {
  Answer("FETC:DATA:MEAS2:IPAN:IPCS:CAPP:HAND:OFF:ECUR? 1", "0,\"29\",\"x25519\",\"23\",\"secp256r1\",\"24\",\"p384\"");
  ViChar ids[2], names[2];
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeElipticCurve(handle_, 2, 2, 1, nullptr, ids, names, &count), VI_SUCCESS)
      << Error();
  EXPECT_STREQ(ids, "2");
  EXPECT_STREQ(names, "x");
  EXPECT_EQ(count, 2);
}

// An entry is identifier, name and type. Completeness is checked before the texts are written, so
// a failed call keeps the caller's earlier contents.
TEST_F(AnalysisTest, ServerEntriesFillThreeColumnsAndAMissingFieldWritesNothing) {
  Answer("FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:OFF:SRIN? 3", "1,\"0\",\"example.org\",\"host_name\"");
  ViChar id[32] = "-", name[32] = "-", type[32] = "-";
  ViInt32 reliability = -1, count = -1;
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeServer(handle_, 1, 32, 3, &reliability, id, name, type, &count),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(std::string(id) + "|" + name + "|" + type, "0|example.org|host_name");
  EXPECT_EQ(reliability, 1);
  EXPECT_EQ(count, 1);

  // The type is missing from this entry. The buffers still hold the first reply, which lets the
  // last check tell whether other.org was written.
  Answer("FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:OFF:SRIN? 3", "0,\"1\",\"other.org\"");
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeServer(handle_, 1, 32, 3, &reliability, id, name, type, &count),
            kResponseIncorrect)
      << Error();
  EXPECT_STREQ(name, "example.org");
}

// This reply has no leading reliability and is copied as one text, not split at the comma: eight
// characters hold "TLS1.3," and the terminator.
TEST_F(AnalysisTest, NegotiatedTextIsCutAndStillSucceeds) {
  Answer("FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:NEG? 2", "TLS1.3,TLS_AES_128_GCM_SHA256");
  ViChar results[8];
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeNegotiated(handle_, 1, sizeof results, 2, results), VI_SUCCESS) << Error();
  EXPECT_STREQ(results, "TLS1.3,");
}

TEST_F(AnalysisTest, ApplicationsAndTheirConnections) {
  Answer("SENS:DATA:MEAS1:IPAN:IPCS:APPL?", "\"browser\"");
  ViChar applications[32];
  EXPECT_EQ(tolvanex_FetchSecurityApplications(handle_, 1, sizeof applications, applications), VI_SUCCESS)
      << Error();
  EXPECT_STREQ(applications, "browser");

  // The application name is quoted like a file name, with its inner quote doubled.
  Answer("FETC:DATA:MEAS1:IPAN:IPCS:CAPP? 'it''s'", "0,\"10.0.0.1\",\"443\"");
  ViChar results[64];
  ViInt32 reliability = -1, length = -1;
  ClearLog();
  EXPECT_EQ(tolvanex_FetchSecurityAllConnectionsOfSelectedApplication(handle_, 1, sizeof results, Text("it's"),
                                                                      &reliability, results, &length),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(Sent(), Lines{"FETC:DATA:MEAS1:IPAN:IPCS:CAPP? 'it''s'"});
  // The text after the reliability is passed on as it came, quotes included. Its length is 10 + 1
  // + 5 = 16 characters, without the terminator.
  EXPECT_STREQ(results, "\"10.0.0.1\",\"443\"");
  EXPECT_EQ(length, 16);

  // For all applications the reply is taken apart instead: the numbers 1 and 2 are left out, the
  // quotes are removed, and "mail,INV" has 8 characters.
  Answer("FETC:DATA:MEAS2:IPAN:IPCS:CAPP:ALL?", "0,1,\"mail\",2,INV");
  EXPECT_EQ(tolvanex_FetchSecurityAllConnectionsOfAllApplication(handle_, 2, sizeof results, &reliability, results,
                                                                 &length),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(results, "mail,INV");
  EXPECT_EQ(length, 8);
}

// Distribution entries of name, integer and percentage: the percentages do
// not shift the next entry.
TEST_F(AnalysisTest, VersionsJoinNamesAndKeepTheLastIdentifier) {
  // The names are collected in one text, but there is a single output for the identifier, so each
  // entry overwrites it: first 771, then 772, which stays.
  Answer("FETC:DATA:MEAS1:IPAN:DPCP:DPPR?", "0,\"TLS1.2\",771,25.5,\"TLS1.3\",772,74.5");
  ViChar versions[32];
  ViInt32 id = -1, count = -1;
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeVersion(handle_, 1, sizeof versions, nullptr, versions, &id, &count),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(versions, "TLS1.2,TLS1.3");
  EXPECT_EQ(id, 772);
  EXPECT_EQ(count, 0);
  // An entry without its percentage is incomplete.
  Answer("FETC:DATA:MEAS1:IPAN:DPCP:DPPR?", "0,\"TLS1.2\",771,25.5,\"TLS1.3\",772");
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeVersion(handle_, 1, sizeof versions, nullptr, versions, &id, &count),
            kResponseIncorrect);
}

TEST_F(AnalysisTest, AnEmptyHandshakeResponseIsIncorrect) {
  Answer("FETC:DATA:MEAS1:IPAN:IPCS:CAPP:HAND:OFF:COMP? 1", "");
  ViChar ids[8], names[8];
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_FetchSecurityHandshakeCompression(handle_, 1, 4, 8, 1, nullptr, ids, names, &count),
            kResponseIncorrect)
      << Error();
}

}  // namespace
}  // namespace tvx::test
