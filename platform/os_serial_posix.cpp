/*
 * Drives a tty through termios on a non-blocking descriptor, so that reads and writes do their
 * waiting in one shared poll loop. Opening puts the line in raw mode, and configuring changes
 * speed, framing and flow control on top of that. A timed transfer fixes its deadline once and
 * polls for what is left, so retries do not stretch the limit. Each wait also watches a wake
 * descriptor, through which another thread can end it.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "os_serial.h"
#include "os_wake.h"

namespace tvx::os {
namespace {

struct BaudRate {
  uint32_t value;
  speed_t speed;
};

constexpr BaudRate kBaudRates[] = {
    {.value = 50, .speed = B50},         {.value = 75, .speed = B75},         {.value = 110, .speed = B110},
    {.value = 134, .speed = B134},       {.value = 150, .speed = B150},       {.value = 200, .speed = B200},
    {.value = 300, .speed = B300},       {.value = 600, .speed = B600},       {.value = 1200, .speed = B1200},
    {.value = 1800, .speed = B1800},     {.value = 2400, .speed = B2400},     {.value = 4800, .speed = B4800},
    {.value = 9600, .speed = B9600},     {.value = 19200, .speed = B19200},   {.value = 38400, .speed = B38400},
    {.value = 57600, .speed = B57600},   {.value = 115200, .speed = B115200}, {.value = 230400, .speed = B230400},
    {.value = 460800, .speed = B460800}, {.value = 921600, .speed = B921600},
};

// Indexed by data bits minus 5: 7 bits take kSizes[2], which is CS7.
constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
// The bits of a line setting that tcsetattr may quietly leave as they were.
constexpr tcflag_t kLineControlBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
constexpr tcflag_t kLineInputBits = IXON | IXOFF;

using Clock = std::chrono::steady_clock;

// Milliseconds left until `end` for poll, -1 without an end.
int remainingMs(bool bounded, Clock::time_point end) {
  if (!bounded) return -1;
  // The cast cuts fractions, so 0.9 ms left gives 0: poll then looks once without blocking, as it
  // does after the deadline.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Compares only the speeds and the bits that configure sets, so a driver that changes something
// else does not count as a refusal.
bool sameLine(const termios& a, const termios& b) {
  return cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b) &&
         (a.c_cflag & kLineControlBits) == (b.c_cflag & kLineControlBits) &&
         (a.c_iflag & kLineInputBits) == (b.c_iflag & kLineInputBits);
}

}  // namespace

struct SerialPort::Native {
  int fd = -1;
  WakeSignal interrupt;

  ~Native() {
    if (fd >= 0) ::close(fd);
  }

  // Waits for `events` on the port; Ok also for hang-ups and errors, which the
  // next transfer reports.
  SerialIo wait(short events, bool bounded, Clock::time_point end) {
    for (;;) {
      pollfd fds[2] = {{fd, events, 0}, {interrupt.readFd(), POLLIN, 0}};
      const int n = ::poll(fds, interrupt.valid() ? 2 : 1, remainingMs(bounded, end));
      if (n == 0) return SerialIo::Timeout;
      if (n < 0) {
        if (errno == EINTR) continue;
        return SerialIo::Error;
      }
      // An interrupt wins over data that is ready at the same time, and nothing here drains the
      // signal.
      if (interrupt.valid() && (fds[1].revents & POLLIN)) return SerialIo::Interrupted;
      if (fds[0].revents) return SerialIo::Ok;
    }
  }
};

// Device files count from 0: port 1 is /dev/ttyS0 and port 5 is /dev/ttyS4; 0 also gives the
// first.
std::string serialPortName(unsigned number) { return "/dev/ttyS" + std::to_string(number > 0 ? number - 1 : 0); }

std::vector<unsigned> numberedSerialPorts() { return {}; }

SerialPort::SerialPort() : native_(std::make_unique<Native>()) {}
SerialPort::~SerialPort() = default;

bool SerialPort::isOpen() const { return native_->fd >= 0; }

SerialOpen SerialPort::open(const std::string& name, std::string& error) {
  // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK keeps the open from
  // waiting for a carrier, and transfers from blocking outside poll.
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    error = name + ": " + std::strerror(code);
    return code == EBUSY ? SerialOpen::Busy : SerialOpen::NotFound;
  }
  Native& n = *native_;
  // The old port is closed only once the new one has opened, so a name that cannot be opened
  // leaves it in use.
  if (n.fd >= 0) ::close(n.fd);
  n.fd = fd;
  termios line{};
  if (!isatty(fd) || tcgetattr(fd, &line) != 0) {
    error = name + " is not a serial line";
    return SerialOpen::NotSerial;
  }
  cfmakeraw(&line);
  line.c_cflag |= CLOCAL | CREAD;
  // With both at zero a read returns at once with what has arrived, whatever the count.
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &line) != 0) {
    error = name + ": cannot set raw mode: " + std::strerror(errno);
    return SerialOpen::Failed;
  }
  tcflush(fd, TCIFLUSH);
  return SerialOpen::Ok;
}

bool SerialPort::configure(const SerialLine& settings) {
  const int fd = native_->fd;
  termios old{};
  if (fd < 0 || tcgetattr(fd, &old) != 0) return false;
  const BaudRate* rate = nullptr;
  for (const BaudRate& r : kBaudRates) {
    if (r.value == settings.baud) rate = &r;
  }
  // termios has no one and a half stop bits and no DTR/DSR handshake.
  if (rate == nullptr || settings.dataBits < 5 || settings.dataBits > 8 ||
      settings.stopBits == SerialStopBits::OneAndHalf || settings.dtrDsr) {
    return false;
  }
  // Starting from the current settings keeps the raw mode and control characters that open has
  // set.
  termios line = old;
  cfsetispeed(&line, rate->speed);
  cfsetospeed(&line, rate->speed);
  // The old bits must go first, or they would mix with the new ones: CS7 added to CS8 still reads
  // as CS8.
  line.c_cflag &= ~kLineControlBits;
  line.c_cflag |= kSizes[settings.dataBits - 5];
  switch (settings.parity) {
    case SerialParity::None: break;
    case SerialParity::Odd: line.c_cflag |= PARENB | PARODD; break;
    case SerialParity::Even: line.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit constant, and PARODD picks its level: set for mark (1), clear
    // for space (0).
    case SerialParity::Mark: line.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::Space: line.c_cflag |= PARENB | CMSPAR; break;
  }
  if (settings.stopBits == SerialStopBits::Two) line.c_cflag |= CSTOPB;
  if (settings.rtsCts) line.c_cflag |= CRTSCTS;
  line.c_iflag = settings.xonXoff ? (line.c_iflag | IXON | IXOFF) : (line.c_iflag & ~kLineInputBits);
  // tcsetattr succeeds when any of the changes took: the line is read back,
  // and one that kept a setting (a pseudo-terminal keeps eight bits, no
  // parity) gets its old settings again.
  termios now{};
  if (tcsetattr(fd, TCSANOW, &line) == 0 && tcgetattr(fd, &now) == 0 && sameLine(now, line)) return true;
  tcsetattr(fd, TCSANOW, &old);
  return false;
}

SerialIo SerialPort::read(void* data, size_t size, size_t& got, int timeoutMs) {
  got = 0;
  Native& n = *native_;
  const bool bounded = timeoutMs >= 0;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  for (;;) {
    const SerialIo waited = n.wait(POLLIN, bounded, end);
    if (waited != SerialIo::Ok) return waited;
    const ssize_t count = ::read(n.fd, data, size);
    if (count > 0) {
      got = static_cast<size_t>(count);
      return SerialIo::Ok;
    }
    // A hung-up line reads as end of file.
    if (count == 0) return SerialIo::Closed;
    // Bytes that poll reported may be gone by the time of the read; the loop then waits again
    // under the same deadline.
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return SerialIo::Error;
  }
}

size_t SerialPort::readPending(void* data, size_t size) {
  const ssize_t count = ::read(native_->fd, data, size);
  return count > 0 ? static_cast<size_t>(count) : 0;
}

SerialIo SerialPort::write(const void* data, size_t size, size_t& sent, int timeoutMs) {
  sent = 0;
  Native& n = *native_;
  const bool bounded = timeoutMs >= 0;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (sent < size) {
    // Writing comes before waiting, so even a timeout of 0 sends what the system takes at once. If
    // 4096 of 5000 bytes go, the next round offers the other 904 from offset 4096.
    const ssize_t count = ::write(n.fd, bytes + sent, size - sent);
    if (count > 0) {
      sent += static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return SerialIo::Error;
    const SerialIo waited = n.wait(POLLOUT, bounded, end);
    if (waited != SerialIo::Ok) return waited;
  }
  // Ok means that the system has taken all bytes, not that they have left the line.
  return SerialIo::Ok;
}

bool SerialPort::sendBreak(unsigned) {
  // tcsendbreak(0) holds the line for 0.25 to 0.5 seconds; its duration
  // argument means something different on every system.
  return tcsendbreak(native_->fd, 0) == 0;
}

void SerialPort::interrupt() { native_->interrupt.fire(); }

}  // namespace tvx::os
