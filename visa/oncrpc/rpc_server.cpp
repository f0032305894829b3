#include "rpc_server.h"

#include <algorithm>

#include "os_socket.h"

namespace tvx::oncrpc {

namespace {
using Clock = std::chrono::steady_clock;
// A connection busier than this recently is not taken for idle.
constexpr auto kEvictableIdle = std::chrono::seconds(1);
}  // namespace

Clock::duration RpcServer::Worker::idleFor() const {
  return Clock::now().time_since_epoch() - Clock::duration(lastActive.load());
}

bool RpcServer::evictIdlest() {
  Worker* idlest = nullptr;
  for (const auto& w : workers_) {
    if (w->done || w->fd < 0 || w->busy) continue;
    if (!idlest || w->idleFor() > idlest->idleFor()) idlest = w.get();
  }
  if (!idlest || idlest->idleFor() < kEvictableIdle) return false;
  // Its thread sees the connection end and leaves; the fd stays ours until then.
  os::shutdownSocket(idlest->fd);
  idlest->fd = -1;
  return true;
}

void RpcServer::addProgram(uint32_t program, uint32_t version, Handler handler) {
  programs_.push_back(Program{program, version, std::move(handler)});
}

bool RpcServer::start(const std::string& address, uint16_t port, std::string& error, bool withUdp) {
  if (started_) return true;
  if (!wake_.valid()) {
    error = "cannot create a wake-up pipe";
    return false;
  }
  if (!listenTcp(address, port, listener_, port_, error)) return false;
  if (withUdp) {
    uint16_t udpPort = 0;
    if (!bindUdp(address, port_, udp_, udpPort, error)) {
      listener_.reset();
      return false;
    }
  }
  started_ = true;
  acceptThread_ = std::thread([this] { acceptLoop(); });
  if (udp_.valid()) udpThread_ = std::thread([this] { udpLoop(); });
  return true;
}

void RpcServer::stop() {
  if (!started_) return;
  stopping_ = true;
  wake_.fire();
  if (acceptThread_.joinable()) acceptThread_.join();
  if (udpThread_.joinable()) udpThread_.join();
  std::list<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard<std::mutex> lock(workersMutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) {
    if (w->thread.joinable()) w->thread.join();
  }
  listener_.reset();
  udp_.reset();
  started_ = false;
}

void RpcServer::reapFinished() {
  std::list<std::unique_ptr<Worker>> finished;
  {
    std::lock_guard<std::mutex> lock(workersMutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      if ((*it)->done) {
        finished.push_back(std::move(*it));
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& w : finished) w->thread.join();
}

void RpcServer::acceptLoop() {
  while (!stopping_) {
    os::PollEntry fds[2] = {{listener_.fd(), os::kPollIn, 0}, {wake_.readFd(), os::kPollIn, 0}};
    const int n = os::poll(fds, 2, -1);
    if (n < 0 && os::isInterrupted(os::lastError())) continue;
    if (n < 0 || (fds[1].revents & os::kPollIn)) break;
    reapFinished();
    Socket client(os::acceptSocket(listener_.fd()));
    if (!client.valid() || !os::setNonBlocking(client.fd(), true)) continue;
    // Replies are small and answered one at a time: never hold them back.
    os::setOption(client.fd(), IPPROTO_TCP, TCP_NODELAY, 1);
    std::lock_guard<std::mutex> lock(workersMutex_);
    const size_t open = static_cast<size_t>(
        std::count_if(workers_.begin(), workers_.end(), [](const auto& w) { return !w->done && w->fd >= 0; }));
    if (open >= limits_.maxConnections && !evictIdlest()) continue;  // closes the socket
    auto worker = std::make_unique<Worker>();
    Worker* self = worker.get();
    self->fd = client.fd();
    self->lastActive = Clock::now().time_since_epoch().count();
    const uint64_t id = nextConnection_++;
    self->thread = std::thread([this, id, self, s = std::move(client)]() mutable { serve(std::move(s), id, self); });
    workers_.push_back(std::move(worker));
  }
}

void RpcServer::serve(Socket socket, uint64_t id, Worker* self) {
  RpcRequest base;
  base.connection = id;
  base.socket = socket.fd();
  uint16_t localPort = 0;
  peerAddress(socket.fd(), base.peerAddress, base.peerPort);
  localAddress(socket.fd(), base.localAddress, localPort);
  RecordParser parser(limits_.maxFragment, limits_.maxRecord);
  std::vector<char> buffer(65536);
  bool open = true;
  while (open && !stopping_) {
    size_t got = 0;
    const Deadline idle = limits_.idleTimeout.count() > 0 ? Deadline::after(limits_.idleTimeout) : Deadline::never();
    if (receiveSome(socket.fd(), buffer.data(), buffer.size(), got, idle, wake_.readFd(), true) != IoResult::Ok) {
      break;
    }
    self->lastActive = Clock::now().time_since_epoch().count();
    if (parser.feed(buffer.data(), got) != RecordParser::State::Ok) break;
    self->busy = true;
    while (open && parser.hasRecord()) {
      RpcRequest request = base;
      const std::string reply = dispatch(parser.takeRecord(), request);
      if (request.dropConnection) {
        open = false;
      } else if (!reply.empty()) {
        const std::string record = encodeRecord(reply);
        open = sendAll(socket.fd(), record.data(), record.size(), Deadline::never(), wake_.readFd()) == IoResult::Ok;
      }
    }
    self->lastActive = Clock::now().time_since_epoch().count();
    self->busy = false;
  }
  {
    // No eviction may shut down the number once it is reused.
    std::lock_guard<std::mutex> lock(workersMutex_);
    self->fd = -1;
  }
  socket.reset();
  if (onDisconnect_) onDisconnect_(id);
  self->done = true;
}

void RpcServer::udpLoop() {
  std::vector<char> buffer(65536);
  while (!stopping_) {
    os::PollEntry fds[2] = {{udp_.fd(), os::kPollIn, 0}, {wake_.readFd(), os::kPollIn, 0}};
    const int n = os::poll(fds, 2, -1);
    if (n < 0 && os::isInterrupted(os::lastError())) continue;
    if (n < 0 || (fds[1].revents & os::kPollIn)) break;
    sockaddr_storage from{};
    socklen_t fromLen = sizeof from;
    const long got = ::recvfrom(udp_.fd(), buffer.data(), static_cast<int>(buffer.size()), 0,
                                reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (got <= 0) continue;
    RpcRequest request;
    if (from.ss_family == AF_INET) {
      const auto* sin = reinterpret_cast<const sockaddr_in*>(&from);
      request.peerAddress = ntohl(sin->sin_addr.s_addr);
      request.peerPort = ntohs(sin->sin_port);
    }
    const std::string reply = dispatch(std::string(buffer.data(), static_cast<size_t>(got)), request);
    if (!reply.empty() && !request.dropConnection) {
      ::sendto(udp_.fd(), reply.data(), static_cast<int>(reply.size()), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
    }
  }
}

std::string RpcServer::dispatch(const std::string& message, RpcRequest& request) {
  XdrDecoder in(message);
  CallHeader call;
  if (!decodeCall(in, call)) {
    // Not a call we can answer: a peer speaking something else is dropped.
    request.dropConnection = true;
    return {};
  }
  ReplyHeader reply;
  reply.xid = call.xid;
  if (call.rpcVersion != kRpcVersion) {
    reply.accepted = false;
    reply.rejectStat = RejectStat::RpcMismatch;
    reply.mismatchLow = reply.mismatchHigh = kRpcVersion;
    return encodeReply(reply, {});
  }
  const Program* match = nullptr;
  uint32_t low = UINT32_MAX, high = 0;
  for (const Program& p : programs_) {
    if (p.program != call.program) continue;
    low = std::min(low, p.version);
    high = std::max(high, p.version);
    if (p.version == call.version) match = &p;
  }
  XdrEncoder result;
  if (match == nullptr) {
    reply.acceptStat = high == 0 ? AcceptStat::ProgUnavail : AcceptStat::ProgMismatch;
    reply.mismatchLow = low;
    reply.mismatchHigh = high;
  } else {
    request.procedure = call.procedure;
    try {
      reply.acceptStat = match->handler(request, in, result);
    } catch (...) {
      reply.acceptStat = AcceptStat::SystemErr;
    }
    if (request.dropConnection) return {};
  }
  return encodeReply(reply, reply.acceptStat == AcceptStat::Success ? result.bytes() : std::string());
}

}  // namespace tvx::oncrpc
