#include "vxi11_server.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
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
// Blocking waits are cut into slices so stop and device_abort are noticed.
constexpr std::chrono::milliseconds kWaitSlice{100};
constexpr std::chrono::milliseconds kIntrConnectTimeout{2000};
constexpr std::chrono::milliseconds kPortmapperTimeout{1000};

bool isInstrumentName(const std::string& name) {
  if (name.size() < 5 || name.size() > 12) return false;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.compare(0, 4, "inst") != 0) return false;
  return std::all_of(lower.begin() + 4, lower.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::chrono::milliseconds timeoutOf(uint32_t ms) {
  // A client's "forever" still ends: a stuck read would pin the link for good.
  return std::chrono::milliseconds(std::min<uint32_t>(ms, 24u * 3600 * 1000));
}

struct Link {
  int32_t lid = 0;
  uint64_t connection = 0;
  std::shared_ptr<Client> client;
  std::mutex io;             // one read or write at a time per link
  std::string pending;       // response bytes taken from the engine, not yet sent
  bool pendingEnd = false;   // `pending` ends a response message
  std::atomic<bool> abort{false};
  bool srqEnabled = false;   // guarded by the server mutex
  std::string srqHandle;
};

struct InterruptChannel {
  std::mutex mutex;
  RpcClient rpc;
};

// Shared with the instrument's SRQ callback, which may outlive the server.
struct SrqSignal {
  std::mutex mutex;
  std::condition_variable cv;
  uint64_t raised = 0;
  bool closing = false;
};

}  // namespace

struct Vxi11Server::Impl {
  Instrument& instrument;
  std::string address;
  Vxi11ServerOptions options;

  RpcServer core{RpcServer::Limits{.maxConnections = kMaxCoreConnections, .idleTimeout = options.idleTimeout}};
  RpcServer abortChannel{RpcServer::Limits{.maxConnections = kMaxCoreConnections, .idleTimeout = options.idleTimeout}};
  std::unique_ptr<Portmapper> ownPortmapper;
  uint16_t registeredWith = 0;  // a foreign portmapper's port that holds our mapping
  uint16_t displacedPort = 0;   // the core port our registration replaced there
  uint16_t portmapperPort = 0;
  bool running = false;

  std::mutex mutex;
  std::condition_variable lockReleased;
  std::map<int32_t, std::shared_ptr<Link>> links;
  std::map<uint64_t, std::shared_ptr<InterruptChannel>> interrupts;
  int32_t nextLid = 0;
  int32_t lockOwner = -1;
  std::atomic<uint32_t> clientCounter{0};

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

