// Sessions that scale. Two comparisons, each printed as a ratio with its goal:
//  - 50 driver sessions in one process, one thread each, against 50 emulator
//    ports, setting an attribute, next to 50 bare socket clients sending the
//    same messages to the same ports (goal: at least 0.8x their sets per second);
//  - 50 threads on 50 simulated sessions next to one thread alone (goal: at
//    least half the machine's core count times the one thread's rate).
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench_stats.h"
#include "instrument.h"
#include "loopback_socket.h"
#include "socket_server.h"
#include "tolvanex.h"

namespace {

constexpr int kSessions = 50;
constexpr ViAttr kMtu = 1150124;  // INT32 552..4096
constexpr int kWireSets = 400;
constexpr int kSimulatedSets = 200000;

using Clock = std::chrono::steady_clock;

struct Port {
  std::unique_ptr<tvx::emu::Instrument> instrument = tvx::emu::Instrument::create();
  tvx::emu::SocketServer server{*instrument, "127.0.0.1", 0};
};

class BareClient {
 public:
  explicit BareClient(uint16_t port) : socket_(port) {}
  bool connected() const { return socket_.connected(); }

  // Sends each message with its line feed and reads the answer of each query.
  bool exchange(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
      const std::string line = message + "\n";
      const auto sent = ::send(socket_.fd(), line.data(), line.size(), MSG_NOSIGNAL);
      if (sent != static_cast<ssize_t>(line.size())) return false;
      if (message.find('?') == std::string::npos) continue;
      for (;;) {
        char c = 0;
        if (::recv(socket_.fd(), &c, 1, 0) != 1) return false;
        if (c == '\n') break;
      }
    }
    return true;
  }

 private:
  tvx::bench::LoopbackSocket socket_;
};

// Runs body(i) on `threads` threads at once and gives the seconds from the
// common start to the last one's end.
template <typename Body>
double RunTogether(int threads, Body body) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      body(i);
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  const auto start = Clock::now();
  go.store(true);
  for (std::thread& t : pool) t.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

ViStatus SetMtu(ViSession vi, int i) { return tolvanex_SetAttributeViInt32(vi, nullptr, kMtu, 1000 + (i % 1000)); }

bool WireComparison() {
  std::vector<std::unique_ptr<Port>> ports;
  std::vector<ViSession> sessions(kSessions, 0);
  std::string error;
  for (int i = 0; i < kSessions; ++i) {
    ports.push_back(std::make_unique<Port>());
    if (!ports.back()->server.start(error)) {
      std::printf("emulator port %d: %s\n", i, error.c_str());
      return false;
    }
    std::string resource = "TCPIP::127.0.0.1::" + std::to_string(ports.back()->server.port()) + "::SOCKET";
    if (tolvanex_InitWithOptions(resource.data(), VI_FALSE, VI_FALSE, const_cast<char*>(""), &sessions[i]) < 0) {
      std::printf("init on %s failed\n", resource.c_str());
      return false;
    }
  }
  // The messages one set exchanges, as the instrument logged them.
  ports[0]->instrument->clearLog();
  SetMtu(sessions[0], 1);
  std::vector<std::string> messages;
  for (const auto& logged : ports[0]->instrument->log()) messages.push_back(logged.text);
  std::printf("one set on the wire:");
  for (const std::string& m : messages) std::printf(" \"%s\"", m.c_str());
  std::printf("\n");

  std::atomic<int> failures{0};
  const double driverSeconds = RunTogether(kSessions, [&](int t) {
    for (int i = 0; i < kWireSets; ++i)
      if (SetMtu(sessions[t], i) < 0) failures.fetch_add(1);
  });
  for (ViSession vi : sessions) tolvanex_close(vi);

  std::vector<std::unique_ptr<BareClient>> clients;
  for (auto& port : ports) clients.push_back(std::make_unique<BareClient>(port->server.port()));
  const double bareSeconds = RunTogether(kSessions, [&](int t) {
    if (!clients[t]->connected()) {
      failures.fetch_add(1);
      return;
    }
    for (int i = 0; i < kWireSets; ++i) {
      std::vector<std::string> same = messages;
      if (!clients[t]->exchange(same)) failures.fetch_add(1);
    }
  });
  clients.clear();
  for (auto& port : ports) port->server.stop();

  const double total = static_cast<double>(kSessions) * kWireSets;
  const double driverRate = total / driverSeconds, bareRate = total / bareSeconds;
  std::printf("50 sessions on 50 ports: %.0f sets/s; 50 bare clients: %.0f sets/s; ratio %.2fx (goal >= 0.8x)%s\n",
              driverRate, bareRate, driverRate / bareRate, failures.load() ? " FAILURES" : "");
  return failures.load() == 0;
}

// The machine's own scaling, as a peer in the same run: each thread spins on
// arithmetic of its own, sharing nothing.
double SpinRate(int threads) {
  constexpr long kRounds = 50000000;
  std::atomic<long> sink{0};
  const double seconds = RunTogether(threads, [&](int t) {
    unsigned long x = static_cast<unsigned long>(t) + 1;
    for (long i = 0; i < kRounds; ++i) x = x * 6364136223846793005ul + 1442695040888963407ul;
    sink.fetch_add(static_cast<long>(x & 1));
  });
  return static_cast<double>(threads) * kRounds / seconds;
}

