// Round trips of "*STB?" against the emulator: our VISA layer over raw socket
// (and VXI-11 when that transport answers) next to a bare blocking socket client
// doing the same ping-pong. Goal: the raw socket within 10% of the bare client.
// The driver reaches VISA through its dispatch port; with the I/O trace off
// that port must cost nothing measurable: its ratio to direct calls is shown,
// and the traced port's beside it for scale.
//
// Besides the usual table, the clients take turns on the same emulator, one
// round trip each, in rounds; each round compares medians, and the verdict is
// the median over the rounds, so that a loaded machine still gives a fair ratio.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "instrument.h"
#include "loopback_socket.h"
#include "socket_server.h"
#include "tvx_visa.h"
#include "visa_library.h"
#include "visa_trace.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace {

using namespace tvx;
using bench::median;
using bench::threadCpuSeconds;

constexpr char kQuery[] = "*STB?\n";
constexpr int kRounds = 21;
constexpr int kTurnsPerRound = 500;

struct Emulator {
  std::unique_ptr<emu::Instrument> instrument = emu::Instrument::create();
  emu::SocketServer socket{*instrument, "127.0.0.1", 0};
  emu::Vxi11Server vxi11{*instrument, "127.0.0.1",
                         emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort}};
  bool socketUp = false, vxi11Up = false;
  std::string error;

  Emulator() {
    socketUp = socket.start(error);
    vxi11Up = vxi11.start(error);
    if (vxi11Up) visa::vxi11SetPortmapperPort(vxi11.portmapperPort());
  }
};

Emulator& emulator() {
  static Emulator instance;
  return instance;
}

class Client {
 public:
  virtual ~Client() = default;
  virtual bool roundTrip() = 0;
};

class BareClient final : public Client {
 public:
  explicit BareClient(uint16_t port) : socket_(port) {}
  bool connected() const { return socket_.connected(); }

