/*
 * Serves an instrument over VXI-11: a core RPC channel for links, reads, writes and locks, an
 * abort channel that ends a waiting read, and interrupt channels back to clients for service
 * requests. A core call that needs the device lock goes through perform, which answers at once or
 * parks a WaitingCall that retry resumes on output, abort, lock release or a deadline. Links,
 * interrupt channels and the lock owner are shared under one mutex; waiting calls belong to the
 * core loop, so other threads post work to it. The core port is registered with a portmapper once
 * both channels run, and withdrawn before they stop.
 */
#include "vxi11_server.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "portmap.h"
#include "portmapper.h"
#include "rpc_client.h"
#include "rpc_server.h"
#include "vxi11_proto.h"

namespace tvx::emu {

using namespace tvx::oncrpc;

namespace {

// What we advertise as maxRecvSize; clients split longer writes.
constexpr uint32_t kMaxRecvSize = 1024 * 1024;
// A single device_read never returns more than this, whatever was requested.
constexpr uint32_t kMaxReadSize = 1024 * 1024;
// Links are counted per client connection, so one client cannot take the
// links every other client needs; the total only bounds memory.
constexpr size_t kMaxLinksPerConnection = 16;
constexpr size_t kMaxLinks = 4096;
// Idle clients hold connections, not the whole server.
constexpr size_t kMaxCoreConnections = 1024;
// Bounds each post to one client, since srqLoop serves its targets in turn and a stalled client
// delays those after it.
constexpr std::chrono::milliseconds kSrqPostTimeout{1000};
// Bounds one connector job, and with it how long stopConnector may have to wait for a connect in
// progress.
constexpr std::chrono::milliseconds kIntrConnectTimeout{2000};
constexpr std::chrono::milliseconds kPortmapperTimeout{1000};

// Accepts "inst" in any letter case followed by one to eight digits: "inst0" and "INST12" pass,
// "inst" and "inst0a" do not. The number selects nothing, as the links all connect to the same
// instrument.
bool isInstrumentName(const std::string& name) {
  if (name.size() < 5 || name.size() > 12) return false;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.compare(0, 4, "inst") != 0) return false;
  return std::all_of(lower.begin() + 4, lower.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Caps a client's timeout at 24 hours: 0xFFFFFFFF ms becomes 86400000 ms, while 5000 stays 5000.
std::chrono::milliseconds timeoutOf(uint32_t ms) {
  // A client's "forever" still ends: a stuck read would pin the link for good.
  return std::chrono::milliseconds(std::min<uint32_t>(ms, 24u * 3600 * 1000));
}

// One client's session with the instrument. Calls hold it by shared_ptr, so it may outlive its
// entry in the links map.
struct Link {
  int32_t lid = 0;
  uint64_t connection = 0;
  std::shared_ptr<Client> client;
  // The core loop's own: response bytes taken from the engine, not yet sent.
  std::string pending;
  bool pendingEnd = false;   // `pending` ends a response message
  // Set from the abort channel's loop as well as the core loop, hence atomic; the next read to
  // start clears it.
  std::atomic<bool> abort{false};
  // A read of this link waits for output: the engine's listener brings the
  // loop back to it. Clear, the listener costs nothing.
  std::atomic<bool> waiting{false};
  bool srqEnabled = false;   // guarded by the server mutex
  std::string srqHandle;
};

// Held by shared_ptr, so srqLoop can finish a post on a channel that was erased from the map
// meanwhile. The mutex is held around each post.
struct InterruptChannel {
  std::mutex mutex;
  RpcClient rpc;
};

// Shared with the instrument's SRQ callback, which may outlive the server.
struct SrqSignal {
  std::mutex mutex;
  std::condition_variable cv;
  // A count rather than a flag: srqLoop compares it with the value it last saw, so three requests
  // raised during one pass lead to one further pass, and none is missed.
  uint64_t raised = 0;
  bool closing = false;
};

// Wait leaves the call parked with nothing encoded, Answered means the output holds the whole
// reply, and Drop closes the connection without a reply.
enum class Step { Wait, Answered, Drop };

// A call that cannot be answered yet: it waits for the device lock and then,
// a device_read, for output. Tried again on every event that may let it go
// on (output, abort, the lock released) and at its deadlines; it never holds
// the loop. One per link at most: a connection makes one call at a time.
struct WaitingCall {
  // Tells this call from a later one on the same link, so that an old timer finds it gone.
  uint64_t id = 0;
  std::shared_ptr<DeferredReply> reply;
  // Stays true once the lock let the call in, so a call that waits for output is not held up by
  // the lock again.
  bool access = false;
  Clock::time_point lockDeadline;
  // The maximum means no deadline, and retryAt then sets no timer; reads are the calls that set
  // one.
  Clock::time_point ioDeadline = Clock::time_point::max();
  // Runs once the lock lets the link in, and again on each event until it answers.
  std::function<Step(XdrEncoder&)> run;
  // The answer when the lock is not had in time.
  std::function<void(XdrEncoder&)> locked;
};

}  // namespace

// Holds the server's state and its handlers. The RPC handlers and posted functions capture a plain
// pointer to it, so both RPC servers must be stopped before it goes.
struct Vxi11Server::Impl {
  Instrument& instrument;
  std::string address;
  Vxi11ServerOptions options;

