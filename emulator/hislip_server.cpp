#include "hislip_server.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "hislip_proto.h"
#include "net.h"
#include "os_socket.h"

namespace tvx::emu {
namespace {

using hislip::Message;
using hislip::Received;
using hislip::Type;
using oncrpc::Deadline;

// The largest payload taken from a client; longer messages are refused with Error.
constexpr uint64_t kServerMaxPayload = 8u << 20;
// Long responses go out in pieces of at most this, and of at most what the client accepts.
constexpr size_t kSendPiece = 1024 * 1024;
constexpr size_t kMaxSessions = 64;
constexpr auto kInitializeTimeout = std::chrono::seconds(5);
constexpr auto kSendTimeout = std::chrono::seconds(5);
constexpr auto kWriterSlice = std::chrono::milliseconds(100);
constexpr int kReapIntervalMs = 200;
constexpr uint8_t kMessageAvailable = 0x10;
// How long a status query waits for the synchronous channel to catch up.
constexpr auto kHandedTimeout = std::chrono::seconds(1);
// A message held back by another session's lock looks again this often for a
// device clear or the end of the session.
constexpr auto kLockSlice = std::chrono::milliseconds(100);
// A program message waiting for the instrument to finish earlier ones looks again this often.
constexpr auto kIdleSlice = std::chrono::milliseconds(1);

// Replies and errors are short: a client that takes none for long is gone.
bool sent(int fd, Type type, uint8_t control, uint32_t parameter, std::string_view payload = {},
          Deadline deadline = Deadline::after(kSendTimeout), int wakeFd = -1) {
  return hislip::sendMessage(fd, type, control, parameter, payload, deadline, wakeFd) == oncrpc::IoResult::Ok;
}

struct Session {
  uint16_t id = 0;
  std::shared_ptr<Client> client;
  int syncFd = -1;
  std::atomic<int> asyncFd{-1};  // set when the asynchronous channel attaches
  std::atomic<bool> closed{false};
  // Fired by close(): ends the channels' waits where a shutdown does not.
  os::WakeSignal closing;
  // Guards what goes out on each channel and the state below it.
  std::mutex syncSend, asyncSend;
  uint32_t messageId = hislip::kFirstMessageId;  // of the message the responses answer
  uint64_t clientMaxPayload = kSendPiece;
  std::atomic<bool> overlapped{false};  // the mode in force
  // The last message taken ended a program message (DataEnd or Trigger):
  // the next one begins a new one. Synchronous channel's thread only.
  bool messageEnded = true;
  // Between AsyncDeviceClear and DeviceClearComplete no response goes out.
  std::atomic<bool> clearing{false};
  std::atomic<bool> undelivered{false};          // a response went out and its END is not known delivered
  // The id of the last message handed to the instrument: a status query
  // naming a later one waits for it, so that MAV covers what the client sent.
  std::mutex handedMutex;
  std::condition_variable handedCv;
  uint32_t handedId = hislip::kFirstMessageId - 2;
  // A message waits for another session's lock: a status query does not wait for it.
  bool heldBack = false;

  void handed(uint32_t id) {
    std::lock_guard<std::mutex> lock(handedMutex);
    handedId = id;
    handedCv.notify_all();
  }
  void awaitHanded(uint32_t id) {
    std::unique_lock<std::mutex> lock(handedMutex);
    handedCv.wait_for(lock, kHandedTimeout,
                      [&] { return static_cast<int32_t>(handedId - id) >= 0 || heldBack || closed; });
  }
  void holdBack(bool held) {
    std::lock_guard<std::mutex> lock(handedMutex);
    heldBack = held;
    handedCv.notify_all();
  }

  // The writer thread sends what comes outside the synchronous channel's own
  // handling (late answers, the rest of long ones); what a message answers at
  // once goes out from that handling, without waking the writer.
  std::mutex outputMutex;
  std::condition_variable outputCv;
  bool outputSignalled = false;
  std::atomic<bool> handling{false};
  std::atomic<bool> outputMissed{false};

