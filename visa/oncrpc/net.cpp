/*
 * Wraps the platform's socket calls into TCP over IPv4 or IPv6 and UDP over IPv4, with waits
 * bounded by a Deadline. The connect, listen and bind functions build a local Socket and move it
 * to the caller only on success, already non-blocking. sendAll and receiveSome then try the
 * transfer first or wait in waitFor, which can also be ended through a wake descriptor.
 * receiveBlocking instead relies on the socket's own receive timeout and needs setBlocking
 * beforehand. Addresses and ports are in host byte order at the interface and are swapped only
 * next to the system calls.
 */
#include "net.h"

#include <climits>
#include <cstring>
#include <memory>

#include "os_socket.h"

namespace tvx::oncrpc {

// The largest 32-bit value means no limit, and the margin is then ignored. The sum is made in 64
// bits, so 0xFFFFFFFE ms plus a margin of 5000 does not wrap round to a short wait.
Deadline Deadline::afterMs(uint32_t ms, uint32_t marginMs) {
  if (ms == 0xFFFFFFFFu) return never();
  return after(std::chrono::milliseconds(uint64_t{ms} + marginMs));
}

int Deadline::pollTimeout() const {
  if (isNever()) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now()).count();
  if (left <= 0) return 0;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

uint32_t Deadline::remainingMs() const {
  if (isNever()) return 0xFFFFFFFFu;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now()).count();
  if (left <= 0) return 0;
  // The top value is kept for "never", so a long but finite wait is capped one below it.
  return left >= 0xFFFFFFFFll ? 0xFFFFFFFEu : static_cast<uint32_t>(left);
}

// The old descriptor is closed before the new one is stored, so fd must not be the one already
// held.
void Socket::reset(int fd) {
  os::closeSocket(fd_);
  fd_ = fd;
}

namespace {

sockaddr_in makeAddress(uint32_t addressHostOrder, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(addressHostOrder);
  return sa;
}

bool setNonBlocking(int fd) { return os::setNonBlocking(fd, true); }

std::string errorText(const std::string& what, int code) { return what + ": " + os::errorText(code); }
std::string lastErrorText(const std::string& what) { return errorText(what, os::lastError()); }

// Waits for `events` on fd (and readability of wakeFd); Woken when the wake fired.
IoResult waitFor(int fd, short events, Deadline deadline, int wakeFd) {
  // The timeout is worked out anew on each pass from the fixed deadline, so interruptions by
  // signals do not lengthen the wait.
  for (;;) {
    os::PollEntry fds[2] = {{fd, events, 0}, {wakeFd, os::kPollIn, 0}};
    const int n = os::poll(fds, wakeFd >= 0 ? 2 : 1, deadline.pollTimeout());
    if (n < 0) {
      if (os::isInterrupted(os::lastError())) continue;
      return IoResult::Error;
    }
    if (n == 0) return IoResult::Timeout;
    // Tested before the socket, so a wake wins even when data is ready. The wake is not read here
    // and stays readable for other waiters.
    if (wakeFd >= 0 && (fds[1].revents & os::kPollIn)) return IoResult::Woken;
    // Hangup and error count as ready: the caller's next send, receive or SO_ERROR query then
    // reveals the real cause.
    if (fds[0].revents & (events | os::kPollHup | os::kPollErr | os::kPollNval)) return IoResult::Ok;
  }
}

bool bindSocket(int fd, const std::string& address, uint16_t port, uint16_t& boundPort, std::string& error) {
  uint32_t host = 0;
  if (address.empty() || address == "0.0.0.0") {
    host = INADDR_ANY;
  } else if (!resolveIPv4(address, host, error)) {
    return false;
  }
  // Has to come before bind, as it has no effect on a bind already made.
  os::setReuseAddress(fd);
  sockaddr_in sa = makeAddress(host, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    error = lastErrorText("bind " + address + ":" + std::to_string(port));
    return false;
  }
  // Port 0 lets the system choose, so the actual port is read back from the socket.
  uint32_t ignored = 0;
  return localAddress(fd, ignored, boundPort) || (error = "getsockname failed", false);
}

}  // namespace

