// The iPerf, network impairment and QoS functions against the emulator: the
// exact program messages, the result arrays, the selections looked up by
// index and the checks that stop a call before anything is sent.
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

// The three statuses separate the ways a call is refused. With range checking on, the tables below
// expect this one for slot numbers outside their range and for the ends of a port range.
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
// Expected when a number has no entry in a lookup, such as 3 for the Configure choice. Unlike the
// status above, it is expected with range checking on and off.
constexpr ViStatus kIndexOutOfRange = TOLVANEX_ERROR_INDEX_OUT_OF_RANGE;
// Maps to the invalid value status, not to the index status above, despite the similar names. It
// is expected for settings outside their limits, such as a packet size of 65508.
constexpr ViStatus kOutOfRange = TOLVANEX_ERROR_INVALID_VALUE;
constexpr ViAttr kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;

// The driver functions take non-const text, so a literal needs this cast. Literals must not be
// modified, so use it only for parameters that the called function reads.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// Joins the first count values with commas so that a whole array compares as one string: {1.5,
// 2.5} with count 2 gives "1.5,2.5". A count of zero or less gives an empty string, so a count
// left at -1 shows up as a mismatch instead of a read outside the array.
std::string Reals(const ViReal64* values, ViInt32 count) {
  std::string joined;
  for (ViInt32 i = 0; i < count; ++i) {
    // %g keeps six significant digits, so even a large negative number with an exponent fits in 32
    // characters. Expected values must be written in that short form, 7 and not 7.0.
    char text[32];
    snprintf(text, sizeof text, "%g", values[i]);
    joined += (i ? "," : "") + std::string(text);
  }
  return joined;
}

