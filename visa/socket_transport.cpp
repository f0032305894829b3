// TCPIP SOCKET resources: raw TCP to an instrument's SCPI port.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "transports.h"

namespace tvx::visa {
namespace {

// The driver opens with an open timeout of 0; a LAN connect still needs a bound.
constexpr ViUInt32 kDefaultConnectTimeoutMs = 5000;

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

 protected:
  ViStatus sendBytes(const ViByte* data, size_t count, Deadline deadline, size_t& sent) override {
    const ViStatus status = toStatus(oncrpc::sendAll(socket_.fd(), data, count, deadline, wakeFd()));
    sent = status == VI_SUCCESS ? count : 0;
    return status;
  }

  // A query's answer is never there yet when the read starts: waiting first saves
  // a system call on every round trip.
  ViStatus receiveBytes(ViByte* data, size_t count, Deadline deadline, size_t& got) override {
    return toStatus(oncrpc::receiveSome(socket_.fd(), data, count, got, deadline, wakeFd(), true));
  }

  size_t receivePending(ViByte* data, size_t count) override {
    const ssize_t n = ::recv(socket_.fd(), data, count, MSG_DONTWAIT);
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  oncrpc::Socket socket_;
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
