/*
 * Serves ONC RPC from one loop thread. Each turn polls the sockets, drains the inbox, reads what
 * has arrived, passes complete records to the registered handlers and sends their replies.
 * Connections belong to the loop thread and need no lock; other threads reach it through
 * LoopInbox, under its mutex, and a doorbell that ends the poll. Closing takes two steps: code
 * only marks a connection, and the end of the turn erases it, so pointers gathered for the poll
 * stay valid until then. Programs must be registered before start(), because the loop reads that
 * list without a lock.
 */
#include "rpc_server.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "os_socket.h"

namespace tvx::oncrpc {

namespace {
// A connection busier than this recently is not taken for idle.
constexpr auto kEvictableIdle = std::chrono::seconds(1);
// How often idle connections are looked for.
constexpr auto kIdleCheck = std::chrono::milliseconds(200);
// The same buffer takes UDP datagrams, which cannot exceed 65535 bytes, so 65536 holds any of them
// whole; a smaller one would cut long calls short.
constexpr size_t kReceiveChunk = 64 * 1024;
// Connections accepted per turn of the loop.
constexpr int kAcceptsPerTurn = 64;
}  // namespace

// What other threads hand to the loop: finished deferred replies and tasks.
struct LoopInbox {
  struct Reply {
    uint64_t connection;
    std::string message;
    bool drop;
  };
  std::mutex mutex;
  bool closed = false;
  std::vector<Reply> replies;
  std::vector<std::function<void()>> tasks;
  // Ordered by due time, so the first entry decides how long the loop may wait; entries with equal
  // times keep the order they were posted in.
  std::multimap<Clock::time_point, std::function<void()>> timers;
  os::Doorbell wake;
  bool wakePending = false;
  // Holds no thread's id until run() sets it, so work posted before the loop runs does ring the
  // bell.
  std::thread::id loopThread;

  // With the lock held: the loop's own thread looks at the inbox before it
  // waits and needs no wake-up; others wake it once until it drains.
  void notify() {
    if (wakePending || std::this_thread::get_id() == loopThread) return;
    wakePending = true;
    wake.ring();
  }
  bool hasWork() {
    std::lock_guard<std::mutex> lock(mutex);
    return !replies.empty() || !tasks.empty();
  }
};

// The exchange lets one caller through even when finish and drop race on different threads. The
// reply is encoded here, on the caller's thread and before the inbox lock is taken; result bytes
// go along only with Success.
void DeferredReply::finish(AcceptStat stat, const std::string& result) {
  if (done_.exchange(true)) return;
  ReplyHeader reply;
  reply.xid = xid_;
  reply.acceptStat = stat;
  deliver(encodeReply(reply, stat == AcceptStat::Success ? result : std::string()), false);
}

void DeferredReply::drop() {
  if (done_.exchange(true)) return;
  deliver({}, true);
}

// The weak pointer covers an inbox that is gone, `closed` one whose server has stopped. `closed`
// is tested under the same lock that stop() sets it under, so nothing is queued after the final
// clearing.
void DeferredReply::deliver(std::string message, bool drop) {
  const std::shared_ptr<LoopInbox> inbox = inbox_.lock();
  if (!inbox) return;
  std::lock_guard<std::mutex> lock(inbox->mutex);
  if (inbox->closed) return;
  inbox->replies.push_back(LoopInbox::Reply{connection_, std::move(message), drop});
  inbox->notify();
}

struct RpcServer::Connection {
  uint64_t id = 0;
  Socket socket;
  // Holds what stays the same for the whole connection. Each call works on a copy, so the flags
  // and xid of one call never leak into the next.
  RpcRequest base;
  RecordParser parser;
  std::string record;  // the call being dispatched; its room is reused
  std::string out;     // reply bytes not yet sent
  // Bytes before this offset are sent. With 300 bytes in `out` and 200 taken by the socket it is
  // 200, and new replies still append behind the remaining 100.
  size_t outAt = 0;
  bool inCall = false;  // a deferred reply is outstanding
  bool closing = false;
  Clock::time_point lastActive;