struct Measured {
  double setsPerSecond;  // wall clock, all threads together
  double cpuPerSet;      // processor seconds one set cost, averaged over the threads
};

// A second peer that shares nothing either but works like a set does: a hash
// lookup, a short string built and freed, and two uncontended atomic
// read-modify-writes on a line of its own. Its processor time per round at
// several threads against one thread's is what the machine itself adds
// (shared caches, memory, sibling hardware threads); a set's growth beyond
// that is the driver's.
double PrivateWorkCpuPerRound(int threads) {
  constexpr int kRounds = 2000000;
  struct alignas(64) Own {
    std::atomic<long> counter{0};
  };
  std::vector<double> cpu(static_cast<size_t>(threads), 0.0);
  std::atomic<long> sink{0};
  RunTogether(threads, [&](int t) {
    std::unordered_map<int, int> table;
    for (int i = 0; i < 600; ++i) table[1150000 + i * 7] = i;
    auto own = std::make_unique<Own>();
    long sum = 0;
    const double start = tvx::bench::threadCpuSeconds();
    for (int i = 0; i < kRounds; ++i) {
      own->counter.fetch_add(1);
      const auto found = table.find(1150000 + (i % 600) * 7);
      std::string command = "CONF:DATA:CONT:MTU ";
      command += std::to_string(1000 + found->second);
      sum += static_cast<long>(command.size());
      own->counter.fetch_sub(1);
    }
    cpu[static_cast<size_t>(t)] = tvx::bench::threadCpuSeconds() - start;
    sink.fetch_add(sum);
  });
  double total = 0;
  for (double c : cpu) total += c;
  return total / (static_cast<double>(threads) * kRounds);
}

bool SimulatedComparison() {
  std::vector<ViSession> sessions(kSessions, 0);
  for (ViSession& vi : sessions) {
    if (tolvanex_InitWithOptions(const_cast<char*>("TCPIP::sim::INSTR"), VI_FALSE, VI_FALSE,
                                 const_cast<char*>("Simulate=1"), &vi) < 0) {
      std::printf("simulated init failed\n");
      return false;
    }
  }
  std::atomic<int> failures{0};
  std::vector<double> cpu(kSessions, 0.0);
  auto work = [&](int t) {
    const double start = tvx::bench::threadCpuSeconds();
    for (int i = 0; i < kSimulatedSets; ++i)
      if (SetMtu(sessions[t], i) < 0) failures.fetch_add(1);
    cpu[t] = tvx::bench::threadCpuSeconds() - start;
  };
  const auto measure = [&](int threads) {
    const double seconds = RunTogether(threads, work);
    double total = 0;
    for (int t = 0; t < threads; ++t) total += cpu[t];
    const double sets = static_cast<double>(threads) * kSimulatedSets;
    return Measured{.setsPerSecond = sets / seconds, .cpuPerSet = total / sets};
  };
  const unsigned cores = std::thread::hardware_concurrency();
  // The best of three single-thread runs: a busy moment must not flatter the ratios.
  Measured one = measure(1);
  double oneSpin = SpinRate(1);
  for (int run = 1; run < 3; ++run) {
    const Measured again = measure(1);
    if (again.setsPerSecond > one.setsPerSecond) one = again;
    oneSpin = std::max(oneSpin, SpinRate(1));
  }
  // Fewer threads first. The wall-clock ratio depends on how busy the machine
  // is (the spinning peer shows that); the processor time a set costs does
  // not, and grows only where threads contend for something they share.
  double onePrivate = PrivateWorkCpuPerRound(1);
  for (int run = 1; run < 3; ++run) onePrivate = std::min(onePrivate, PrivateWorkCpuPerRound(1));
  std::printf("simulated sets by thread count: sets/s, ratio to one thread (spinning peer's ratio), "
              "processor time per set against one thread's (private-work peer's)\n");
  for (int threads : {2, 4, 8, static_cast<int>(cores)}) {
    if (threads < 2 || threads > kSessions) continue;
    const Measured m = measure(threads);
    std::printf("  %2d threads: %9.0f sets/s, %4.1fx (peer %4.1fx), %.2fx the processor time (peer %.2fx)\n",
                threads, m.setsPerSecond, m.setsPerSecond / one.setsPerSecond, SpinRate(threads) / oneSpin,
                m.cpuPerSet / one.cpuPerSet, PrivateWorkCpuPerRound(threads) / onePrivate);
  }
  const Measured all = measure(kSessions);
  const double allSpin = SpinRate(kSessions) / oneSpin;
  const double allPrivate = PrivateWorkCpuPerRound(kSessions) / onePrivate;
  for (ViSession vi : sessions) tolvanex_close(vi);
  std::printf("simulated: 1 thread %.0f sets/s; 50 threads %.0f sets/s; ratio %.1fx (goal >= %.1fx on %u cores; "
              "spinning peer %.1fx; %.2fx the processor time per set, private-work peer %.2fx)%s\n",
              one.setsPerSecond, all.setsPerSecond, all.setsPerSecond / one.setsPerSecond, cores / 2.0, cores,
              allSpin, all.cpuPerSet / one.cpuPerSet, allPrivate, failures.load() ? " FAILURES" : "");
  return failures.load() == 0;
}

}  // namespace

int main() {
  const bool wire = WireComparison();
  const bool simulated = SimulatedComparison();
  return wire && simulated ? 0 : 1;
}
