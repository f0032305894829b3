// The operating-system layer on its own: the behaviours that differ between
// systems and broke the callers at run time when they did.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "net.h"
#include "os_file.h"
#include "os_library.h"
#include "os_locale.h"
#include "os_lock.h"
#include "os_socket.h"
#include "os_thread_exit.h"
#include "os_time.h"

namespace {

using namespace std::chrono_literals;
using tvx::oncrpc::Deadline;
using tvx::oncrpc::IoResult;
using tvx::oncrpc::Socket;

// A connected pair over loopback: the listener's side and the client's side.
struct Pair {
  Socket client, server;
};

Pair ConnectedPair() {
  Pair pair;
  Socket listener;
  uint16_t port = 0;
  std::string error;
  EXPECT_TRUE(tvx::oncrpc::listenTcp("127.0.0.1", 0, listener, port, error)) << error;
  EXPECT_EQ(tvx::oncrpc::connectTcp(0x7f000001, port, Deadline::after(5s), pair.client, error), IoResult::Ok) << error;
  for (int i = 0; i < 500 && !pair.server.valid(); ++i) {
    pair.server.reset(tvx::os::acceptSocket(listener.fd()));
    if (!pair.server.valid()) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(pair.server.valid());
  return pair;
}

TEST(WakeSignal, EndsEveryWaitForGood) {
  tvx::os::WakeSignal wake;
  ASSERT_TRUE(wake.valid());
  tvx::os::PollEntry idle{wake.readFd(), tvx::os::kPollIn, 0};
  EXPECT_EQ(tvx::os::poll(&idle, 1, 0), 0) << "readable before it was fired";
  std::atomic<int> woken{0};
  auto waiter = [&] {
    tvx::os::PollEntry entry{wake.readFd(), tvx::os::kPollIn, 0};
    if (tvx::os::poll(&entry, 1, 10000) == 1 && (entry.revents & tvx::os::kPollIn)) ++woken;
  };
  std::thread first(waiter), second(waiter);
  std::this_thread::sleep_for(50ms);
  wake.fire();
  first.join();
  second.join();
  EXPECT_EQ(woken.load(), 2);
  // Still readable for a waiter that comes late.
  waiter();
  EXPECT_EQ(woken.load(), 3);
}

TEST(Sockets, ConnectSucceedsOrFailsWithTheReason) {
  Pair pair = ConnectedPair();
  EXPECT_TRUE(pair.client.valid());
  // A port nobody listens on: refused at once, never mistaken for a connect in progress.
  Socket probe;
  uint16_t port = 0;
  std::string error;
  ASSERT_TRUE(tvx::oncrpc::listenTcp("127.0.0.1", 0, probe, port, error)) << error;
  probe.reset();
  Socket refused;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(tvx::oncrpc::connectTcp(0x7f000001, port, Deadline::after(10s), refused, error), IoResult::Error);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
  EXPECT_NE(error.find("connect 127.0.0.1:" + std::to_string(port)), std::string::npos) << error;
  EXPECT_FALSE(refused.valid());
}

TEST(Sockets, BytesCloseAndPeerClosedTravel) {
  Pair pair = ConnectedPair();
  const char text[] = "*IDN?\n";
  ASSERT_EQ(tvx::oncrpc::sendAll(pair.client.fd(), text, sizeof text - 1, Deadline::after(5s)), IoResult::Ok);
  char got[16] = {};
  size_t n = 0;
  ASSERT_EQ(tvx::oncrpc::receiveSome(pair.server.fd(), got, sizeof got, n, Deadline::after(5s)), IoResult::Ok);
  EXPECT_EQ(std::string(got, n), "*IDN?\n");
  // Nothing there: a timeout, not an error.
  EXPECT_EQ(tvx::oncrpc::receiveSome(pair.server.fd(), got, sizeof got, n, Deadline::after(50ms)), IoResult::Timeout);
  EXPECT_FALSE(tvx::oncrpc::peerClosed(pair.server.fd()));
  pair.client.reset();
  bool closed = false;
  for (int i = 0; i < 200 && !closed; ++i) {
    closed = tvx::oncrpc::peerClosed(pair.server.fd());
    if (!closed) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(tvx::oncrpc::receiveSome(pair.server.fd(), got, sizeof got, n, Deadline::after(5s)), IoResult::Closed);
}

// A read blocked in another thread must end when the session is closed: by
// the shutdown where the system allows, by the wake everywhere.
TEST(Sockets, BlockedReceiveEndsOnWakeAndShutdown) {
  Pair pair = ConnectedPair();
  ASSERT_TRUE(tvx::oncrpc::setBlocking(pair.client.fd()));
  tvx::os::WakeSignal wake;
  std::atomic<int> result{-1};
  std::thread reader([&] {
    char buffer[64];
    size_t got = 0;
    int timeoutSet = -2;
    result = static_cast<int>(tvx::oncrpc::receiveBlocking(pair.client.fd(), buffer, sizeof buffer, got,
                                                           Deadline::never(), timeoutSet, false, wake.readFd()));
  });
  std::this_thread::sleep_for(100ms);
  wake.fire();
  tvx::os::shutdownSocket(pair.client.fd());
  for (int i = 0; i < 500 && result.load() < 0; ++i) std::this_thread::sleep_for(10ms);
  const int seen = result.load();
  if (seen < 0) {
    pair.server.reset();  // let the reader go before failing
    reader.join();
    FAIL() << "the blocked receive did not end";
  }
  reader.join();
  EXPECT_TRUE(seen == static_cast<int>(IoResult::Woken) || seen == static_cast<int>(IoResult::Closed)) << seen;
}

TEST(Sockets, ErrorTextsAreReadable) {
  // An error no socket call succeeds with, named in words, not left empty.
  Socket none;
  std::string error;
  EXPECT_EQ(tvx::oncrpc::connectTcp(0x7f000001, 1, Deadline::after(5s), none, error), IoResult::Error);
  EXPECT_GT(error.size(), std::string("connect 127.0.0.1:1: ").size()) << error;
}

TEST(RobustMutex, IsRecursiveAndTakenOverFromAnEndedOwner) {
  tvx::os::RobustMutex mutex;
  ASSERT_EQ(mutex.lock(), tvx::os::RobustMutex::Taken::Yes);
  ASSERT_EQ(mutex.lock(), tvx::os::RobustMutex::Taken::Yes);
  mutex.unlock();
  mutex.unlock();
  std::thread owner([&] {
    EXPECT_EQ(mutex.lock(), tvx::os::RobustMutex::Taken::Yes);
    EXPECT_EQ(mutex.lock(), tvx::os::RobustMutex::Taken::Yes);
  });
  owner.join();  // ended holding it twice
  EXPECT_EQ(mutex.lock(), tvx::os::RobustMutex::Taken::TakenOver);
  mutex.unlock();
  std::thread next([&] {
    EXPECT_EQ(mutex.lock(), tvx::os::RobustMutex::Taken::Yes);
    mutex.unlock();
  });
  next.join();
}

TEST(RobustMutex, ThreadIdsDifferBetweenLiveThreads) {
  const uint64_t mine = tvx::os::currentThreadId();
  uint64_t other = 0;
  std::thread t([&] { other = tvx::os::currentThreadId(); });
  t.join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(other, 0u);
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, tvx::os::currentThreadId());
}

std::string FormatNeutral(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  const int needed = tvx::os::formatNeutral(text, sizeof text, format, args);
  va_end(args);
  return needed >= 0 ? std::string(text) : std::string("<error>");
}

// Numbers on the wire are the same bytes in any locale the caller set.
// A thread's cleanup runs once at its end with its own data, and not at all
// once disarmed, on every system (mingw's thread_local destructors do not).
TEST(ThreadExit, CleanupRunsWithEachThreadsDataUnlessDisarmed) {
  static std::atomic<int> sum{0};
  static const tvx::os::ThreadExitHook hook([](void* data) { sum += *static_cast<int*>(data); });
  int one = 1, ten = 10, hundred = 100;
  std::thread([&] { hook.arm(&one); }).join();
  std::thread([&] { hook.arm(&ten); }).join();
  std::thread([&] {
    hook.arm(&hundred);
    hook.arm(nullptr);
  }).join();
  EXPECT_EQ(sum.load(), 11);
}

TEST(NeutralLocale, NumbersIgnoreTheProcessLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE", "German"};
  const char* chosen = nullptr;
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name)) {
      chosen = name;
      break;
    }
  }
  struct Restore {
    ~Restore() { std::setlocale(LC_ALL, "C"); }
  } restore;
  if (chosen) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the comma locale " << chosen << " did not take";
  }
  struct Case {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {{"%.12lG", 1.5, "1.5"}, {"%.12lG", 1e10, "10000000000"}, {"%.12lG", 2.5e-20, "2.5E-20"},
               {"%.12lG", -123456.789, "-123456.789"}, {"%.12lG", 1e300, "1E+300"}};
  for (const Case& c : cases) EXPECT_EQ(FormatNeutral(c.format, c.value), c.expected) << c.expected;
  EXPECT_EQ(FormatNeutral("%ld|%s", 42L, "x"), "42|x");
  // The length of the whole text, whatever the room.
  char small[4];
  auto count = [&](const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = tvx::os::formatNeutral(small, sizeof small, format, args);
    va_end(args);
    return n;
  };
  EXPECT_EQ(count("%.12lG", 1234567.25), 10);
  EXPECT_STREQ(small, "123");
  char* end = nullptr;
  const char* text = "2.75E+3,next";
  EXPECT_DOUBLE_EQ(tvx::os::parseDoubleNeutral(text, &end), 2750.0);
  EXPECT_EQ(end, text + 7);
  if (chosen) {
    std::snprintf(small, sizeof small, "%.1f", 1.5);
    EXPECT_STREQ(small, "1,5") << "the caller's locale was changed";
  }
}