  Connection(size_t maxFragment, size_t maxRecord) : parser(maxFragment, maxRecord) {}
  bool sending() const { return outAt < out.size(); }
  Clock::duration idleFor(Clock::time_point now) const { return now - lastActive; }
  // A connection that waits for a deferred reply or still has bytes to send is not idle, so
  // neither the timeout nor eviction closes it, however long that lasts.
  bool idle() const { return !closing && !inCall && !sending(); }

  // Sends what the socket takes without waiting.
  void flush(Clock::time_point now) {
    while (!closing && sending()) {
      const long n = os::sendNow(socket.fd(), out.data() + outAt, out.size() - outAt);
      if (n > 0) {
        outAt += static_cast<size_t>(n);
        lastActive = now;
        continue;
      }
      const int code = n < 0 ? os::lastError() : 0;
      if (n < 0 && os::isInterrupted(code)) continue;
      if (n < 0 && os::isWouldBlock(code)) return;
      // Any other error, or a send that took nothing, ends the connection; the caller only sees
      // the mark.
      closing = true;
    }
    if (!sending()) {
      out.clear();
      outAt = 0;
    }
  }
};

struct RpcServer::Loop {
  RpcServer& server;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
  uint64_t nextConnection = 1;
  std::vector<os::PollEntry> fds;
  std::vector<Connection*> polled;
  std::vector<char> buffer = std::vector<char>(kReceiveChunk);
  std::vector<LoopInbox::Reply> replies;
  std::vector<std::function<void()>> tasks;
  Clock::time_point lastIdleCheck = Clock::now();

  explicit Loop(RpcServer& s) : server(s) {}

  Connection* find(uint64_t id) {
    const auto it = connections.find(id);
    return it == connections.end() || it->second->closing ? nullptr : it->second.get();
  }

  // Answers queued calls strictly one after another. If three calls arrive together and the second
  // defers, the first reply goes out, the third stays in the parser, and takeInbox comes back here
  // once the second is finished.
  void dispatchCalls(Connection& c, Clock::time_point now) {
    while (!c.closing && !c.inCall && c.parser.takeRecord(c.record)) {
      RpcRequest request = c.base;
      const std::string reply = server.dispatch(c.record, request);
      c.lastActive = now;
      if (request.dropConnection) {
        c.closing = true;
      } else if (request.deferred) {
        c.inCall = true;
      } else if (!reply.empty()) {
        appendRecord(c.out, reply);
      }
    }
    // Tries to send at once, without waiting for poll to report room; only what the socket refuses
    // waits for kPollOut in a later turn.
    c.flush(now);
  }

  void receive(Connection& c, Clock::time_point now) {
    for (;;) {
      const long n = os::receiveNow(c.socket.fd(), buffer.data(), buffer.size());
      if (n > 0) {
        c.lastActive = now;
        if (c.parser.feed(buffer.data(), static_cast<size_t>(n)) != RecordParser::State::Ok) c.closing = true;
        // One successful read per turn, so a client that sends without pause cannot keep the
        // others waiting; poll reports the rest again.
        break;
      }
      const int code = n < 0 ? os::lastError() : 0;
      if (n < 0 && os::isInterrupted(code)) continue;
      if (n < 0 && os::isWouldBlock(code)) break;
      c.closing = true;  // closed by the peer, or failed
      return;
    }
    dispatchCalls(c, now);
  }

  // Closes the connection idle longest to make room; false when all are busy.
  bool evictIdlest(Clock::time_point now) {
    Connection* idlest = nullptr;
    for (const auto& [id, c] : connections) {
      if (!c->idle()) continue;
      if (!idlest || c->idleFor(now) > idlest->idleFor(now)) idlest = c.get();
    }
    if (!idlest || idlest->idleFor(now) < kEvictableIdle) return false;
    idlest->closing = true;
    return true;
  }