  void signalWriter() {
    std::lock_guard<std::mutex> lock(outputMutex);
    outputSignalled = true;
    outputCv.notify_one();
  }
  // The instrument's output listener.
  void outputReady() {
    if (handling) {
      outputMissed = true;
      return;
    }
    signalWriter();
  }
  // Waits for a signal, at most `slice`.
  void awaitSignal(std::chrono::milliseconds slice) {
    std::unique_lock<std::mutex> lock(outputMutex);
    outputCv.wait_for(lock, slice, [&] { return outputSignalled || closed; });
    outputSignalled = false;
  }

  void close() {
    if (closed.exchange(true)) return;
    {
      std::lock_guard<std::mutex> lock(handedMutex);
      handedCv.notify_all();
    }
    signalWriter();
    closing.fire();
    for (int fd : {syncFd, asyncFd.load()}) os::shutdownSocket(fd);
  }

  enum class Pumped { Empty, More, Failed };

  // Sends what the instrument has ready, at most `pieces` messages.
  Pumped pump(int pieces) {
    std::lock_guard<std::mutex> lock(syncSend);
    return pumpLocked(pieces);
  }

  // As pump, with `syncSend` held.
  Pumped pumpLocked(int pieces) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(kSendPiece, clientMaxPayload));
    for (int i = 0; i < pieces; ++i) {
      if (clearing) return Pumped::Empty;
      ReadChunk chunk = client->read(piece, std::chrono::milliseconds(0));
      if (chunk.dropped) return Pumped::Failed;
      if (chunk.data.empty()) return Pumped::Empty;
      undelivered = true;
      // A client may take its time reading a long response, as on a raw socket.
      if (!sent(syncFd, chunk.end ? Type::DataEnd : Type::Data, 0, messageId, chunk.data, Deadline::never(),
                closing.readFd())) {
        return Pumped::Failed;
      }
    }
    return Pumped::More;
  }
};

struct Worker {
  std::thread thread;
  std::atomic<bool> done{false};
  int fd = -1;  // owned; closed once the thread is joined
};

}  // namespace

struct HislipServer::Impl {
  Instrument& instrument;
  std::string address;
  uint16_t requestedPort;
  uint16_t boundPort = 0;
  oncrpc::Socket listener;
  // The IPv6 loopback (or any address) beside an IPv4 one, on the same port, where the machine has it.
  oncrpc::Socket listener6;
  std::string address6;
  oncrpc::WakePipe wake;
  std::atomic<bool> stopping{false};
  bool started = false;
  std::thread acceptor;

  std::mutex mutex;
  std::list<std::unique_ptr<Worker>> workers;
  std::map<uint16_t, std::shared_ptr<Session>> sessions;
  uint16_t lastId = 0;
  unsigned counter = 0;

  // Locks across sessions: one exclusive owner, or shared holders of one key.
  std::condition_variable lockChanged;
  uint16_t exclusiveOwner = 0;
  std::map<uint16_t, std::string> sharedHolders;

  // Service requests are sent from a thread of our own, never from the instrument's.
  std::mutex srqMutex;
  std::condition_variable srqCv;
  uint64_t srqRaised = 0;
  bool srqClosing = false;
  uint64_t srqListener = 0;
  std::thread srqThread;

  HislipServerOptions options;

  Impl(Instrument& i, const std::string& a, uint16_t p, HislipServerOptions o)
      : instrument(i), address(a), requestedPort(p), options(o) {}

  std::shared_ptr<Session> newSession(int syncFd) {
    std::lock_guard<std::mutex> lock(mutex);
    if (sessions.size() >= kMaxSessions) return nullptr;
    auto session = std::make_shared<Session>();
    do {
      lastId = static_cast<uint16_t>(lastId + 1);
    } while (lastId == 0 || sessions.count(lastId));
    session->id = lastId;
    session->syncFd = syncFd;
    session->client = instrument.connect("hislip:" + std::to_string(++counter));
    session->overlapped = options.overlapped;
    sessions.emplace(session->id, session);
    return session;
  }

