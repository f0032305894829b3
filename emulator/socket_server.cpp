#include "socket_server.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "os_socket.h"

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
      const long n = os::sendNow(fd, pending.data() + pendingAt, pending.size() - pendingAt);
      if (n < 0) {
        const int code = os::lastError();
        if (os::isInterrupted(code)) continue;
        if (os::isWouldBlock(code)) return true;
      }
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
    const long n = os::receiveNow(fd, buffer.data(), buffer.size());
    if (n < 0) {
      const int code = os::lastError();
      if (!os::isInterrupted(code) && !os::isWouldBlock(code)) closing = true;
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
  os::Doorbell wake;
  bool started = false;
  std::atomic<bool> stopping{false};
  std::thread loop;
  std::map<uint64_t, std::unique_ptr<Connection>> connections;  // the loop's own
  uint64_t counter = 0;

  // Connections whose Client has output, filled by their listeners.
  std::mutex readyMutex;
  std::vector<uint64_t> ready;
  std::vector<uint64_t> taken;  // the loop's own
  bool wakePending = false;
  std::thread::id loopThread;

  Impl(Instrument& i, const std::string& a, uint16_t p, SocketServerOptions o)
      : instrument(i), address(a), requestedPort(p), options(o) {}

  void closeListener() {
    os::closeSocket(listenFd);
    listenFd = -1;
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
      const int fd = os::openSocket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
      if (fd < 0) continue;
      os::setReuseAddress(fd);
      if (os::setNonBlocking(fd, true) && ::bind(fd, ai->ai_addr, static_cast<socklen_t>(ai->ai_addrlen)) == 0 &&
          ::listen(fd, SOMAXCONN) == 0) {
        listenFd = fd;
        break;
      }
      error = "cannot listen on " + address + " port " + service + ": " + os::errorText(os::lastError());
      os::closeSocket(fd);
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
    wake.ring();
  }

  // The ready list, swapped with the loop's own so that neither is allocated again.
  std::vector<uint64_t>& takeReady() {
    taken.clear();
    std::lock_guard<std::mutex> lock(readyMutex);
    taken.swap(ready);
    return taken;
  }

  bool anyReady() {
    std::lock_guard<std::mutex> lock(readyMutex);
    return !ready.empty();
  }

  void drainWake() {
    wake.clear();
    std::lock_guard<std::mutex> lock(readyMutex);
    wakePending = false;
  }

  void release(Connection& c) {
    // After this no listener call is in progress or to come.
    c.client->setOutputListener(nullptr);
    os::closeSocket(c.fd);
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

  void acceptSome(Clock::time_point now, std::string& buffer) {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
      const int fd = os::acceptSocket(listenFd);
      if (fd < 0) return;
      if (connections.size() >= options.maxConnections && !evictIdlest(now)) {
        os::closeSocket(fd);
        continue;
      }
      os::setNonBlocking(fd, true);
      os::setOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
      auto c = std::make_unique<Connection>();
      c->id = ++counter;
      c->fd = fd;
      c->lastActive = now;
      c->client = instrument.connect("socket:" + std::to_string(c->id));
      // The listener is cleared before the connection goes.
      Connection* raw = c.get();
      c->client->setOutputListener([this, raw] { markReady(*raw); });
      connections.emplace(raw->id, std::move(c));
      // A client's first message often comes with its connection: it is
      // answered now, not a turn of the loop later.
      raw->receive(now, buffer);
      if (!raw->closing) raw->flush(now);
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
    std::vector<os::PollEntry> fds;
    std::vector<Connection*> polled;
    auto lastReap = Clock::now();
    while (!stopping) {
      fds.clear();
      polled.clear();
      fds.push_back({.fd = listenFd, .events = os::kPollIn, .revents = 0});
      fds.push_back({.fd = wake.readFd(), .events = os::kPollIn, .revents = 0});
      bool busy = false;
      for (auto& [id, c] : connections) {
        short events = 0;
        if (!c->inputDone) events |= os::kPollIn;
        if (!c->pending.empty() || c->more) events |= os::kPollOut;
        fds.push_back({.fd = c->fd, .events = events, .revents = 0});
        polled.push_back(c.get());
        busy = busy || c->more;
      }
      const int timeout = busy || anyReady() ? 0 : static_cast<int>(kReapInterval.count());
      const int n = os::poll(fds.data(), fds.size(), timeout);
      if (stopping) break;
      const auto now = Clock::now();
      if (n > 0) {
        if (fds[1].revents & os::kPollIn) drainWake();
        for (size_t i = 0; i < polled.size(); ++i) {
          Connection& c = *polled[i];
          const short revents = fds[i + 2].revents;
          if (!revents || c.closing) continue;
          if (revents & (os::kPollIn | os::kPollHup | os::kPollErr)) c.receive(now, buffer);
          if (!c.closing) c.flush(now);
        }
        if (fds[0].revents & os::kPollIn) acceptSome(now, buffer);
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
  if (!d.wake.valid()) {
    error = "cannot create the wake-up channel: " + os::errorText(os::lastError());
    return false;
  }
  if (!d.listen(error)) {
    d.closeListener();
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
  d.wake.ring();
  d.loop.join();
  d.closeListener();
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