  // This initializer reads options, so options must stay declared above both servers: members are
  // initialized in declaration order.
  RpcServer core{RpcServer::Limits{.maxConnections = kMaxCoreConnections, .idleTimeout = options.idleTimeout}};
  RpcServer abortChannel{RpcServer::Limits{.maxConnections = kMaxCoreConnections, .idleTimeout = options.idleTimeout}};
  std::unique_ptr<Portmapper> ownPortmapper;
  uint16_t registeredWith = 0;  // a foreign portmapper's port that holds our mapping
  uint16_t displacedPort = 0;   // the core port our registration replaced there
  uint16_t portmapperPort = 0;
  bool running = false;

  // Guards links, interrupts, nextLid, lockOwner and the SRQ fields of each link. It is not
  // recursive: findLink, accessFree, takeLock and removeLink lock it themselves and must be called
  // without it.
  std::mutex mutex;
  std::map<int32_t, std::shared_ptr<Link>> links;
  std::map<uint64_t, std::shared_ptr<InterruptChannel>> interrupts;
  int32_t nextLid = 0;
  // Negative means that nobody holds the device lock; link ids start at 0, so -1 can match no
  // link.
  int32_t lockOwner = -1;
  // Gives each engine client a name of its own: "vxi11:1", "vxi11:2" and so on, independent of
  // link ids.
  std::atomic<uint32_t> clientCounter{0};

  // The core loop's own.
  std::map<int32_t, WaitingCall> waitingCalls;
  uint64_t nextWait = 1;
  std::set<uint64_t> connecting;  // connections whose interrupt channel is being connected

  // Interrupt channels are connected on a thread of their own.
  std::mutex connectorMutex;
  std::condition_variable connectorWake;
  std::deque<std::function<void()>> connectorJobs;
  bool connectorClosing = false;
  std::thread connector;

  std::shared_ptr<SrqSignal> srq = std::make_shared<SrqSignal>();
  uint64_t srqListener = 0;
  std::thread srqThread;

  Impl(Instrument& i, std::string a, Vxi11ServerOptions o) : instrument(i), address(std::move(a)), options(o) {}

  uint32_t hostForProbe() const {
    uint32_t host = 0x7F000001u;
    std::string ignored;
    if (!address.empty() && address != "0.0.0.0") resolveIPv4(address, host, ignored);
    return host;
  }

  // Gives null for an unknown id and also for a link made on another connection, so a client
  // cannot act on a link it did not create. The shared_ptr keeps the link usable after the mutex
  // is released.
  std::shared_ptr<Link> findLink(int32_t lid, uint64_t connection) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = links.find(lid);
    if (it == links.end() || it->second->connection != connection) return nullptr;
    return it->second;
  }

  // A link that holds the lock counts as free to go on, so its own calls, another device_lock
  // included, are not blocked by it.
  bool accessFree(int32_t lid) {
    std::lock_guard<std::mutex> lock(mutex);
    return lockOwner < 0 || lockOwner == lid;
  }

  // Waiting calls may go on once the lock is free; on the core loop.
  void lockReleased() {
    core.post([this] {
      // The ids are copied first because retry erases from waitingCalls. They are retried in
      // ascending link id, not in order of arrival: if links 3 and 7 both wait to take the lock, 3
      // gets it and 7 goes on waiting.
      std::vector<int32_t> lids;
      for (const auto& [lid, call] : waitingCalls) lids.push_back(lid);
      for (int32_t lid : lids) retry(lid);
    });
  }

  // Makes one attempt at a call without blocking. The lock is tested before its deadline, so a
  // call whose time is just up still gets in if the lock is free by then. The locked answer is for
  // calls that never got in.
  Step step(int32_t lid, WaitingCall& call, XdrEncoder& out) {
    if (!call.access) {
      if (accessFree(lid)) {
        call.access = true;
      } else if (Clock::now() >= call.lockDeadline) {
        call.locked(out);
        return Step::Answered;
      } else {
        return Step::Wait;
      }
    }
    return call.run(out);
  }

  // Timers are not cancelled when a call is answered early. The id check makes a late one
  // harmless: if call 5 was answered and the link now waits in call 6, the timer of call 5 does
  // nothing.
  void retryAt(Clock::time_point at, int32_t lid, uint64_t id) {
    if (at == Clock::time_point::max()) return;
    core.postAt(at, [this, lid, id] {
      const auto it = waitingCalls.find(lid);
      if (it != waitingCalls.end() && it->second.id == id) retry(lid);
    });
  }

  // On the core loop: lets a waiting call of `lid` go on, answering it if it can.
  void retry(int32_t lid) {
    const auto it = waitingCalls.find(lid);
    if (it == waitingCalls.end()) return;
    XdrEncoder out;
    const Step s = step(lid, it->second, out);
    if (s == Step::Wait) return;
    // The reply is taken out and the entry erased before the answer goes out, so the link has no
    // stale entry when the client's next call comes.
    const std::shared_ptr<DeferredReply> reply = std::move(it->second.reply);
    waitingCalls.erase(it);
    if (s == Step::Drop) {
      reply->drop();
    } else {
      reply->finish(AcceptStat::Success, out.bytes());
    }
  }

