// ASRL INSTR resources: a serial line through termios.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "transports.h"

namespace tvx::visa {
namespace {

struct BaudRate {
  ViUInt32 value;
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

class SerialConnection final : public StreamConnection {
 public:
  SerialConnection(int fd, const termios& raw) : fd_(fd), line_(raw) {}

  ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) override {
    written = 0;
    const Deadline deadline = Deadline::afterMs(timeoutMs);
    const bool lastBit = end && endOut_ == VI_ASRL_END_LAST_BIT && count > 0;
    ViStatus status = sendBytes(data, lastBit ? count - 1 : count, deadline, written);
    if (status < 0) return status;
    if (lastBit) {
      const ViByte marked = static_cast<ViByte>(data[count - 1] | lastBitMask());
      size_t one = 0;
      status = sendBytes(&marked, 1, deadline, one);
      written += one;
    } else if (end && endOut_ == VI_ASRL_END_TERMCHAR) {
      size_t one = 0;
      status = sendBytes(&termChar_, 1, deadline, one);
    } else if (end && endOut_ == VI_ASRL_END_BREAK) {
      status = tcsendbreak(fd_.fd(), 0) == 0 ? VI_SUCCESS : VI_ERROR_IO;
    }
    return status;
  }

  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override {
    ReadSettings effective = settings;
    // VISA: with END_IN TERMCHAR the character ends reads whatever TERMCHAR_EN says.
    if (endIn_ == VI_ASRL_END_TERMCHAR) effective.termCharEnabled = true;
    const ViByte endMask = endIn_ == VI_ASRL_END_LAST_BIT ? lastBitMask() : 0;
    return readUntil(buffer, count, effective, endMask, received, why);
  }

  ViStatus setAttribute(ViAttr attribute, ViAttrState value) override {
    termios line = line_;
    switch (attribute) {
      case VI_ATTR_ASRL_BAUD: {
        const BaudRate* rate = nullptr;
        for (const BaudRate& r : kBaudRates) {
          if (r.value == value) rate = &r;
        }
        if (rate == nullptr) return VI_ERROR_NSUP_ATTR_STATE;
        cfsetispeed(&line, rate->speed);
        cfsetospeed(&line, rate->speed);
        break;
      }
      case VI_ATTR_ASRL_DATA_BITS: {
        static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        if (value < 5 || value > 8) return VI_ERROR_NSUP_ATTR_STATE;
        line.c_cflag = (line.c_cflag & ~CSIZE) | kSizes[value - 5];
        dataBits_ = static_cast<unsigned>(value);
        break;
      }
      case VI_ATTR_ASRL_PARITY:
        line.c_cflag &= ~(PARENB | PARODD | CMSPAR);
        if (value == VI_ASRL_PAR_ODD) {
          line.c_cflag |= PARENB | PARODD;
        } else if (value == VI_ASRL_PAR_EVEN) {
          line.c_cflag |= PARENB;
        } else if (value == VI_ASRL_PAR_MARK) {
          line.c_cflag |= PARENB | CMSPAR | PARODD;
        } else if (value == VI_ASRL_PAR_SPACE) {
          line.c_cflag |= PARENB | CMSPAR;
        } else if (value != VI_ASRL_PAR_NONE) {
          return VI_ERROR_NSUP_ATTR_STATE;
        }
        break;
      case VI_ATTR_ASRL_STOP_BITS:
        if (value != VI_ASRL_STOP_ONE && value != VI_ASRL_STOP_TWO) return VI_ERROR_NSUP_ATTR_STATE;
        line.c_cflag = value == VI_ASRL_STOP_TWO ? (line.c_cflag | CSTOPB) : (line.c_cflag & ~CSTOPB);
        break;
      case VI_ATTR_ASRL_FLOW_CNTRL:
        if (value & ~ViAttrState{VI_ASRL_FLOW_XON_XOFF | VI_ASRL_FLOW_RTS_CTS}) return VI_ERROR_NSUP_ATTR_STATE;
        line.c_iflag = (value & VI_ASRL_FLOW_XON_XOFF) ? (line.c_iflag | IXON | IXOFF) : (line.c_iflag & ~(IXON | IXOFF));
        line.c_cflag = (value & VI_ASRL_FLOW_RTS_CTS) ? (line.c_cflag | CRTSCTS) : (line.c_cflag & ~CRTSCTS);
        break;
      case VI_ATTR_ASRL_END_IN:
        if (value > VI_ASRL_END_TERMCHAR) return VI_ERROR_NSUP_ATTR_STATE;
        endIn_ = static_cast<ViUInt16>(value);
        return VI_SUCCESS;
      case VI_ATTR_ASRL_END_OUT:
        if (value > VI_ASRL_END_BREAK) return VI_ERROR_NSUP_ATTR_STATE;
        endOut_ = static_cast<ViUInt16>(value);
        return VI_SUCCESS;
      case VI_ATTR_TERMCHAR:
        termChar_ = static_cast<ViByte>(value);
        return VI_SUCCESS;
      default:
        return VI_ERROR_NSUP_ATTR;
    }
    if (tcsetattr(fd_.fd(), TCSANOW, &line) != 0) return VI_ERROR_NSUP_ATTR_STATE;
    line_ = line;
    return VI_SUCCESS;
  }

