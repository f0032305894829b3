// Small blocking TCP/UDP helpers with deadlines: every wait goes through poll
// with a bound, nothing blocks without one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "os_wake.h"

namespace tvx::oncrpc {

using Clock = std::chrono::steady_clock;

// A point in time that may be "never".
class Deadline {
 public:
  static Deadline never() { return Deadline(Clock::time_point::max()); }
  static Deadline after(std::chrono::milliseconds ms) { return Deadline(Clock::now() + ms); }
  // VISA-style milliseconds where 0xFFFFFFFF waits forever.
  static Deadline afterMs(uint32_t ms, uint32_t marginMs = 0);
  bool isNever() const { return at_ == Clock::time_point::max(); }
  bool expired() const { return !isNever() && Clock::now() >= at_; }
  // Milliseconds left for poll(): -1 for never, 0 once expired.
  int pollTimeout() const;
  // Milliseconds left as an unsigned count, 0xFFFFFFFF for never.
  uint32_t remainingMs() const;
  Clock::time_point at() const { return at_; }
  Deadline earlier(Deadline other) const { return at_ < other.at_ ? *this : other; }

 private:
  explicit Deadline(Clock::time_point at) : at_(at) {}
  Clock::time_point at_;
};

// Owns one file descriptor.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() { reset(); }
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

enum class IoResult { Ok, Timeout, Closed, Error, Woken };

// IPv4 only, for ONC RPC (the portmapper's GETPORT knows IPv4 only). `host`
// is a dotted quad or a name.
bool resolveIPv4(const std::string& host, uint32_t& addressHostOrder, std::string& error);
std::string formatIPv4(uint32_t addressHostOrder);

// Non-blocking connect bounded by the deadline; the socket stays non-blocking.
// With `reservedPort` the local end binds a port below 1024 first (needs root;
// falls back to any port).
IoResult connectTcp(uint32_t addressHostOrder, uint16_t port, Deadline deadline, Socket& out, std::string& error,
                    bool reservedPort = false);
// As connectTcp, for IPv4 and IPv6: `host` is a name or an address literal;
// each address it resolves to is tried in turn within the deadline.
IoResult connectTcpHost(const std::string& host, uint16_t port, Deadline deadline, Socket& out, std::string& error);
// A listening TCP socket (port 0 picks a free one) on an IPv4 address or name,
// or on an IPv6 literal (IPv6 only); false with a reason.
bool listenTcp(const std::string& address, uint16_t port, Socket& out, uint16_t& boundPort, std::string& error);
bool bindUdp(const std::string& address, uint16_t port, Socket& out, uint16_t& boundPort, std::string& error);

// Sends everything or fails; a valid `wakeFd` becoming readable ends the wait
// early. Never blocks outside poll, whatever the socket's mode.
IoResult sendAll(int fd, const void* data, size_t size, Deadline deadline, int wakeFd = -1);
// Reads what is there (at most `size`), waiting in poll until something is. With
// `waitFirst` it polls before the first read, which saves a call when the
// peer is known to be still working on its answer.
IoResult receiveSome(int fd, void* data, size_t size, size_t& got, Deadline deadline, int wakeFd = -1,
                     bool waitFirst = false);

// For a socket in blocking mode: one blocking recv bounded by the deadline
// through SO_RCVTIMEO, which is cheaper per call than poll then recv.
// `timeoutSetMs` remembers the value last set on this socket (start with -2).
// Once the deadline has passed it still takes bytes that are already there.
// With `fill` it waits in the one call until `size` bytes are there (or the
// deadline passes), which saves wake-ups on a long known-length read. Where the
// system cannot end such a recv from another thread, a valid `wakeFd` makes it
// wait in poll instead, so that the wake still reaches it.
IoResult receiveBlocking(int fd, void* data, size_t size, size_t& got, Deadline deadline, int& timeoutSetMs,
                         bool fill = false, int wakeFd = -1);
bool setBlocking(int fd);

// True once the peer has closed or reset a connected socket (no waiting).
bool peerClosed(int fd);

// Local and peer IPv4 addresses of a connected socket (host order).
bool localAddress(int fd, uint32_t& address, uint16_t& port);
bool peerAddress(int fd, uint32_t& address, uint16_t& port);

// Fired once, for good, to let every thread blocked in poll notice a shutdown.
using WakePipe = os::WakeSignal;

}  // namespace tvx::oncrpc