  // Answers at once when the call can go on now, else defers the reply until
  // it can or its deadline passes.
  AcceptStat perform(RpcRequest& request, int32_t lid, uint32_t flags, uint32_t lockTimeout, XdrEncoder& result,
                     WaitingCall call) {
    const auto now = Clock::now();
    // Without the wait flag the deadline is already reached, so step refuses a locked device in
    // this same pass and lockTimeout has no effect.
    call.lockDeadline = (flags & kVxi11FlagWaitLock) ? now + timeoutOf(lockTimeout) : now;
    switch (step(lid, call, result)) {
      case Step::Answered:
        return AcceptStat::Success;
      case Step::Drop:
        request.dropConnection = true;
        return AcceptStat::Success;
      case Step::Wait:
        break;
    }
    call.id = nextWait++;
    // Reached only when step returned Wait, which leaves the result untouched; the reply is
    // encoded later, in retry. Events posted meanwhile run after this handler on the same loop, so
    // they find the call in waitingCalls.
    call.reply = core.defer(request);
    // Once the call is past the lock its lock deadline no longer matters. The I/O timer may fire
    // while the call still waits for the lock; step then just returns Wait again.
    if (!call.access) retryAt(call.lockDeadline, lid, call.id);
    retryAt(call.ioDeadline, lid, call.id);
    waitingCalls.insert_or_assign(lid, std::move(call));
    return AcceptStat::Success;
  }

  // Takes the link out of the map, gives up the device lock if it held it and detaches it from the
  // engine. An id already gone is ignored. Runs on the core loop; a waiting call of the link is
  // left to the caller.
  void removeLink(int32_t lid) {
    std::shared_ptr<Link> link;
    bool released = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = links.find(lid);
      if (it == links.end()) return;
      link = it->second;
      link->abort = true;
      links.erase(it);
      if (lockOwner == lid) {
        lockOwner = -1;
        released = true;
      }
    }
    // After this no listener call is in progress or to come.
    link->client->setOutputListener(nullptr);
    // Done after the mutex is released and the link is gone from the map, so that other links
    // waiting for the lock can now have it.
    if (released) lockReleased();
  }