// A dotted literal is converted directly without the resolver. For a name, the first IPv4 result
// is taken; the AF_INET hint is what makes the cast to sockaddr_in valid.
bool resolveIPv4(const std::string& host, uint32_t& addressHostOrder, std::string& error) {
  in_addr parsed{};
  if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
    addressHostOrder = ntohl(parsed.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    error = "cannot resolve host '" + host + "': " + gai_strerror(rc);
    return false;
  }
  addressHostOrder = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

std::string formatIPv4(uint32_t addressHostOrder) {
  in_addr a{};
  a.s_addr = htonl(addressHostOrder);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

namespace {

std::string formatEndpoint(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
  }
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
  inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
}

// One non-blocking connect to one address, bounded by the deadline.
IoResult connectAddress(const sockaddr* address, socklen_t length, Deadline deadline, Socket& out,
                        std::string& error, bool reservedPort) {
  Socket s(os::openSocket(address->sa_family, SOCK_STREAM));
  if (!s.valid()) {
    error = lastErrorText("socket");
    return IoResult::Error;
  }
  if (reservedPort && address->sa_family == AF_INET) {
    // Tries local ports from 1023 down to 600 and stops at the first that binds. Access denied
    // also ends the search, since the lower ports need the same privilege. If none binds, the
    // connect goes on and the system picks a port, so a reserved port is a preference and not a
    // guarantee.
    for (uint16_t local = 1023; local >= 600; --local) {
      sockaddr_in sa = makeAddress(INADDR_ANY, local);
      if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) break;
      if (os::isAccessDenied(os::lastError())) break;
    }
  }
  // Must precede connect, which would otherwise block for as long as the system likes, whatever
  // the deadline says.
  if (!setNonBlocking(s.fd())) {
    error = lastErrorText("non-blocking mode");
    return IoResult::Error;
  }
  // Small messages go out at once instead of waiting for earlier data to be acknowledged.
  os::setOption(s.fd(), IPPROTO_TCP, TCP_NODELAY, 1);
  const std::string where = formatEndpoint(address);
  if (::connect(s.fd(), address, length) != 0) {
    const int code = os::lastError();
    if (!os::isConnectInProgress(code)) {
      error = errorText("connect " + where, code);
      return IoResult::Error;
    }
    const IoResult waited = waitFor(s.fd(), os::kPollOut, deadline, -1);
    if (waited == IoResult::Timeout) {
      error = "connect " + where + ": timed out";
      return IoResult::Timeout;
    }
    // Writable only means that the attempt has ended. SO_ERROR tells how: a refused connection
    // also wakes the wait, but with a non-zero code here.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (waited != IoResult::Ok ||
        getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len) != 0 || soError != 0) {
      error = errorText("connect " + where, soError != 0 ? soError : os::lastError());
      return IoResult::Error;
    }
  }
  out = std::move(s);
  return IoResult::Ok;
}

}  // namespace

IoResult connectTcp(uint32_t addressHostOrder, uint16_t port, Deadline deadline, Socket& out, std::string& error,
                    bool reservedPort) {
  const sockaddr_in sa = makeAddress(addressHostOrder, port);
  return connectAddress(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, deadline, out, error, reservedPort);
}

IoResult connectTcpHost(const std::string& host, uint16_t port, Deadline deadline, Socket& out, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (os::isAddressNotFound(rc)) {
    // AI_ADDRCONFIG hides loopback-only families on a host without other
    // addresses; an explicit literal must still be tried.
    hints.ai_flags = AI_NUMERICSERV;
    rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  }
  if (rc != 0 || found == nullptr) {
    error = "cannot resolve host '" + host + "': " + gai_strerror(rc);
    return IoResult::Error;
  }
  // Frees the list on every return below, including those from inside the loop.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
  // Each address in turn, as long as the deadline allows; the last failure is the reason.
  IoResult result = IoResult::Error;
  for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
    result = connectAddress(ai->ai_addr, ai->ai_addrlen, deadline, out, error, false);
    if (result == IoResult::Ok || result == IoResult::Timeout) return result;
  }
  return result;
}

bool listenTcp(const std::string& address, uint16_t port, Socket& out, uint16_t& boundPort, std::string& error) {
  in6_addr v6{};
  // Only an IPv6 literal selects IPv6; names, IPv4 literals and an empty address go through
  // bindSocket as IPv4.
  const bool ipv6 = inet_pton(AF_INET6, address.c_str(), &v6) == 1;
  Socket s(os::openSocket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM));
  if (!s.valid()) {
    error = lastErrorText("socket");
    return false;
  }
  if (ipv6) {
    // IPv6 only, so that an IPv4 listener may share the port.
    os::setOption(s.fd(), IPPROTO_IPV6, IPV6_V6ONLY, 1);
    os::setReuseAddress(s.fd());
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    sa.sin6_addr = v6;
    sa.sin6_port = htons(port);
    socklen_t length = sizeof sa;
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      error = lastErrorText("bind [" + address + "]:" + std::to_string(port));
      return false;
    }
    if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
      error = lastErrorText("getsockname");
      return false;
    }
    boundPort = ntohs(sa.sin6_port);
  } else if (!bindSocket(s.fd(), address, port, boundPort, error)) {
    return false;
  }
  // Non-blocking, so an accept returns at once if the waiting client has gone in the meantime.
  if (::listen(s.fd(), 64) != 0 || !setNonBlocking(s.fd())) {
    error = lastErrorText("listen");
    return false;
  }
  out = std::move(s);
  return true;
}

bool bindUdp(const std::string& address, uint16_t port, Socket& out, uint16_t& boundPort, std::string& error) {
  Socket s(os::openSocket(AF_INET, SOCK_DGRAM));
  if (!s.valid()) {
    error = lastErrorText("socket");
    return false;
  }
  if (!bindSocket(s.fd(), address, port, boundPort, error)) return false;
  if (!setNonBlocking(s.fd())) {
    error = lastErrorText("non-blocking mode");
    return false;
  }
  out = std::move(s);
  return true;
}

