/*
 * Talks to LAN instruments over VXI-11: it asks the device's portmapper for the core channel's
 * port, connects, creates a link, and then sends each operation as an RPC that carries the link's
 * number. Operations on the core channel hold mutex_ from encoding the arguments to decoding the
 * reply, so one call is under way at a time. Service requests come the other way: the device
 * connects to a small RPC server here, whose handler counts them under srqMutex_ for
 * waitForServiceRequest. abort takes no mutex_, so it can interrupt a call that is blocked while
 * holding it.
 */
#include "vxi11_client.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "portmap.h"
#include "rpc_client.h"
#include "rpc_server.h"
#include "os_socket.h"
#include "transports.h"
#include "vxi11_proto.h"

namespace tvx::visa {

using namespace tvx::oncrpc;

namespace {

// Our own socket wait lasts a little longer than the io_timeout the device gets,
// so that the device's timeout answer (error 15) arrives before we give up.
constexpr uint32_t kTcpMarginMs = 1000;
// The driver opens with an open timeout of 0; the portmapper, the core channel
// and create_link on a device across a LAN still need time, as a raw socket's connect does.
constexpr ViUInt32 kDefaultOpenTimeoutMs = 5000;
// Calls made while closing must not hold up viClose for long.
constexpr std::chrono::milliseconds kCloseTimeout{1000};
// One device_read asks for at most this much, which bounds the reply record.
constexpr uint32_t kMaxReadRequest = 1024 * 1024;
// The smallest maxRecvSize a device may announce.
constexpr uint32_t kMinRecvSize = 1024;
// A device answering empty reads without a reason again and again is broken.
constexpr int kMaxEmptyReads = 1000;

// 0 means the standard kPmapPort. Only open reads it, so a change does not affect connections that
// already exist.
std::atomic<uint16_t> gPortmapperPort{0};

struct ErrorMapping {
  int32_t vxi11Error;
  ViStatus status;
  const char* text;
};

// kVxi11NoError has no entry, so callers must handle it before they look here.
constexpr ErrorMapping kErrorMappings[] = {
    {.vxi11Error = kVxi11SyntaxError, .status = VI_ERROR_IO, .text = "syntax error"},
    {.vxi11Error = kVxi11NotAccessible, .status = VI_ERROR_RSRC_NFOUND, .text = "device not accessible"},
    {.vxi11Error = kVxi11InvalidLink, .status = VI_ERROR_CONN_LOST, .text = "invalid link identifier"},
    {.vxi11Error = kVxi11ParameterError, .status = VI_ERROR_INV_PARAMETER, .text = "parameter error"},
    {.vxi11Error = kVxi11ChannelNotEstablished, .status = VI_ERROR_INV_SETUP, .text = "channel not established"},
    {.vxi11Error = kVxi11OperationNotSupported, .status = VI_ERROR_NSUP_OPER, .text = "operation not supported"},
    {.vxi11Error = kVxi11OutOfResources, .status = VI_ERROR_ALLOC, .text = "out of resources"},
    {.vxi11Error = kVxi11DeviceLocked, .status = VI_ERROR_RSRC_LOCKED, .text = "device locked by another link"},
    {.vxi11Error = kVxi11NoLockHeld, .status = VI_ERROR_IO, .text = "no lock held by this link"},
    {.vxi11Error = kVxi11IoTimeout, .status = VI_ERROR_TMO, .text = "I/O timeout"},
    {.vxi11Error = kVxi11IoError, .status = VI_ERROR_IO, .text = "I/O error"},
    {.vxi11Error = kVxi11InvalidAddress, .status = VI_ERROR_RSRC_NFOUND, .text = "invalid address"},
    {.vxi11Error = kVxi11Abort, .status = VI_ERROR_ABORT, .text = "aborted"},
    {.vxi11Error = kVxi11ChannelAlreadyEstablished, .status = VI_ERROR_INV_SETUP, .text = "channel already established"},
};

// The pointer refers to the constant table, so it stays valid; null means an error number that the
// table does not list.
const ErrorMapping* findError(int32_t error) {
  for (const ErrorMapping& m : kErrorMappings) {
    if (m.vxi11Error == error) return &m;
  }
  return nullptr;
}

// For errors reported by the device in a reply that did arrive. Numbers outside the table become
// VI_ERROR_IO, so an unknown failure never passes for success.
ViStatus statusOf(int32_t error) {
  if (error == kVxi11NoError) return VI_SUCCESS;
  const ErrorMapping* m = findError(error);
  return m ? m->status : VI_ERROR_IO;
}

// Keeps the number next to the text, as in "I/O timeout (VXI-11 error 15)", so that an error
// without an entry can still be identified.
std::string describeError(int32_t error) {
  const ErrorMapping* m = findError(error);
  return std::string(m ? m->text : "unknown error") + " (VXI-11 error " + std::to_string(error) + ")";
}

// For failures of the RPC itself, where no device error could be read. An operation has to pass
// this check before it looks at the reply.
ViStatus statusOf(CallResult r) {
  switch (r) {
    case CallResult::Ok: return VI_SUCCESS;
    case CallResult::Timeout: return VI_ERROR_TMO;
    case CallResult::ConnLost: return VI_ERROR_CONN_LOST;
    default: return VI_ERROR_IO;
  }
}


// Where both locks are needed, mutex_ is taken before srqMutex_. The interrupt handler takes
// srqMutex_ alone, so requests can be counted while a long read or write holds mutex_.
class Vxi11Connection : public Connection {
 public:
  ~Vxi11Connection() override;

