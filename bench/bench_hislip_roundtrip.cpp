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

// Short batches on sessions kept open, the links taking turns, many rounds:
// load that comes and goes on a shared machine hits neighbouring batches alike.
constexpr int kBatch = 500;
constexpr int kRounds = 21;
const char kStbQuery[] = "*STB?\n";

// One open session and its round trips.
class Link {
 public:
  Link(const char* name, std::string resource, bool serialPoll)
      : name_(name), resource_(std::move(resource)), serialPoll_(serialPoll) {}
  ~Link() {
    if (vi_ != 0) visa::viClose(vi_);
    if (rm_ != 0) visa::viClose(rm_);
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  bool open() {
    if (visa::viOpenDefaultRM(&rm_) < VI_SUCCESS) return false;
    if (visa::viOpen(rm_, resource_.c_str(), VI_NULL, 2000, &vi_) < VI_SUCCESS) return false;
    return visa::viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE) >= VI_SUCCESS;
  }
  // Microseconds per operation over `n` operations, 0 on failure.
  double microsecondsPer(int n) {
    ViByte answer[64];
    const auto started = std::chrono::steady_clock::now();
    for (int done = 0; done < n; ++done) {
      ViUInt32 count = 0;
      ViUInt16 stb = 0;
      if (serialPoll_ ? visa::viReadSTB(vi_, &stb) < VI_SUCCESS
                      : visa::viWrite(vi_, reinterpret_cast<ViConstBuf>(kStbQuery), sizeof kStbQuery - 1, &count) <
                                VI_SUCCESS ||
                            visa::viRead(vi_, answer, sizeof answer, &count) < VI_SUCCESS) {
        return 0;
      }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() * 1e6 / n;
  }
  const char* name() const { return name_; }

  std::vector<double> us, ratio;

 private:
  const char* name_;
  std::string resource_;
  bool serialPoll_;
  ViSession rm_ = 0, vi_ = 0;
};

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

  std::vector<std::unique_ptr<Link>> links;
  links.push_back(std::make_unique<Link>("raw socket *STB?", socket.resourceString(), false));
  links.push_back(std::make_unique<Link>("HiSLIP *STB?", hislip.resourceString(), false));
  links.push_back(std::make_unique<Link>("HiSLIP overlapped", overlapped.resourceString(), false));
  links.push_back(std::make_unique<Link>("VXI-11 *STB?", vxi11.resourceString(), false));
  links.push_back(std::make_unique<Link>("HiSLIP viReadSTB", hislip.resourceString(), true));
  for (auto& link : links) {
    if (!link->open() || link->microsecondsPer(200) <= 0) {  // warm up
      std::fprintf(stderr, "%s: cannot open or query\n", link->name());
      return 1;
    }
  }
  Link& raw = *links[0];
  for (int round = 0; round < kRounds; ++round) {
    // The raw socket before and after the others: each ratio sees its neighbours' mean.
    const double before = raw.microsecondsPer(kBatch);
    std::vector<double> times(links.size(), 0);
    for (size_t i = 1; i < links.size(); ++i) times[i] = links[i]->microsecondsPer(kBatch);
    const double after = raw.microsecondsPer(kBatch);
    if (before <= 0 || after <= 0) continue;
    const double socketUs = (before + after) / 2;
    raw.us.push_back(socketUs);
    for (size_t i = 1; i < links.size(); ++i) {
      if (times[i] <= 0) continue;
      links[i]->us.push_back(times[i]);
      links[i]->ratio.push_back(times[i] / socketUs);
    }
  }
  std::printf("Round trips against the emulator, batches of %d, median of %d rounds:\n", kBatch, kRounds);
  for (const auto& link : links) {
    if (link->us.empty()) {
      std::printf("  %-18s failed\n", link->name());
      continue;
    }
    std::printf("  %-18s %7.1f us", link->name(), median(link->us));
    if (!link->ratio.empty()) std::printf("   its time / raw socket's time %.2f", median(link->ratio));
    std::printf("\n");
  }
  const double hislipRatio = links[1]->ratio.empty() ? 0 : median(links[1]->ratio);
  // Read as the goal reads: below 1 HiSLIP is the faster, above it the slower.
  std::printf("HiSLIP *STB? time / raw socket *STB? time = %.2f (goal: at most 1.10: %s)\n", hislipRatio,
              hislipRatio > 0 && hislipRatio <= 1.10 ? "met" : "NOT met");
  links.clear();
  hislip.stop();
  overlapped.stop();
  vxi11.stop();
  socket.stop();
  return 0;
}
