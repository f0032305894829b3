// HiSLIP transport for "TCPIP::host::hislipN[,port]::INSTR": a synchronous
// channel for program and response messages and an asynchronous one for
// device clear, status queries, service requests and locks. Nothing runs in
// the background: the asynchronous channel is read when an operation waits on
// it, and service requests met on the way are counted for the next wait.
// The server chooses the mode. Synchronized: a new program message abandons
// an unread response, and responses to older messages are dropped.
// Overlapped: responses queue in order and are all read.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "hislip_proto.h"
#include "os_socket.h"
#include "transports.h"

namespace tvx::visa {
namespace {

using hislip::ErrorCode;
using hislip::FatalCode;
using hislip::Message;
using hislip::Received;
using hislip::Type;

// The driver opens with an open timeout of 0; connecting and the two
// initialisations across a LAN still need a bound.
constexpr ViUInt32 kDefaultOpenTimeoutMs = 5000;
// The largest payload this client accepts; it is what it announces.
constexpr uint64_t kClientMaxPayload = 16u << 20;
// A lock request waits up to its timeout in the server; our wait lasts this much longer.
constexpr uint32_t kLockMarginMs = 1000;
constexpr uint8_t kMessageAvailable = 0x10;
// Longer payloads are sent apart from their header, without a copy.
constexpr size_t kCopyLimit = 64 * 1024;

struct CodeMapping {
  uint8_t code;
  ViStatus status;
  const char* text;
};

constexpr CodeMapping kFatalMappings[] = {
    {.code = uint8_t(FatalCode::Unidentified), .status = VI_ERROR_IO, .text = "unidentified fatal error"},
    {.code = uint8_t(FatalCode::BadHeader), .status = VI_ERROR_IO, .text = "poorly formed message header"},
    {.code = uint8_t(FatalCode::ChannelsNotEstablished), .status = VI_ERROR_INV_SETUP,
     .text = "both channels are not established"},
    {.code = uint8_t(FatalCode::InvalidInitialization), .status = VI_ERROR_INV_SETUP,
     .text = "invalid initialization sequence"},
    {.code = uint8_t(FatalCode::TooManyClients), .status = VI_ERROR_RSRC_BUSY,
     .text = "maximum number of clients exceeded"},
};

constexpr CodeMapping kErrorMappings[] = {
    {.code = uint8_t(ErrorCode::Unidentified), .status = VI_ERROR_IO, .text = "unidentified error"},
    {.code = uint8_t(ErrorCode::UnrecognizedType), .status = VI_ERROR_NSUP_OPER, .text = "unrecognized message type"},
    {.code = uint8_t(ErrorCode::UnrecognizedControlCode), .status = VI_ERROR_NSUP_OPER,
     .text = "unrecognized control code"},
    {.code = uint8_t(ErrorCode::UnrecognizedVendorMessage), .status = VI_ERROR_NSUP_OPER,
     .text = "unrecognized vendor-defined message"},
    {.code = uint8_t(ErrorCode::MessageTooLarge), .status = VI_ERROR_IO, .text = "message too large"},
};

template <size_t N>
const CodeMapping& mapping(const CodeMapping (&table)[N], uint8_t code) {
  for (const CodeMapping& m : table) {
    if (m.code == code) return m;
  }
  return table[0];
}

ViStatus statusOf(Received r) {
  switch (r) {
    case Received::Ok: return VI_SUCCESS;
    case Received::Timeout: return VI_ERROR_TMO;
    case Received::Closed: return VI_ERROR_CONN_LOST;
    case Received::BadHeader:
    case Received::TooLarge:
    case Received::Error: break;
  }
  return VI_ERROR_IO;
}

class HislipConnection final : public Connection {
 public:
  HislipConnection() {
    if (!os::wakesBlockedReceive()) wake_ = std::make_unique<oncrpc::WakePipe>();
  }