// Each row holds a case name, the call, and the exact messages in sending order. Several rows sit
// on the highest accepted number: instance 16, slot 8, impairment set 7, filter 15. Some calls
// leave out messages depending on their arguments: the UDP profile sends no TCP:ENAB line although
// its flag is VI_TRUE, and a QoS delay of 0 sends neither JITT nor RRAT. In the state rows the
// Configure choice picks the branch of the message: 1 gives SERV and 2 gives NAT.
const CommandCase kCommandCases[] = {
    {"IPerfStateNat", [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 1, 8, 2, VI_FALSE); },
     {"CONF:DATA:MEAS1:IPER:NAT8:ENAB OFF"}},
    {"IPerfStateServer", [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 3, 2, 1, VI_TRUE); },
     {"CONF:DATA:MEAS3:IPER:SERV2:ENAB ON"}},
    {"IPerfTestDuration", [](ViSession h) { return tolvanex_ConfigureIPerfTestDuration(h, 2, 60); },
     {"CONF:DATA:MEAS2:IPER:TDUR 60"}},
    {"IPerfServer", [](ViSession h) { return tolvanex_ConfigureIPerfServer(h, 16, 8, 0, 5201); },
     {"CONF:DATA:MEAS16:IPER:SERV8:PROT UDP", "CONF:DATA:MEAS16:IPER:SERV8:PORT 5201"}},
    {"IPerfClient", [](ViSession h) { return tolvanex_ConfigureIPerfClient(h, 1, 2, Text("10.0.0.2"), 1, 5001); },
     {"CONF:DATA:MEAS1:IPER:CLI2:IPAD \"10.0.0.2\"", "CONF:DATA:MEAS1:IPER:CLI2:PROT TCP",
      "CONF:DATA:MEAS1:IPER:CLI2:PORT 5001"}},
    {"IPerfClientParallelConnections",
     [](ViSession h) { return tolvanex_ConfigureIPerfClientParallelConnections(h, 4, 3, 4); },
     {"CONF:DATA:MEAS4:IPER:CLI3:PCON 4"}},
    {"IPerfClientBitRate", [](ViSession h) { return tolvanex_ConfigureIPerfClientBitRate(h, 1, 1, 1000000); },
     {"CONF:DATA:MEAS1:IPER:CLI1:BITR 1000000"}},
    {"IPerfClientReverseMode",
     [](ViSession h) { return tolvanex_ConfigureIPerfClientReverseModeEnabled(h, 5, 7, VI_TRUE); },
     {"CONF:DATA:MEAS5:IPER:CLI7:REV ON"}},
    {"IPerfNetworkAddressTranslation",
     [](ViSession h) { return tolvanex_ConfigureIPerfNetworkAddressTranslation(h, 2, 1, 1, 6000); },
     {"CONF:DATA:MEAS2:IPER:NAT1:PROT TCP", "CONF:DATA:MEAS2:IPER:NAT1:PORT 6000"}},
    {"IPerfNATParallelConnections",
     [](ViSession h) { return tolvanex_ConfigureIPerfNATParallelConnections(h, 1, 4, 2); },
     {"CONF:DATA:MEAS1:IPER:NAT4:PCON 2"}},
    {"IPerfNATBitRate", [](ViSession h) { return tolvanex_ConfigureIPerfNATBitRate(h, 1, 5, 2000); },
     {"CONF:DATA:MEAS1:IPER:NAT5:BITR 2000"}},
    {"IPerfSocketBufferSize", [](ViSession h) { return tolvanex_ConfigureIPerfSocketBufferSize(h, 1, 6, 0, 64); },
     {"CONF:DATA:MEAS1:IPER:CLI6:SBS 64"}},
    {"IPerfPacketSize", [](ViSession h) { return tolvanex_ConfigureIPerfPacketSize(h, 1, 1470); },
     {"CONF:DATA:MEAS1:IPER:PSIZ 1470"}},
    {"IPerfType", [](ViSession h) { return tolvanex_ConfigureIPerfType(h, 1, 1); }, {"CONF:DATA:MEAS1:IPER:TYPE IP3"}},
    {"ImpairmentsState", [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsState(h, 2, VI_TRUE); },
     {"SOUR:DATA:MEAS2:NIMP:STAT ON"}},
    {"ImpairmentsSetState", [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsSetState(h, 2, 3, VI_TRUE); },
     {"CONF:DATA:MEAS2:NIMP3:ENAB ON"}},
    {"ImpairmentsIPSettings",
     [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsIPSettings(h, 1, 3, 0, Text("10.1.1.1"), 1000, 2000); },
     {"CONF:DATA:MEAS1:NIMP3:IPAD '10.1.1.1'", "CONF:DATA:MEAS1:NIMP3:PRAN 1000,2000"}},
    {"ImpairmentsDelay", [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsDelay(h, 1, 7, 0.5, 0.1, 20); },
     {"CONF:DATA:MEAS1:NIMP7:DEL 0.5", "CONF:DATA:MEAS1:NIMP7:JITT 0.1", "CONF:DATA:MEAS1:NIMP7:RRAT 20"}},
    {"ImpairmentsRates", [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsRates(h, 1, 1, 1.5, 2, 3); },
     {"CONF:DATA:MEAS1:NIMP1:PLR 1.5", "CONF:DATA:MEAS1:NIMP1:DRAT 2", "CONF:DATA:MEAS1:NIMP1:CRAT 3"}},
    {"ImpairmentsJitterDistribution",
     [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsJitterDistribution(h, 1, 2, 3); },
     {"CONF:DATA:MEAS1:NIMP2:JDIS PNOR"}},
    {"QoSEnabled", [](ViSession h) { return tolvanex_ConfigureQoSEnabled(h, 4, VI_TRUE); },
     {"SOUR:DATA:MEAS4:QOS:STAT ON"}},
    {"QoSAddFilter", [](ViSession h) { return tolvanex_QoSAddFilter(h, 2); }, {"CONF:DATA:MEAS2:QOS:FILT:ADD"}},
    {"QoSRemoveFilter", [](ViSession h) { return tolvanex_QoSRemoveFilter(h, 1, 3); },
     {"CONF:DATA:MEAS1:QOS:FILT3:REM"}},
    {"QoSProfileTcp",
     [](ViSession h) { return tolvanex_ConfigureQoSProfile(h, 1, 15, VI_TRUE, Text("10.2.2.2"), 1, VI_TRUE, 64); },
     {"CONF:DATA:MEAS1:QOS:FILT15:ENAB ON", "CONF:DATA:MEAS1:QOS:FILT15:IPAD '10.2.2.2'",
      "CONF:DATA:MEAS1:QOS:FILT15:PROT TCP", "CONF:DATA:MEAS1:QOS:FILT15:TCP:ENAB ON",
      "CONF:DATA:MEAS1:QOS:FILT15:HOPL 64"}},
    {"QoSProfileUdp",
     [](ViSession h) { return tolvanex_ConfigureQoSProfile(h, 2, 1, VI_FALSE, Text("10.2.2.2"), 2, VI_TRUE, 0); },
     {"CONF:DATA:MEAS2:QOS:FILT1:ENAB OFF", "CONF:DATA:MEAS2:QOS:FILT1:IPAD '10.2.2.2'",
      "CONF:DATA:MEAS2:QOS:FILT1:PROT UDP", "CONF:DATA:MEAS2:QOS:FILT1:HOPL 0"}},
    {"QoSProfilePortRange",
     [](ViSession h) { return tolvanex_ConfigureQoSProfilePortRange(h, 3, 2, 1, 100, 200, 65535); },
     {"CONF:DATA:MEAS3:QOS:FILT2:SRCP 1,100", "CONF:DATA:MEAS3:QOS:FILT2:PRAN 200,65535"}},
    {"QoSProfileDelay", [](ViSession h) { return tolvanex_ConfigureQoSProfileDelay(h, 1, 4, 0.2, 0.05, 2, 0); },
     {"CONF:DATA:MEAS1:QOS:FILT4:DEL 0.2", "CONF:DATA:MEAS1:QOS:FILT4:JITT 0.05", "CONF:DATA:MEAS1:QOS:FILT4:RRAT 0",
      "CONF:DATA:MEAS1:QOS:FILT4:JDIS PAR"}},
    {"QoSProfileDelay0", [](ViSession h) { return tolvanex_ConfigureQoSProfileDelay(h, 1, 4, 0, 0.05, 0, 0); },
     {"CONF:DATA:MEAS1:QOS:FILT4:DEL 0", "CONF:DATA:MEAS1:QOS:FILT4:JDIS UNIF"}},
    {"QoSProfileRates", [](ViSession h) { return tolvanex_ConfigureQoSProfileRates(h, 1, 5, 0, 0, 0, 1e9); },
     {"CONF:DATA:MEAS1:QOS:FILT5:PLR 0", "CONF:DATA:MEAS1:QOS:FILT5:DRAT 0", "CONF:DATA:MEAS1:QOS:FILT5:CRAT 0",
      "CONF:DATA:MEAS1:QOS:FILT5:BITR 1000000000"}},
};

