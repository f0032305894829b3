// TCPIP SOCKET resources: raw TCP to an instrument's SCPI port.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "transports.h"

namespace tvx::visa {
namespace {

// The driver opens with an open timeout of 0; a LAN connect still needs a bound.
constexpr ViUInt32 kDefaultConnectTimeoutMs = 5000;
// Linux grows the receive buffer to twice the low-water mark; this keeps it sane.
constexpr size_t kMaxLowWater = 512 * 1024;

ViStatus toStatus(oncrpc::IoResult result) {
  switch (result) {
    case oncrpc::IoResult::Ok: return VI_SUCCESS;
    case oncrpc::IoResult::Timeout: return VI_ERROR_TMO;
    case oncrpc::IoResult::Closed: return VI_ERROR_CONN_LOST;
    case oncrpc::IoResult::Woken: return VI_ERROR_ABORT;
    case oncrpc::IoResult::Error: break;
  }
  return VI_ERROR_IO;
}

// The socket blocks: a read is one recv bounded by SO_RCVTIMEO, the same
// system calls per round trip as the plainest client. Sends stay non-blocking
// per call and wait in poll. A close from another thread shuts the socket down,
// which ends a blocked recv.
class SocketConnection final : public StreamConnection {
 public:
  explicit SocketConnection(oncrpc::Socket socket) : socket_(std::move(socket)) {}

  ViStatus setAttribute(ViAttr attribute, ViAttrState value) override {
    const int on = value ? 1 : 0;
    switch (attribute) {
      case VI_ATTR_TCPIP_NODELAY:
        return setsockopt(socket_.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
      case VI_ATTR_TCPIP_KEEPALIVE:
        return setsockopt(socket_.fd(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
      default:
        return VI_ERROR_NSUP_ATTR;
    }
  }

  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override {
    // Without a termination character a read ends only on a full count (or the
    // timeout), so bytes that go straight to the caller may wait for all of it.
    if (!settings.termCharEnabled) caller_ = {buffer, buffer + count};
    const ViStatus status = StreamConnection::read(buffer, count, settings, received, why);
    caller_ = {};
    return status;
  }

  void abort() override {
    aborted_ = true;
    StreamConnection::abort();
    ::shutdown(socket_.fd(), SHUT_RDWR);
  }

 protected:
  ViStatus sendBytes(const ViByte* data, size_t count, Deadline deadline, size_t& sent) override {
    const ViStatus status = outcome(oncrpc::sendAll(socket_.fd(), data, count, deadline, wakeFd()));
    sent = status == VI_SUCCESS ? count : 0;
    return status;
  }

  ViStatus receiveBytes(ViByte* data, size_t count, Deadline deadline, size_t& got) override {
    if (aborted_) return VI_ERROR_ABORT;
    setLowWater(caller_.holds(data, count) ? std::min(count, kMaxLowWater) : 1);
    return outcome(oncrpc::receiveBlocking(socket_.fd(), data, count, got, deadline, receiveTimeoutMs_));
  }

  size_t receivePending(ViByte* data, size_t count) override {
    const ssize_t n = ::recv(socket_.fd(), data, count, MSG_DONTWAIT);
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  struct Span {
    const ViByte* begin = nullptr;
    const ViByte* end = nullptr;
    bool holds(const ViByte* data, size_t count) const {
      const std::less_equal<const ViByte*> le;
      return begin != nullptr && le(begin, data) && le(data + count, end);
    }
  };

  // SO_RCVLOWAT: a blocked recv wakes only once that many bytes are there, not
  // on every segment, and takes them in one call.
  void setLowWater(size_t bytes) {
    const int value = static_cast<int>(bytes);
    if (value == lowWater_) return;
    if (setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVLOWAT, &value, sizeof value) == 0) lowWater_ = value;
  }

  // A shut-down socket reads as closed: after a close that is the abort.
  ViStatus outcome(oncrpc::IoResult result) const {
    const ViStatus status = toStatus(result);
    return status < 0 && aborted_ ? VI_ERROR_ABORT : status;
  }

  oncrpc::Socket socket_;
  std::atomic<bool> aborted_{false};
  int receiveTimeoutMs_ = -2;  // what SO_RCVTIMEO holds, for receiveBlocking
  int lowWater_ = 1;
  Span caller_;                 // the running read's buffer when it has no termination character
};

ViStatus openSocket(const ResourceName& resource, ViUInt32 timeoutMs, std::unique_ptr<Connection>& out,
                    std::string& reason) {
  uint32_t address = 0;
  if (!oncrpc::resolveIPv4(resource.host, address, reason)) return VI_ERROR_RSRC_NFOUND;
  oncrpc::Socket socket;
  const Deadline deadline = Deadline::afterMs(timeoutMs == 0 ? kDefaultConnectTimeoutMs : timeoutMs);
  if (oncrpc::connectTcp(address, resource.port, deadline, socket, reason) != oncrpc::IoResult::Ok) {
    return VI_ERROR_RSRC_NFOUND;
  }
  if (!oncrpc::setBlocking(socket.fd())) {
    reason = "cannot make the socket blocking";
    return VI_ERROR_SYSTEM_ERROR;
  }
  out = std::make_unique<SocketConnection>(std::move(socket));
  return VI_SUCCESS;
}

}  // namespace

extern const TransportEntry kSocketTransport = {
    .name = "tcpip-socket",
    .interfaceType = VI_INTF_TCPIP,
    .resourceClass = "SOCKET",
    .open = openSocket,
};

}  // namespace tvx::visa
