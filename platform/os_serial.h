// Serial ports as the operating system offers them: termios on a tty device,
// the COM API on Windows. The port name is the system's own ("/dev/ttyS0",
// "COM5"); port numbers count from 1 as COM1 does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvx::os {

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };

struct SerialLine {
  uint32_t baud = 9600;
  unsigned dataBits = 8;
  SerialParity parity = SerialParity::None;
  SerialStopBits stopBits = SerialStopBits::One;
  bool xonXoff = false;
  bool rtsCts = false;
  bool dtrDsr = false;
};

enum class SerialOpen { Ok, NotFound, Busy, NotSerial, Failed };
enum class SerialIo { Ok, Timeout, Closed, Interrupted, Error };

// The system's name of port `number` (1 is the first port).
std::string serialPortName(unsigned number);
// The numbers of the ports this machine names in its own numbering, ascending;
// empty where ports are device files (they are listed by their paths).
std::vector<unsigned> numberedSerialPorts();

class SerialPort {
 public:
  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the port in raw mode (no echo, no character translation) with input
  // discarded; `error` says why not.
  SerialOpen open(const std::string& name, std::string& error);
  bool isOpen() const;
  // Applies all settings at once; false keeps the line as it was.
  bool configure(const SerialLine& line);
  // Waits up to timeoutMs (-1: no limit) for at least one byte, then takes
  // what has arrived, at most `size` bytes.
  SerialIo read(void* data, size_t size, size_t& got, int timeoutMs);
  // Takes what has arrived without waiting; 0 when nothing has.
  size_t readPending(void* data, size_t size);
  // Sends all bytes within timeoutMs (-1: no limit); `sent` counts what went.
  SerialIo write(const void* data, size_t size, size_t& sent, int timeoutMs);
  // Holds the line in the break state for about `ms` milliseconds.
  bool sendBreak(unsigned ms);
  // From any thread: every wait of this port, current or later, ends with
  // Interrupted.
  void interrupt();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace tvx::os