// A type of its own gives these tests their own suite name, so the instantiation below applies to
// this table alone.
class CommandTest : public CommandTable {};

// The whole table runs inside one test per link, so a new row needs no registration beyond its
// entry in the array.
TEST_P(CommandTest, EachFunctionSendsItsCommands) {
  ExpectEachSends(kCommandCases);
}

// A parameterized test has no body to run until it is instantiated. This makes two runs, one over
// the raw socket and one over VXI-11, which must both produce the same messages; LinkName supplies
// the readable suffix of each test name.
INSTANTIATE_TEST_SUITE_P(Links, CommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// Fixture for the tests that look at refusals, results and read-back. Unlike the command table,
// they run over one link only.
class IPerfQoSTest : public UnitSession {
 protected:
  // GoogleTest builds a new fixture object and calls SetUp for each test, so the session is open
  // before any test body starts.
  void SetUp() override { Open(Link::RawSocket); }
  // Switches the driver's parameter checks for the open session. An ASSERT leaves only the
  // function it stands in, so if the attribute can't be set, the failure is recorded but the
  // calling test carries on after this helper returns.
  void RangeCheck(bool on) {
    ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, on), VI_SUCCESS) << Error();
  }
};

// Runs with range checking as the session opens with it. The positions count the session handle as
// parameter 1, so the instance is number 2 and the slot after it number 3.
TEST_F(IPerfQoSTest, AFailingParameterIsNamedWithItsPosition) {
  // A case gives its name, the call, the status, the position and name of the parameter, and the
  // messages expected before the refusal. That last list isn't always empty, because several
  // functions check and send one setting at a time: with client port 70000, the address and
  // protocol have already gone out when parameter 6 is refused. Slot numbers and port ranges are
  // checked up front, so those cases expect nothing sent. The bad numbers mostly sit just past a
  // limit, such as slot 9 after 8 or filter 16 after 15.
  const RefusedCase cases[] = {
      {"StateInstance0",
       [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 0, 1, 0, 1); },
       kInvalidParameter,
       2,
       "Instance",
       {}},
      {"StateSlot9",
       [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 1, 9, 0, 1); },
       kInvalidParameter,
       3,
       "IPerf Instance",
       {}},
      {"StateConfigure3",
       [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 1, 1, 3, 1); },
       kIndexOutOfRange,
       4,
       "Configure",
       {}},
      {"SocketBufferConfigureMinus1",
       [](ViSession h) { return tolvanex_ConfigureIPerfSocketBufferSize(h, 1, 1, -1, 1); },
       kIndexOutOfRange,
       4,
       "Configure",
       {}},
      {"SocketBuffer20000",
       [](ViSession h) { return tolvanex_ConfigureIPerfSocketBufferSize(h, 1, 1, 1, 20000); },
       kOutOfRange,
       5,
       "Socket Buffer Size",
       {}},
      {"TestDuration0",
       [](ViSession h) { return tolvanex_ConfigureIPerfTestDuration(h, 1, 0); },
       kOutOfRange,
       3,
       "Test Duration",
       {}},
      {"Server9",
       [](ViSession h) { return tolvanex_ConfigureIPerfServer(h, 1, 9, 0, 1); },
       kInvalidParameter,
       3,
       "Server",
       {}},
      {"ServerProtocol2",
       [](ViSession h) { return tolvanex_ConfigureIPerfServer(h, 1, 1, 2, 1); },
       kOutOfRange,
       4,
       "Protocol",
       {}},
      {"Client9",
       [](ViSession h) { return tolvanex_ConfigureIPerfClient(h, 1, 9, Text("1.1.1.1"), 0, 1); },
       kInvalidParameter,
       3,
       "Client",
       {}},
      {"ClientPort70000",
       [](ViSession h) { return tolvanex_ConfigureIPerfClient(h, 1, 1, Text("1.1.1.1"), 0, 70000); },
       kOutOfRange,
       6,
       "Port",
       {"CONF:DATA:MEAS1:IPER:CLI1:IPAD \"1.1.1.1\"", "CONF:DATA:MEAS1:IPER:CLI1:PROT UDP"}},
      {"ClientBitRateAbove4G",
       [](ViSession h) { return tolvanex_ConfigureIPerfClientBitRate(h, 1, 1, 4000000001.0); },
       kOutOfRange,
       4,
       "Bit Rate",
       {}},
      {"ClientConnections5",
       [](ViSession h) { return tolvanex_ConfigureIPerfClientParallelConnections(h, 1, 1, 5); },
       kOutOfRange,
       4,
       "Parallel Connections",
       {}},
      {"ReverseInstance17",
       [](ViSession h) { return tolvanex_ConfigureIPerfClientReverseModeEnabled(h, 17, 1, 1); },
       kInvalidParameter,
       2,
       "Instance",
       {}},
      {"NatPort70000",
       [](ViSession h) { return tolvanex_ConfigureIPerfNetworkAddressTranslation(h, 2, 1, 0, 70000); },
       kOutOfRange,
       5,
       "Port",
       {"CONF:DATA:MEAS2:IPER:NAT1:PROT UDP"}},
      {"NatIndex0",
       [](ViSession h) { return tolvanex_ConfigureIPerfNATBitRate(h, 1, 0, 1); },
       kInvalidParameter,
       3,
       "Index",
       {}},
      {"NatConnections0",
       [](ViSession h) { return tolvanex_ConfigureIPerfNATParallelConnections(h, 1, 1, 0); },
       kOutOfRange,
       4,
       "Parallel Connections",
       {}},
      {"PacketSize65508",
       [](ViSession h) { return tolvanex_ConfigureIPerfPacketSize(h, 1, 65508); },
       kOutOfRange,
       3,
       "Packet Size",
       {}},
      {"Type2", [](ViSession h) { return tolvanex_ConfigureIPerfType(h, 1, 2); }, kOutOfRange, 3, "Type", {}},
      {"ThroughputDirection2",
       [](ViSession h) {
         // One element matches the array size of 1 passed as the third argument. The call must be
         // refused for direction 2, since only 0 and 1 select a side, so the array and its size
         // are valid to keep them from being the cause.
         ViReal64 v[1];
         return tolvanex_FetchIPerfMeasurementThroughputResults(h, 1, 1, 2, nullptr, v, nullptr);
       },
       kInvalidParameter,
       4,
       "Direction",
       {}},
      {"ReadThroughputInstance17",
       [](ViSession h) {
         ViReal64 v[1];
         // The read variant takes one more argument than the fetch variant, the 1000 after the
         // direction. The instance stays parameter 2 in both.
         return tolvanex_ReadIPerfMeasurementThroughputResults(h, 17, 1, 0, 1000, nullptr, v, nullptr);
       },
       kInvalidParameter,
       2,
       "Instance",
       {}},
      {"PacketlossInstance0",
       [](ViSession h) {
         ViReal64 v[1];
         // Instance 0 lies below the first valid number; the read case above and the case below
         // try 17, just past the last.
         return tolvanex_FetchIPerfMeasurementPacketloss(h, 0, 1, nullptr, v, nullptr);
       },
       kInvalidParameter,
       2,
       "Instance",
       {}},
      {"AllResultsInstance17",
       [](ViSession h) {
         ViReal64 v[1];
         return tolvanex_FetchIPerfMeasurementAllResults(h, 17, 1, nullptr, v, nullptr);
       },
       kInvalidParameter,
       2,
       "Instance",
       {}},
      {"ImpairmentIndex8",
       [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsSetState(h, 1, 8, 1); },
       kInvalidParameter,
       3,
       "Index",
       {}},
      {"ImpairmentStopPort70000",
       [](ViSession h) {
         // The start port 1000 is valid, so only the stop port can cause the refusal. The expected
         // list is empty although the address comes earlier in the parameters: both ports are
         // checked before the address message is sent.
         return tolvanex_ConfigureNetworkImpairmentsIPSettings(h, 1, 3, 0, Text("1.1.1.1"), 1000, 70000);
       },
       kInvalidParameter,
       7,
       "Port Range Stop",
       {}},
      {"ImpairmentStartPortMinus1",
       [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsIPSettings(h, 1, 3, 0, Text("1.1.1.1"), -1, 2); },
       kInvalidParameter,
       6,
       "Port Range Start",
       {}},
      {"ImpairmentJitter11",
       [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsDelay(h, 1, 1, 1, 11, 0); },
       kOutOfRange,
       5,
       "Jitter",
       {"CONF:DATA:MEAS1:NIMP1:DEL 1"}},
      {"ImpairmentCorruption101",
       [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsRates(h, 1, 1, 0, 0, 101); },
       kOutOfRange,
       6,
       "Corruption Rate",
       {"CONF:DATA:MEAS1:NIMP1:PLR 0", "CONF:DATA:MEAS1:NIMP1:DRAT 0"}},
      {"ImpairmentDistribution4",
       [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsJitterDistribution(h, 1, 1, 4); },
       kOutOfRange,
       4,
       "Jitter Distribution",
       {}},
      {"QoSRemoveProfile16",
       [](ViSession h) { return tolvanex_QoSRemoveFilter(h, 1, 16); },
       kInvalidParameter,
       3,
       "Profile",
       {}},
      {"QoSAddInstance0",
       [](ViSession h) { return tolvanex_QoSAddFilter(h, 0); },
       kInvalidParameter,
       2,
       "Instance",
       {}},
      {"QoSProfileHopLimit256",
       [](ViSession h) { return tolvanex_ConfigureQoSProfile(h, 1, 1, 1, Text("1.1.1.1"), 0, 0, 256); },
       kOutOfRange,
       8,
       "HOP Limit",
       {"CONF:DATA:MEAS1:QOS:FILT1:ENAB ON", "CONF:DATA:MEAS1:QOS:FILT1:IPAD '1.1.1.1'",
        "CONF:DATA:MEAS1:QOS:FILT1:PROT ALL"}},
      {"QoSDstEndPort70000",
       [](ViSession h) { return tolvanex_ConfigureQoSProfilePortRange(h, 1, 1, 0, 0, 0, 70000); },
       kInvalidParameter,
       7,
       "Dst End Port",
       {}},
      {"QoSPortRangeProfile0",
       [](ViSession h) { return tolvanex_ConfigureQoSProfilePortRange(h, 1, 0, 0, 0, 0, 0); },
       kInvalidParameter,
       3,
       "Profile",
       {}},
      {"QoSReordering1",
       [](ViSession h) { return tolvanex_ConfigureQoSProfileDelay(h, 1, 1, 1, 0, 0, 1); },
       kOutOfRange,
       7,
       "Reordering Rate",
       {"CONF:DATA:MEAS1:QOS:FILT1:DEL 1", "CONF:DATA:MEAS1:QOS:FILT1:JITT 0"}},
      // Only 0 % is accepted for the QoS rates.
      {"QoSPacketloss1.5",
       [](ViSession h) { return tolvanex_ConfigureQoSProfileRates(h, 1, 1, 1.5, 0, 0, 0); },
       kOutOfRange,
       4,
       "Packetloss Rate",
       {}},
  };
  ExpectEachRefuses(cases);
}