  std::shared_ptr<Session> attachAsync(uint16_t id, int asyncFd) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = sessions.find(id);
    if (it == sessions.end() || it->second->asyncFd >= 0 || it->second->closed) return nullptr;
    it->second->asyncFd = asyncFd;
    return it->second;
  }

  void endSession(const std::shared_ptr<Session>& session) {
    session->close();
    std::lock_guard<std::mutex> lock(mutex);
    sessions.erase(session->id);
    if (exclusiveOwner == session->id) exclusiveOwner = 0;
    sharedHolders.erase(session->id);
    lockChanged.notify_all();
  }

  // Control code of AsyncLockResponse for a request (`timeoutMs` waiting) or a release.
  uint8_t lock(uint16_t id, bool request, uint32_t timeoutMs, const std::string& key) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!request) {
      if (exclusiveOwner == id) {
        exclusiveOwner = 0;
        lockChanged.notify_all();
        return hislip::kLockSuccess;
      }
      if (sharedHolders.erase(id)) {
        lockChanged.notify_all();
        return hislip::kLockSharedReleased;
      }
      return hislip::kLockError;
    }
    if (exclusiveOwner == id || sharedHolders.count(id)) return hislip::kLockError;
    const bool exclusive = key.empty();
    auto grantable = [&] {
      if (stopping) return true;
      if (exclusiveOwner != 0) return false;
      for (const auto& [holder, held] : sharedHolders) {
        if (exclusive || held != key) return false;
      }
      return true;
    };
    const bool granted = timeoutMs == 0xFFFFFFFFu
                             ? (lockChanged.wait(lock, grantable), true)
                             : lockChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), grantable);
    if (!granted || stopping) return hislip::kLockFailure;
    if (exclusive) {
      exclusiveOwner = id;
    } else {
      sharedHolders[id] = key;
    }
    return hislip::kLockSuccess;
  }

  // Whether `id` may have its messages executed: no other session holds the
  // exclusive lock, and a shared lock, if any, is one it holds as well.
  bool mayExecute(uint16_t id) const {
    if (exclusiveOwner != 0) return exclusiveOwner == id;
    return sharedHolders.empty() || sharedHolders.count(id) != 0;
  }

  // Holds a session's message back while another session's lock forbids it,
  // as the instrument would. False when it is not to be executed: the session
  // ends or a device clear drops it.
  bool awaitTurn(Session& session) {
    std::unique_lock<std::mutex> lock(mutex);
    if (mayExecute(session.id)) return !session.closed;
    session.holdBack(true);
    bool turn = true;
    while (turn && !mayExecute(session.id)) {
      turn = !session.closed && !session.clearing && !stopping;
      if (turn) lockChanged.wait_for(lock, kLockSlice);
    }
    session.holdBack(false);
    return turn && !session.closed;
  }

  // A new program message waits while the instrument still works on earlier
  // ones (*WAI, *OPC?, a delayed query), as the instrument's parser would:
  // their answer then goes out under their own message id, or is interrupted.
  // False when it is not to be executed (a device clear, the session's end).
  bool awaitIdle(Session& session) {
    if (!session.client->busy()) return true;
    session.holdBack(true);
    bool idle = true;
    while (idle && session.client->busy()) {
      idle = !session.closed && !session.clearing && !stopping;
      if (idle) std::this_thread::sleep_for(kIdleSlice);
    }
    session.holdBack(false);
    return idle && !session.closed;
  }

  // A message begins a new program message while a response is unread. In
  // synchronized mode that response is abandoned (Interrupted on both
  // channels, -410 in the instrument); in overlapped mode what is ready goes
  // out under its own message id first.
  void beginMessage(Session& session, uint32_t id) {
    bool interrupted = false;
    {
      std::lock_guard<std::mutex> lock(session.syncSend);
      if (session.messageEnded) {
        if (!session.overlapped) {
          if (session.undelivered || session.client->waitForOutput(std::chrono::milliseconds(0))) {
            session.client->interruptOutput();
            session.undelivered = false;
            interrupted = sent(session.syncFd, Type::Interrupted, 0, id);
          }
        } else {
          while (session.pumpLocked(16) == Session::Pumped::More) {
          }
        }
      }
      session.messageId = id;
    }
    if (interrupted) reply(session, Type::AsyncInterrupted, 0, id);
  }

  void syncLoop(const std::shared_ptr<Session>& s, hislip::MessageReader& reader) {
    Session& session = *s;
    session.client->setOutputListener([raw = &session] { raw->outputReady(); });
    std::thread writer([&session] {
      while (!session.closed) {
        session.awaitSignal(kWriterSlice);
        // The slice bounds what a lost signal could cost.
        Session::Pumped pumped = Session::Pumped::More;
        while (pumped == Session::Pumped::More && !session.closed) pumped = session.pump(16);
        if (pumped == Session::Pumped::Failed) session.close();
      }
    });
    while (!session.closed) {
      Message m;
      const Received r = reader.next(session.syncFd, Deadline::never(), kServerMaxPayload, m, session.closing.readFd());
      if (r == Received::TooLarge) {
        std::lock_guard<std::mutex> lock(session.syncSend);
        sent(session.syncFd, Type::Error, uint8_t(hislip::ErrorCode::MessageTooLarge), 0, "message too large");
        continue;
      }
      if (r == Received::BadHeader) {
        std::lock_guard<std::mutex> lock(session.syncSend);
        sent(session.syncFd, Type::FatalError, uint8_t(hislip::FatalCode::BadHeader), 0, "poorly formed message header");
        break;
      }
      if (r != Received::Ok) break;
      if (!handleSync(session, m)) break;
    }
    session.close();
    writer.join();
    // After this no listener call is in progress or to come.
    session.client->setOutputListener(nullptr);
    endSession(s);
  }

  // False ends the session.
  bool handleSync(Session& session, const Message& m) {
    switch (m.header.type) {
      case Type::Data:
      case Type::DataEnd: {
        if (session.asyncFd < 0) {
          std::lock_guard<std::mutex> lock(session.syncSend);
          sent(session.syncFd, Type::FatalError, uint8_t(hislip::FatalCode::ChannelsNotEstablished), 0,
               "the asynchronous channel is not established");
          return false;
        }
        if (m.header.control & hislip::kRmtDelivered) session.undelivered = false;
        if (!awaitTurn(session) || (session.messageEnded && !awaitIdle(session))) {
          if (session.closed) return false;
          session.handed(m.header.parameter);
          return true;
        }
        beginMessage(session, m.header.parameter);
        session.messageEnded = m.header.type == Type::DataEnd;
        session.handling = true;
        session.client->write(m.payload, session.messageEnded);
        session.handed(m.header.parameter);
        if (session.client->dropRequested()) {
          session.handling = false;
          return false;
        }
        session.outputMissed = false;
        const Session::Pumped pumped = session.pump(16);
        session.handling = false;
        // Output that came after the pump looked, or more than it sent, is the writer's.
        if (pumped == Session::Pumped::More || session.outputMissed.exchange(false)) session.signalWriter();
        return pumped != Session::Pumped::Failed;
      }
      case Type::DeviceClearComplete: {
        std::lock_guard<std::mutex> lock(session.syncSend);
        session.client->deviceClear();
        session.clearing = false;
        session.undelivered = false;
        session.messageId = hislip::kFirstMessageId;
        session.messageEnded = true;
        session.handed(hislip::kFirstMessageId - 2);
        // Overlapped when the client asks for it and it is what this server offers.
        session.overlapped = (m.header.control & hislip::kOverlapped) != 0 && options.overlapped;
        return sent(session.syncFd, Type::DeviceClearAcknowledge, session.overlapped ? hislip::kOverlapped : 0, 0);
      }
      case Type::Trigger:
        if (m.header.control & hislip::kRmtDelivered) session.undelivered = false;
        if (awaitTurn(session) && (!session.messageEnded || awaitIdle(session))) {
          beginMessage(session, m.header.parameter);
          session.messageEnded = true;
        }
        session.handed(m.header.parameter);
        return !session.closed;
      case Type::FatalError: return false;
      case Type::Error: return true;
      default: {
        std::lock_guard<std::mutex> lock(session.syncSend);
        return sent(session.syncFd, Type::Error, uint8_t(hislip::ErrorCode::UnrecognizedType), 0,
                    "unexpected message on the synchronous channel");
      }
    }
  }

  void asyncLoop(const std::shared_ptr<Session>& s, hislip::MessageReader& reader) {
    Session& session = *s;
    while (!session.closed) {
      Message m;
      const Received r = reader.next(session.asyncFd, Deadline::never(), 64, m, session.closing.readFd());
      if (r != Received::Ok) break;
      if (!handleAsync(session, m)) break;
    }
    session.close();
  }

  bool reply(Session& session, Type type, uint8_t control, uint32_t parameter, std::string_view payload = {}) {
    std::lock_guard<std::mutex> lock(session.asyncSend);
    return sent(session.asyncFd, type, control, parameter, payload);
  }

  bool handleAsync(Session& session, const Message& m) {
    switch (m.header.type) {
      case Type::AsyncMaximumMessageSize: {
        uint64_t size = 0;
        if (!hislip::decodeSize(m.payload, size) || size <= hislip::kHeaderSize) {
          return reply(session, Type::Error, uint8_t(hislip::ErrorCode::Unidentified), 0, "bad maximum message size");
        }
        {
          std::lock_guard<std::mutex> lock(session.syncSend);
          session.clientMaxPayload = size - hislip::kHeaderSize;
        }
        return reply(session, Type::AsyncMaximumMessageSizeResponse, 0, 0, hislip::encodeSize(kServerMaxPayload));
      }
      case Type::AsyncStatusQuery: {
        session.awaitHanded(m.header.parameter);
        if (m.header.control & hislip::kRmtDelivered) session.undelivered = false;
        const uint8_t stb = session.client->statusByte() | (session.undelivered ? kMessageAvailable : 0);
        return reply(session, Type::AsyncStatusResponse, stb, 0);
      }
      case Type::AsyncDeviceClear: {
        // Not under the send lock: a response piece may be waiting for the client to read.
        session.clearing = true;
        session.client->deviceClear();
        session.undelivered = false;
        {
          // A message held back by a lock is dropped by the clear.
          std::lock_guard<std::mutex> lock(mutex);
          lockChanged.notify_all();
        }
        return reply(session, Type::AsyncDeviceClearAcknowledge, options.overlapped ? hislip::kOverlapped : 0, 0);
      }
      case Type::AsyncLock: {
        const bool request = m.header.control == hislip::kLockRequest;
        return reply(session, Type::AsyncLockResponse, lock(session.id, request, m.header.parameter, m.payload), 0);
      }
      case Type::AsyncLockInfo: {
        std::lock_guard<std::mutex> lock(mutex);
        const uint32_t holders = static_cast<uint32_t>(sharedHolders.size()) + (exclusiveOwner != 0 ? 1 : 0);
        const uint8_t exclusive = exclusiveOwner != 0 ? 1 : 0;
        std::lock_guard<std::mutex> send(session.asyncSend);
        return sent(session.asyncFd, Type::AsyncLockInfoResponse, exclusive, holders);
      }
      case Type::AsyncRemoteLocalControl: return reply(session, Type::AsyncRemoteLocalResponse, 0, 0);
      case Type::FatalError: return false;
      case Type::Error: return true;
      default:
        return reply(session, Type::Error, uint8_t(hislip::ErrorCode::UnrecognizedType), 0,
                     "unexpected message on the asynchronous channel");
    }
  }

  // The first message of a connection says which channel it is.
  void serve(Worker& worker) {
    const int fd = worker.fd;
    hislip::MessageReader reader;
    Message first;
    const Received r = reader.next(fd, Deadline::after(kInitializeTimeout), 1024, first, wake.readFd());
    if (r == Received::Ok && first.header.type == Type::Initialize) {
      const auto session = newSession(fd);
      if (!session) {
        sent(fd, Type::FatalError, uint8_t(hislip::FatalCode::TooManyClients), 0, "too many sessions");
      } else if ((first.header.parameter >> 24) < 1) {
        sent(fd, Type::FatalError, uint8_t(hislip::FatalCode::InvalidInitialization), 0, "unsupported version");
        endSession(session);
      } else {
        const uint32_t parameter = uint32_t{hislip::kProtocolVersion} << 16 | session->id;
        if (sent(fd, Type::InitializeResponse, options.overlapped ? hislip::kOverlapped : 0, parameter)) {
          syncLoop(session, reader);
        } else {
          endSession(session);
        }
      }
    } else if (r == Received::Ok && first.header.type == Type::AsyncInitialize) {
      const auto session = attachAsync(static_cast<uint16_t>(first.header.parameter & 0xFFFF), fd);
      if (!session) {
        sent(fd, Type::FatalError, uint8_t(hislip::FatalCode::InvalidInitialization), 0, "no such session");
      } else if (reply(*session, Type::AsyncInitializeResponse, 0, hislip::kVendorId)) {
        asyncLoop(session, reader);
      } else {
        session->close();
      }
    } else if (r == Received::Ok || r == Received::BadHeader) {
      sent(fd, Type::FatalError,
           r == Received::BadHeader ? uint8_t(hislip::FatalCode::BadHeader)
                                    : uint8_t(hislip::FatalCode::InvalidInitialization),
           0, "a connection begins with Initialize or AsyncInitialize");
    }
    os::shutdownSocket(fd);
    worker.done = true;
  }

  void reap(bool all) {
    std::list<std::unique_ptr<Worker>> finished;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto it = workers.begin(); it != workers.end();) {
        if (all || (*it)->done) {
          if (all) os::shutdownSocket((*it)->fd);
          finished.push_back(std::move(*it));
          it = workers.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& w : finished) {
      w->thread.join();
      os::closeSocket(w->fd);
    }
  }

  // Binds the listener and, beside 127.0.0.1 or 0.0.0.0, its IPv6
  // counterpart on the same port; a free port is sought until both have it.
  bool listen(std::string& error) {
    const std::string bindAddress = address.empty() ? "127.0.0.1" : address;
    const std::string companion = bindAddress == "127.0.0.1" ? "::1" : bindAddress == "0.0.0.0" ? "::" : "";
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
      if (!oncrpc::listenTcp(bindAddress, requestedPort, listener, boundPort, error)) return false;
      if (companion.empty()) return true;
      uint16_t port6 = 0;
      std::string ignored;
      if (oncrpc::listenTcp(companion, boundPort, listener6, port6, ignored)) {
        address6 = companion;
        return true;
      }
      // No IPv6 here, or the port is taken on it: IPv4 alone unless another free port may do.
      if (requestedPort != 0 || attempt == kAttempts) return true;
      listener.reset();
    }
  }

  void acceptLoop() {
    while (!stopping) {
      os::PollEntry fds[3] = {{.fd = wake.readFd(), .events = os::kPollIn, .revents = 0},
                              {.fd = listener.fd(), .events = os::kPollIn, .revents = 0},
                              {.fd = listener6.fd(), .events = os::kPollIn, .revents = 0}};
      const int n = os::poll(fds, listener6.valid() ? 3 : 2, kReapIntervalMs);
      reap(false);
      if (stopping) break;
      if (n <= 0) continue;
      const int ready = (fds[1].revents & os::kPollIn)   ? listener.fd()
                        : (fds[2].revents & os::kPollIn) ? listener6.fd()
                                                         : -1;
      if (ready < 0) continue;
      const int fd = os::acceptSocket(ready);
      if (fd < 0) continue;
      // Each channel is served by blocking reads, whatever mode the listener hands on.
      os::setNonBlocking(fd, false);
      os::setOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
      auto worker = std::make_unique<Worker>();
      worker->fd = fd;
      Worker* raw = worker.get();
      std::lock_guard<std::mutex> lock(mutex);
      if (workers.size() >= 2 * kMaxSessions + 8) {
        os::closeSocket(fd);
        continue;
      }
      worker->thread = std::thread([this, raw] { serve(*raw); });
      workers.push_back(std::move(worker));
    }
  }

  void srqLoop() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(srqMutex);
        srqCv.wait(lock, [&] { return srqClosing || srqRaised != seen; });
        if (srqClosing) return;
        seen = srqRaised;
      }
      std::vector<std::shared_ptr<Session>> targets;
      {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [id, session] : sessions) {
          if (session->asyncFd >= 0 && !session->closed) targets.push_back(session);
        }
      }
      for (const auto& session : targets) {
        reply(*session, Type::AsyncServiceRequest, session->client->statusByte(), 0);
      }
    }
  }
};

