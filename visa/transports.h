// The pieces of the VISA layer that its files share: resource-name parsing, the
// transport registry and its entries, and the buffered byte stream on which the
// raw-socket and serial transports are built.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net.h"
#include "transport.h"

namespace tvx::visa {

using oncrpc::Deadline;

extern const TransportEntry kSocketTransport;
extern const TransportEntry kSerialTransport;
extern const TransportEntry kGpibTransport;
extern const TransportEntry kUsbInstrTransport;
extern const TransportEntry kUsbRawTransport;
extern const TransportEntry kVxi11Transport;
extern const TransportEntry kHislipTransport;

// Parses a resource string as VISA does (keywords case-insensitive, "::"
// separators, optional board numbers); VI_ERROR_INV_RSRC_NAME when it is not one.
ViStatus parseResourceName(std::string_view text, ResourceName& out);

// The transport for an interface type and resource class, or nullptr.
const TransportEntry* findTransport(ViUInt16 interfaceType, std::string_view resourceClass);
// The transport for a parsed resource: as above, with HiSLIP devices of TCPIP INSTR apart.
const TransportEntry* findTransport(const ResourceName& resource);

// The serial lines (devDirectory/ttyUSB*, ttyACM*) and USBTMC devices
// (usbmiscDirectory/usbtmc*) there are, as resource names.
std::vector<std::string> listResources(const std::string& devDirectory = "/dev",
                                       const std::string& usbmiscDirectory = "/sys/class/usbmisc");
// The candidates that a VISA search expression matches, case-insensitively;
// VI_ERROR_INV_EXPR for an expression that is not one.
ViStatus matchResources(std::string_view expression, const std::vector<std::string>& candidates,
                        std::vector<std::string>& matches);

// Fills `desc` (at least 256 bytes) with "NAME: description." for a status;
// VI_WARN_UNKNOWN_STATUS and an "Unknown status value" text for codes it does not know.
ViStatus describeStatus(ViStatus status, ViChar* desc);

// A network wait's outcome as a VISA status.
inline ViStatus ioStatus(oncrpc::IoResult result) {
  switch (result) {
    case oncrpc::IoResult::Ok: return VI_SUCCESS;
    case oncrpc::IoResult::Timeout: return VI_ERROR_TMO;
    case oncrpc::IoResult::Closed: return VI_ERROR_CONN_LOST;
    case oncrpc::IoResult::Woken: return VI_ERROR_ABORT;
    case oncrpc::IoResult::Error: break;
  }
  return VI_ERROR_IO;
}

// Opens a connection of type C (with open(resource, timeout, reason)) for a
// TransportEntry; no exception leaves it.
template <typename C>
ViStatus openConnection(const ResourceName& resource, ViUInt32 timeoutMs, std::unique_ptr<Connection>& out,
                        std::string& reason) {
  try {
    auto connection = std::make_unique<C>();
    const ViStatus s = connection->open(resource, timeoutMs, reason);
    if (s < VI_SUCCESS) return s;
    out = std::move(connection);
    return s;
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
    return VI_ERROR_ALLOC;
  } catch (...) {
    reason = "the connection could not be set up";
    return VI_ERROR_SYSTEM_ERROR;
  }
}

// Waits until fd is ready for `events` (VI_SUCCESS, also for hang-ups and errors,
// which the next call reports), the deadline passes (VI_ERROR_TMO) or the wake
// descriptor becomes readable (VI_ERROR_ABORT).
ViStatus waitReady(int fd, short events, int wakeFd, Deadline deadline);

// A byte stream (socket or tty) with a read buffer, so that bytes after a
// termination character wait for the next read. Subclasses move the bytes.
class StreamConnection : public Connection {
 public:
  StreamConnection();
  ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) override;
  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override;
  // IEEE 488.2 streams have no serial poll: the status byte is queried with "*STB?".
  ViStatus readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) override;
  // There is no device clear message on a byte stream: pending input is dropped.
  ViStatus clear(ViUInt32 timeoutMs) override;
  // No service-request line either: waits see no request and end with VI_ERROR_TMO.
  ViStatus enableServiceRequests(bool enable, ViUInt32 timeoutMs) override { return VI_SUCCESS; }
  ViStatus waitForServiceRequest(ViUInt32 timeoutMs) override;
  void abort() override { wake_.fire(); }

 protected:
  // Sends all bytes or fails with a negative VISA status.
  virtual ViStatus sendBytes(const ViByte* data, size_t count, Deadline deadline, size_t& sent) = 0;
  // Waits for and takes at least one byte.
  virtual ViStatus receiveBytes(ViByte* data, size_t count, Deadline deadline, size_t& got) = 0;
  // Waits for all `count` bytes where the transport can do that in one call;
  // fewer come back only at a deadline, a close or where it cannot.
  virtual ViStatus receiveFill(ViByte* data, size_t count, Deadline deadline, size_t& got) {
    return receiveBytes(data, count, deadline, got);
  }
  // Takes whatever is pending without waiting; 0 when nothing is.
  virtual size_t receivePending(ViByte* data, size_t count) = 0;

  // The read loop; a byte for which `endMask` has a bit set ends the read with END.
  ViStatus readUntil(ViByte* buffer, size_t count, const ReadSettings& settings, ViByte endMask, size_t& received,
                     ReadEnd& why);
  int wakeFd() const { return wake_.readFd(); }

 private:
  oncrpc::WakePipe wake_;
  std::vector<ViByte> buffer_;
  size_t head_ = 0, tail_ = 0;
};

}  // namespace tvx::visa