// With range checking off, a number that names no value fails its lookup
// instead of selecting another slot.
TEST_F(IPerfQoSTest, WithoutRangeCheckingAnUnknownSlotFailsItsLookup) {
  // Must come before the cases are run at the end of this test. With checking on, slot 9 is
  // refused as an invalid parameter by the range check; with it off, the same call gets as far as
  // the lookup and reports an index out of range.
  RangeCheck(false);
  // Position and parameter name are the same as with checking on, so a caller still learns which
  // argument was wrong. The lists of sent messages are all empty, because the slot is looked up
  // before the first message is built from it.
  const RefusedCase cases[] = {
      {"StateInstance17",
       [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 17, 1, 0, 1); },
       kIndexOutOfRange,
       2,
       "Instance",
       {}},
      {"StateSlot9",
       [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 1, 9, 0, 1); },
       kIndexOutOfRange,
       3,
       "IPerf Instance",
       {}},
      {"StateConfigure3",
       [](ViSession h) { return tolvanex_ConfigureIPerfState(h, 1, 1, 3, 1); },
       kIndexOutOfRange,
       4,
       "Configure",
       {}},
      {"NatIndex9",
       [](ViSession h) { return tolvanex_ConfigureIPerfNetworkAddressTranslation(h, 1, 9, 0, 1); },
       kIndexOutOfRange,
       3,
       "Index",
       {}},
      {"Client9",
       [](ViSession h) { return tolvanex_ConfigureIPerfClient(h, 1, 9, Text("1.1.1.1"), 0, 1); },
       kIndexOutOfRange,
       3,
       "Client",
       {}},
      {"ServerInstance17",
       [](ViSession h) { return tolvanex_ConfigureIPerfServer(h, 17, 1, 0, 1); },
       kIndexOutOfRange,
       2,
       "Instance",
       {}},
      {"ImpairmentIndex8",
       [](ViSession h) { return tolvanex_ConfigureNetworkImpairmentsDelay(h, 1, 8, 0, 0, 0); },
       kIndexOutOfRange,
       3,
       "Index",
       {}},
      {"QoSProfile16",
       [](ViSession h) { return tolvanex_QoSRemoveFilter(h, 1, 16); },
       kIndexOutOfRange,
       3,
       "Profile",
       {}},
  };
  ExpectEachRefuses(cases);
}