HislipServer::HislipServer(Instrument& instrument, const std::string& address, uint16_t port,
                           HislipServerOptions options)
    : impl_(std::make_unique<Impl>(instrument, address, port, options)) {}

HislipServer::~HislipServer() { stop(); }

bool HislipServer::start(std::string& error) {
  Impl& d = *impl_;
  if (d.started) {
    error = "the HiSLIP server was started before";
    return false;
  }
  if (!d.wake.valid()) {
    error = "cannot create a pipe";
    return false;
  }
  if (!d.listen(error)) return false;
  d.started = true;
  d.srqListener = d.instrument.addServiceRequestListener([&d] {
    std::lock_guard<std::mutex> lock(d.srqMutex);
    ++d.srqRaised;
    d.srqCv.notify_all();
  });
  d.srqThread = std::thread([&d] { d.srqLoop(); });
  d.acceptor = std::thread([&d] { d.acceptLoop(); });
  return true;
}

void HislipServer::stop() {
  Impl& d = *impl_;
  if (!d.acceptor.joinable()) return;
  d.stopping = true;
  d.instrument.removeServiceRequestListener(d.srqListener);
  d.wake.fire();
  d.acceptor.join();
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    for (auto& [id, session] : d.sessions) session->close();
    d.lockChanged.notify_all();
  }
  d.reap(true);
  {
    std::lock_guard<std::mutex> lock(d.srqMutex);
    d.srqClosing = true;
    d.srqCv.notify_all();
  }
  d.srqThread.join();
  d.listener.reset();
  d.listener6.reset();
}

uint16_t HislipServer::port() const { return impl_->boundPort; }

namespace {

std::string resourceFor(const std::string& address, uint16_t port) {
  std::string host = address.empty() || address == "0.0.0.0" ? "127.0.0.1" : address == "::" ? "::1" : address;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "TCPIP0::" + host + "::hislip0" + (port == hislip::kDefaultPort ? "" : "," + std::to_string(port)) +
         "::INSTR";
}

}  // namespace

std::string HislipServer::resourceString() const { return resourceFor(impl_->address, impl_->boundPort); }

std::string HislipServer::ipv6ResourceString() const {
  return impl_->address6.empty() ? std::string() : resourceFor(impl_->address6, impl_->boundPort);
}

}  // namespace tvx::emu
