#include "socket_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx::emu {

namespace {

constexpr size_t kChunk = 64 * 1024;
// Long answers go out in large pieces: fewer sends and fewer turns of the lock
// that the instrument shares with every client.
constexpr size_t kSendPiece = 1024 * 1024;
// Pieces one connection may send per turn of the loop, so that an endless
// answer cannot starve the others.
constexpr int kPiecesPerTurn = 16;
// Connections accepted per turn of the loop.
constexpr int kAcceptsPerTurn = 64;
// A connection busier than this recently is not taken for idle.
constexpr auto kEvictableIdle = std::chrono::seconds(1);
using Clock = std::chrono::steady_clock;
constexpr auto kReapInterval = std::chrono::milliseconds(200);

}  // namespace

struct Connection {
  uint64_t id = 0;
  int fd = -1;
  std::shared_ptr<Client> client;
  std::string pending;  // taken from the instrument, not yet sent
  size_t pendingAt = 0;
  bool more = false;         // the instrument may have more for us right now
  bool inputDone = false;    // the peer sent all it will
  bool closing = false;
  // Set by the Client's listener, cleared when the loop takes the output:
  // while set, the connection is on the server's ready list.
  std::atomic<bool> marked{false};
  Clock::time_point lastActive = Clock::now();

  Clock::duration idleFor(Clock::time_point now) const { return now - lastActive; }

  // Sends pending bytes without blocking; false when the peer is gone.
  bool sendPending(Clock::time_point now) {
    while (pendingAt < pending.size()) {
      const ssize_t n = ::send(fd, pending.data() + pendingAt, pending.size() - pendingAt, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return false;
      pendingAt += static_cast<size_t>(n);
      lastActive = now;
    }
    pending.clear();
    pendingAt = 0;
    return true;
  }

  // Sends what the instrument has, as far as the socket takes it.
  void flush(Clock::time_point now) {
    more = false;
    marked = false;
    for (int i = 0; i < kPiecesPerTurn && !closing; ++i) {
      if (!sendPending(now)) {
        closing = true;
        return;
      }
      if (!pending.empty()) return;  // the socket is full: wait until it is writable
      ReadChunk chunk = client->read(kSendPiece, std::chrono::milliseconds(0));
      if (chunk.dropped) {
        closing = true;
        return;
      }
      if (chunk.data.empty()) {
        // The peer has sent all it will and has all its answers now.
        if (inputDone) closing = true;
        return;
      }
      pending = std::move(chunk.data);
      if (!chunk.more) {
        if (!sendPending(now)) closing = true;
        if (inputDone && pending.empty()) closing = true;
        return;
      }
    }
    more = !closing;
  }

  // Takes what the peer sent; false when it is closed or failed.
  void receive(Clock::time_point now, std::string& buffer) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      closing = true;
      return;
    }
    if (n == 0) {
      inputDone = true;
      return;
    }
    lastActive = now;
    client->write(std::string(buffer.data(), static_cast<size_t>(n)), false);
    if (client->dropRequested()) closing = true;
  }
};

struct SocketServer::Impl {
  Instrument& instrument;
  std::string address;
  uint16_t requestedPort;
  SocketServerOptions options;
  uint16_t boundPort = 0;
  int listenFd = -1;
  int wake[2] = {-1, -1};
  bool started = false;
  std::atomic<bool> stopping{false};
  std::thread loop;
  std::map<uint64_t, std::unique_ptr<Connection>> connections;  // the loop's own
  uint64_t counter = 0;

  // Connections whose Client has output, filled by their listeners.
  std::mutex readyMutex;
  std::vector<uint64_t> ready;
  bool wakePending = false;
  std::thread::id loopThread;

  Impl(Instrument& i, const std::string& a, uint16_t p, SocketServerOptions o)
      : instrument(i), address(a), requestedPort(p), options(o) {}