TEST(Files, Utf8NamesSizesAndDirectories) {
  // One folder per process: other builds run this test at the same time.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tvx-platform-files-" + std::to_string(tvx::os::processId()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(tvx::os::openFile(dir.string().c_str(), "rb"), nullptr) << "a directory opened as a file";
  const std::string name = dir.string() + "/Messung-\xC3\x9F-\xC2\xB5.bin";  // "ß" and "µ" in UTF-8
  std::FILE* out = tvx::os::openFile(name.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("0123456789", out);
  std::fclose(out);
  std::FILE* in = tvx::os::openFile(name.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(tvx::os::fileSize(in), 10);
  char first = 0;
  EXPECT_EQ(std::fread(&first, 1, 1, in), 1u);
  EXPECT_EQ(first, '0') << "not left at the start";
  std::fclose(in);
  // "e" (not inherited) is understood everywhere, and appending keeps what is there.
  std::FILE* more = tvx::os::openFile(name.c_str(), "ae");
  ASSERT_NE(more, nullptr);
  std::fputs("abc", more);
  std::fclose(more);
  in = tvx::os::openFile(name.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(tvx::os::fileSize(in), 13);
  std::fclose(in);
  // The UTF-8 name is the name on disk, not its bytes in another code page.
  EXPECT_TRUE(std::filesystem::exists(dir / std::u8string(u8"Messung-\u00DF-\u00B5.bin")));
  std::filesystem::remove_all(dir);
}

TEST(Time, UtcCalendarFields) {
  const std::tm utc = tvx::os::utcCalendar(1700000000);  // 2023-11-14T22:13:20Z
  EXPECT_EQ(utc.tm_year + 1900, 2023);
  EXPECT_EQ(utc.tm_mon + 1, 11);
  EXPECT_EQ(utc.tm_mday, 14);
  EXPECT_EQ(utc.tm_hour, 22);
  EXPECT_EQ(utc.tm_min, 13);
  EXPECT_EQ(utc.tm_sec, 20);
}

TEST(DynamicLibrary, LoadsFindsAndExplainsFailure) {
  tvx::os::DynamicLibrary library;
  std::string reason;
  EXPECT_FALSE(library.open("tvx-no-such-library-here", reason));
  EXPECT_NE(reason.find("tvx-no-such-library-here"), std::string::npos) << reason;
  EXPECT_FALSE(library.loaded());
  EXPECT_EQ(library.symbol(TVX_SYSTEM_SYMBOL), nullptr);
  ASSERT_TRUE(library.open(TVX_SYSTEM_LIBRARY, reason)) << reason;
  EXPECT_NE(library.symbol(TVX_SYSTEM_SYMBOL), nullptr);
  EXPECT_EQ(library.symbol("tvx_no_such_symbol"), nullptr);
  library.close();
  EXPECT_FALSE(library.loaded());
}

}  // namespace