  ViStatus open(const ResourceName& resource, ViUInt32 timeoutMs, std::string& reason);

  ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) override;
  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override;
  ViStatus readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) override;
  ViStatus clear(ViUInt32 timeoutMs) override;
  ViStatus enableServiceRequests(bool enable, ViUInt32 timeoutMs) override;
  ViStatus waitForServiceRequest(ViUInt32 timeoutMs) override;
  void abort() override;

 private:
  // One core-channel call with the lock held; Ok or a negative VISA status.
  ViStatus call(uint32_t procedure, const std::string& args, std::string& result, Deadline deadline);
  // A call whose result is a bare Device_Error, which lands in `error`.
  ViStatus callForError(uint32_t procedure, const std::string& args, Deadline deadline, int32_t& error);
  // The hot path: arguments encoded into the client's reused buffer, the result read in place.
  XdrEncoder& arguments() { return core_.startCall(); }
  // Sends what was encoded into arguments() and points result at the reply. The lock must be held
  // from arguments() until result is decoded, because both use storage that belongs to core_.
  ViStatus finish(uint32_t procedure, XdrDecoder& result, Deadline deadline);
  ViStatus generic(uint32_t procedure, ViUInt32 timeoutMs, XdrDecoder& result);
  ViStatus startInterruptChannel(Deadline deadline);
  void onServiceRequest(const std::string& handle);

  std::mutex mutex_;
  RpcClient core_;
  // A copy of the core socket's descriptor that abort can read without mutex_; -1 while there is
  // none.
  std::atomic<int> coreFd_{-1};
  int32_t lid_ = 0;
  // Set only once the device has granted a link, so the destructor does not try to destroy one
  // after a failed open.
  bool linked_ = false;
  uint32_t maxRecvSize_ = kMinRecvSize;
  std::atomic<bool> aborted_{false};

  std::unique_ptr<RpcServer> interrupts_;
  // Stays true after service requests are disabled, so that enabling them again reuses the
  // channel.
  bool interruptChannel_ = false;
  std::string srqHandle_;
  std::mutex srqMutex_;
  std::condition_variable srqCv_;
  // Counts the requests that have arrived but not yet been handed to a waiter, so one that comes
  // before the wait begins is not lost.
  uint64_t srqPending_ = 0;
};