  ViStatus open(const ResourceName& resource, ViUInt32 timeoutMs, std::string& reason);

  ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) override;
  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override;
  ViStatus readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) override;
  ViStatus clear(ViUInt32 timeoutMs) override;
  ViStatus enableServiceRequests(bool enable, ViUInt32 timeoutMs) override;
  ViStatus waitForServiceRequest(ViUInt32 timeoutMs) override;
  ViStatus lock(bool exclusive, const std::string& key, ViUInt32 timeoutMs) override;
  ViStatus unlock(ViUInt32 timeoutMs) override;
  void abort() override;

 private:
  enum class Channel { Sync, Async };

  ViStatus send(Channel channel, Type type, uint8_t control, uint32_t parameter, std::string_view payload,
                Deadline deadline);
  ViStatus receive(Channel channel, Deadline deadline, Message& message);
  // Takes asynchronous messages until one of `wanted` arrives; service
  // requests and interrupts met on the way are handled.
  ViStatus awaitAsync(Type wanted, Deadline deadline, Message& message);
  // Handles what may arrive on either channel at any time; false for others.
  bool handleUnsolicited(const Message& message, ViStatus& status);
  // A protocol fault: tell the server, close, and fail this and every later call.
  ViStatus fatal(FatalCode code, const char* text);
  ViStatus fail(ViStatus status);
  void dropResponse();
  uint8_t rmtFlag() const { return rmtDelivered_ ? hislip::kRmtDelivered : 0; }
  static bool olderThan(uint32_t id, uint32_t than) { return static_cast<int32_t>(id - than) < 0; }

  int wakeFd() const { return wake_ ? wake_->readFd() : -1; }

  oncrpc::Socket sync_, async_;
  // Only where a shutdown cannot end a wait in another thread.
  std::unique_ptr<oncrpc::WakePipe> wake_;
  hislip::MessageReader syncReader_, asyncReader_;
  uint16_t sessionId_ = 0;
  bool overlapped_ = false;
  uint64_t serverMaxPayload_ = kCopyLimit;
  uint32_t nextId_ = hislip::kFirstMessageId;
  uint32_t lastSentId_ = hislip::kFirstMessageId - 2;
  // Id of the first piece of the latest program message, and whether its END is still to be sent.
  uint32_t messageStart_ = hislip::kFirstMessageId;
  bool messageOpen_ = false;
  // An END was handed to the caller since the last message sent.
  bool rmtDelivered_ = false;
  // Response bytes received and not yet read; `responseEnd_` when the last is END.
  std::string response_;
  size_t responseAt_ = 0;
  bool responseEnd_ = false;
  uint32_t responseId_ = 0;  // of the message `response_` answers
  bool srqEnabled_ = false;
  uint64_t srqPending_ = 0;
  ViStatus broken_ = VI_SUCCESS;
  std::atomic<bool> aborted_{false};
};

