// A steady exchange of short queries allocates next to nothing: the engine
// and the raw-socket server reuse their buffers, lists and answer pieces.
// This binary counts every operator new of the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "instrument.h"
#include "net.h"
#include "os_socket.h"
#include "socket_server.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tvx::emu::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWarmUp = 200;
constexpr int kQueries = 2000;
// Containers that grow in blocks (a deque's) may allocate now and then.
constexpr long kAllowed = kQueries / 20;

InstrumentConfig standaloneConfig() {
  InstrumentConfig config;
  config.knownHeadersOnly = true;
  config.logLimit = 0;  // as the emulator program runs
  return config;
}

TEST(SteadyQueries, TheEngineAllocatesNextToNothing) {
  auto instrument = Instrument::create(standaloneConfig());
  auto client = instrument->connect("c");
  const std::string query = "*STB?\n";
  bool answered = true;
  long before = 0;
  for (int i = 0; i < kWarmUp + kQueries; ++i) {
    if (i == kWarmUp) before = allocations.load();
    client->write(query, false);
    const ReadChunk chunk = client->read(64, 0ms);
    answered = answered && chunk.end && chunk.data == "0\n";
  }
  const long used = allocations.load() - before;
  EXPECT_TRUE(answered);
  EXPECT_LT(used, kAllowed) << used << " allocations for " << kQueries << " queries";
}

TEST(SteadyQueries, TheRawSocketServerAllocatesNextToNothing) {
  auto instrument = Instrument::create(standaloneConfig());
  SocketServer server(*instrument, "127.0.0.1", 0);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  oncrpc::Socket socket;
  ASSERT_EQ(oncrpc::connectTcp(0x7F000001u, server.port(), oncrpc::Deadline::after(std::chrono::seconds(10)), socket,
                               error),
            oncrpc::IoResult::Ok)
      << error;
  const int fd = socket.fd();
  os::setOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
  bool answered = true;
  long before = 0;
  char answer[64];
  for (int i = 0; i < kWarmUp + kQueries && answered; ++i) {
    if (i == kWarmUp) before = allocations.load();
    // The socket is non-blocking: each receive waits for the bytes first.
    answered = os::sendNow(fd, "*STB?\n", 6) == 6;
    size_t got = 0;
    while (answered && (got == 0 || answer[got - 1] != '\n')) {
      os::PollEntry readable{fd, os::kPollIn, 0};
      const long n = os::poll(&readable, 1, 10000) == 1 ? os::receiveNow(fd, answer + got, sizeof answer - got) : -1;
      answered = n > 0;
      if (answered) got += static_cast<size_t>(n);
      answered = answered && got < sizeof answer;
    }
    answered = answered && got == 2 && std::memcmp(answer, "0\n", 2) == 0;
  }
  const long used = allocations.load() - before;
  socket.reset();
  server.stop();
  EXPECT_TRUE(answered);
  EXPECT_LT(used, kAllowed) << used << " allocations for " << kQueries << " queries";
}

}  // namespace
}  // namespace tvx::emu::test