  // On the core loop, when a core connection closed.
  void connectionClosed(uint64_t connection) {
    // The ids are collected first because removeLink takes the mutex itself and erases from the
    // map walked here.
    std::vector<int32_t> gone;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (const auto& [lid, link] : links) {
        if (link->connection == connection) gone.push_back(lid);
      }
      interrupts.erase(connection);
    }
    // Also the signal to a connect still in progress: its completion finds no entry here and does
    // not store the channel.
    connecting.erase(connection);
    for (int32_t lid : gone) {
      // Nobody is left to answer, so the call is erased rather than retried.
      waitingCalls.erase(lid);
      removeLink(lid);
    }
  }

  // Moves up to `max` bytes of `link.pending` into `out`, with the reason
  // that ends the read (0 when the read should go on).
  static int32_t deliver(Link& link, const Vxi11ReadParms& parms, uint32_t max, std::string& out) {
    // Needs out.size() to be no more than max, or the subtraction wraps; the read loop stops once
    // max is reached.
    size_t n = std::min<size_t>(link.pending.size(), max - out.size());
    int32_t reason = 0;
    if (parms.flags & kVxi11FlagTermCharSet) {
      // The terminator counts only within the bytes that fit, and is sent with them. With "12;34"
      // pending, ';' as terminator and room for 100, "12;" goes out with the CHR reason and "34"
      // stays for the next read.
      const size_t at = link.pending.find(static_cast<char>(parms.termChar));
      if (at != std::string::npos && at < n) {
        n = at + 1;
        reason |= kVxi11ReasonChr;
      }
    }
    out.append(link.pending, 0, n);
    link.pending.erase(0, n);
    // END is reported only with the last byte of the message. If "ABCDEF" ends a message and 4
    // bytes are requested, the first read gets "ABCD" with REQCNT and the next gets "EF" with END.
    // A message end without bytes also ends the read.
    if (link.pending.empty() && link.pendingEnd) {
      link.pendingEnd = false;
      reason |= kVxi11ReasonEnd;
    }
    // Compared with the client's own request, not the capped max: a 2 MiB request filled to the 1
    // MiB cap gets no REQCNT. Reasons combine: "AB\n" with terminator '\n', a message end and a
    // request for 3 bytes sets all three.
    if (out.size() == parms.requestSize) reason |= kVxi11ReasonReqCnt;
    return reason;
  }

  // A device_read as a waiting call: it takes what the engine has and waits
  // for more until a reason ends the read or its time is up.
  WaitingCall readCall(std::shared_ptr<Link> link, const Vxi11ReadParms& parms) {
    WaitingCall call;
    // Counted from the arrival of the call, so time spent waiting for the lock uses it up. A read
    // let in after it still makes one pass and returns what is there.
    call.ioDeadline = Clock::now() + timeoutOf(parms.ioTimeout);
    call.locked = [](XdrEncoder& out) {
      Vxi11ReadResp resp;
      resp.error = kVxi11DeviceLocked;
      encode(out, resp);
    };
    // The closure is mutable because it runs once per event: resp collects bytes from one run to
    // the next, and started marks the first run.
    call.run = [this, link, parms, deadline = call.ioDeadline, resp = Vxi11ReadResp{},
                started = false](XdrEncoder& out) mutable {
      const uint32_t max = std::min(parms.requestSize, kMaxReadSize);
      // An abort left over from before this read would end it at once, so the first run clears it.
      // Later runs must not, since an abort may be the very event that brought them here.
      if (!started) {
        started = true;
        link->abort = false;
      }
      for (;;) {
        // A request for no bytes is complete at once, without asking the engine.
        if (max == 0) {
          resp.reason = kVxi11ReasonReqCnt;
          break;
        }
        resp.reason = deliver(*link, parms, max, resp.data);
        if (resp.reason != 0 || resp.data.size() >= max) break;
        // Tested after deliver, so bytes already pending that complete the read win over an abort.
        // Bytes collected until then are sent along with the abort error.
        if (link->abort || core.stopping()) {
          resp.error = kVxi11Abort;
          break;
        }
        // Set before the engine is asked, so output that comes after the
        // answer below still reaches this read through the listener.
        link->waiting = true;
        // The zero timeout keeps the core loop from blocking; the waiting is done by returning
        // Step::Wait.
        ReadChunk chunk = link->client->read(max - resp.data.size(), std::chrono::milliseconds(0));
        if (chunk.dropped || link->client->dropRequested()) {
          link->waiting = false;
          return Step::Drop;
        }
        // New output goes through pending and back to deliver, which alone decides about
        // terminator, length and message end. An end without data must pass here too, or the read
        // would miss it.
        if (!chunk.data.empty() || chunk.end) {
          link->pending += chunk.data;
          if (chunk.end) link->pendingEnd = true;
          continue;
        }
        // Returns with waiting still set, so the listener posts a retry when output comes; the
        // timer set by perform covers the case that none does.
        if (Clock::now() < deadline) return Step::Wait;
        // Bytes already taken are sent; the client asks again for the rest.
        if (resp.data.empty()) resp.error = kVxi11IoTimeout;
        break;
      }
      link->waiting = false;
      encode(out, resp);
      return Step::Answered;
    };
    return call;
  }

  // A call that only needs the lock: `body` answers it once the link may go on.
  static WaitingCall accessCall(std::function<void(XdrEncoder&)> body, std::function<void(XdrEncoder&)> locked) {
    WaitingCall call;
    // Answers on its first run, and ioDeadline stays at its maximum, so the lock deadline is the
    // one timer such a call can need.
    call.run = [body = std::move(body)](XdrEncoder& out) {
      body(out);
      return Step::Answered;
    };
    call.locked = std::move(locked);
    return call;
  }

  static void putError(XdrEncoder& out, int32_t error) { out.putI32(error); }

  // Called from the run functions right after step found the lock free. Both happen in one pass on
  // the core loop, where links take the lock, so no other link can take it in between.
  void takeLock(int32_t lid) {
    std::lock_guard<std::mutex> lock(mutex);
    lockOwner = lid;
  }

  // Runs on the core loop and must not block. Arguments are decoded before any state changes, and
  // a failure there is GarbageArgs at the RPC level; VXI-11 errors travel inside the result with
  // AcceptStat::Success.
  AcceptStat handleCore(RpcRequest& request, XdrDecoder& args, XdrEncoder& result) {
    switch (request.procedure) {
      case 0:  // NULL
        return AcceptStat::Success;
      case kVxi11CreateLink: {
        Vxi11CreateLinkParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        Vxi11CreateLinkResp resp;
        resp.abortPort = abortChannel.port();
        resp.maxRecvSize = kMaxRecvSize;
        if (!isInstrumentName(parms.device)) {
          resp.error = kVxi11NotAccessible;
          encode(result, resp);
          return AcceptStat::Success;
        }
        std::shared_ptr<Link> link;
        {
          std::lock_guard<std::mutex> lock(mutex);
          // A connection that already has 16 links is refused its 17th, even if the server as a
          // whole has room.
          const size_t own = static_cast<size_t>(std::count_if(
              links.begin(), links.end(), [&](const auto& entry) { return entry.second->connection == request.connection; }));
          if (own >= kMaxLinksPerConnection || links.size() >= kMaxLinks) {
            resp.error = kVxi11OutOfResources;
            encode(result, resp);
            return AcceptStat::Success;
          }
          while (links.count(nextLid) != 0) ++nextLid;
          const int32_t lid = nextLid++;
          if (nextLid < 0) nextLid = 0;
          link = std::make_shared<Link>();
          link->lid = lid;
          link->connection = request.connection;
          link->client = instrument.connect("vxi11:" + std::to_string(++clientCounter));
          links[lid] = link;
        }
        const int32_t lid = link->lid;
        // The link owns its client, which is given this listener; a shared_ptr here would be a
        // cycle that keeps both alive.
        std::weak_ptr<Link> weak = link;
        // Cleared when the link goes, before the server does.
        link->client->setOutputListener([this, weak, lid] {
          const std::shared_ptr<Link> l = weak.lock();
          // May run outside the core loop, so it only posts; retry does nothing if the read was
          // answered meanwhile.
          if (l && l->waiting) core.post([this, lid] { retry(lid); });
        });
        resp.lid = lid;
        if (!parms.lockDevice) {
          encode(result, resp);
          return AcceptStat::Success;
        }
        // The link already exists and counts towards the limits while it waits for the lock.
        // create_link has no flags of its own, so the wait flag is passed for it and its
        // lockTimeout is honoured.
        return perform(request, lid, kVxi11FlagWaitLock, parms.lockTimeout, result,
                       accessCall(
                           [this, resp](XdrEncoder& out) {
                             takeLock(resp.lid);
                             encode(out, resp);
                           },
                           [this, resp](XdrEncoder& out) mutable {
                             // The client is told that the call failed and will not destroy this
                             // link, so it is removed here.
                             removeLink(resp.lid);
                             resp.error = kVxi11DeviceLocked;
                             encode(out, resp);
                           }));
      }
      case kVxi11DeviceWrite: {
        Vxi11WriteParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        std::shared_ptr<Link> link = findLink(parms.lid, request.connection);
        if (!link) {
          encode(result, Vxi11WriteResp{.error = kVxi11InvalidLink});
          return AcceptStat::Success;
        }
        WaitingCall call;
        call.locked = [](XdrEncoder& out) { encode(out, Vxi11WriteResp{.error = kVxi11DeviceLocked}); };
        // A write waits for the lock but not for the engine: its first run hands over all the data
        // and reports the full size, or drops the connection if the engine asks for that. The end
        // flag is passed on so that a message can span several writes.
        call.run = [link, parms = std::move(parms)](XdrEncoder& out) {
          link->client->write(parms.data, (parms.flags & kVxi11FlagEnd) != 0);
          if (link->client->dropRequested()) return Step::Drop;
          encode(out, Vxi11WriteResp{.error = kVxi11NoError, .size = static_cast<uint32_t>(parms.data.size())});
          return Step::Answered;
        };
        return perform(request, link->lid, parms.flags, parms.lockTimeout, result, std::move(call));
      }
      case kVxi11DeviceRead: {
        Vxi11ReadParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        std::shared_ptr<Link> link = findLink(parms.lid, request.connection);
        if (!link) {
          Vxi11ReadResp resp;
          resp.error = kVxi11InvalidLink;
          encode(result, resp);
          return AcceptStat::Success;
        }
        return perform(request, parms.lid, parms.flags, parms.lockTimeout, result, readCall(link, parms));
      }
      case kVxi11DeviceReadStb:
      case kVxi11DeviceTrigger:
      case kVxi11DeviceClear:
      case kVxi11DeviceRemote:
      case kVxi11DeviceLocal: {
        Vxi11GenericParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        const uint32_t procedure = request.procedure;
        // The reply's layout depends on the procedure: device_readstb sends a status byte after
        // the error, even on failure, and the other four send the error alone.
        auto answer = [procedure](XdrEncoder& out, int32_t error, uint8_t stb) {
          if (procedure == kVxi11DeviceReadStb) {
            encode(out, Vxi11ReadStbResp{.error = error, .stb = stb});
          } else {
            out.putI32(error);
          }
        };
        std::shared_ptr<Link> link = findLink(parms.lid, request.connection);
        if (!link) {
          answer(result, kVxi11InvalidLink, 0);
          return AcceptStat::Success;
        }
        return perform(request, parms.lid, parms.flags, parms.lockTimeout, result,
                       accessCall(
                           [link, procedure, answer](XdrEncoder& out) {
                             int32_t error = kVxi11NoError;
                             uint8_t stb = 0;
                             // Remote and local match no branch: they change nothing and report no
                             // error. Trigger is refused as unsupported, but only after the link
                             // and lock checks.
                             if (procedure == kVxi11DeviceReadStb) {
                               stb = link->client->statusByte();
                             } else if (procedure == kVxi11DeviceClear) {
                               link->abort = true;
                               // Bytes taken from the engine before the clear must go too, along
                               // with their end mark, or they would head the next read's answer.
                               link->pending.clear();
                               link->pendingEnd = false;
                               link->client->deviceClear();
                             } else if (procedure == kVxi11DeviceTrigger) {
                               error = kVxi11OperationNotSupported;
                             }
                             answer(out, error, stb);
                           },
                           [answer](XdrEncoder& out) { answer(out, kVxi11DeviceLocked, 0); }));
      }
      case kVxi11DeviceLock: {
        Vxi11LockParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        if (!findLink(parms.lid, request.connection)) {
          result.putI32(kVxi11InvalidLink);
          return AcceptStat::Success;
        }
        const int32_t lid = parms.lid;
        return perform(request, lid, parms.flags, parms.lockTimeout, result,
                       accessCall(
                           [this, lid](XdrEncoder& out) {
                             takeLock(lid);
                             out.putI32(kVxi11NoError);
                           },
                           [](XdrEncoder& out) { out.putI32(kVxi11DeviceLocked); }));
      }
      // Answers without perform, as giving up a lock never has to wait. A link that does not hold
      // the lock gets kVxi11NoLockHeld, whether another link holds it or nobody does.
      case kVxi11DeviceUnlock: {
        int32_t lid = 0;
        if (!args.getI32(lid)) return AcceptStat::GarbageArgs;
        int32_t error = kVxi11InvalidLink;
        // findLink has released the mutex by the time it returns, so it can be locked again here.
        if (findLink(lid, request.connection)) {
          std::lock_guard<std::mutex> lock(mutex);
          if (lockOwner == lid) {
            lockOwner = -1;
            error = kVxi11NoError;
          } else {
            error = kVxi11NoLockHeld;
          }
        }
        if (error == kVxi11NoError) lockReleased();
        result.putI32(error);
        return AcceptStat::Success;
      }
      case kVxi11DeviceEnableSrq: {
        Vxi11EnableSrqParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        int32_t error = kVxi11InvalidLink;
        if (std::shared_ptr<Link> link = findLink(parms.lid, request.connection)) {
          // srqLoop reads both fields on its own thread under this mutex. It looks up the channel
          // when a request is raised, so a client may enable SRQ before or after it creates the
          // channel.
          std::lock_guard<std::mutex> lock(mutex);
          link->srqEnabled = parms.enable;
          link->srqHandle = parms.handle;
          error = kVxi11NoError;
        }
        result.putI32(error);
        return AcceptStat::Success;
      }
      case kVxi11DeviceDocmd: {
        Vxi11DocmdParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        Vxi11DocmdResp resp;
        resp.error = findLink(parms.lid, request.connection) ? kVxi11OperationNotSupported : kVxi11InvalidLink;
        encode(result, resp);
        return AcceptStat::Success;
      }
      // Not subject to the device lock: a client can destroy its link while another link holds it.
      case kVxi11DestroyLink: {
        int32_t lid = 0;
        if (!args.getI32(lid)) return AcceptStat::GarbageArgs;
        const bool known = findLink(lid, request.connection) != nullptr;
        if (known) removeLink(lid);
        result.putI32(known ? kVxi11NoError : kVxi11InvalidLink);
        return AcceptStat::Success;
      }
      case kVxi11CreateIntrChan: {
        Vxi11RemoteFunc parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        const int32_t refused = checkInterruptChannel(request, parms);
        if (refused != kVxi11NoError) {
          result.putI32(refused);
          return AcceptStat::Success;
        }
        // The reply is deferred here and finished by the posted completion, so the core loop goes
        // on serving others during the connect.
        connectInterruptChannel(request.connection, parms, core.defer(request));
        return AcceptStat::Success;
      }
      case kVxi11DestroyIntrChan: {
        std::lock_guard<std::mutex> lock(mutex);
        // The channel belongs to the connection rather than to a link, so this ends interrupts for
        // all links of the connection.
        result.putI32(interrupts.erase(request.connection) ? kVxi11NoError : kVxi11ChannelNotEstablished);
        return AcceptStat::Success;
      }
      default:
        return AcceptStat::ProcUnavail;
    }
  }

  int32_t checkInterruptChannel(const RpcRequest& request, const Vxi11RemoteFunc& parms) {
    // The channel goes back to the client that asks for it and nowhere else:
    // the server must not be made to connect to a third host.
    if (parms.hostAddr != request.peerAddress) return kVxi11ParameterError;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (interrupts.count(request.connection) != 0) return kVxi11ChannelAlreadyEstablished;
    }
    // A connect in progress counts as established, since its completion will store a channel for
    // this connection. The set belongs to the core loop and needs no mutex.
    if (connecting.count(request.connection) != 0) return kVxi11ChannelAlreadyEstablished;
    if (parms.progFamily != kVxi11FamilyTcp) return kVxi11OperationNotSupported;
    if (parms.progNum != kVxi11InterruptProgram || parms.progVers != kVxi11Version || parms.hostPort == 0) {
      return kVxi11ParameterError;
    }
    return kVxi11NoError;
  }

  // Connects off the core loop, since the client's side may be slow to
  // accept, and answers on the loop; a connection that closed meanwhile gets
  // no channel.
  void connectInterruptChannel(uint64_t connection, const Vxi11RemoteFunc& parms,
                               std::shared_ptr<DeferredReply> reply) {
    // Entered before the job is queued, since the completion takes a missing entry to mean that
    // the connection has closed.
    connecting.insert(connection);
    std::lock_guard<std::mutex> lock(connectorMutex);
    connectorJobs.push_back([this, connection, parms, reply = std::move(reply)] {
      auto channel = std::make_shared<InterruptChannel>();
      const bool connected = channel->rpc.connect(parms.hostAddr, parms.hostPort, parms.progNum, parms.progVers,
                                                  Deadline::after(kIntrConnectTimeout)) == CallResult::Ok;
      core.post([this, connection, channel, connected, reply] {
        int32_t error = kVxi11ChannelNotEstablished;
        // The erase has to come first in this condition: it must happen even if the connect
        // failed, or the connection could never ask for a channel again.
        if (connecting.erase(connection) != 0 && connected) {
          std::lock_guard<std::mutex> lock(mutex);
          error = interrupts.emplace(connection, channel).second ? kVxi11NoError : kVxi11ChannelAlreadyEstablished;
        }
        XdrEncoder out;
        out.putI32(error);
        reply->finish(AcceptStat::Success, out.bytes());
      });
    });
    connectorWake.notify_one();
  }

  void connectorLoop() {
    std::unique_lock<std::mutex> lock(connectorMutex);
    for (;;) {
      connectorWake.wait(lock, [&] { return connectorClosing || !connectorJobs.empty(); });
      // Closing wins over queued jobs; stopConnector discards what is left.
      if (connectorClosing) return;
      std::function<void()> job = std::move(connectorJobs.front());
      connectorJobs.pop_front();
      // A connect can take up to two seconds, and the core loop needs this mutex to queue further
      // jobs. Jobs run one at a time, so a slow client delays the connects behind it.
      lock.unlock();
      job();
      // Destroys what the job captured, the deferred reply among it, before the mutex is taken
      // again.
      job = nullptr;
      lock.lock();
    }
  }

  void stopConnector() {
    {
      std::lock_guard<std::mutex> lock(connectorMutex);
      connectorClosing = true;
    }
    connectorWake.notify_all();
    // Waits for a job in progress to finish; nothing interrupts it.
    if (connector.joinable()) connector.join();
    // Declared outside the locked block so that the discarded jobs and their captures are
    // destroyed after the mutex is released.
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard<std::mutex> lock(connectorMutex);
      dropped.swap(connectorJobs);
    }
  }

  // On the abort channel's loop: a read waiting on the core loop ends there.
  AcceptStat handleAbort(RpcRequest& request, XdrDecoder& args, XdrEncoder& result) {
    if (request.procedure == 0) return AcceptStat::Success;
    if (request.procedure != kVxi11DeviceAbort) return AcceptStat::ProcUnavail;
    int32_t lid = 0;
    if (!args.getI32(lid)) return AcceptStat::GarbageArgs;
    bool known = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Looked up by id alone: the abort channel is a connection of its own, so its id would not
      // match the one stored in the link.
      auto it = links.find(lid);
      known = it != links.end();
      if (known) it->second->abort = true;
    }
    // Posted after the flag is set, so the retried read sees it. If no read waits, the retry finds
    // nothing to abort.
    if (known) core.post([this, lid] { retry(lid); });
    result.putI32(known ? kVxi11NoError : kVxi11InvalidLink);
    return AcceptStat::Success;
  }

  // Runs on its own thread and tells each link with SRQ enabled whose connection has an interrupt
  // channel. A connection with two such links gets two messages, each with that link's handle.
  void srqLoop() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(srq->mutex);
        srq->cv.wait(lock, [&] { return srq->closing || srq->raised != seen; });
        if (srq->closing) return;
        // Takes the count as it is now, so all requests raised until here are served by this one
        // pass.
        seen = srq->raised;
      }
      // Targets are collected under the server mutex and served after it is released, because a
      // post may take a second and the core loop needs that mutex for almost every call.
      std::vector<std::pair<std::shared_ptr<InterruptChannel>, std::string>> targets;
      {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [lid, link] : links) {
          if (!link->srqEnabled) continue;
          auto channel = interrupts.find(link->connection);
          if (channel != interrupts.end()) targets.emplace_back(channel->second, link->srqHandle);
        }
      }
      for (auto& [channel, handle] : targets) {
        XdrEncoder args;
        args.putOpaque(handle);
        std::lock_guard<std::mutex> lock(channel->mutex);
        if (channel->rpc.connected()) channel->rpc.post(kVxi11DeviceIntrSrq, args.bytes(), Deadline::after(kSrqPostTimeout));
      }
    }
  }

  // Publishes the core port so that clients can find it; needs core to be started, as the port may
  // not be known before. Depending on the options it does nothing, starts a portmapper on a chosen
  // port, or uses port 111: the portmapper that answers there, else one of our own.
  bool registerCoreChannel(std::string& error) {
    using Registration = Vxi11ServerOptions::Registration;
    if (options.registration == Registration::None) return true;
    const PortMapping tcp{.program = kVxi11CoreProgram, .version = kVxi11Version, .protocol = kIpProtoTcp,
                          .port = core.port()};
    const std::string bindAddress = address.empty() ? "127.0.0.1" : address;
    if (options.registration == Registration::OwnOnPort) {
      ownPortmapper = std::make_unique<Portmapper>();
      if (!ownPortmapper->start(bindAddress, options.portmapperPort, error)) {
        error = "cannot start a portmapper: " + error;
        ownPortmapper.reset();
        return false;
      }
      // Read back from the portmapper rather than from the options, so it is the port in use.
      portmapperPort = ownPortmapper->port();
      ownPortmapper->set(tcp);
      return true;
    }
    const uint32_t host = hostForProbe();
    if (pmapPing(host, kPmapPort, Deadline::after(kPortmapperTimeout))) {
      std::string why;
      // A mapping left by an earlier run (or another emulator) is replaced;
      // a server still alive behind it gets it back when we stop.
      pmapGetPort(host, kPmapPort, tcp, displacedPort, Deadline::after(kPortmapperTimeout), why);
      if (pmapSet(host, kPmapPort, tcp, false, Deadline::after(kPortmapperTimeout), why, true) != PmapResult::Ok) {
        // A portmapper may refuse to set a mapping that already exists, so the old one is removed
        // and the registration tried once more before giving up.
        pmapSet(host, kPmapPort, tcp, true, Deadline::after(kPortmapperTimeout), why, true);
        if (pmapSet(host, kPmapPort, tcp, false, Deadline::after(kPortmapperTimeout), why, true) != PmapResult::Ok) {
          error = "the portmapper on port 111 refused to register the VXI-11 core channel (" + why +
                  "); registering needs root or rpcbind's insecure mode";
          return false;
        }
      }
      // Records that the mapping lives in a portmapper we do not own; unregister does its clean-up
      // there only if this is set.
      registeredWith = kPmapPort;
      portmapperPort = kPmapPort;
      return true;
    }
    ownPortmapper = std::make_unique<Portmapper>();
    std::string why;
    if (!ownPortmapper->start(bindAddress, kPmapPort, why)) {
      ownPortmapper.reset();
      error = "no portmapper answers on port 111 and port 111 cannot be used for one of our own (" + why +
              "); start rpcbind, run as root, or turn VXI-11 off";
      return false;
    }
    portmapperPort = kPmapPort;
    ownPortmapper->set(tcp);
    return true;
  }

  // Connects and makes the null call, procedure 0, under one shared deadline, so an open port that
  // does not speak the core program does not count as alive.
  bool coreChannelAnswers(uint16_t port) {
    RpcClient probe;
    std::string ignored;
    const Deadline deadline = Deadline::after(kPortmapperTimeout);
    return probe.connect(hostForProbe(), port, kVxi11CoreProgram, kVxi11Version, deadline) == CallResult::Ok &&
           probe.call(0, {}, ignored, deadline) == CallResult::Ok;
  }

  // Undoes registerCoreChannel, and must run while core.port() still gives the registered port.
  void unregister() {
    if (registeredWith != 0) {
      std::string ignored;
      PortMapping tcp{.program = kVxi11CoreProgram, .version = kVxi11Version, .protocol = kIpProtoTcp,
                      .port = core.port()};
      // Only our own mapping is removed: another emulator may have taken over since.
      uint16_t current = 0;
      // Say we registered 40001 in place of 40000. If the portmapper still gives 40001, that
      // mapping is removed, and 40000 is put back if a server answers there. If it now gives
      // 40002, nothing is touched.
      if (pmapGetPort(hostForProbe(), registeredWith, tcp, current, Deadline::after(kPortmapperTimeout), ignored) ==
              PmapResult::Ok &&
          current == core.port()) {
        pmapSet(hostForProbe(), registeredWith, tcp, true, Deadline::after(kPortmapperTimeout), ignored, true);
        if (displacedPort != 0 && displacedPort != core.port() && coreChannelAnswers(displacedPort)) {
          PortMapping previous = tcp;
          previous.port = displacedPort;
          pmapSet(hostForProbe(), registeredWith, previous, false, Deadline::after(kPortmapperTimeout), ignored, true);
        }
      }
      registeredWith = 0;
      displacedPort = 0;
    }
    if (ownPortmapper) ownPortmapper->stop();
    ownPortmapper.reset();
    portmapperPort = 0;
  }
};