ViStatus HislipConnection::open(const ResourceName& resource, ViUInt32 timeoutMs, std::string& reason) {
  const Deadline deadline = Deadline::afterMs(timeoutMs == 0 ? kDefaultOpenTimeoutMs : timeoutMs);
  const bool ipv6 = resource.host.find(':') != std::string::npos;
  const std::string where = "HiSLIP server " + (ipv6 ? "[" + resource.host + "]" : resource.host) + ":" +
                            std::to_string(resource.port);
  for (oncrpc::Socket* channel : {&sync_, &async_}) {
    if (oncrpc::connectTcpHost(resource.host, resource.port, deadline, *channel, reason) != oncrpc::IoResult::Ok) {
      return VI_ERROR_RSRC_NFOUND;
    }
    if (!oncrpc::setBlocking(channel->fd())) {
      reason = "cannot make the socket blocking";
      return VI_ERROR_SYSTEM_ERROR;
    }
    if (channel == &async_) break;
    ViStatus s = send(Channel::Sync, Type::Initialize, 0,
                      uint32_t{hislip::kProtocolVersion} << 16 | hislip::kVendorId, resource.deviceName, deadline);
    Message answer;
    if (s == VI_SUCCESS) s = receive(Channel::Sync, deadline, answer);
    if (s == VI_SUCCESS && answer.header.type == Type::FatalError) {
      const CodeMapping& m = mapping(kFatalMappings, answer.header.control);
      reason = where + " refused '" + resource.deviceName + "': " + m.text +
               (answer.payload.empty() ? "" : " (" + answer.payload.substr(0, 200) + ")");
      return m.status == VI_ERROR_RSRC_BUSY ? VI_ERROR_RSRC_BUSY : VI_ERROR_RSRC_NFOUND;
    }
    if (s == VI_SUCCESS && answer.header.type != Type::InitializeResponse) s = VI_ERROR_IO;
    if (s != VI_SUCCESS) {
      reason = where + ": no InitializeResponse" + (s == VI_ERROR_TMO ? " in time" : "");
      return s == VI_ERROR_TMO ? VI_ERROR_TMO : VI_ERROR_RSRC_NFOUND;
    }
    if ((answer.header.parameter >> 24) < 1) {
      reason = where + ": protocol version " + std::to_string(answer.header.parameter >> 24) + " is not supported";
      return VI_ERROR_RSRC_NFOUND;
    }
    overlapped_ = (answer.header.control & hislip::kOverlapped) != 0;
    sessionId_ = static_cast<uint16_t>(answer.header.parameter & 0xFFFF);
  }
  Message answer;
  ViStatus s = send(Channel::Async, Type::AsyncInitialize, 0, sessionId_, {}, deadline);
  if (s == VI_SUCCESS) s = awaitAsync(Type::AsyncInitializeResponse, deadline, answer);
  if (s == VI_SUCCESS) {
    s = send(Channel::Async, Type::AsyncMaximumMessageSize, 0, 0, hislip::encodeSize(kClientMaxPayload), deadline);
  }
  if (s == VI_SUCCESS) s = awaitAsync(Type::AsyncMaximumMessageSizeResponse, deadline, answer);
  uint64_t serverMax = 0;
  if (s == VI_SUCCESS && (!hislip::decodeSize(answer.payload, serverMax) || serverMax <= hislip::kHeaderSize)) {
    s = VI_ERROR_IO;
  }
  if (s != VI_SUCCESS) {
    reason = where + ": the asynchronous channel did not initialise" + (s == VI_ERROR_TMO ? " in time" : "");
    return s == VI_ERROR_TMO ? VI_ERROR_TMO : VI_ERROR_RSRC_NFOUND;
  }
  // Whether the size counts the header is read differently by implementations: leave room for it.
  serverMaxPayload_ = std::min<uint64_t>(serverMax - hislip::kHeaderSize, kClientMaxPayload);
  return VI_SUCCESS;
}

void HislipConnection::abort() {
  aborted_ = true;
  // Wakes a call blocked on either socket; the descriptors stay ours to close.
  if (wake_) wake_->fire();
  for (oncrpc::Socket* channel : {&sync_, &async_}) {
    if (channel->valid()) os::shutdownSocket(channel->fd());
  }
}

ViStatus HislipConnection::fail(ViStatus status) {
  if (aborted_) return VI_ERROR_ABORT;
  if (broken_ == VI_SUCCESS) broken_ = VI_ERROR_CONN_LOST;
  for (oncrpc::Socket* channel : {&sync_, &async_}) {
    if (channel->valid()) os::shutdownSocket(channel->fd());
  }
  return status;
}

ViStatus HislipConnection::fatal(FatalCode code, const char* text) {
  if (sync_.valid()) {
    hislip::sendMessage(sync_.fd(), Type::FatalError, static_cast<uint8_t>(code), 0, text,
                        Deadline::after(std::chrono::milliseconds(100)));
  }
  return fail(VI_ERROR_IO);
}