  void acceptSome(Clock::time_point now) {
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
      Socket client(os::acceptSocket(server.listener_.fd()));
      // Nothing more is waiting, or accept failed. Clients beyond the per-turn count stay queued
      // in the system, and poll reports the listener again.
      if (!client.valid()) return;
      if (!os::setNonBlocking(client.fd(), true)) continue;
      // Marked connections remain in the map until closeFinished, so they are left out of the
      // count; otherwise a slot freed by eviction would still look taken. With 64 open and a limit
      // of 64, one is marked and the newcomer makes 64 again.
      const size_t open = static_cast<size_t>(
          std::count_if(connections.begin(), connections.end(), [](const auto& e) { return !e.second->closing; }));
      if (open >= server.limits_.maxConnections && !evictIdlest(now)) continue;  // closes the socket
      // Replies are small and answered one at a time: never hold them back.
      os::setOption(client.fd(), IPPROTO_TCP, TCP_NODELAY, 1);
      auto c = std::make_unique<Connection>(server.limits_.maxFragment, server.limits_.maxRecord);
      c->id = nextConnection++;
      c->base.connection = c->id;
      // Must come before `client` is moved into the connection below.
      c->base.socket = client.fd();
      uint16_t localPort = 0;
      peerAddress(client.fd(), c->base.peerAddress, c->base.peerPort);
      localAddress(client.fd(), c->base.localAddress, localPort);
      c->lastActive = now;
      c->socket = std::move(client);
      connections.emplace(c->id, std::move(c));
    }
  }