ViStatus Vxi11Connection::open(const ResourceName& resource, ViUInt32 timeoutMs, std::string& reason) {
  if (resource.host.find(':') != std::string::npos) {
    reason = "VXI-11 needs an IPv4 host: the portmapper's GETPORT answers for IPv4 only";
    return VI_ERROR_RSRC_NFOUND;
  }
  uint32_t host = 0;
  if (!resolveIPv4(resource.host, host, reason)) return VI_ERROR_RSRC_NFOUND;
  // One deadline covers the port query, the connect and create_link together. A timeout of 0
  // therefore gives 5000 ms plus the margin of 1000 ms for all three, not for each.
  const Deadline deadline = Deadline::afterMs(timeoutMs == 0 ? kDefaultOpenTimeoutMs : timeoutMs, kTcpMarginMs);
  const uint16_t pmPort = gPortmapperPort.load() != 0 ? gPortmapperPort.load() : kPmapPort;
  uint16_t corePort = 0;
  const PortMapping query{.program = kVxi11CoreProgram, .version = kVxi11Version, .protocol = kIpProtoTcp};
  if (pmapGetPort(host, pmPort, query, corePort, deadline, reason) != PmapResult::Ok) {
    reason = "no VXI-11 service found at " + resource.host + ": " + reason;
    return VI_ERROR_RSRC_NFOUND;
  }
  // The port query above uses nothing that is shared in this object, so the lock is needed only
  // from here on.
  std::lock_guard<std::mutex> lock(mutex_);
  if (core_.connect(host, corePort, kVxi11CoreProgram, kVxi11Version, deadline) != CallResult::Ok) {
    reason = "VXI-11 core channel: " + core_.error();
    return VI_ERROR_RSRC_NFOUND;
  }
  // Published before create_link, so that abort can already interrupt that call.
  coreFd_ = core_.fd();
  Vxi11CreateLinkParms parms;
  parms.clientId = static_cast<int32_t>(os::processId());
  parms.lockTimeout = timeoutMs;
  // inst0 is the usual VXI-11 name of a device's first instrument, used when the resource name
  // gives none.
  parms.device = resource.deviceName.empty() ? "inst0" : resource.deviceName;
  std::string result;
  const CallResult r = core_.call(kVxi11CreateLink, encoded(parms), result, deadline);
  if (r != CallResult::Ok) {
    reason = "VXI-11 create_link: " + core_.error();
    return statusOf(r);
  }
  XdrDecoder in(result);
  Vxi11CreateLinkResp resp;
  if (!decode(in, resp)) {
    reason = "VXI-11 create_link: malformed reply";
    return VI_ERROR_IO;
  }
  if (resp.error != kVxi11NoError) {
    reason = "VXI-11 create_link for '" + parms.device + "': " + describeError(resp.error);
    return resp.error == kVxi11NotAccessible || resp.error == kVxi11InvalidAddress ? VI_ERROR_RSRC_NFOUND
                                                                                   : statusOf(resp.error);
  }
  lid_ = resp.lid;
  linked_ = true;
  maxRecvSize_ = std::max(resp.maxRecvSize, kMinRecvSize);
  return VI_SUCCESS;
}

Vxi11Connection::~Vxi11Connection() {
  // An exception that left a destructor would end the process, so a failed farewell to the device
  // is ignored.
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string ignored;
    // The calls to the device come first because they need the open socket, and each waits at most
    // kCloseTimeout, so both together take about two seconds at worst.
    if (interruptChannel_ && core_.connected()) {
      core_.call(kVxi11DestroyIntrChan, {}, ignored, Deadline::after(kCloseTimeout));
    }
    if (linked_ && core_.connected()) {
      XdrEncoder args;
      args.putI32(lid_);
      core_.call(kVxi11DestroyLink, args.bytes(), ignored, Deadline::after(kCloseTimeout));
    }
    core_.close();
    coreFd_ = -1;
    // Stopped explicitly because members are destroyed in reverse order of declaration: srqMutex_
    // and srqCv_, which the handler uses, would be gone before interrupts_ is.
    if (interrupts_) interrupts_->stop();
  } catch (...) {
  }
}

void Vxi11Connection::abort() {
  // Set before the socket is woken, so that a thread which then starts another call finds the flag
  // and returns. It is never cleared, so the connection cannot be used again.
  aborted_ = true;
  const int fd = coreFd_.load();
  // Wakes a call blocked on the socket; the descriptor itself stays ours to close.
  core_.wake();
  os::shutdownSocket(fd);
  // A waiter tests aborted_ while holding this mutex. Taking it here ensures that the waiter
  // either sees the flag or is already asleep and gets the notification; without it the wake-up
  // could fall between the two.
  std::lock_guard<std::mutex> lock(srqMutex_);
  srqCv_.notify_all();
}

