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
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace tvx::emu {

namespace {

constexpr size_t kChunk = 64 * 1024;
// Long answers go out in large pieces: fewer sends and fewer turns of the lock
// that the instrument shares with every client.
constexpr size_t kSendPiece = 1024 * 1024;
// A connection busier than this recently is not taken for idle.
constexpr auto kEvictableIdle = std::chrono::seconds(1);
using Clock = std::chrono::steady_clock;
constexpr auto kWriterSlice = std::chrono::milliseconds(100);
constexpr int kReapIntervalMs = 200;

bool sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

struct Connection {
  int fd = -1;
  std::shared_ptr<Client> client;
  std::thread reader;
  std::thread writer;
  std::atomic<bool> closed{false};
  std::atomic<int> finished{0};
  std::mutex sendMutex;
  std::atomic<Clock::rep> lastActive{Clock::now().time_since_epoch().count()};

  void touch() { lastActive = Clock::now().time_since_epoch().count(); }
  Clock::duration idleFor() const { return Clock::now().time_since_epoch() - Clock::duration(lastActive.load()); }

  // Wakes a reader blocked in recv and a writer blocked in send.
  void close() {
    if (!closed.exchange(true)) ::shutdown(fd, SHUT_RDWR);
  }
  void join() {
    if (reader.joinable()) reader.join();
    if (writer.joinable()) writer.join();
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  enum class Pumped { Empty, More, Failed };

  // Sends what the instrument has, at most `chunks` pieces. Taking and
  // sending under one lock keeps the bytes in order between the two threads.
  Pumped pump(int chunks) {
    std::lock_guard<std::mutex> lock(sendMutex);
    for (int i = 0; i < chunks; ++i) {
      ReadChunk chunk = client->read(kSendPiece, std::chrono::milliseconds(0));
      if (chunk.dropped) return Pumped::Failed;
      if (chunk.data.empty()) return Pumped::Empty;
      if (!sendAll(fd, chunk.data)) return Pumped::Failed;
      touch();
    }
    return Pumped::More;
  }

  // Answers to what just arrived go out from this thread at once; the writer
  // thread sends the rest of long answers and late ones (*OPC?).
  void readLoop() {
    std::string buffer(kChunk, '\0');
    while (!closed) {
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) {
        // The peer has sent all it will: it still gets the answers ready now.
        Pumped p = Pumped::More;
        while (!closed && p == Pumped::More) p = pump(16);
        break;
      }
      if (n < 0) break;
      touch();
      client->write(buffer.substr(0, static_cast<size_t>(n)), false);
      if (client->dropRequested() || pump(16) == Pumped::Failed) break;
    }
    close();
    ++finished;
  }

  void writeLoop() {
    while (!closed) {
      if (client->waitForOutput(kWriterSlice) && pump(16) == Pumped::Failed) break;
    }
    close();
    ++finished;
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
  std::thread acceptor;
  std::mutex mutex;
  std::list<std::unique_ptr<Connection>> connections;
  unsigned counter = 0;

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
      const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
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

  void reap(bool all) {
    std::list<std::unique_ptr<Connection>> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto it = connections.begin(); it != connections.end();) {
        const bool idle = options.idleTimeout.count() > 0 && (*it)->idleFor() > options.idleTimeout;
        if (idle) (*it)->close();
        if (all || (*it)->finished == 2) {
          done.push_back(std::move(*it));
          it = connections.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& c : done) {
      c->close();
      c->join();
    }
  }

  // Connections not yet closing; called with `mutex` held.
  size_t live() const {
    return static_cast<size_t>(
        std::count_if(connections.begin(), connections.end(), [](const auto& c) { return !c->closed; }));
  }

  // Closes the connection idle longest to make room; false when all are busy.
  bool evictIdlest() {
    Connection* idlest = nullptr;
    for (const auto& c : connections) {
      if (c->closed) continue;
      if (!idlest || c->idleFor() > idlest->idleFor()) idlest = c.get();
    }
    if (!idlest || idlest->idleFor() < kEvictableIdle) return false;
    idlest->close();
    return true;
  }

  void acceptLoop() {
    while (!stopping) {
      pollfd fds[2] = {{.fd = listenFd, .events = POLLIN, .revents = 0}, {.fd = wake[0], .events = POLLIN, .revents = 0}};
      const int n = ::poll(fds, 2, kReapIntervalMs);
      reap(false);
      if (stopping) break;
      if (n <= 0 || !(fds[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex);
      if (live() >= options.maxConnections && !evictIdlest()) {
        ::close(fd);
        continue;
      }
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      c->client = instrument.connect("socket:" + std::to_string(++counter));
      Connection* raw = c.get();
      try {
        c->reader = std::thread([raw] { raw->readLoop(); });
        c->writer = std::thread([raw] { raw->writeLoop(); });
      } catch (const std::system_error&) {
        // Out of threads (a small address space): this client is refused,
        // the others go on being served.
        c->close();
        c->join();
        continue;
      }
      connections.push_back(std::move(c));
    }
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
  if (::pipe2(d.wake, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  if (!d.listen(error)) {
    d.closeFds();
    return false;
  }
  d.started = true;
  d.acceptor = std::thread([&d] { d.acceptLoop(); });
  return true;
}

void SocketServer::stop() {
  Impl& d = *impl_;
  if (!d.acceptor.joinable()) return;
  d.stopping = true;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(d.wake[1], &byte, 1);
  d.acceptor.join();
  d.reap(true);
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