// Covers both directions of one function with replies that differ in reliability, values and
// length, so reading the wrong side can't pass by chance.
TEST_F(IPerfQoSTest, ThroughputResultsReadTheClientOrServerSide) {
  // The first number of a reply is the reliability indicator and isn't part of the results:
  // "0,1.5,2.5" means reliability 0 and the two values 1.5 and 2.5.
  script().answer("FETC:DATA:MEAS1:IPER:CLI?", "0,1.5,2.5");
  script().answer("FETC:DATA:MEAS1:IPER:SERV?", "1,7");
  struct Case {
    ViInt32 direction;
    const char* query;
    ViInt32 reliability;
    const char* values;
    ViInt32 count;
  };
  // Direction 1 reads the client and 0 the server. This is the reverse of the Configure choice in
  // the other functions, where 0 selects CLI and 1 selects SERV, so the two numbers must not be
  // exchanged.
  for (const Case& c : {Case{1, "FETC:DATA:MEAS1:IPER:CLI?", 0, "1.5,2.5", 2},
                        Case{0, "FETC:DATA:MEAS1:IPER:SERV?", 1, "7", 1}}) {
    // Empties the log in each round, so that the comparison below sees only the query of this
    // round.
    ClearLog();
    ViReal64 values[4] = {};
    // Starting at -1, which neither reply contains, proves that the call wrote both outputs.
    ViInt32 reliability = -1, count = -1;
    EXPECT_EQ(tolvanex_FetchIPerfMeasurementThroughputResults(handle_, 1, 4, c.direction, &reliability, values, &count),
              VI_SUCCESS)
        << c.query << ": " << Error();
    // Compares the complete log, so an additional message fails the test as well as a wrong one.
    EXPECT_EQ(Sent(), Lines{c.query});
    EXPECT_EQ(reliability, c.reliability) << c.query;
    EXPECT_EQ(Reals(values, count), c.values) << c.query;
    EXPECT_EQ(count, c.count) << c.query;
  }
}