ViStatus Vxi11Connection::call(uint32_t procedure, const std::string& args, std::string& result, Deadline deadline) {
  if (aborted_) return VI_ERROR_CONN_LOST;
  if (!core_.connected()) return VI_ERROR_CONN_LOST;
  return statusOf(core_.call(procedure, args, result, deadline));
}

ViStatus Vxi11Connection::finish(uint32_t procedure, XdrDecoder& result, Deadline deadline) {
  if (aborted_) return VI_ERROR_CONN_LOST;
  if (!core_.connected()) return VI_ERROR_CONN_LOST;
  return statusOf(core_.finishCall(procedure, result, deadline));
}

// The return value covers the transport and the decoding only. The caller must also check error,
// which holds the device's own answer when VI_SUCCESS is returned.
ViStatus Vxi11Connection::callForError(uint32_t procedure, const std::string& args, Deadline deadline,
                                       int32_t& error) {
  std::string result;
  const ViStatus s = call(procedure, args, result, deadline);
  if (s != VI_SUCCESS) return s;
  XdrDecoder in(result);
  return in.getI32(error) ? VI_SUCCESS : VI_ERROR_IO;
}

ViStatus Vxi11Connection::write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) {
  written = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const Deadline total = Deadline::afterMs(timeoutMs);
  // The loop body runs at least once, so a write of 0 bytes still sends one device_write, which
  // can carry END alone.
  do {
    const size_t chunk = std::min<size_t>(count - written, maxRecvSize_);
    // END goes only with the chunk that reaches the end of the data. With maxRecvSize_ at 1024, a
    // write of 2500 bytes goes out as 1024, 1024 and 452, and only the last may carry the flag.
    const bool last = written + chunk == count;
    Vxi11WriteParms parms;
    parms.lid = lid_;
    // Each chunk gets what is left of the total time, so a long message cannot take the full
    // timeout once per chunk.
    parms.ioTimeout = parms.lockTimeout = total.remainingMs();
    parms.flags = kVxi11FlagWaitLock | (last && end ? kVxi11FlagEnd : 0u);
    encode(arguments(), parms, data + written, chunk);
    // An empty decoder for finish to fill with the reply.
    XdrDecoder in(nullptr, 0);
    const ViStatus s = finish(kVxi11DeviceWrite, in, Deadline::afterMs(parms.ioTimeout, kTcpMarginMs));
    if (s != VI_SUCCESS) return s;
    Vxi11WriteResp resp;
    if (!decode(in, resp)) return VI_ERROR_IO;
    // A partial write still counts the bytes the device took.
    written += std::min<size_t>(resp.size, chunk);
    if (resp.error != kVxi11NoError) return statusOf(resp.error);
    // A device that accepts nothing and reports no error would otherwise keep the loop going until
    // the timeout.
    if (resp.size == 0 && chunk > 0) return VI_ERROR_IO;
    // Running out of time is a failure only while bytes remain; a last chunk that was accepted
    // late still succeeds.
    if (total.expired() && written < count) return VI_ERROR_TMO;
  } while (written < count);
  return VI_SUCCESS;
}