  // A datagram is one whole call message without record marking, so it bypasses RecordParser and
  // the reply goes out unframed. The request keeps connection 0, which no TCP connection has
  // because ids start at 1.
  void receiveDatagram() {
    sockaddr_storage from{};
    socklen_t fromLen = sizeof from;
    const long got = ::recvfrom(server.udp_.fd(), buffer.data(), static_cast<int>(buffer.size()), 0,
                                reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (got <= 0) return;
    RpcRequest request;
    if (from.ss_family == AF_INET) {
      const auto* sin = reinterpret_cast<const sockaddr_in*>(&from);
      request.peerAddress = ntohl(sin->sin_addr.s_addr);
      request.peerPort = ntohs(sin->sin_port);
    }
    const std::string reply = server.dispatch(std::string(buffer.data(), static_cast<size_t>(got)), request);
    if (!reply.empty() && !request.dropConnection) {
      ::sendto(server.udp_.fd(), reply.data(), static_cast<int>(reply.size()), 0,
               reinterpret_cast<sockaddr*>(&from), fromLen);
    }
  }

  // Replies finished elsewhere, tasks and due timers.
  void takeInbox(Clock::time_point now) {
    LoopInbox& inbox = *server.inbox_;
    {
      // The lock covers only the swap and the timers. Tasks run after it is released, since they
      // may call post() or finish a reply, which takes the same mutex.
      std::lock_guard<std::mutex> lock(inbox.mutex);
      replies.swap(inbox.replies);
      tasks.swap(inbox.tasks);
      inbox.wakePending = false;
      // Due timers join the tasks behind those already posted. With `now` at 100 ms, entries for
      // 90 and 100 are taken and one for 101 stays.
      for (auto it = inbox.timers.begin(); it != inbox.timers.end() && it->first <= now;) {
        tasks.push_back(std::move(it->second));
        it = inbox.timers.erase(it);
      }
    }
    for (LoopInbox::Reply& r : replies) {
      Connection* c = find(r.connection);
      // The connection has closed in the meantime; its reply is discarded.
      if (!c) continue;
      c->inCall = false;
      c->lastActive = now;
      if (r.drop) {
        c->closing = true;
        continue;
      }
      appendRecord(c->out, r.message);
      // Sends the reply and goes on with calls that arrived while this one was outstanding.
      dispatchCalls(*c, now);
    }
    replies.clear();
    // A task posted by one of these lands in the inbox, not in this list, so the iteration is
    // undisturbed and it runs next turn.
    for (auto& task : tasks) task();
    tasks.clear();
  }

  // Returns milliseconds for poll: 0 when work is queued, -1 for no limit. This look at the inbox
  // is why the loop's own thread needs no bell.
  int pollTimeout(Clock::time_point now) {
    LoopInbox& inbox = *server.inbox_;
    Clock::duration wait = Clock::duration::max();
    {
      std::lock_guard<std::mutex> lock(inbox.mutex);
      if (!inbox.replies.empty() || !inbox.tasks.empty()) return 0;
      if (!inbox.timers.empty()) wait = std::max(inbox.timers.begin()->first - now, Clock::duration::zero());
    }
    if (server.limits_.idleTimeout.count() > 0 && !connections.empty()) wait = std::min<Clock::duration>(wait, kIdleCheck);
    if (wait == Clock::duration::max()) return -1;
    // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin until the
    // timer is due. The cap at one minute keeps the value within int; a longer wait is simply
    // computed anew.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return static_cast<int>(std::min<int64_t>(ms, 60 * 1000));
  }

  void closeIdle(Clock::time_point now) {
    if (server.limits_.idleTimeout.count() <= 0 || now - lastIdleCheck < kIdleCheck) return;
    lastIdleCheck = now;
    for (auto& [id, c] : connections) {
      if (c->idle() && c->idleFor(now) > server.limits_.idleTimeout) c->closing = true;
    }
  }

  void closeFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
      if (!it->second->closing) {
        ++it;
        continue;
      }
      // Copied first, as the erase destroys the entry. The callback therefore runs when the socket
      // is already closed.
      const uint64_t id = it->first;
      it = connections.erase(it);  // closes the socket
      if (server.onDisconnect_) server.onDisconnect_(id);
    }
  }

  // Fixed slots come first in `fds`: listener, stop signal, doorbell, then UDP if used.
  // Connections follow from `first`, in step with `polled`: with UDP, `first` is 4 and polled[2]
  // matches fds[6].
  void run() {
    {
      std::lock_guard<std::mutex> lock(server.inbox_->mutex);
      server.inbox_->loopThread = std::this_thread::get_id();
    }
    while (!server.stopping_) {
      fds.clear();
      polled.clear();
      fds.push_back({server.listener_.fd(), os::kPollIn, 0});
      fds.push_back({server.stopSignal_.readFd(), os::kPollIn, 0});
      fds.push_back({server.inbox_->wake.readFd(), os::kPollIn, 0});
      const size_t first = fds.size() + (server.udp_.valid() ? 1 : 0);
      if (server.udp_.valid()) fds.push_back({server.udp_.fd(), os::kPollIn, 0});
      for (auto& [id, c] : connections) {
        short events = 0;
        // A client that sends calls ahead of a deferred one is read no
        // further until it is answered.
        if (!(c->inCall && c->parser.hasRecord())) events |= os::kPollIn;
        if (c->sending()) events |= os::kPollOut;
        fds.push_back({c->socket.fd(), events, 0});
        polled.push_back(c.get());
      }
      const int n = os::poll(fds.data(), fds.size(), pollTimeout(Clock::now()));
      if (server.stopping_) break;
      if (n < 0 && !os::isInterrupted(os::lastError())) break;
      const auto now = Clock::now();
      // The bell is cleared before the inbox is drained. Work added in between does not ring, as
      // wakePending is still set, but takeInbox finds it. The other way round, a ring made after
      // the drain could be swallowed and the next post would not wake the loop.
      if (n > 0 && (fds[2].revents & os::kPollIn)) server.inbox_->wake.clear();
      takeInbox(now);
      if (n > 0) {
        for (size_t i = 0; i < polled.size(); ++i) {
          Connection& c = *polled[i];
          const short revents = fds[first + i].revents;
          if (!revents || c.closing) continue;
          // Hang-up and errors are reported even when no event was asked for; the read in
          // receive() then finds out what happened.
          if (revents & (os::kPollIn | os::kPollHup | os::kPollErr | os::kPollNval)) receive(c, now);
          if (revents & os::kPollOut) c.flush(now);
        }
        if (server.udp_.valid() && (fds[3].revents & os::kPollIn)) receiveDatagram();
        // Comes after the pass over `polled`, so new connections are first polled in the next
        // turn.
        if (fds[0].revents & os::kPollIn) acceptSome(now);
      }
      closeIdle(now);
      closeFinished();
    }
    // onDisconnect thus runs for the remaining connections too, on this thread and before the join
    // in stop() returns.
    for (auto& [id, c] : connections) c->closing = true;
    closeFinished();
  }
};

RpcServer::RpcServer() : RpcServer(Limits{}) {}

RpcServer::RpcServer(Limits limits) : limits_(limits), inbox_(std::make_shared<LoopInbox>()) {}

RpcServer::~RpcServer() { stop(); }

