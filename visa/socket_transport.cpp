// TCPIP SOCKET resources: raw TCP to an instrument's SCPI port.
#include <atomic>

#include "os_socket.h"
#include "transports.h"

namespace tvx::visa {
namespace {

// The driver opens with an open timeout of 0; a LAN connect still needs a bound.
constexpr ViUInt32 kDefaultConnectTimeoutMs = 5000;

// The socket blocks: a read is one recv bounded by SO_RCVTIMEO, the same
// system calls per round trip as the plainest client. Sends stay non-blocking
// per call and wait in poll. A close from another thread shuts the socket down,
// which ends a blocked recv; where it cannot, reads wait in poll on the wake.
class SocketConnection final : public StreamConnection {
 public:
  explicit SocketConnection(oncrpc::Socket socket) : socket_(std::move(socket)) {}

  ViStatus setAttribute(ViAttr attribute, ViAttrState value) override {
    const int on = value ? 1 : 0;
    switch (attribute) {
      case VI_ATTR_TCPIP_NODELAY:
        return os::setOption(socket_.fd(), IPPROTO_TCP, TCP_NODELAY, on) ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
      case VI_ATTR_TCPIP_KEEPALIVE:
        return os::setOption(socket_.fd(), SOL_SOCKET, SO_KEEPALIVE, on) ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
      default:
        return VI_ERROR_NSUP_ATTR;
    }
  }

  void abort() override {
    aborted_ = true;
    StreamConnection::abort();
    os::shutdownSocket(socket_.fd());
  }

 protected:
  ViStatus sendBytes(const ViByte* data, size_t count, Deadline deadline, size_t& sent) override {
    const ViStatus status = outcome(oncrpc::sendAll(socket_.fd(), data, count, deadline, wakeFd()));
    sent = status == VI_SUCCESS ? count : 0;
    return status;
  }

  ViStatus receiveBytes(ViByte* data, size_t count, Deadline deadline, size_t& got) override {
    return receive(data, count, deadline, got, false);
  }

  ViStatus receiveFill(ViByte* data, size_t count, Deadline deadline, size_t& got) override {
    return receive(data, count, deadline, got, true);
  }

  size_t receivePending(ViByte* data, size_t count) override {
    const long n = os::receiveNow(socket_.fd(), data, count);
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  ViStatus receive(ViByte* data, size_t count, Deadline deadline, size_t& got, bool fill) {
    if (aborted_) return VI_ERROR_ABORT;
    return outcome(oncrpc::receiveBlocking(socket_.fd(), data, count, got, deadline, receiveTimeoutMs_, fill, wakeFd()));
  }

  // A shut-down socket reads as closed: after a close that is the abort.
  ViStatus outcome(oncrpc::IoResult result) const {
    const ViStatus status = ioStatus(result);
    return status < 0 && aborted_ ? VI_ERROR_ABORT : status;
  }

  oncrpc::Socket socket_;
  std::atomic<bool> aborted_{false};
  int receiveTimeoutMs_ = -2;  // what SO_RCVTIMEO holds, for receiveBlocking
};

ViStatus openSocket(const ResourceName& resource, ViUInt32 timeoutMs, std::unique_ptr<Connection>& out,
                    std::string& reason) {
  oncrpc::Socket socket;
  const Deadline deadline = Deadline::afterMs(timeoutMs == 0 ? kDefaultConnectTimeoutMs : timeoutMs);
  if (oncrpc::connectTcpHost(resource.host, resource.port, deadline, socket, reason) != oncrpc::IoResult::Ok) {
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