// Only wires up the handlers; no port is opened before start. They capture the Impl's address,
// which stays the same because it is held by unique_ptr.
Vxi11Server::Vxi11Server(Instrument& instrument, const std::string& address, Vxi11ServerOptions options)
    : impl_(std::make_unique<Impl>(instrument, address, options)) {
  Impl* impl = impl_.get();
  impl->core.addProgram(kVxi11CoreProgram, kVxi11Version,
                        [impl](RpcRequest& r, XdrDecoder& a, XdrEncoder& o) { return impl->handleCore(r, a, o); });
  impl->core.onDisconnect([impl](uint64_t connection) { impl->connectionClosed(connection); });
  impl->abortChannel.addProgram(
      kVxi11AbortProgram, kVxi11Version,
      [impl](RpcRequest& r, XdrDecoder& a, XdrEncoder& o) { return impl->handleAbort(r, a, o); });
}

Vxi11Server::~Vxi11Server() { stop(); }

// Does nothing if already running. On failure it stops what it had started, in reverse order, and
// returns false with the reason in error.
bool Vxi11Server::start(std::string& error) {
  Impl& d = *impl_;
  if (d.running) return true;
  const std::string bindAddress = d.address.empty() ? "127.0.0.1" : d.address;
  // Started before the core channel because create_link replies carry its port; 0 lets the system
  // choose one.
  if (!d.abortChannel.start(bindAddress, 0, error)) return false;
  if (!d.core.start(bindAddress, d.options.corePort, error)) {
    d.abortChannel.stop();
    return false;
  }
  if (!d.registerCoreChannel(error)) {
    d.core.stop();
    d.abortChannel.stop();
    return false;
  }
  // The instrument's callback holds only a weak reference, so a call that comes after the server
  // is gone finds no signal and returns.
  std::weak_ptr<SrqSignal> weak = d.srq;
  d.srqListener = d.instrument.addServiceRequestListener([weak] {
    if (auto signal = weak.lock()) {
      std::lock_guard<std::mutex> lock(signal->mutex);
      ++signal->raised;
      signal->cv.notify_all();
    }
  });
  // Threads start after the last step that can fail, so the error returns above have none to join.
  // Interrupt connects requested before the connector runs wait in its queue.
  d.srqThread = std::thread([&d] { d.srqLoop(); });
  d.connector = std::thread([&d] { d.connectorLoop(); });
  d.running = true;
  return true;
}

