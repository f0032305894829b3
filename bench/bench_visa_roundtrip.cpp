// Round trips of "*STB?" against the emulator: our VISA layer over raw socket
// (and VXI-11 when that transport answers) next to a bare blocking socket client
// doing the same ping-pong. Goal: the raw socket within 10% of the bare client.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "instrument.h"
#include "net.h"
#include "socket_server.h"
#include "visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace {

using namespace tvx;

constexpr char kQuery[] = "*STB?\n";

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

void BM_BareSocket(benchmark::State& state) {
  Emulator& emu = emulator();
  if (!emu.socketUp) return state.SkipWithError(emu.error.c_str());
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(emu.socket.port());
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return state.SkipWithError("connect failed");
  }
  char answer[64];
  for (auto _ : state) {
    if (::send(fd, kQuery, sizeof kQuery - 1, MSG_NOSIGNAL) != sizeof kQuery - 1) {
      state.SkipWithError("send failed");
      break;
    }
    size_t got = 0;
    while (got == 0 || answer[got - 1] != '\n') {
      const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(answer);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}

void visaRoundTrips(benchmark::State& state, const std::string& resource) {
  ViSession rm = VI_NULL, vi = VI_NULL;
  visa::viOpenDefaultRM(&rm);
  if (visa::viOpen(rm, resource.c_str(), VI_NULL, 0, &vi) < 0) {
    visa::viClose(rm);
    return state.SkipWithError(("cannot open " + resource).c_str());
  }
  visa::viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  ViByte answer[64];
  for (auto _ : state) {
    ViUInt32 count = 0;
    if (visa::viWrite(vi, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &count) < 0 ||
        visa::viRead(vi, answer, sizeof answer, &count) < 0) {
      state.SkipWithError("round trip failed");
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
  visa::viClose(rm);
  state.SetItemsProcessed(state.iterations());
}

void BM_VisaSocket(benchmark::State& state) {
  Emulator& emu = emulator();
  if (!emu.socketUp) return state.SkipWithError(emu.error.c_str());
  visaRoundTrips(state, emu.socket.resourceString());
}

void BM_VisaVxi11(benchmark::State& state) {
  Emulator& emu = emulator();
  if (!emu.vxi11Up) return state.SkipWithError(emu.error.c_str());
  visaRoundTrips(state, emu.vxi11.resourceString());
}

BENCHMARK(BM_BareSocket)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VisaSocket)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VisaVxi11)->UseRealTime()->MinTime(1.0);

// Prints the usual table, then each VISA transport's rate against the bare client.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred && run.iterations > 0) perSecond_[run.benchmark_name()] = 1e9 / run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto bare = perSecond_.begin();
    while (bare != perSecond_.end() && bare->first.rfind("BM_BareSocket", 0) != 0) ++bare;
    if (bare == perSecond_.end()) return;
    std::printf("\nqueries per second (bare socket client: %.0f)\n", bare->second);
    for (const auto& [name, rate] : perSecond_) {
      if (name == bare->first) continue;
      std::printf("  %-45s %8.0f  ratio to bare client %.3f\n", name.c_str(), rate, rate / bare->second);
      if (name.rfind("BM_VisaSocket", 0) == 0) {
        std::printf("  raw socket within 10%% of the bare client: %s\n", rate >= 0.9 * bare->second ? "yes" : "NO");
      }
    }
  }

 private:
  std::map<std::string, double> perSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