ViStatus HislipConnection::send(Channel channel, Type type, uint8_t control, uint32_t parameter,
                                std::string_view payload, Deadline deadline) {
  if (aborted_) return VI_ERROR_ABORT;
  if (broken_ != VI_SUCCESS) return broken_;
  const int fd = channel == Channel::Sync ? sync_.fd() : async_.fd();
  oncrpc::IoResult r;
  if (payload.size() <= kCopyLimit) {
    r = hislip::sendMessage(fd, type, control, parameter, payload, deadline, wakeFd());
  } else {
    uint8_t header[hislip::kHeaderSize];
    hislip::encodeHeader({.type = type, .control = control, .parameter = parameter, .length = payload.size()}, header);
    r = oncrpc::sendAll(fd, header, sizeof header, deadline, wakeFd());
    if (r == oncrpc::IoResult::Ok) r = oncrpc::sendAll(fd, payload.data(), payload.size(), deadline, wakeFd());
  }
  const ViStatus s = ioStatus(r);
  // A message sent in part leaves the stream out of step.
  return s == VI_SUCCESS || s == VI_ERROR_TMO ? s : fail(s);
}

ViStatus HislipConnection::receive(Channel channel, Deadline deadline, Message& message) {
  if (aborted_) return VI_ERROR_ABORT;
  if (broken_ != VI_SUCCESS) return broken_;
  hislip::MessageReader& reader = channel == Channel::Sync ? syncReader_ : asyncReader_;
  const Received r =
      reader.next(channel == Channel::Sync ? sync_.fd() : async_.fd(), deadline, kClientMaxPayload, message, wakeFd());
  switch (r) {
    case Received::Ok: return VI_SUCCESS;
    case Received::Timeout: return VI_ERROR_TMO;
    case Received::BadHeader: return fatal(FatalCode::BadHeader, "message header without the HS prologue");
    case Received::TooLarge:
      // The reader has skipped the payload: the session goes on.
      send(channel, Type::Error, static_cast<uint8_t>(ErrorCode::MessageTooLarge), 0, "payload too large", deadline);
      return VI_ERROR_IO;
    default: return fail(statusOf(r));
  }
}

bool HislipConnection::handleUnsolicited(const Message& message, ViStatus& status) {
  status = VI_SUCCESS;
  switch (message.header.type) {
    case Type::AsyncServiceRequest:
      if (srqEnabled_) ++srqPending_;
      return true;
    case Type::Interrupted:
    case Type::AsyncInterrupted:
      // The server abandoned what answered messages before this one; the two
      // notices come on their own channels, so either may come late.
      if ((responseAt_ < response_.size() || responseEnd_) && olderThan(responseId_, message.header.parameter)) {
        dropResponse();
      }
      return true;
    case Type::FatalError:
      status = fail(mapping(kFatalMappings, message.header.control).status);
      return true;
    case Type::Error:
      status = mapping(kErrorMappings, message.header.control).status;
      return true;
    default: return false;
  }
}

ViStatus HislipConnection::awaitAsync(Type wanted, Deadline deadline, Message& message) {
  for (;;) {
    ViStatus s = receive(Channel::Async, deadline, message);
    if (s != VI_SUCCESS) return s;
    if (message.header.type == wanted) return VI_SUCCESS;
    if (handleUnsolicited(message, s)) {
      if (s < 0) return s;
      continue;
    }
    return fatal(FatalCode::Unidentified, "unexpected message on the asynchronous channel");
  }
}

void HislipConnection::dropResponse() {
  response_.clear();
  responseAt_ = 0;
  responseEnd_ = false;
}

