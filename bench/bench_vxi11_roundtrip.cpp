// Queries per second of viWrite + viRead over VXI-11 against the emulator,
// next to two independent VXI-11 clients on the same emulator: PyVISA-py
// ("*STB?") and `lxi benchmark` (which sends "*IDN?", so ours sends it too
// when compared with it). Goal: our VXI-11 round trip faster than both peers.
// A round runs ours, the peer, and ours again; the round's ratio compares the
// peer with the mean of its two neighbours, and the median ratio over the
// rounds is the verdict, which a machine whose load changes cannot tilt. The
// peers need the portmapper on port 111; without it their rows are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "instrument.h"
#include "tvx_visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace {

using namespace tvx;
using bench::median;

constexpr int kPeerQueries = 3000;
constexpr int kRounds = 7;

struct Setup {
  std::unique_ptr<emu::Instrument> instrument = emu::Instrument::create();
  std::unique_ptr<emu::Vxi11Server> server;
  bool onStandardPort = false;
  std::string error;

  Setup() {
    // Port 111 lets the peers find the server; a private portmapper still
    // measures our own client when 111 is out of reach.
    server = std::make_unique<emu::Vxi11Server>(*instrument, "127.0.0.1");
    if (server->start(error)) {
      onStandardPort = true;
      visa::vxi11SetPortmapperPort(0);
      return;
    }
    server = std::make_unique<emu::Vxi11Server>(
        *instrument, "127.0.0.1",
        emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
    if (server->start(error)) visa::vxi11SetPortmapperPort(server->portmapperPort());
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

double gOurs = 0;

// One peer's rounds: its rate, ours alongside and their ratio, per round.
struct Rounds {
  std::vector<double> peer, ours, ratio;
  void add(double peerRate, double oursRate) {
    if (peerRate <= 0 || oursRate <= 0) return;
    peer.push_back(peerRate);
    ours.push_back(oursRate);
    ratio.push_back(oursRate / peerRate);
  }
};
Rounds gPyvisa, gLxi;

const char kStbQuery[] = "*STB?\n";
const char kIdnQuery[] = "*IDN?\n";

// `n` viWrite + viRead round trips of `query`; queries per second, 0 on failure.
double ourRate(const char* query, int n) {
  ViSession rm = 0, vi = 0;
  if (visa::viOpenDefaultRM(&rm) < VI_SUCCESS) return 0;
  double rate = 0;
  if (visa::viOpen(rm, setup().server->resourceString().c_str(), 0, 2000, &vi) >= VI_SUCCESS) {
    ViByte answer[64];
    const auto started = std::chrono::steady_clock::now();
    int done = 0;
    for (; done < n; ++done) {
      ViUInt32 count = 0;
      if (visa::viWrite(vi, reinterpret_cast<ViConstBuf>(query), static_cast<ViUInt32>(std::strlen(query)), &count) <
              VI_SUCCESS ||
          visa::viRead(vi, answer, sizeof answer, &count) < VI_SUCCESS) {
        break;
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (done == n && seconds > 0) rate = n / seconds;
    visa::viClose(vi);
  }
  visa::viClose(rm);
  return rate;
}

void BM_Vxi11StbQuery(benchmark::State& state) {
  Setup& s = setup();
  ViSession rm = 0, vi = 0;
  if (visa::viOpenDefaultRM(&rm) < VI_SUCCESS ||
      visa::viOpen(rm, s.server->resourceString().c_str(), 0, 2000, &vi) < VI_SUCCESS) {
    state.SkipWithError(("cannot open the VXI-11 resource: " + s.error).c_str());
    return;
  }
  ViByte answer[64];
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ViUInt32 n = 0;
    if (visa::viWrite(vi, reinterpret_cast<ViConstBuf>(kStbQuery), sizeof kStbQuery - 1, &n) < VI_SUCCESS ||
        visa::viRead(vi, answer, sizeof answer, &n) < VI_SUCCESS) {
      state.SkipWithError("query failed");
      break;
    }
    benchmark::DoNotOptimize(answer[0]);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  gOurs = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
  state.counters["queries_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
  visa::viClose(vi);
  visa::viClose(rm);
}

// Runs a command, returns its standard output (empty on failure).
std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

void BM_PyvisaPyVxi11StbQuery(benchmark::State& state) {
  if (!setup().onStandardPort) {
    state.SkipWithError("PyVISA-py needs the portmapper on port 111");
    return;
  }
  const std::string script =
      "import sys,time,pyvisa\n"
      "rm=pyvisa.ResourceManager('@py')\n"
      "i=rm.open_resource('TCPIP0::127.0.0.1::inst0::INSTR',write_termination='\\n',timeout=5000)\n"
      "n=" + std::to_string(kPeerQueries) + "\n"
      "t=time.perf_counter()\n"
      "for _ in range(n): i.query('*STB?')\n"
      "print(n/(time.perf_counter()-t))\n";
  for (auto _ : state) {
    const double before = ourRate(kStbQuery, kPeerQueries);
    const double peer = std::atof(run("/usr/bin/python3 -c \"" + script + "\" 2>/dev/null").c_str());
    gPyvisa.add(peer, (before + ourRate(kStbQuery, kPeerQueries)) / 2);
  }
  if (gPyvisa.ratio.empty()) return state.SkipWithError("PyVISA-py did not run");
  state.counters["queries_per_s"] = median(gPyvisa.peer);
  state.counters["ours_alongside"] = median(gPyvisa.ours);
}

void BM_LxiBenchmarkVxi11(benchmark::State& state) {
  if (!setup().onStandardPort) {
    state.SkipWithError("lxi needs the portmapper on port 111");
    return;
  }
  for (auto _ : state) {
    const double before = ourRate(kIdnQuery, kPeerQueries);
    const std::string out = run("lxi benchmark -a 127.0.0.1 -c " + std::to_string(kPeerQueries) + " 2>&1");
    const size_t at = out.find("Result: ");
    const double peer = at == std::string::npos ? 0 : std::atof(out.c_str() + at + 8);
    gLxi.add(peer, (before + ourRate(kIdnQuery, kPeerQueries)) / 2);
  }
  if (gLxi.ratio.empty()) return state.SkipWithError("lxi benchmark did not run");
  state.counters["queries_per_s"] = median(gLxi.peer);
  state.counters["ours_alongside"] = median(gLxi.ours);
}

void printVerdict(const char* peer, const char* query, const Rounds& rounds) {
  if (rounds.ratio.empty()) {
    std::printf("  %-20s not run\n", peer);
    return;
  }
  const double ratio = median(rounds.ratio);
  std::printf("  %-20s %8.0f  ours alongside %8.0f (%s)  ratio ours/peer %.2f  (goal: above 1: %s)\n", peer,
              median(rounds.peer), median(rounds.ours), query, ratio, ratio > 1 ? "met" : "NOT met");
}

// The python script is quoted for the shell: it holds no double quotes.
BENCHMARK(BM_Vxi11StbQuery)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PyvisaPyVxi11StbQuery)->Iterations(kRounds)->UseRealTime();
BENCHMARK(BM_LxiBenchmarkVxi11)->Iterations(kRounds)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nVXI-11 queries per second, medians of %d rounds (ours: %.0f on its own)\n", kRounds, gOurs);
  printVerdict("PyVISA-py", "*STB?", gPyvisa);
  printVerdict("lxi benchmark", "*IDN?", gLxi);
  return 0;
}