ViStatus Vxi11Connection::read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received,
                               ReadEnd& why) {
  received = 0;
  why = ReadEnd::MaxCount;
  std::lock_guard<std::mutex> lock(mutex_);
  const Deadline total = Deadline::afterMs(settings.timeoutMs);
  int emptyReads = 0;
  // A reply that carries neither end reason only means that this request was served, so the loop
  // asks for the rest. With a count of 0 nothing is sent and the result is VI_SUCCESS_MAX_CNT.
  while (received < count) {
    Vxi11ReadParms parms;
    parms.lid = lid_;
    // A read of 3 MiB therefore takes at least three requests.
    parms.requestSize = static_cast<uint32_t>(std::min<size_t>(count - received, kMaxReadRequest));
    parms.ioTimeout = parms.lockTimeout = total.remainingMs();
    parms.flags = kVxi11FlagWaitLock | (settings.termCharEnabled ? kVxi11FlagTermCharSet : 0u);
    parms.termChar = settings.termChar;
    encode(arguments(), parms);
    XdrDecoder in(nullptr, 0);
    const ViStatus s = finish(kVxi11DeviceRead, in, Deadline::afterMs(parms.ioTimeout, kTcpMarginMs));
    if (s != VI_SUCCESS) return s;
    int32_t error = 0, reason = 0;
    const char* got = nullptr;
    size_t size = 0;
    // The size is checked against this request before the copy, because buffer has room for only
    // count - received more bytes.
    if (!decode(in, error, reason, got, size) || size > parms.requestSize) return VI_ERROR_IO;
    if (size > 0) std::memcpy(buffer + received, got, size);
    // Counted before the error is examined, so data that came with a timeout, for instance, is
    // still reported to the caller.
    received += size;
    if (error != kVxi11NoError) return statusOf(error);
    // Tested before END, so the termination character is the reason given when the device reports
    // both.
    if (reason & kVxi11ReasonChr) {
      why = ReadEnd::TermChar;
      return VI_SUCCESS_TERM_CHAR;
    }
    if (reason & kVxi11ReasonEnd) {
      why = ReadEnd::End;
      return VI_SUCCESS;
    }
    // The count covers the whole read and is not reset by replies with data; the 1001st empty
    // reply ends it.
    if (size == 0 && ++emptyReads > kMaxEmptyReads) return VI_ERROR_IO;
    if (received < count && total.expired()) return VI_ERROR_TMO;
  }
  why = ReadEnd::MaxCount;
  return VI_SUCCESS_MAX_CNT;
}

// Shared by the operations that need only the link, flags and timeouts. The caller holds mutex_
// and decodes the reply, whose form depends on the procedure.
ViStatus Vxi11Connection::generic(uint32_t procedure, ViUInt32 timeoutMs, XdrDecoder& result) {
  Vxi11GenericParms parms;
  parms.lid = lid_;
  parms.flags = kVxi11FlagWaitLock;
  parms.lockTimeout = parms.ioTimeout = timeoutMs;
  encode(arguments(), parms);
  return finish(procedure, result, Deadline::afterMs(timeoutMs, kTcpMarginMs));
}

ViStatus Vxi11Connection::readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  XdrDecoder in(nullptr, 0);
  const ViStatus s = generic(kVxi11DeviceReadStb, timeoutMs, in);
  if (s != VI_SUCCESS) return s;
  Vxi11ReadStbResp resp;
  if (!decode(in, resp)) return VI_ERROR_IO;
  if (resp.error != kVxi11NoError) return statusOf(resp.error);
  stb = resp.stb;
  return VI_SUCCESS;
}

ViStatus Vxi11Connection::clear(ViUInt32 timeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  XdrDecoder in(nullptr, 0);
  const ViStatus s = generic(kVxi11DeviceClear, timeoutMs, in);
  if (s != VI_SUCCESS) return s;
  int32_t error = 0;
  return in.getI32(error) ? statusOf(error) : VI_ERROR_IO;
}

void Vxi11Connection::onServiceRequest(const std::string& handle) {
  std::lock_guard<std::mutex> lock(srqMutex_);
  // Only a request with the handle that enableServiceRequests gave the device is counted. Before
  // the first enabling, srqHandle_ is empty.
  if (handle != srqHandle_) return;
  ++srqPending_;
  srqCv_.notify_all();
}

