// Helpers for the VISA tests: status checks that print VISA's description, and a
// tiny line-oriented instrument that answers a few queries over a socket (raw TCP
// on a free loopback port) or over the master side of a pseudo-terminal, and logs
// every line it receives.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net.h"
#include "os_socket.h"
#include "pseudo_terminal.h"
#include "tvx_visa.h"

namespace tvx::visa::test {

constexpr char kIdn[] = "Orvanta,VQM,123456/789,1.23";

inline std::string describe(ViStatus status) {
  ViChar text[256] = {};
  viStatusDesc(VI_NULL, status, text);
  return text;
}

// EXPECT_VI(call, VI_SUCCESS) prints both statuses' descriptions when they differ.
inline testing::AssertionResult statusIs(ViStatus actual, ViStatus expected) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << describe(actual) << " expected " << describe(expected);
}
#define EXPECT_VI(call, expected) EXPECT_TRUE(::tvx::visa::test::statusIs((call), (expected)))
#define ASSERT_VI(call, expected) ASSERT_TRUE(::tvx::visa::test::statusIs((call), (expected)))

struct AttributeSet {
  ViAttr id;
  const char* name;
  ViAttrState value;
  ViStatus expected;
};

// Sets each attribute: a value taken reads back, a refused one leaves the old value.
inline void expectAttributeSets(ViSession vi, std::initializer_list<AttributeSet> cases) {
  for (const AttributeSet& c : cases) {
    SCOPED_TRACE(c.name);
    // Room for text attributes; numbers land in the first bytes of a zeroed buffer.
    unsigned char before[256] = {}, after[256] = {};
    const bool readable = viGetAttribute(vi, c.id, before) == VI_SUCCESS;
    EXPECT_VI(viSetAttribute(vi, c.id, c.value), c.expected);
    if (!readable) continue;
    ASSERT_VI(viGetAttribute(vi, c.id, after), VI_SUCCESS);
    if (c.expected != VI_SUCCESS) {
      EXPECT_EQ(std::memcmp(before, after, sizeof after), 0);
      continue;
    }
    uint64_t got = 0;
    std::memcpy(&got, after, sizeof got);
    EXPECT_EQ(got, uint64_t{c.value});
  }
}

inline std::string readText(ViSession vi, size_t size, ViStatus& status) {
  std::string buffer(size, '\0');
  ViUInt32 got = 0;
  status = viRead(vi, reinterpret_cast<ViBuf>(buffer.data()), static_cast<ViUInt32>(size), &got);
  buffer.resize(got);
  return buffer;
}

inline ViStatus writeText(ViSession vi, const std::string& text) {
  ViUInt32 written = 0;
  const ViStatus status = viWrite(vi, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()), &written);
  return status == VI_SUCCESS && written != text.size() ? VI_ERROR_IO : status;
}

class LinePeer {
 public:
  // Accepts one client on a free loopback port.
  LinePeer() {
    std::string error;
    if (!oncrpc::listenTcp("127.0.0.1", 0, listener_, port_, error)) return;
    thread_ = std::thread([this] { run(); });
  }
  // Talks over an already open descriptor (a pseudo-terminal master); takes ownership.
  explicit LinePeer(int fd) : terminal_(fd) { thread_ = std::thread([this] { run(); }); }
  ~LinePeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    closeTerminal(terminal_);
  }
  LinePeer(const LinePeer&) = delete;
  LinePeer& operator=(const LinePeer&) = delete;

  uint16_t port() const { return port_; }
  std::string socketResource() const { return "TCPIP0::127.0.0.1::" + std::to_string(port_) + "::SOCKET"; }
  void setStatusByteAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> guard(mutex_);
    stbAnswer_ = answer;
  }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
  }
  // Waits (generously) until `count` lines have arrived.
  bool waitForLines(size_t count) const {
    for (int i = 0; i < 1000; ++i) {
      if (lines().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  // Bytes to answer a line with; `close` drops the connection afterwards.
  std::string answer(const std::string& line, bool& close) {
    if (line == "*IDN?") return std::string(kIdn) + "\n";
    if (line == "*STB?") {
      std::lock_guard<std::mutex> guard(mutex_);
      return stbAnswer_;
    }
    if (line == "PIPE?") return "first\nsecond\n";
    if (line == "LONG?") return std::string(100, 'x') + "\n";
    if (line == "NOLF?") return "abc";
    if (line == "DROP") close = true;
    return {};
  }

  // Answers are short; a client that has gone fails the send, never the test.
  bool send(const std::string& bytes) {
    if (terminal_ >= 0) return writeTerminal(terminal_, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
    return oncrpc::sendAll(fd_.fd(), bytes.data(), bytes.size(), oncrpc::Deadline::after(std::chrono::seconds(10))) ==
           oncrpc::IoResult::Ok;
  }

  long receive(char* data, size_t size) {
    if (terminal_ >= 0) return readTerminal(terminal_, data, size);
    const long n = os::receiveNow(fd_.fd(), data, size);
    // Readable yet nothing there: wait again.
    if (n < 0 && os::isWouldBlock(os::lastError())) return -2;
    return n;
  }

  bool waitReadable(int fd) {
    while (!stop_) {
      os::PollEntry p = {fd, os::kPollIn, 0};
      if (os::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void run() {
    if (terminal_ < 0) {
      if (!waitReadable(listener_.fd())) return;
      fd_.reset(os::acceptSocket(listener_.fd()));
      if (fd_.fd() < 0) return;
    }
    const int fd = terminal_ >= 0 ? terminal_ : fd_.fd();
    std::string pending;
    while (waitReadable(fd)) {
      char chunk[4096];
      const long n = receive(chunk, sizeof chunk);
      if (n <= 0) {
        if (n == -2 || (n < 0 && terminal_ >= 0 && errno == EAGAIN)) continue;
        return;
      }
      pending.append(chunk, static_cast<size_t>(n));
      for (size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, lf);
        pending.erase(0, lf + 1);
        {
          std::lock_guard<std::mutex> guard(mutex_);
          lines_.push_back(line);
        }
        bool close = false;
        const std::string reply = answer(line, close);
        if (!reply.empty() && !send(reply)) return;
        if (close) {
          fd_.reset();
          closeTerminal(terminal_);
          terminal_ = -1;
          return;
        }
      }
    }
  }

  oncrpc::Socket listener_, fd_;
  int terminal_ = -1;  // a pseudo-terminal master instead of a socket, owned
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string stbAnswer_ = "16\n";
  std::thread thread_;
};

}  // namespace tvx::visa::test