ViStatus HislipConnection::write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) {
  written = 0;
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  if (!messageOpen_) {
    // In synchronized mode what is unread of the last response is stale now.
    if (!overlapped_) dropResponse();
    messageStart_ = nextId_;
  }
  do {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count - written, serverMaxPayload_));
    const bool last = written + chunk == count;
    const ViStatus s = send(Channel::Sync, last && end ? Type::DataEnd : Type::Data, rmtFlag(), nextId_,
                            std::string_view(reinterpret_cast<const char*>(data) + written, chunk), deadline);
    if (s != VI_SUCCESS) return s;
    rmtDelivered_ = false;
    lastSentId_ = nextId_;
    nextId_ += 2;
    written += chunk;
    messageOpen_ = !(last && end);
  } while (written < count);
  return VI_SUCCESS;
}

ViStatus HislipConnection::read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received,
                                ReadEnd& why) {
  received = 0;
  why = ReadEnd::MaxCount;
  const Deadline deadline = Deadline::afterMs(settings.timeoutMs);
  for (;;) {
    if (responseAt_ < response_.size() || responseEnd_) {
      size_t take = std::min(response_.size() - responseAt_, count - received);
      bool termChar = false;
      if (settings.termCharEnabled && take > 0) {
        const void* hit = std::memchr(response_.data() + responseAt_, settings.termChar, take);
        if (hit != nullptr) {
          take = static_cast<size_t>(static_cast<const char*>(hit) - (response_.data() + responseAt_)) + 1;
          termChar = true;
        }
      }
      std::memcpy(buffer + received, response_.data() + responseAt_, take);
      responseAt_ += take;
      received += take;
      const bool atEnd = responseEnd_ && responseAt_ == response_.size();
      if (responseAt_ == response_.size()) dropResponse();
      if (atEnd) rmtDelivered_ = true;
      if (termChar) {
        why = ReadEnd::TermChar;
        return VI_SUCCESS_TERM_CHAR;
      }
      if (atEnd) {
        why = ReadEnd::End;
        return VI_SUCCESS;
      }
    }
    if (received == count) return VI_SUCCESS_MAX_CNT;
    Message message;
    ViStatus s = receive(Channel::Sync, deadline, message);
    if (s != VI_SUCCESS) return s;
    const Type type = message.header.type;
    if (type == Type::Data || type == Type::DataEnd) {
      // In synchronized mode an answer to an earlier program message was abandoned.
      if (!overlapped_ && olderThan(message.header.parameter, messageStart_)) continue;
      responseId_ = message.header.parameter;
      if (response_.empty()) {
        response_ = std::move(message.payload);
      } else {
        response_.append(message.payload);
      }
      responseEnd_ = type == Type::DataEnd;
      continue;
    }
    if (handleUnsolicited(message, s)) {
      if (s < 0) return s;
      continue;
    }
    return fatal(FatalCode::Unidentified, "unexpected message on the synchronous channel");
  }
}

ViStatus HislipConnection::readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) {
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  ViStatus s = send(Channel::Async, Type::AsyncStatusQuery, rmtFlag(), lastSentId_, {}, deadline);
  Message answer;
  if (s == VI_SUCCESS) s = awaitAsync(Type::AsyncStatusResponse, deadline, answer);
  if (s != VI_SUCCESS) return s;
  // Response bytes held here are still a message available to the caller.
  stb = static_cast<ViUInt16>(answer.header.control | (response_.size() > responseAt_ ? kMessageAvailable : 0));
  return VI_SUCCESS;
}