  void closeFds() {
    for (int* fd : {&listenFd, &wake[0], &wake[1]}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  bool listen(std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(requestedPort);
    const int rc = ::getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
      error = "cannot resolve " + address + ": " + ::gai_strerror(rc);
      return false;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, ::freeaddrinfo);
    error = "no address to listen on for " + address;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
      const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
      if (fd < 0) continue;
      const int on = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
        listenFd = fd;
        break;
      }
      error = "cannot listen on " + address + " port " + service + ": " + std::strerror(errno);
      ::close(fd);
    }
    if (listenFd < 0) return false;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    error.clear();
    return true;
  }

  // From a Client's listener, on any thread. The loop's own thread needs no
  // wake-up: it looks at `ready` before it waits.
  void markReady(Connection& c) {
    if (c.marked.exchange(true)) return;
    const uint64_t id = c.id;
    std::lock_guard<std::mutex> lock(readyMutex);
    ready.push_back(id);
    if (wakePending || std::this_thread::get_id() == loopThread) return;
    wakePending = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
  }

  std::vector<uint64_t> takeReady() {
    std::vector<uint64_t> ids;
    std::lock_guard<std::mutex> lock(readyMutex);
    ids.swap(ready);
    return ids;
  }

  bool anyReady() {
    std::lock_guard<std::mutex> lock(readyMutex);
    return !ready.empty();
  }

  void drainWake() {
    char bytes[64];
    while (::read(wake[0], bytes, sizeof bytes) > 0) {
    }
    std::lock_guard<std::mutex> lock(readyMutex);
    wakePending = false;
  }

  void release(Connection& c) {
    // After this no listener call is in progress or to come.
    c.client->setOutputListener(nullptr);
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
  }

  void closeFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->second->closing) {
        release(*it->second);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }

  void closeIdle(Clock::time_point now) {
    if (options.idleTimeout.count() <= 0) return;
    for (auto& [id, c] : connections) {
      if (c->idleFor(now) > options.idleTimeout) c->closing = true;
    }
  }

  // Closes the connection idle longest to make room; false when all are busy.
  bool evictIdlest(Clock::time_point now) {
    Connection* idlest = nullptr;
    for (const auto& [id, c] : connections) {
      if (c->closing) continue;
      if (!idlest || c->idleFor(now) > idlest->idleFor(now)) idlest = c.get();
    }
    if (!idlest || idlest->idleFor(now) < kEvictableIdle) return false;
    release(*idlest);
    connections.erase(idlest->id);
    return true;
  }

  void acceptSome(Clock::time_point now) {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      if (connections.size() >= options.maxConnections && !evictIdlest(now)) {
        ::close(fd);
        continue;
      }
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      auto c = std::make_unique<Connection>();
      c->id = ++counter;
      c->fd = fd;
      c->lastActive = now;
      c->client = instrument.connect("socket:" + std::to_string(c->id));
      // The listener is cleared before the connection goes.
      Connection* raw = c.get();
      c->client->setOutputListener([this, raw] { markReady(*raw); });
      connections.emplace(raw->id, std::move(c));
    }
  }

  void serveReady(Clock::time_point now) {
    for (uint64_t id : takeReady()) {
      const auto it = connections.find(id);
      if (it != connections.end() && !it->second->closing && it->second->marked) it->second->flush(now);
    }
  }

  void run() {
    loopThread = std::this_thread::get_id();
    std::string buffer(kChunk, '\0');
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    auto lastReap = Clock::now();
    while (!stopping) {
      fds.clear();
      polled.clear();
      fds.push_back({.fd = listenFd, .events = POLLIN, .revents = 0});
      fds.push_back({.fd = wake[0], .events = POLLIN, .revents = 0});
      bool busy = false;
      for (auto& [id, c] : connections) {
        short events = 0;
        if (!c->inputDone) events |= POLLIN;
        if (!c->pending.empty() || c->more) events |= POLLOUT;
        fds.push_back({.fd = c->fd, .events = events, .revents = 0});
        polled.push_back(c.get());
        busy = busy || c->more;
      }
      const int timeout = busy || anyReady() ? 0 : static_cast<int>(kReapInterval.count());
      const int n = ::poll(fds.data(), fds.size(), timeout);
      if (stopping) break;
      const auto now = Clock::now();
      if (n > 0) {
        if (fds[1].revents & POLLIN) drainWake();
        for (size_t i = 0; i < polled.size(); ++i) {
          Connection& c = *polled[i];
          const short revents = fds[i + 2].revents;
          if (!revents || c.closing) continue;
          if (revents & (POLLIN | POLLHUP | POLLERR)) c.receive(now, buffer);
          if (!c.closing) c.flush(now);
        }
        if (fds[0].revents & POLLIN) acceptSome(now);
      }
      serveReady(now);
      if (now - lastReap >= kReapInterval) {
        closeIdle(now);
        lastReap = now;
      }
      closeFinished();
    }
    for (auto& [id, c] : connections) release(*c);
    connections.clear();
  }
};

SocketServer::SocketServer(Instrument& instrument, const std::string& address, uint16_t port,
                           SocketServerOptions options)
    : impl_(std::make_unique<Impl>(instrument, address, port, options)) {}

SocketServer::~SocketServer() { stop(); }

bool SocketServer::start(std::string& error) {
  Impl& d = *impl_;
  if (d.started) {
    error = "the socket server was started before";
    return false;
  }
  if (::pipe2(d.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  if (!d.listen(error)) {
    d.closeFds();
    return false;
  }
  d.started = true;
  d.loop = std::thread([&d] { d.run(); });
  return true;
}

void SocketServer::stop() {
  Impl& d = *impl_;
  if (!d.loop.joinable()) return;
  d.stopping = true;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(d.wake[1], &byte, 1);
  d.loop.join();
  d.closeFds();
}

uint16_t SocketServer::port() const { return impl_->boundPort; }

std::string SocketServer::resourceString() const {
  const std::string& a = impl_->address;
  std::string host = a;
  if (a.empty() || a == "0.0.0.0") host = "127.0.0.1";
  if (a == "::") host = "[::1]";
  // An IPv6 literal goes in brackets, or its colons would split the resource string.
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  return "TCPIP0::" + host + "::" + std::to_string(impl_->boundPort) + "::SOCKET";
}

}  // namespace tvx::emu
