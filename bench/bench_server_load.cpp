// Queries per second of the emulator's raw-socket server with 1, 8 and 50
// concurrent clients, next to a minimal C SCPI server (minimal_scpi_server.c)
// on the same loopback, and the first answer on a fresh connection next to a
// warm one. Goal: at least 0.8x of the minimal server at each load, and a
// fresh connection's first answer within 1.2x of a warm one's.
// Each load runs in rounds of emulator, minimal, emulator; a round's ratio
// compares the minimal server with the mean of its two neighbours, and the
// median over the rounds is the verdict, which a machine whose load changes
// cannot tilt.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "instrument.h"
#include "loopback_socket.h"
#include "minimal_scpi_server.h"
#include "socket_server.h"

namespace {

using namespace tvx;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr auto kRoundTime = std::chrono::milliseconds(400);
constexpr int kFreshSamples = 300;

// A bare client that asks one query at a time and reads its whole answer.
class Connection {
 public:
  explicit Connection(uint16_t port) : socket_(port) {}

  bool query(const char* text) {
    const size_t size = std::char_traits<char>::length(text);
    const int fd = socket_.fd();
    if (!socket_.connected() || ::send(fd, text, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) return false;
    size_t got = 0;
    while (got == 0 || answer_[got - 1] != '\n') {
      const ssize_t n = ::recv(fd, answer_ + got, sizeof answer_ - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
      if (got == sizeof answer_) got = 0;
    }
    return true;
  }

 private:
  bench::LoopbackSocket socket_;
  char answer_[256];
};

// Queries per second of `clients` connections, each asking in turn.
double queriesPerSecond(uint16_t port, int clients) {
  std::vector<std::unique_ptr<Connection>> connections;
  for (int i = 0; i < clients; ++i) connections.push_back(std::make_unique<Connection>(port));
  for (auto& c : connections) {
    if (!c->query("*STB?\n")) return 0;
  }
  std::atomic<bool> go{false}, halt{false};
  std::atomic<long> total{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (auto& c : connections) {
    threads.emplace_back([&, conn = c.get()] {
      while (!go) std::this_thread::yield();
      long n = 0;
      while (!halt) {
        if (!conn->query("*STB?\n")) {
          failed = true;
          break;
        }
        ++n;
      }
      total += n;
    });
  }
  const auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(kRoundTime);
  halt = true;
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return failed ? 0 : static_cast<double>(total) / seconds;
}

// Median seconds of an "*IDN?" answer on a fresh connection, and on a warm one.
void firstAnswer(uint16_t port, double& fresh, double& warm) {
  std::vector<double> freshTimes, warmTimes;
  Connection warmConnection(port);
  warmConnection.query("*IDN?\n");
  for (int i = 0; i < kFreshSamples; ++i) {
    {
      Connection c(port);
      const auto t0 = Clock::now();
      if (!c.query("*IDN?\n")) break;
      freshTimes.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    const auto t0 = Clock::now();
    if (!warmConnection.query("*IDN?\n")) break;
    warmTimes.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  fresh = bench::median(freshTimes);
  warm = bench::median(warmTimes);
}

}  // namespace

int main() {
  emu::InstrumentConfig config;
  config.knownHeadersOnly = true;  // as the emulator program runs
  auto instrument = emu::Instrument::create(config);
  emu::SocketServer emulator(*instrument, "127.0.0.1", 0);
  std::string error;
  if (!emulator.start(error)) {
    std::fprintf(stderr, "cannot start the emulator: %s\n", error.c_str());
    return 1;
  }
  minimal_scpi_server* minimal = minimal_scpi_server_start();
  if (!minimal) {
    std::fprintf(stderr, "cannot start the minimal server\n");
    return 1;
  }
  const uint16_t minimalPort = minimal_scpi_server_port(minimal);
  bool met = true;
  std::printf("%-8s %14s %14s %8s\n", "clients", "emulator q/s", "minimal q/s", "ratio");
  for (int clients : {1, 8, 50}) {
    std::vector<double> ratios, ours, theirs;
    double before = queriesPerSecond(emulator.port(), clients);
    for (int r = 0; r < kRounds; ++r) {
      const double peer = queriesPerSecond(minimalPort, clients);
      const double after = queriesPerSecond(emulator.port(), clients);
      ours.push_back((before + after) / 2);
      theirs.push_back(peer);
      ratios.push_back(peer > 0 ? (before + after) / 2 / peer : 0);
      before = after;
    }
    const double ratio = bench::median(ratios);
    met = met && ratio >= 0.8;
    std::printf("%-8d %14.0f %14.0f %7.2fx\n", clients, bench::median(ours), bench::median(theirs), ratio);
  }
  double fresh = 0, warm = 0, peerFresh = 0, peerWarm = 0;
  firstAnswer(emulator.port(), fresh, warm);
  firstAnswer(minimalPort, peerFresh, peerWarm);
  const double firstRatio = warm > 0 ? fresh / warm : 0;
  met = met && firstRatio > 0 && firstRatio <= 1.2;
  std::printf("first answer on a fresh connection: emulator %.1f us (warm %.1f us, %.2fx), minimal %.1f us (warm %.1f us, %.2fx)\n",
              fresh * 1e6, warm * 1e6, firstRatio, peerFresh * 1e6, peerWarm * 1e6,
              peerWarm > 0 ? peerFresh / peerWarm : 0);
  std::printf("goal (>= 0.8x at each load, fresh <= 1.2x warm): %s\n", met ? "met" : "NOT met");
  emulator.stop();
  minimal_scpi_server_stop(minimal);
  return 0;
}