  bool roundTrip() override {
    if (::send(socket_.fd(), kQuery, sizeof kQuery - 1, MSG_NOSIGNAL) != sizeof kQuery - 1) return false;
    size_t got = 0;
    while (got == 0 || answer_[got - 1] != '\n') {
      const ssize_t n = ::recv(socket_.fd(), answer_ + got, sizeof answer_ - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  bench::LoopbackSocket socket_;
  char answer_[64];
};

class VisaClient final : public Client {
 public:
  explicit VisaClient(const std::string& resource) {
    visa::viOpenDefaultRM(&rm_);
    opened_ = visa::viOpen(rm_, resource.c_str(), VI_NULL, 0, &vi_) >= 0;
    if (opened_) visa::viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  }
  ~VisaClient() override { visa::viClose(rm_); }
  bool opened() const { return opened_; }

  bool roundTrip() override {
    ViUInt32 count = 0;
    return visa::viWrite(vi_, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &count) >= 0 &&
           visa::viRead(vi_, answer_, sizeof answer_, &count) >= 0;
  }

 private:
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
  bool opened_ = false;
  ViByte answer_[64];
};

// The same round trip through the driver's dispatch port.
class PortClient final : public Client {
 public:
  PortClient(const std::string& resource, ZrVisa port) : port_(std::move(port)) {
    port_.openDefaultRM(&rm_);
    opened_ = port_.open(rm_, resource.c_str(), VI_NULL, 0, &vi_) >= 0;
    if (opened_) port_.setAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  }
  ~PortClient() override { port_.close(rm_); }
  bool opened() const { return opened_; }

  bool roundTrip() override {
    ViUInt32 count = 0;
    return port_.write(vi_, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &count) >= 0 &&
           port_.read(vi_, answer_, sizeof answer_, &count) >= 0;
  }

 private:
  ZrVisa port_;
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
  bool opened_ = false;
  ViByte answer_[64];
};

ZrVisa tracedPort() {
  std::string error;
  return ZrVisa(&ZrCoreInt_BuiltInVisa(), ZrVisaTrace::open("/dev/null", ZrCoreInt_BuiltInVisa().viStatusDesc, error));
}

void runRoundTrips(benchmark::State& state, Client& client) {
  for (auto _ : state) {
    if (!client.roundTrip()) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareSocket(benchmark::State& state) {
  Emulator& emu = emulator();
  if (!emu.socketUp) return state.SkipWithError(emu.error.c_str());
  BareClient client(emu.socket.port());
  if (!client.connected()) return state.SkipWithError("connect failed");
  runRoundTrips(state, client);
}

void BM_VisaSocket(benchmark::State& state) {
  Emulator& emu = emulator();
  if (!emu.socketUp) return state.SkipWithError(emu.error.c_str());
  VisaClient client(emu.socket.resourceString());
  if (!client.opened()) return state.SkipWithError("cannot open the raw socket resource");
  runRoundTrips(state, client);
}

void BM_VisaVxi11(benchmark::State& state) {
  Emulator& emu = emulator();
  if (!emu.vxi11Up) return state.SkipWithError(emu.error.c_str());
  VisaClient client(emu.vxi11.resourceString());
  if (!client.opened()) return state.SkipWithError("cannot open the VXI-11 resource");
  runRoundTrips(state, client);
}

void BM_PortSocket(benchmark::State& state, bool traced) {
  Emulator& emu = emulator();
  if (!emu.socketUp) return state.SkipWithError(emu.error.c_str());
  PortClient client(emu.socket.resourceString(), traced ? tracedPort() : ZrVisa());
  if (!client.opened()) return state.SkipWithError("cannot open the raw socket resource");
  runRoundTrips(state, client);
}

BENCHMARK(BM_BareSocket)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_PortSocket, TraceOff, false)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_PortSocket, TraceOn, true)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VisaSocket)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VisaVxi11)->UseRealTime()->MinTime(1.0);

// One round trip's duration in seconds, or a negative value when it failed.
double timedRoundTrip(Client& client) {
  const auto start = std::chrono::steady_clock::now();
  if (!client.roundTrip()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The clients take turns, one round trip each, the one to start rotating from
// turn to turn, so that all meet the same machine load. A round's rate of each
// client is 1 / its median round trip; the verdict is the median over the
// rounds of the ratio to the bare client in the same round. The client's own
// processor time per query is shown too: it depends far less on the load.
void printTakingTurns() {
  Emulator& emu = emulator();
  if (!emu.socketUp) return;
  BareClient bare(emu.socket.port());
  VisaClient socket(emu.socket.resourceString());
  std::unique_ptr<VisaClient> vxi11;
  if (emu.vxi11Up) vxi11 = std::make_unique<VisaClient>(emu.vxi11.resourceString());
  PortClient port(emu.socket.resourceString(), ZrVisa());
  PortClient traced(emu.socket.resourceString(), tracedPort());
  if (!bare.connected() || !socket.opened() || !port.opened() || !traced.opened()) return;
  std::vector<Client*> clients = {&bare, &socket, &port, &traced};
  if (vxi11 && vxi11->opened()) clients.push_back(vxi11.get());
  std::vector<std::vector<double>> rates(clients.size()), ratios(clients.size());
  std::vector<double> cpu(clients.size(), 0.0);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::vector<double>> times(clients.size());
    for (int turn = 0; turn < kTurnsPerRound; ++turn) {
      for (size_t k = 0; k < clients.size(); ++k) {
        const size_t which = (static_cast<size_t>(turn) + k) % clients.size();
        const double cpuBefore = threadCpuSeconds();
        const double seconds = timedRoundTrip(*clients[which]);
        if (seconds < 0) {
          std::printf("\nround trips taken in turn: a round trip failed\n");
          return;
        }
        cpu[which] += threadCpuSeconds() - cpuBefore;
        times[which].push_back(seconds);
      }
    }
    for (size_t k = 0; k < clients.size(); ++k) rates[k].push_back(1 / median(times[k]));
    for (size_t k = 0; k < clients.size(); ++k) ratios[k].push_back(rates[k].back() / rates[0].back());
  }
  std::printf("\n%d rounds of %d round trips per client, the clients in turn; medians over the rounds (queries per second)\n",
              kRounds, kTurnsPerRound);
  const double queries = static_cast<double>(kRounds) * kTurnsPerRound;
  const auto cpuMicroseconds = [&](size_t k) { return 1e6 * cpu[k] / queries; };
  std::printf("  bare socket client  %8.0f                            client CPU %5.1f us per query\n",
              median(rates[0]), cpuMicroseconds(0));
  const double socketRatio = median(ratios[1]);
  std::printf("  VISA raw socket     %8.0f  ratio to bare client %.3f  client CPU %5.1f us per query  "
              "(goal: ratio at least 0.9: %s)\n",
              median(rates[1]), socketRatio, cpuMicroseconds(1), socketRatio >= 0.9 ? "met" : "NOT met");
  // The port against the direct calls, round by round.
  std::vector<double> portRatios, tracedRatios;
  for (int round = 0; round < kRounds; ++round) {
    portRatios.push_back(rates[2][round] / rates[1][round]);
    tracedRatios.push_back(rates[3][round] / rates[1][round]);
  }
  const double portRatio = median(portRatios);
  std::printf("  dispatch, trace off %8.0f  ratio to direct VISA %.3f  client CPU %5.1f us per query  "
              "(goal: no change beyond noise, ratio at least 0.97: %s)\n",
              median(rates[2]), portRatio, cpuMicroseconds(2), portRatio >= 0.97 ? "met" : "NOT met");
  std::printf("  dispatch, traced    %8.0f  ratio to direct VISA %.3f  client CPU %5.1f us per query  "
              "(trace to /dev/null, for scale)\n",
              median(rates[3]), median(tracedRatios), cpuMicroseconds(3));
  if (clients.size() > 4) {
    std::printf("  VISA VXI-11         %8.0f  ratio to bare client %.3f  client CPU %5.1f us per query  "
                "(its goal is set against the VXI-11 peers: bench_vxi11_roundtrip)\n",
                median(rates[4]), median(ratios[4]), cpuMicroseconds(4));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printTakingTurns();
  benchmark::Shutdown();
  return 0;
}