// Sends first and waits only when the system's buffer is full, so the deadline counts only then.
// If 600 of 1000 bytes are taken, the loop goes on with the remaining 400. On any result but Ok,
// part of the data may be out and the amount is not reported, so the message cannot be resumed.
IoResult sendAll(int fd, const void* data, size_t size, Deadline deadline, int wakeFd) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const long n = os::sendNow(fd, p, size);
    if (n > 0) {
      p += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    const int code = n < 0 ? os::lastError() : 0;
    if (n < 0 && os::isInterrupted(code)) continue;
    if (n < 0 && os::isWouldBlock(code)) {
      const IoResult waited = waitFor(fd, os::kPollOut, deadline, wakeFd);
      if (waited != IoResult::Ok) return waited;
      continue;
    }
    return os::isConnectionLost(code) ? IoResult::Closed : IoResult::Error;
  }
  return IoResult::Ok;
}

// Returns after the first piece, which may be shorter than size. With waitFirst, a wake or an
// expired wait is noticed before any data is taken; without it, data already there is returned
// whatever the deadline. A receive of 0 bytes means the peer has closed, so size must be at least
// 1.
IoResult receiveSome(int fd, void* data, size_t size, size_t& got, Deadline deadline, int wakeFd, bool waitFirst) {
  got = 0;
  if (waitFirst) {
    const IoResult waited = waitFor(fd, os::kPollIn, deadline, wakeFd);
    if (waited != IoResult::Ok) return waited;
  }
  for (;;) {
    const long n = os::receiveNow(fd, data, size);
    if (n > 0) {
      got = static_cast<size_t>(n);
      return IoResult::Ok;
    }
    if (n == 0) return IoResult::Closed;
    const int code = os::lastError();
    if (os::isInterrupted(code)) continue;
    if (os::isConnectionLost(code)) return IoResult::Closed;
    if (!os::isWouldBlock(code)) return IoResult::Error;
    const IoResult waited = waitFor(fd, os::kPollIn, deadline, wakeFd);
    if (waited != IoResult::Ok) return waited;
  }
}

// Undoes the mode the connect functions leave behind. On a non-blocking socket the receive timeout
// would not make receiveBlocking wait, and its loop would spin.
bool setBlocking(int fd) { return os::setNonBlocking(fd, false); }

// timeoutSetMs remembers the timeout last set on this socket, so that repeated receives with the
// same limit save a system call. The caller keeps one per socket and must not change the socket's
// timeout elsewhere. Starting at -1 fits a new socket, which has no limit, just as -1 means here.
IoResult receiveBlocking(int fd, void* data, size_t size, size_t& got, Deadline deadline, int& timeoutSetMs,
                         bool fill, int wakeFd) {
  // Where a shutdown cannot end a blocked recv, a close from another thread
  // can only reach a wait that also watches the wake.
  if (wakeFd >= 0 && !os::wakesBlockedReceive()) return receiveSome(fd, data, size, got, deadline, wakeFd, true);
  got = 0;
  for (;;) {
    const int ms = deadline.pollTimeout();
    long n = 0;
    // An expired deadline (a timeout of 0) still takes what is already there.
    if (ms == 0) {
      n = os::receiveNow(fd, data, size);
    } else {
      if (ms != timeoutSetMs) {
        // 0 means no limit, which is what "never" asks for.
        if (!os::setReceiveTimeout(fd, ms > 0 ? ms : 0)) return IoResult::Error;
        timeoutSetMs = ms;
      }
      n = os::receiveWaiting(fd, data, size, fill);
    }
    if (n > 0) {
      got = static_cast<size_t>(n);
      return IoResult::Ok;
    }
    if (n == 0) return IoResult::Closed;
    const int code = os::lastError();
    if (os::isInterrupted(code)) continue;
    if (os::isWouldBlock(code)) {
      if (ms == 0) return IoResult::Timeout;
      // The timed receive ran out, but the deadline decides: the next pass recomputes ms, and once
      // it is 0 takes one last look before reporting Timeout.
      continue;
    }
    return os::isConnectionLost(code) ? IoResult::Closed : IoResult::Error;
  }
}

bool peerClosed(int fd) { return os::peerClosed(fd); }

// Serves IPv4 sockets only: another family gives false, and the outputs are written only on
// success.
bool localAddress(int fd, uint32_t& address, uint16_t& port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return false;
  address = ntohl(sa.sin_addr.s_addr);
  port = ntohs(sa.sin_port);
  return true;
}

// Like localAddress but for the far end, so it also gives false when the socket is not connected.
bool peerAddress(int fd, uint32_t& address, uint16_t& port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return false;
  address = ntohl(sa.sin_addr.s_addr);
  port = ntohs(sa.sin_port);
  return true;
}

}  // namespace tvx::oncrpc