// Covers an array that is too small: the reply carries three values after the reliability, but the
// caller offers room for two.
TEST_F(IPerfQoSTest, ReadThroughputWaitsAndGivesTheCountOfALongerArray) {
  script().answer("READ:DATA:MEAS2:IPER:CLI?", "0,1,2,3");
  // The array really has four elements while the call is told two. The -1 filling makes a write
  // past the stated size visible without writing outside the array.
  ViReal64 values[4] = {-1, -1, -1, -1};
  ViInt32 count = -1;
  // The positive return value 3 isn't an error but the number of values available, in place of
  // VI_SUCCESS. Passing nullptr for the reliability shows that this output can be left out.
  EXPECT_EQ(tolvanex_ReadIPerfMeasurementThroughputResults(handle_, 2, 2, 1, 5000, nullptr, values, &count), 3)
      << Error();
  // Reads all four elements, not count of them, to show that 1 and 2 were stored, 3 was dropped
  // and the rest was left alone.
  EXPECT_EQ(Reals(values, 4), "1,2,-1,-1");
  // The count reports the full result length, not the number of elements stored. A caller that
  // loops over its array must limit the loop to the array size, here 2.
  EXPECT_EQ(count, 3);
}

// Both functions split a reply in the same way as the throughput results, but take no direction,
// as their queries name neither client nor server.
TEST_F(IPerfQoSTest, PacketlossAndAllResults) {
  script().answer("FETC:DATA:MEAS16:IPER:PACK?", "0,0.5,0.25");
  script().answer("FETC:DATA:MEAS3:IPER:ALL?", "2,10,20,30");
  // The outputs are shared by both calls. The second reply has three values against two in the
  // first, so it overwrites everything the first one stored.
  ViReal64 values[4] = {};
  ViInt32 reliability = -1, count = -1;
  EXPECT_EQ(tolvanex_FetchIPerfMeasurementPacketloss(handle_, 16, 4, &reliability, values, &count), VI_SUCCESS)
      << Error();
  EXPECT_EQ(Reals(values, count), "0.5,0.25");
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(tolvanex_FetchIPerfMeasurementAllResults(handle_, 3, 4, &reliability, values, &count), VI_SUCCESS)
      << Error();
  EXPECT_EQ(Reals(values, count), "10,20,30");
  // The reliability changes from 0 to 2 between the calls, which shows that the second call wrote
  // it anew.
  EXPECT_EQ(reliability, 2);
}

