// The one small interface behind which every transport (raw socket, VXI-11,
// serial, ...) sits. Each transport lives in a file of its own and ends with one
// constant TransportEntry; the registry picks the entry from the parsed resource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "vitypes.h"

namespace tvx::visa {

// A parsed resource string. Parsing is case-insensitive; `canonical` is the
// normalised form ("TCPIP0::192.168.0.2::inst0::INSTR").
struct ResourceName {
  ViUInt16 interfaceType = 0;   // VI_INTF_*
  ViUInt16 board = 0;           // the [n] after the interface keyword
  std::string resourceClass;    // "INSTR", "SOCKET", ...
  std::string host;             // TCPIP
  uint16_t port = 0;            // TCPIP SOCKET, and the HiSLIP port (4880 unless named)
  bool hislip = false;          // TCPIP INSTR whose device is "hislipN[,port]"
  std::string deviceName;       // TCPIP INSTR, default "inst0"
  std::string devicePath;       // ASRL (/dev/tty...), USB (usbtmc device file)
  int gpibPrimary = -1, gpibSecondary = -1;
  std::string usbManufacturer, usbModel, usbSerial;
  int usbInterface = -1;        // the optional USB interface number
  std::string canonical;
};

// Why a read stopped, exactly as viRead reports it.
enum class ReadEnd { End, TermChar, MaxCount };

struct ReadSettings {
  bool termCharEnabled = false;
  uint8_t termChar = '\n';
  ViUInt32 timeoutMs = 2000;    // VI_TMO_INFINITE waits forever
};

// One open connection. Every blocking call is bounded by the timeout it gets;
// failures are negative VISA statuses (VI_ERROR_TMO, VI_ERROR_CONN_LOST, VI_ERROR_IO...).
class Connection {
 public:
  virtual ~Connection() = default;
  // Writes all `count` bytes; `end` asks for the END indicator after the last byte.
  virtual ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) = 0;
  // Reads at most `count` bytes; one total timeout covers the whole call. Bytes after
  // a termination character stay buffered for the next read.
  virtual ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) = 0;
  virtual ViStatus readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) = 0;
  virtual ViStatus clear(ViUInt32 timeoutMs) = 0;
  // Service requests: enabling may set up an interrupt channel; waiting returns
  // VI_SUCCESS when a request arrived, VI_ERROR_TMO otherwise.
  virtual ViStatus enableServiceRequests(bool enable, ViUInt32 timeoutMs) = 0;
  virtual ViStatus waitForServiceRequest(ViUInt32 timeoutMs) = 0;
  // Serial line settings and similar; transports without them answer VI_ERROR_NSUP_ATTR.
  virtual ViStatus setAttribute(ViAttr attribute, ViAttrState value) { return VI_ERROR_NSUP_ATTR; }
  // Resource locks held by the device for all its clients (HiSLIP): exclusive,
  // or shared with every session giving the same key. Transports without
  // them answer VI_ERROR_NSUP_OPER and the lock stays within this library.
  virtual ViStatus lock(bool exclusive, const std::string& key, ViUInt32 timeoutMs) { return VI_ERROR_NSUP_OPER; }
  virtual ViStatus unlock(ViUInt32 timeoutMs) { return VI_ERROR_NSUP_OPER; }
  // Called from another thread when the session closes: blocked calls may end early.
  virtual void abort() {}
};

struct TransportEntry {
  const char* name;                 // "tcpip-socket", "vxi11", "serial", ...
  ViUInt16 interfaceType;           // VI_INTF_*
  const char* resourceClass;        // "SOCKET", "INSTR"
  // Opens the connection or gives a negative VISA status and, on failure, a
  // human-readable reason for viStatusDesc-style reporting.
  ViStatus (*open)(const ResourceName& resource, ViUInt32 timeoutMs, std::unique_ptr<Connection>& out, std::string& reason);
};

}  // namespace tvx::visa