// Stops intake first, then the workers, and clears the shared state last. A second call returns at
// once, so the destructor may follow an explicit stop.
void Vxi11Server::stop() {
  Impl& d = *impl_;
  if (!d.running) return;
  d.running = false;
  d.instrument.removeServiceRequestListener(d.srqListener);
  // Before core.stop, so that clients no longer find the port and the comparison with core.port()
  // still holds.
  d.unregister();
  d.core.stop();
  d.abortChannel.stop();
  d.stopConnector();
  // Belongs to the core loop, so it is touched from this thread only after that loop has been
  // stopped.
  d.waitingCalls.clear();
  d.connecting.clear();
  {
    // The flag is set under the mutex so that srqLoop cannot test it, miss the notification and
    // then sleep for good.
    std::lock_guard<std::mutex> lock(d.srq->mutex);
    d.srq->closing = true;
    d.srq->cv.notify_all();
  }
  if (d.srqThread.joinable()) d.srqThread.join();
  // Swapped out so that the listeners are cleared and the links destroyed without the server mutex
  // held.
  std::map<int32_t, std::shared_ptr<Link>> links;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    links.swap(d.links);
    d.interrupts.clear();
    d.lockOwner = -1;
  }
  // Clients may outlive the server: their listeners must not.
  for (auto& [lid, link] : links) link->client->setOutputListener(nullptr);
}

uint16_t Vxi11Server::corePort() const { return impl_->core.port(); }
uint16_t Vxi11Server::abortPort() const { return impl_->abortChannel.port(); }
uint16_t Vxi11Server::portmapperPort() const { return impl_->portmapperPort; }

std::string Vxi11Server::resourceString() const {
  const std::string& a = impl_->address;
  return "TCPIP0::" + (a.empty() || a == "0.0.0.0" ? std::string("127.0.0.1") : a) + "::inst0::INSTR";
}

}  // namespace tvx::emu