// Caller text stays one string: quotes inside it are doubled.
TEST_F(IPerfQoSTest, AnAddressWithQuotesStaysOneString) {
  ClearLog();
  // This function wraps the address in single quotes, so the single quote inside is the one to
  // double: a'b is sent as 'a''b'.
  EXPECT_EQ(tolvanex_ConfigureNetworkImpairmentsIPSettings(handle_, 1, 1, 0, Text("a'b"), 1, 2), VI_SUCCESS) << Error();
  // The extra parentheses are needed because the preprocessor would otherwise split the macro
  // arguments at the comma inside the braces.
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:MEAS1:NIMP1:IPAD 'a''b'", "CONF:DATA:MEAS1:NIMP1:PRAN 1,2"}));
  ClearLog();
  // The iPerf client address is wrapped in double quotes instead, so here x"y becomes "x""y". A
  // change to the quoting must keep the doubled character matched to the enclosing one.
  EXPECT_EQ(tolvanex_ConfigureIPerfClient(handle_, 1, 1, Text("x\"y"), 0, 1), VI_SUCCESS) << Error();
  // Only the first message carries the address; the protocol and port messages after it are
  // covered by the command table.
  EXPECT_EQ(Sent().front(), "CONF:DATA:MEAS1:IPER:CLI1:IPAD \"x\"\"y\"");
}

// The settings store answers what was set: the lookups reach the same slot.
TEST_F(IPerfQoSTest, ASettingReadsBackThroughTheAttribute) {
  // Selects instance 3, slot 2 and, with Configure choice 2, the NAT side.
  ASSERT_EQ(tolvanex_ConfigureIPerfSocketBufferSize(handle_, 3, 2, 2, 128), VI_SUCCESS) << Error();
  ViReal64 size = 0;
  // Names the same slot by text instead of numbers: "i3,iperf2,NAT" stands for the arguments 3, 2
  // and 2 above. If the index lookup picked another name for any of them, the value would be
  // stored elsewhere and not be found here.
  EXPECT_EQ(tolvanex_GetAttributeViReal64(handle_, Text("i3,iperf2,NAT"), 1150396, &size), VI_SUCCESS) << Error();
  // Exact comparison is fine, as 128 has an exact representation in a ViReal64, and it differs
  // from the starting value 0.
  EXPECT_EQ(size, 128);
}

}  // namespace
}  // namespace tvx::test
