// Measurements that run: INIT starts one on an instance, it runs for the
// configured time and is then ready, READ waits for it, and the results have
// the shape the configuration asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "instrument.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

// Values for the measurement argument of the tolvanex_DataAppMeas calls and of MainState.
constexpr ViInt32 kPing = 0, kIperf = 1;
constexpr ViInt32 kOff = 0, kReady = 1;

// Returns only the main state of the three that the driver reports. A failed query is recorded
// without ending the test, and the -1 then returned matches neither kOff nor kReady.
ViInt32 MainState(ViSession handle, ViInt32 instance, ViInt32 measurement) {
  ViInt32 main = -1, sync = -1, resources = -1;
  EXPECT_EQ(tolvanex_QueryDataAppMeasStatus(handle, instance, measurement, &main, &sync, &resources), VI_SUCCESS)
      << ErrorOf(handle);
  return main;
}

// Takes the link as its parameter, so each test body opens the session itself with GetParam().
class Measurements : public UnitSession, public ::testing::WithParamInterface<Link> {};

TEST_P(Measurements, PingRunsThroughInitWaitAndFetchWithTheConfiguredCount) {
  Open(GetParam());
  // The count of 7 differs from the array size of 64 passed to the fetch, so a returned count of 7
  // can only come from the configuration.
  constexpr ViInt32 kInstance = 3, kCount = 7;
  ASSERT_EQ(tolvanex_ConfigurePing(handle_, kInstance, const_cast<ViChar*>("10.0.0.9"), 1.0, 32, kCount), VI_SUCCESS)
      << Error();
  EXPECT_EQ(MainState(handle_, kInstance, kPing), kOff);
  // The init waits for operation complete, which comes when the ping is ready.
  ASSERT_EQ(tolvanex_DataAppMeasInit(handle_, kInstance, kPing), VI_SUCCESS) << Error();
  EXPECT_EQ(MainState(handle_, kInstance, kPing), kReady);
  // The neighbouring instance stays off: state is kept per instance, not per measurement type.
  EXPECT_EQ(MainState(handle_, kInstance + 1, kPing), kOff);

  ViInt32 reliability = -1, returned = 0;
  ViChar stamps[1024] = {};
  // Filled with -1 so that elements the fetch did not write can be told from real latencies, which
  // must be above zero.
  std::vector<ViReal64> latency(64, -1);
  ASSERT_EQ(tolvanex_FetchPingMeasurementResults(handle_, kInstance, 64, sizeof stamps, &reliability, stamps,
                                                 latency.data(), &returned),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(returned, kCount);
  for (ViInt32 i = 0; i < kCount; ++i) EXPECT_GT(latency[i], 0.0) << i;
  // Index 7 is the first element past the seven results and must still hold the fill value.
  EXPECT_EQ(latency[kCount], -1);
  // Seven stamps are joined by six commas. Counting over the whole buffer works because it starts
  // zeroed and the tail adds none.
  EXPECT_EQ(std::count(stamps, stamps + sizeof stamps, ','), kCount - 1) << stamps;

  ViReal64 minimum = 0, maximum = 0, average = 0;
  ASSERT_EQ(tolvanex_FetchPingStatisticaResults(handle_, kInstance, &reliability, &minimum, &maximum, &average),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(reliability, 0);
  EXPECT_LE(minimum, average);
  EXPECT_LE(average, maximum);
  EXPECT_GT(minimum, 0.0);

  // The same results again are the same: deterministic.
  std::vector<ViReal64> again(64, -1);
  ASSERT_EQ(tolvanex_FetchPingMeasurementResults(handle_, kInstance, 64, sizeof stamps, &reliability, stamps,
                                                 again.data(), &returned),
            VI_SUCCESS);
  // Compares all 64 elements, so the untouched tail must match as well as the seven results.
  EXPECT_EQ(again, latency);
}

TEST_P(Measurements, IperfGivesARateForEachClientAndAbortTurnsItOff) {
  Open(GetParam());
  constexpr ViInt32 kInstance = 16;
  // No configure call comes first, so the measurement runs with the settings the instrument starts
  // with.
  ASSERT_EQ(tolvanex_DataAppMeasInit(handle_, kInstance, kIperf), VI_SUCCESS) << Error();
  EXPECT_EQ(MainState(handle_, kInstance, kIperf), kReady);
  ViInt32 reliability = -1, returned = 0;
  std::vector<ViReal64> rates(32, -1);
  ASSERT_EQ(tolvanex_ReadIPerfMeasurementThroughputResults(handle_, kInstance, 32, 1, 5000, &reliability,
                                                           rates.data(), &returned),
            VI_SUCCESS)
      << Error();
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(returned, 8);
  // Runs to the returned count, since the array has room for 32 and the rest keeps its fill value.
  for (ViInt32 i = 0; i < returned; ++i) EXPECT_GT(rates[i], 0.0) << i;
  ASSERT_EQ(tolvanex_DataAppMeasAbort(handle_, kInstance, kIperf), VI_SUCCESS) << Error();
  EXPECT_EQ(MainState(handle_, kInstance, kIperf), kOff);
}

// Reads the whole response message the client gets next.
std::string Answer(emu::Client& client) {
  std::string response;
  // Bounds the wait: 100 reads of up to 100 ms each give up after about 10 seconds and return what
  // has arrived, instead of hanging the test.
  for (int i = 0; i < 100; ++i) {
    const emu::ReadChunk chunk = client.read(1 << 16, std::chrono::milliseconds(100));
    response += chunk.data;
    if (chunk.end) break;
  }
  return response;
}

// While it runs the state says so; READ and *OPC? answer only once it is ready,
// and STOP ends it at once.
TEST(MeasurementStates, RunningReadyOffWithReadWaiting) {
  using namespace std::chrono;
  // Talks to the instrument directly, without driver or server, and makes a measurement last 300
  // ms so that the running state can be observed.
  auto instrument = emu::Instrument::create({.knownHeadersOnly = true, .measurementTime = milliseconds(300)});
  auto client = instrument->connect("test");
  // Taken before INIT, so the elapsed time checked after READ covers the whole measurement.
  const auto start = steady_clock::now();
  // The state query travels in the same message as INIT, so it is answered while the measurement
  // still runs.
  client->write("INIT:DATA:MEAS4:IPER;:FETC:DATA:MEAS4:IPER:STAT:ALL?\n", false);
  EXPECT_EQ(Answer(*client), "RUN,ADJ,ACT\n");
  client->write("READ:DATA:MEAS4:IPER:CLI?;:FETC:DATA:MEAS4:IPER:STAT:ALL?\n", false);
  const std::string read = Answer(*client);
  EXPECT_GE(steady_clock::now() - start, milliseconds(300));
  // rfind with position 0 matches only at the start, so the reply must begin with reliability 0.
  EXPECT_EQ(read.rfind("0,", 0), 0u) << read;
  EXPECT_NE(read.find(";RDY,ADJ,ACT\n"), std::string::npos) << read;

  client->write("INIT:DATA:MEAS4:PING;:STOP:DATA:MEAS4:PING;*OPC?;:FETC:DATA:MEAS4:PING:STAT:ALL?\n", false);
  EXPECT_EQ(Answer(*client), "1;RDY,ADJ,ACT\n");
  // The clock still counts from the first INIT, whose measurement used 300 ms. A ping that ran its
  // full time would bring the total to at least 600 ms, so staying under 550 shows that STOP cut
  // it short.
  EXPECT_LT(steady_clock::now() - start, milliseconds(300 + 250));
  client->write("ABOR:DATA:MEAS4:PING;:FETC:DATA:MEAS4:PING:STAT:ALL?;:SYST:ERR?\n", false);
  EXPECT_EQ(Answer(*client), "OFF,INV,INV;0,\"No error\"\n");
}

INSTANTIATE_TEST_SUITE_P(Links, Measurements, ::testing::Values(Link::RawSocket, Link::Vxi11), LinkName);

}  // namespace
}  // namespace tvx::test