  std::shared_ptr<Link> findLink(int32_t lid, uint64_t connection) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = links.find(lid);
    if (it == links.end() || it->second->connection != connection) return nullptr;
    return it->second;
  }

  // Waits for the device lock to be free or ours; kVxi11DeviceLocked otherwise.
  int32_t waitForAccess(int32_t lid, uint32_t flags, uint32_t lockTimeout) {
    std::unique_lock<std::mutex> lock(mutex);
    auto free = [&] { return lockOwner < 0 || lockOwner == lid || core.stopping(); };
    if (free()) return kVxi11NoError;
    if ((flags & kVxi11FlagWaitLock) == 0) return kVxi11DeviceLocked;
    if (!lockReleased.wait_for(lock, timeoutOf(lockTimeout), free)) return kVxi11DeviceLocked;
    return kVxi11NoError;
  }

  int32_t takeLock(int32_t lid, uint32_t flags, uint32_t lockTimeout) {
    const int32_t access = waitForAccess(lid, flags, lockTimeout);
    if (access != kVxi11NoError) return access;
    std::lock_guard<std::mutex> lock(mutex);
    if (lockOwner >= 0 && lockOwner != lid) return kVxi11DeviceLocked;
    lockOwner = lid;
    return kVxi11NoError;
  }

  void removeLink(int32_t lid) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = links.find(lid);
    if (it == links.end()) return;
    it->second->abort = true;
    links.erase(it);
    if (lockOwner == lid) {
      lockOwner = -1;
      lockReleased.notify_all();
    }
  }

  void connectionClosed(uint64_t connection) {
    std::vector<int32_t> gone;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (const auto& [lid, link] : links) {
        if (link->connection == connection) gone.push_back(lid);
      }
      interrupts.erase(connection);
    }
    for (int32_t lid : gone) removeLink(lid);
  }

  // Moves up to `max` bytes of `link.pending` into `out`, with the reason
  // that ends the read (0 when the read should go on).
  static int32_t deliver(Link& link, const Vxi11ReadParms& parms, uint32_t max, std::string& out) {
    size_t n = std::min<size_t>(link.pending.size(), max - out.size());
    int32_t reason = 0;
    if (parms.flags & kVxi11FlagTermCharSet) {
      const size_t at = link.pending.find(static_cast<char>(parms.termChar));
      if (at != std::string::npos && at < n) {
        n = at + 1;
        reason |= kVxi11ReasonChr;
      }
    }
    out.append(link.pending, 0, n);
    link.pending.erase(0, n);
    if (link.pending.empty() && link.pendingEnd) {
      link.pendingEnd = false;
      reason |= kVxi11ReasonEnd;
    }
    if (out.size() == parms.requestSize) reason |= kVxi11ReasonReqCnt;
    return reason;
  }

  AcceptStat deviceRead(RpcRequest& request, const Vxi11ReadParms& parms, Vxi11ReadResp& resp) {
    std::shared_ptr<Link> link = findLink(parms.lid, request.connection);
    if (!link) {
      resp.error = kVxi11InvalidLink;
      return AcceptStat::Success;
    }
    const auto deadline = Clock::now() + timeoutOf(parms.ioTimeout);
    resp.error = waitForAccess(parms.lid, parms.flags, parms.lockTimeout);
    if (resp.error != kVxi11NoError) return AcceptStat::Success;
    std::lock_guard<std::mutex> io(link->io);
    link->abort = false;
    const uint32_t max = std::min(parms.requestSize, kMaxReadSize);
    if (max == 0) {
      resp.reason = kVxi11ReasonReqCnt;
      return AcceptStat::Success;
    }
    bool askedEngine = false;
    for (;;) {
      resp.reason = deliver(*link, parms, max, resp.data);
      if (resp.reason != 0 || resp.data.size() >= max) return AcceptStat::Success;
      if (link->abort || core.stopping()) {
        resp.error = kVxi11Abort;
        return AcceptStat::Success;
      }
      // A client that went away gets no answer; its link goes with the connection.
      if (askedEngine && peerClosed(request.socket)) {
        request.dropConnection = true;
        return AcceptStat::Success;
      }
      const auto now = Clock::now();
      if (askedEngine && now >= deadline) {
        // Bytes already taken are sent; the client asks again for the rest.
        if (resp.data.empty()) resp.error = kVxi11IoTimeout;
        return AcceptStat::Success;
      }
      const auto slice = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(deadline - now),
                                    std::chrono::milliseconds(0), kWaitSlice);
      ReadChunk chunk = link->client->read(max - resp.data.size(), slice);
      askedEngine = true;
      if (chunk.dropped || link->client->dropRequested()) {
        request.dropConnection = true;
        return AcceptStat::Success;
      }
      link->pending += chunk.data;
      if (chunk.end) link->pendingEnd = true;
    }
  }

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
        int32_t lid = 0;
        {
          std::lock_guard<std::mutex> lock(mutex);
          const size_t own = static_cast<size_t>(std::count_if(
              links.begin(), links.end(), [&](const auto& entry) { return entry.second->connection == request.connection; }));
          if (own >= kMaxLinksPerConnection || links.size() >= kMaxLinks) {
            resp.error = kVxi11OutOfResources;
            encode(result, resp);
            return AcceptStat::Success;
          }
          while (links.count(nextLid) != 0) ++nextLid;
          lid = nextLid++;
          if (nextLid < 0) nextLid = 0;
          auto link = std::make_shared<Link>();
          link->lid = lid;
          link->connection = request.connection;
          link->client = instrument.connect("vxi11:" + std::to_string(++clientCounter));
          links[lid] = link;
        }
        if (parms.lockDevice) {
          resp.error = takeLock(lid, kVxi11FlagWaitLock, parms.lockTimeout);
          if (resp.error != kVxi11NoError) removeLink(lid);
        }
        resp.lid = lid;
        encode(result, resp);
        return AcceptStat::Success;
      }
      case kVxi11DeviceWrite: {
        Vxi11WriteParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        Vxi11WriteResp resp;
        std::shared_ptr<Link> link = findLink(parms.lid, request.connection);
        if (!link) {
          resp.error = kVxi11InvalidLink;
        } else if ((resp.error = waitForAccess(parms.lid, parms.flags, parms.lockTimeout)) == kVxi11NoError) {
          std::lock_guard<std::mutex> io(link->io);
          link->client->write(parms.data, (parms.flags & kVxi11FlagEnd) != 0);
          resp.size = static_cast<uint32_t>(parms.data.size());
          if (link->client->dropRequested()) {
            request.dropConnection = true;
            return AcceptStat::Success;
          }
        }
        encode(result, resp);
        return AcceptStat::Success;
      }
      case kVxi11DeviceRead: {
        Vxi11ReadParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        Vxi11ReadResp resp;
        const AcceptStat stat = deviceRead(request, parms, resp);
        if (stat == AcceptStat::Success) encode(result, resp);
        return stat;
      }
      case kVxi11DeviceReadStb:
      case kVxi11DeviceTrigger:
      case kVxi11DeviceClear:
      case kVxi11DeviceRemote:
      case kVxi11DeviceLocal: {
        Vxi11GenericParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        Vxi11ReadStbResp resp;
        std::shared_ptr<Link> link = findLink(parms.lid, request.connection);
        if (!link) {
          resp.error = kVxi11InvalidLink;
        } else if ((resp.error = waitForAccess(parms.lid, parms.flags, parms.lockTimeout)) == kVxi11NoError) {
          if (request.procedure == kVxi11DeviceReadStb) {
            resp.stb = link->client->statusByte();
          } else if (request.procedure == kVxi11DeviceClear) {
            link->abort = true;
            std::lock_guard<std::mutex> io(link->io);
            link->pending.clear();
            link->pendingEnd = false;
            link->client->deviceClear();
          } else if (request.procedure == kVxi11DeviceTrigger) {
            resp.error = kVxi11OperationNotSupported;
          }
        }
        if (request.procedure == kVxi11DeviceReadStb) {
          encode(result, resp);
        } else {
          result.putI32(resp.error);
        }
        return AcceptStat::Success;
      }
      case kVxi11DeviceLock: {
        Vxi11LockParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        int32_t error = kVxi11InvalidLink;
        if (findLink(parms.lid, request.connection)) error = takeLock(parms.lid, parms.flags, parms.lockTimeout);
        result.putI32(error);
        return AcceptStat::Success;
      }
      case kVxi11DeviceUnlock: {
        int32_t lid = 0;
        if (!args.getI32(lid)) return AcceptStat::GarbageArgs;
        int32_t error = kVxi11InvalidLink;
        if (findLink(lid, request.connection)) {
          std::lock_guard<std::mutex> lock(mutex);
          if (lockOwner == lid) {
            lockOwner = -1;
            lockReleased.notify_all();
            error = kVxi11NoError;
          } else {
            error = kVxi11NoLockHeld;
          }
        }
        result.putI32(error);
        return AcceptStat::Success;
      }
      case kVxi11DeviceEnableSrq: {
        Vxi11EnableSrqParms parms;
        if (!decode(args, parms)) return AcceptStat::GarbageArgs;
        int32_t error = kVxi11InvalidLink;
        if (std::shared_ptr<Link> link = findLink(parms.lid, request.connection)) {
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
        result.putI32(createInterruptChannel(request, parms));
        return AcceptStat::Success;
      }
      case kVxi11DestroyIntrChan: {
        std::lock_guard<std::mutex> lock(mutex);
        result.putI32(interrupts.erase(request.connection) ? kVxi11NoError : kVxi11ChannelNotEstablished);
        return AcceptStat::Success;
      }
      default:
        return AcceptStat::ProcUnavail;
    }
  }

  int32_t createInterruptChannel(const RpcRequest& request, const Vxi11RemoteFunc& parms) {
    const uint64_t connection = request.connection;
    // The channel goes back to the client that asks for it and nowhere else:
    // the server must not be made to connect to a third host.
    if (parms.hostAddr != request.peerAddress) return kVxi11ParameterError;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (interrupts.count(connection) != 0) return kVxi11ChannelAlreadyEstablished;
    }
    if (parms.progFamily != kVxi11FamilyTcp) return kVxi11OperationNotSupported;
    if (parms.progNum != kVxi11InterruptProgram || parms.progVers != kVxi11Version || parms.hostPort == 0) {
      return kVxi11ParameterError;
    }
    auto channel = std::make_shared<InterruptChannel>();
    if (channel->rpc.connect(parms.hostAddr, parms.hostPort, parms.progNum, parms.progVers,
                             Deadline::after(kIntrConnectTimeout)) != CallResult::Ok) {
      return kVxi11ChannelNotEstablished;
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (!interrupts.emplace(connection, channel).second) return kVxi11ChannelAlreadyEstablished;
    return kVxi11NoError;
  }

  AcceptStat handleAbort(RpcRequest& request, XdrDecoder& args, XdrEncoder& result) {
    if (request.procedure == 0) return AcceptStat::Success;
    if (request.procedure != kVxi11DeviceAbort) return AcceptStat::ProcUnavail;
    int32_t lid = 0;
    if (!args.getI32(lid)) return AcceptStat::GarbageArgs;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = links.find(lid);
    if (it != links.end()) it->second->abort = true;
    result.putI32(it != links.end() ? kVxi11NoError : kVxi11InvalidLink);
    return AcceptStat::Success;
  }

  void srqLoop() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(srq->mutex);
        srq->cv.wait(lock, [&] { return srq->closing || srq->raised != seen; });
        if (srq->closing) return;
        seen = srq->raised;
      }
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
        if (channel->rpc.connected()) channel->rpc.post(kVxi11DeviceIntrSrq, args.bytes(), Deadline::after(kWaitSlice * 10));
      }
    }
  }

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
        pmapSet(host, kPmapPort, tcp, true, Deadline::after(kPortmapperTimeout), why, true);
        if (pmapSet(host, kPmapPort, tcp, false, Deadline::after(kPortmapperTimeout), why, true) != PmapResult::Ok) {
          error = "the portmapper on port 111 refused to register the VXI-11 core channel (" + why +
                  "); registering needs root or rpcbind's insecure mode";
          return false;
        }
      }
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

  bool coreChannelAnswers(uint16_t port) {
    RpcClient probe;
    std::string ignored;
    const Deadline deadline = Deadline::after(kPortmapperTimeout);
    return probe.connect(hostForProbe(), port, kVxi11CoreProgram, kVxi11Version, deadline) == CallResult::Ok &&
           probe.call(0, {}, ignored, deadline) == CallResult::Ok;
  }

  void unregister() {
    if (registeredWith != 0) {
      std::string ignored;
      PortMapping tcp{.program = kVxi11CoreProgram, .version = kVxi11Version, .protocol = kIpProtoTcp,
                      .port = core.port()};
      // Only our own mapping is removed: another emulator may have taken over since.
      uint16_t current = 0;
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

bool Vxi11Server::start(std::string& error) {
  Impl& d = *impl_;
  if (d.running) return true;
  const std::string bindAddress = d.address.empty() ? "127.0.0.1" : d.address;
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
  std::weak_ptr<SrqSignal> weak = d.srq;
  d.srqListener = d.instrument.addServiceRequestListener([weak] {
    if (auto signal = weak.lock()) {
      std::lock_guard<std::mutex> lock(signal->mutex);
      ++signal->raised;
      signal->cv.notify_all();
    }
  });
  d.srqThread = std::thread([&d] { d.srqLoop(); });
  d.running = true;
  return true;
}

void Vxi11Server::stop() {
  Impl& d = *impl_;
  if (!d.running) return;
  d.running = false;
  d.instrument.removeServiceRequestListener(d.srqListener);
  d.unregister();
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    for (auto& [lid, link] : d.links) link->abort = true;
    d.lockReleased.notify_all();
  }
  d.core.stop();
  d.abortChannel.stop();
  {
    std::lock_guard<std::mutex> lock(d.srq->mutex);
    d.srq->closing = true;
    d.srq->cv.notify_all();
  }
  if (d.srqThread.joinable()) d.srqThread.join();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.links.clear();
  d.interrupts.clear();
  d.lockOwner = -1;
}

uint16_t Vxi11Server::corePort() const { return impl_->core.port(); }
uint16_t Vxi11Server::abortPort() const { return impl_->abortChannel.port(); }
uint16_t Vxi11Server::portmapperPort() const { return impl_->portmapperPort; }

std::string Vxi11Server::resourceString() const {
  const std::string& a = impl_->address;
  return "TCPIP0::" + (a.empty() || a == "0.0.0.0" ? std::string("127.0.0.1") : a) + "::inst0::INSTR";
}

}  // namespace tvx::emu
