// Queries per second of viWrite + viRead "*STB?" over VXI-11 against the
// emulator, next to two independent VXI-11 clients on the same emulator:
// PyVISA-py (same query) and `lxi benchmark` (which sends "*IDN?").
// Goal: our VXI-11 round trip faster than both peers; each ratio compares a
// peer with our rate measured just before and after it. The peers need the
// portmapper on port 111; without it their rows are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "instrument.h"
#include "visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace {

using namespace tvx;

constexpr int kPeerQueries = 3000;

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

double gOurs = 0, gPyvisa = 0, gLxi = 0;
// Our rate measured right before and after each peer: the machine's load
// changes over a run, and a ratio is only fair between neighbours.
double gOursByPyvisa = 0, gOursByLxi = 0;

const char kQuery[] = "*STB?\n";

// `n` viWrite + viRead round trips; queries per second, 0 on failure.
double ourRate(int n) {
  ViSession rm = 0, vi = 0;
  if (visa::viOpenDefaultRM(&rm) < VI_SUCCESS) return 0;
  double rate = 0;
  if (visa::viOpen(rm, setup().server->resourceString().c_str(), 0, 2000, &vi) >= VI_SUCCESS) {
    ViByte answer[64];
    const auto started = std::chrono::steady_clock::now();
    int done = 0;
    for (; done < n; ++done) {
      ViUInt32 count = 0;
      if (visa::viWrite(vi, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &count) < VI_SUCCESS ||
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
    if (visa::viWrite(vi, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &n) < VI_SUCCESS ||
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
    const double before = ourRate(kPeerQueries);
    const std::string out = run("/usr/bin/python3 -c \"" + script + "\" 2>/dev/null");
    gPyvisa = std::atof(out.c_str());
    gOursByPyvisa = (before + ourRate(kPeerQueries)) / 2;
  }
  if (gPyvisa <= 0) state.SkipWithError("PyVISA-py did not run");
  state.counters["queries_per_s"] = gPyvisa;
  state.counters["ours_alongside"] = gOursByPyvisa;
}

void BM_LxiBenchmarkVxi11(benchmark::State& state) {
  if (!setup().onStandardPort) {
    state.SkipWithError("lxi needs the portmapper on port 111");
    return;
  }
  for (auto _ : state) {
    const double before = ourRate(kPeerQueries);
    const std::string out = run("lxi benchmark -a 127.0.0.1 -c " + std::to_string(kPeerQueries) + " 2>&1");
    const size_t at = out.find("Result: ");
    gLxi = at == std::string::npos ? 0 : std::atof(out.c_str() + at + 8);
    gOursByLxi = (before + ourRate(kPeerQueries)) / 2;
  }
  if (gLxi <= 0) state.SkipWithError("lxi benchmark did not run");
  state.counters["queries_per_s"] = gLxi;
  state.counters["ours_alongside"] = gOursByLxi;
}

// The python script is quoted for the shell: it holds no double quotes.
BENCHMARK(BM_Vxi11StbQuery)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PyvisaPyVxi11StbQuery)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LxiBenchmarkVxi11)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("VXI-11 queries/s: ours %.0f, PyVISA-py %.0f, lxi %.0f\n", gOurs, gPyvisa, gLxi);
  if (gPyvisa > 0) {
    std::printf("ours / PyVISA-py: %.2f (ours %.0f alongside; goal > 1)\n", gOursByPyvisa / gPyvisa, gOursByPyvisa);
  }
  if (gLxi > 0) std::printf("ours / lxi benchmark: %.2f (ours %.0f alongside; goal > 1)\n", gOursByLxi / gLxi, gOursByLxi);
  return 0;
}