void RpcServer::addProgram(uint32_t program, uint32_t version, Handler handler) {
  programs_.push_back(Program{program, version, std::move(handler)});
}

bool RpcServer::start(const std::string& address, uint16_t port, std::string& error, bool withUdp) {
  if (started_) return true;
  if (!stopSignal_.valid() || !inbox_->wake.valid()) {
    error = "cannot create a wake-up pipe";
    return false;
  }
  // Any free port, when the caller names none: the UDP side needs the TCP
  // side's number, which another program may hold for UDP, so a few fresh
  // numbers are tried.
  const int attempts = withUdp && port == 0 ? 16 : 1;
  for (int attempt = 1;; ++attempt) {
    if (!listenTcp(address, port, listener_, port_, error)) return false;
    if (!os::setNonBlocking(listener_.fd(), true)) {
      error = "cannot make the listening socket non-blocking";
      listener_.reset();
      return false;
    }
    if (!withUdp) break;
    uint16_t udpPort = 0;
    if (bindUdp(address, port_, udp_, udpPort, error)) break;
    // Frees the TCP number, so the next round asks the system for a new one. With a port named by
    // the caller there is one attempt, and the bind error is returned.
    listener_.reset();
    if (attempt == attempts) return false;
  }
  started_ = true;
  // Must be set before the thread starts, which reads it at once.
  loop_ = std::make_unique<Loop>(*this);
  loopThread_ = std::thread([this] { loop_->run(); });
  return true;
}

void RpcServer::stop() {
  if (!started_) return;
  // Set before the signal, so the loop sees it when it wakes. Call stop() from another thread than
  // the loop's, because it waits for that thread to end.
  stopping_ = true;
  stopSignal_.fire();
  if (loopThread_.joinable()) loopThread_.join();
  loop_.reset();
  // What was still to run goes; its captures are released outside the lock.
  std::vector<std::function<void()>> tasks;
  // Destroying a capture may itself post or finish a reply; with the mutex still held that would
  // deadlock.
  std::multimap<Clock::time_point, std::function<void()>> timers;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->closed = true;
    inbox_->replies.clear();
    tasks.swap(inbox_->tasks);
    timers.swap(inbox_->timers);
  }
  listener_.reset();
  udp_.reset();
  started_ = false;
}

// The reply may be finished on another thread before the handler has returned: it waits in the
// inbox, which the loop drains only after it has marked the call as outstanding.
std::shared_ptr<DeferredReply> RpcServer::defer(RpcRequest& request) {
  request.deferred = true;
  return std::make_shared<DeferredReply>(inbox_, request.connection, request.xid);
}

void RpcServer::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  if (inbox_->closed) return;
  inbox_->tasks.push_back(std::move(task));
  inbox_->notify();
}

void RpcServer::postAt(Clock::time_point at, std::function<void()> task) {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  if (inbox_->closed) return;
  // A later timer need not wake the loop. If it waits for one due in 500 ms, one at 800 ms can be
  // found then, but one at 200 ms must cut the wait short.
  const bool earliest = inbox_->timers.empty() || at < inbox_->timers.begin()->first;
  inbox_->timers.emplace(at, std::move(task));
  if (earliest) inbox_->notify();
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
  // Set before the handler runs, because defer() copies it into the deferred reply.
  request.xid = call.xid;
  if (call.rpcVersion != kRpcVersion) {
    reply.accepted = false;
    reply.rejectStat = RejectStat::RpcMismatch;
    reply.mismatchLow = reply.mismatchHigh = kRpcVersion;
    return encodeReply(reply, {});
  }
  const Program* match = nullptr;
  uint32_t low = UINT32_MAX, high = 0;
  // Goes through the whole list for the version range as well: with versions 1 and 3 registered, a
  // call for 2 gets ProgMismatch with low 1 and high 3. If a pair was registered twice, the later
  // entry wins.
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
      request.deferred = false;  // a handler that failed answers now
    }
    // Whatever status the handler returned is ignored here; the empty string tells the caller to
    // send nothing.
    if (request.dropConnection || request.deferred) return {};
  }
  return encodeReply(reply, reply.acceptStat == AcceptStat::Success ? result.bytes() : std::string());
}

}  // namespace tvx::oncrpc