 protected:
  ViStatus sendBytes(const ViByte* data, size_t count, Deadline deadline, size_t& sent) override {
    sent = 0;
    while (sent < count) {
      const ssize_t n = ::write(fd_.fd(), data + sent, count - sent);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return VI_ERROR_IO;
      const ViStatus status = waitReady(fd_.fd(), POLLOUT, wakeFd(), deadline);
      if (status < 0) return status;
    }
    return VI_SUCCESS;
  }

  ViStatus receiveBytes(ViByte* data, size_t count, Deadline deadline, size_t& got) override {
    got = 0;
    for (;;) {
      const ViStatus status = waitReady(fd_.fd(), POLLIN, wakeFd(), deadline);
      if (status < 0) return status;
      const ssize_t n = ::read(fd_.fd(), data, count);
      if (n > 0) {
        got = static_cast<size_t>(n);
        return VI_SUCCESS;
      }
      // A hung-up line reads as end of file (or EIO for a pseudo-terminal).
      if (n == 0) return VI_ERROR_CONN_LOST;
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return VI_ERROR_IO;
    }
  }

  size_t receivePending(ViByte* data, size_t count) override {
    const ssize_t n = ::read(fd_.fd(), data, count);
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  ViByte lastBitMask() const { return static_cast<ViByte>(1u << (dataBits_ - 1)); }

  oncrpc::Socket fd_;  // owns the descriptor; nothing socket-specific is used
  termios line_;
  unsigned dataBits_ = 8;
  ViUInt16 endIn_ = VI_ASRL_END_TERMCHAR;
  ViUInt16 endOut_ = VI_ASRL_END_NONE;
  ViByte termChar_ = '\n';
};

ViStatus openSerial(const ResourceName& resource, ViUInt32, std::unique_ptr<Connection>& out, std::string& reason) {
  const int fd = ::open(resource.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = resource.devicePath + ": " + std::strerror(errno);
    return errno == EBUSY ? VI_ERROR_RSRC_BUSY : VI_ERROR_RSRC_NFOUND;
  }
  oncrpc::Socket owner(fd);
  termios line{};
  if (!isatty(fd) || tcgetattr(fd, &line) != 0) {
    reason = resource.devicePath + " is not a serial line";
    return VI_ERROR_RSRC_NFOUND;
  }
  cfmakeraw(&line);
  line.c_cflag |= CLOCAL | CREAD;
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &line) != 0) {
    reason = resource.devicePath + ": cannot set raw mode: " + std::strerror(errno);
    return VI_ERROR_IO;
  }
  out = std::make_unique<SerialConnection>(owner.release(), line);
  return VI_SUCCESS;
}

}  // namespace

extern const TransportEntry kSerialTransport = {
    .name = "serial",
    .interfaceType = VI_INTF_ASRL,
    .resourceClass = "INSTR",
    .open = openSerial,
};

}  // namespace tvx::visa
