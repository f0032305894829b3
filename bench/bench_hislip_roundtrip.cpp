// "*STB?" round trips (viWrite + viRead) through our VISA layer against the
// emulator over HiSLIP (synchronized and overlapped), raw socket and VXI-11,
// and the serial poll over HiSLIP (AsyncStatusQuery). Rounds interleave the
// links so that a change of machine load hits them alike; the median
// per-round ratio is the verdict. Goal: HiSLIP time / raw socket time at most 1.10.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "hislip_server.h"
#include "instrument.h"
#include "socket_server.h"
#include "tvx_visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace {

using namespace tvx;
using bench::median;

constexpr int kQueries = 2000;
constexpr int kRounds = 9;
const char kStbQuery[] = "*STB?\n";

// Microseconds per operation over `n` operations, 0 on failure.
double microsecondsPer(const std::string& resource, int n, bool serialPoll) {
  ViSession rm = 0, vi = 0;
  if (visa::viOpenDefaultRM(&rm) < VI_SUCCESS) return 0;
  double result = 0;
  if (visa::viOpen(rm, resource.c_str(), VI_NULL, 2000, &vi) >= VI_SUCCESS) {
    visa::viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    ViByte answer[64];
    int done = 0;
    const auto started = std::chrono::steady_clock::now();
    for (; done < n; ++done) {
      ViUInt32 count = 0;
      ViUInt16 stb = 0;
      if (serialPoll ? visa::viReadSTB(vi, &stb) < VI_SUCCESS
                     : visa::viWrite(vi, reinterpret_cast<ViConstBuf>(kStbQuery), sizeof kStbQuery - 1, &count) <
                               VI_SUCCESS ||
                           visa::viRead(vi, answer, sizeof answer, &count) < VI_SUCCESS) {
        break;
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (done == n) result = seconds * 1e6 / n;
    visa::viClose(vi);
  }
  visa::viClose(rm);
  return result;
}

}  // namespace

int main() {
  auto instrument = emu::Instrument::create();
  emu::SocketServer socket(*instrument, "127.0.0.1", 0);
  emu::HislipServer hislip(*instrument, "127.0.0.1", 0);
  emu::HislipServer overlapped(*instrument, "127.0.0.1", 0, emu::HislipServerOptions{.overlapped = true});
  emu::Vxi11Server vxi11(*instrument, "127.0.0.1",
                         emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
  std::string error;
  if (!socket.start(error) || !hislip.start(error) || !overlapped.start(error) || !vxi11.start(error)) {
    std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
    return 1;
  }
  visa::vxi11SetPortmapperPort(vxi11.portmapperPort());

  struct Link {
    const char* name;
    std::string resource;
    bool serialPoll;
    std::vector<double> us, ratio;
  };
  std::vector<Link> links = {
      {"raw socket *STB?", socket.resourceString(), false, {}, {}},
      {"HiSLIP *STB?", hislip.resourceString(), false, {}, {}},
      {"HiSLIP overlapped", overlapped.resourceString(), false, {}, {}},
      {"VXI-11 *STB?", vxi11.resourceString(), false, {}, {}},
      {"HiSLIP viReadSTB", hislip.resourceString(), true, {}, {}},
  };
  for (Link& link : links) microsecondsPer(link.resource, 200, link.serialPoll);  // warm up
  for (int round = 0; round < kRounds; ++round) {
    // The raw socket before and after the others: each ratio sees its neighbours' mean.
    const double before = microsecondsPer(links[0].resource, kQueries, false);
    std::vector<double> times(links.size(), 0);
    for (size_t i = 1; i < links.size(); ++i) times[i] = microsecondsPer(links[i].resource, kQueries, links[i].serialPoll);
    const double after = microsecondsPer(links[0].resource, kQueries, false);
    const double socketUs = (before + after) / 2;
    if (before <= 0 || after <= 0) continue;
    links[0].us.push_back(socketUs);
    for (size_t i = 1; i < links.size(); ++i) {
      if (times[i] <= 0) continue;
      links[i].us.push_back(times[i]);
      links[i].ratio.push_back(times[i] / socketUs);
    }
  }
  std::printf("Round trips against the emulator, %d per link, median of %d rounds:\n", kQueries, kRounds);
  for (const Link& link : links) {
    if (link.us.empty()) {
      std::printf("  %-18s failed\n", link.name);
      continue;
    }
    std::printf("  %-18s %7.1f us", link.name, median(link.us));
    if (!link.ratio.empty()) std::printf("   its time / raw socket's time %.2f", median(link.ratio));
    std::printf("\n");
  }
  const double hislipRatio = links[1].ratio.empty() ? 0 : median(links[1].ratio);
  // Read as the goal reads: below 1 HiSLIP is the faster, above it the slower.
  std::printf("HiSLIP *STB? time / raw socket *STB? time = %.2f (goal: at most 1.10: %s)\n", hislipRatio,
              hislipRatio > 0 && hislipRatio <= 1.10 ? "met" : "NOT met");
  hislip.stop();
  overlapped.stop();
  vxi11.stop();
  socket.stop();
  return 0;
}