ViStatus HislipConnection::clear(ViUInt32 timeoutMs) {
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  ViStatus s = send(Channel::Async, Type::AsyncDeviceClear, 0, 0, {}, deadline);
  Message answer;
  if (s == VI_SUCCESS) s = awaitAsync(Type::AsyncDeviceClearAcknowledge, deadline, answer);
  if (s != VI_SUCCESS) return s;
  dropResponse();
  s = send(Channel::Sync, Type::DeviceClearComplete, answer.header.control & hislip::kOverlapped, 0, {}, deadline);
  // Responses still under way are dropped until the server confirms.
  while (s == VI_SUCCESS) {
    s = receive(Channel::Sync, deadline, answer);
    if (s != VI_SUCCESS) break;
    const Type type = answer.header.type;
    if (type == Type::DeviceClearAcknowledge) {
      overlapped_ = (answer.header.control & hislip::kOverlapped) != 0;
      nextId_ = messageStart_ = hislip::kFirstMessageId;
      lastSentId_ = hislip::kFirstMessageId - 2;
      messageOpen_ = false;
      rmtDelivered_ = false;
      return VI_SUCCESS;
    }
    if (type == Type::Data || type == Type::DataEnd) continue;
    if (!handleUnsolicited(answer, s)) s = fatal(FatalCode::Unidentified, "unexpected message during device clear");
  }
  dropResponse();
  return s;
}

ViStatus HislipConnection::enableServiceRequests(bool enable, ViUInt32 timeoutMs) {
  if (aborted_) return VI_ERROR_ABORT;
  if (broken_ != VI_SUCCESS) return broken_;
  // Requests from before this point are no events of the new queue.
  Message message;
  ViStatus s = VI_SUCCESS;
  srqEnabled_ = false;
  while (receive(Channel::Async, Deadline::afterMs(0), message) == VI_SUCCESS) {
    if (handleUnsolicited(message, s) && s < 0) return s;
  }
  srqPending_ = 0;
  srqEnabled_ = enable;
  return VI_SUCCESS;
}

ViStatus HislipConnection::waitForServiceRequest(ViUInt32 timeoutMs) {
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  for (;;) {
    if (srqPending_ > 0) {
      --srqPending_;
      return VI_SUCCESS;
    }
    Message message;
    ViStatus s = receive(Channel::Async, deadline, message);
    if (s != VI_SUCCESS) return s;
    if (!handleUnsolicited(message, s)) {
      return fatal(FatalCode::Unidentified, "unexpected message on the asynchronous channel");
    }
    if (s < 0) return s;
  }
}

ViStatus HislipConnection::lock(bool exclusive, const std::string& key, ViUInt32 timeoutMs) {
  // The server waits up to the lock timeout; our wait is a little longer.
  const Deadline deadline = Deadline::afterMs(timeoutMs, kLockMarginMs);
  const uint32_t serverTimeout = timeoutMs == VI_TMO_INFINITE ? 0xFFFFFFFFu : timeoutMs;
  ViStatus s = send(Channel::Async, Type::AsyncLock, hislip::kLockRequest, serverTimeout,
                    exclusive ? std::string_view() : std::string_view(key), deadline);
  Message answer;
  if (s == VI_SUCCESS) s = awaitAsync(Type::AsyncLockResponse, deadline, answer);
  if (s != VI_SUCCESS) return s;
  switch (answer.header.control) {
    case hislip::kLockSuccess: return VI_SUCCESS;
    case hislip::kLockFailure: return VI_ERROR_TMO;
    default: return VI_ERROR_RSRC_LOCKED;
  }
}

ViStatus HislipConnection::unlock(ViUInt32 timeoutMs) {
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  ViStatus s = send(Channel::Async, Type::AsyncLock, hislip::kLockRelease, lastSentId_, {}, deadline);
  Message answer;
  if (s == VI_SUCCESS) s = awaitAsync(Type::AsyncLockResponse, deadline, answer);
  if (s != VI_SUCCESS) return s;
  const uint8_t code = answer.header.control;
  return code == hislip::kLockSuccess || code == hislip::kLockSharedReleased ? VI_SUCCESS : VI_ERROR_SESN_NLOCKED;
}

}  // namespace

extern const TransportEntry kHislipTransport = {
    .name = "hislip",
    .interfaceType = VI_INTF_TCPIP,
    .resourceClass = "INSTR",
    .open = openConnection<HislipConnection>,
};

}  // namespace tvx::visa
