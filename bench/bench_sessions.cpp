// Sessions that scale. Two comparisons, each printed as a ratio with its goal:
//  - 50 driver sessions in one process, one thread each, against 50 emulator
//    ports, setting an attribute, next to 50 bare socket clients sending the
//    same messages to the same ports (goal: at least 0.8x their sets per second);
//  - 50 threads on 50 simulated sessions next to one thread alone (goal: at
//    least half the machine's core count times the one thread's rate).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instrument.h"
#include "socket_server.h"
#include "tolvanex.h"

namespace {

constexpr int kSessions = 50;
constexpr ViAttr kMtu = 1150124;  // INT32 552..4096
constexpr int kWireSets = 400;
constexpr int kSimulatedSets = 20000;

using Clock = std::chrono::steady_clock;

struct Port {
  std::unique_ptr<tvx::emu::Instrument> instrument = tvx::emu::Instrument::create();
  tvx::emu::SocketServer server{*instrument, "127.0.0.1", 0};
};

class BareClient {
 public:
  explicit BareClient(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~BareClient() { ::close(fd_); }
  bool connected() const { return connected_; }

  // Sends each message with its line feed and reads the answer of each query.
  bool exchange(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
      const std::string line = message + "\n";
      if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return false;
      if (message.find('?') == std::string::npos) continue;
      for (;;) {
        char c = 0;
        if (::recv(fd_, &c, 1, 0) != 1) return false;
        if (c == '\n') break;
      }
    }
    return true;
  }

 private:
  int fd_;
  bool connected_ = false;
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
  auto work = [&](int t) {
    for (int i = 0; i < kSimulatedSets; ++i)
      if (SetMtu(sessions[t], i) < 0) failures.fetch_add(1);
  };
  const double oneSeconds = RunTogether(1, work);
  const double allSeconds = RunTogether(kSessions, work);
  for (ViSession vi : sessions) tolvanex_close(vi);
  const double oneRate = kSimulatedSets / oneSeconds;
  const double allRate = static_cast<double>(kSessions) * kSimulatedSets / allSeconds;
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("simulated: 1 thread %.0f sets/s; 50 threads %.0f sets/s; ratio %.1fx (goal >= %.1fx on %u cores)%s\n",
              oneRate, allRate, allRate / oneRate, cores / 2.0, cores, failures.load() ? " FAILURES" : "");
  return failures.load() == 0;
}

}  // namespace

int main() {
  const bool wire = WireComparison();
  const bool simulated = SimulatedComparison();
  return wire && simulated ? 0 : 1;
}