ViStatus Vxi11Connection::startInterruptChannel(Deadline deadline) {
  uint32_t localHost = 0;
  uint16_t localPort = 0;
  // The device has to connect back to this computer. The local address of the core connection is
  // one on which the two already communicate, which matters when there are several network
  // interfaces.
  if (!localAddress(core_.fd(), localHost, localPort)) return VI_ERROR_IO;
  if (!interrupts_) {
    interrupts_ = std::make_unique<RpcServer>(RpcServer::Limits{.maxFragment = 4096, .maxRecord = 4096,
                                                                .maxConnections = 4});
    interrupts_->addProgram(kVxi11InterruptProgram, kVxi11Version,
                            [this](RpcRequest& request, XdrDecoder& args, XdrEncoder&) {
                              // Procedure 0 is the null procedure that ONC RPC uses to test
                              // whether a server answers.
                              if (request.procedure == 0) return AcceptStat::Success;
                              if (request.procedure != kVxi11DeviceIntrSrq) return AcceptStat::ProcUnavail;
                              std::string handle;
                              if (!args.getOpaque(handle, kVxi11MaxSrqHandle)) return AcceptStat::GarbageArgs;
                              onServiceRequest(handle);
                              return AcceptStat::Success;
                            });
    std::string error;
    // Port 0 lets the system choose a free port, which interrupts_->port() then supplies for the
    // message to the device.
    if (!interrupts_->start(formatIPv4(localHost), 0, error)) {
      interrupts_.reset();
      return VI_ERROR_IO;
    }
  }
  Vxi11RemoteFunc parms;
  parms.hostAddr = localHost;
  parms.hostPort = interrupts_->port();
  parms.progNum = kVxi11InterruptProgram;
  parms.progVers = kVxi11Version;
  parms.progFamily = kVxi11FamilyTcp;
  int32_t error = 0;
  const ViStatus s = callForError(kVxi11CreateIntrChan, encoded(parms), deadline, error);
  if (s != VI_SUCCESS) return s;
  // An existing channel is accepted as success. After another error the server stays in
  // interrupts_, so the next attempt reuses it and repeats only the call to the device.
  if (error != kVxi11NoError && error != kVxi11ChannelAlreadyEstablished) return statusOf(error);
  interruptChannel_ = true;
  return VI_SUCCESS;
}

ViStatus Vxi11Connection::enableServiceRequests(bool enable, ViUInt32 timeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Deadline deadline = Deadline::afterMs(timeoutMs, kTcpMarginMs);
  if (enable && !interruptChannel_) {
    const ViStatus s = startInterruptChannel(deadline);
    if (s != VI_SUCCESS) return s;
  }
  {
    std::lock_guard<std::mutex> srqLock(srqMutex_);
    // Set before the device is told to send requests, so that the first one already finds the
    // matching handle. Link 7 uses "tvx7".
    srqHandle_ = "tvx" + std::to_string(lid_);
    // Requests still waiting are dropped each time, on enabling as well as on disabling, so an old
    // one cannot satisfy a new wait.
    srqPending_ = 0;
  }
  // Without an interrupt channel the device was never asked to send requests, so there is nothing
  // to turn off.
  if (!enable && !interruptChannel_) return VI_SUCCESS;
  Vxi11EnableSrqParms parms;
  parms.lid = lid_;
  parms.enable = enable;
  parms.handle = srqHandle_;
  int32_t error = 0;
  const ViStatus s = callForError(kVxi11DeviceEnableSrq, encoded(parms), deadline, error);
  return s != VI_SUCCESS ? s : statusOf(error);
}

// Takes only srqMutex_, which the wait releases, so reads and writes can go on in other threads
// meanwhile.
ViStatus Vxi11Connection::waitForServiceRequest(ViUInt32 timeoutMs) {
  std::unique_lock<std::mutex> lock(srqMutex_);
  auto arrived = [this] { return srqPending_ > 0 || aborted_; };
  // Needs its own branch, since as a plain number of milliseconds the infinite value would end
  // after about 49.7 days.
  if (timeoutMs == VI_TMO_INFINITE) {
    srqCv_.wait(lock, arrived);
  } else if (!srqCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), arrived)) {
    return VI_ERROR_TMO;
  }
  // A request that was already counted is still delivered after an abort; only when none is left
  // does the wait report the lost connection.
  if (srqPending_ == 0) return VI_ERROR_CONN_LOST;
  // Each wait uses up one request, so two that arrive together satisfy two waits.
  --srqPending_;
  return VI_SUCCESS;
}

}  // namespace

// Takes effect for later opens; passing 0 restores the standard port.
void vxi11SetPortmapperPort(uint16_t port) { gPortmapperPort = port; }

extern const TransportEntry kVxi11Transport = {
    .name = "vxi11",
    .interfaceType = VI_INTF_TCPIP,
    .resourceClass = "INSTR",
    .open = openConnection<Vxi11Connection>,
};

}  // namespace tvx::visa
