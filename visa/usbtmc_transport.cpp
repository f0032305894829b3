// USB INSTR resources through the Linux usbtmc driver (/dev/usbtmcN). The
// device is found by its vendor and product codes and serial number in sysfs.
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "transports.h"

namespace tvx::visa {
namespace {

// findDeviceFile probes the numbers 0 to 63, so a device with a higher number is not found.
constexpr int kMaxUsbtmcDevices = 64;
// The driver refuses shorter timeouts.
constexpr ViUInt32 kMinDriverTimeoutMs = 100;
// Waits for a service request in slices, so that a close from another thread is seen.
constexpr ViUInt32 kSrqSliceMs = 500;
// bmTransferAttributes of the last DEV_DEP_MSG_IN (USBTMC 1.0, table 9).
constexpr __u8 kAttrEom = 0x01;
constexpr __u8 kAttrTermChar = 0x02;

// A file that cannot be opened gives an empty string, the same as an empty file. getline also
// drops the newline that ends a sysfs value, so callers can compare the result directly.
std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Compares the codes as numbers, so case, leading zeros and a 0x prefix do not matter: "0957" from
// sysfs equals a wanted "0x957". Both sides are read as hexadecimal even without a prefix. An
// empty sysfs value, which is what a missing file gives, matches nothing.
bool sameCode(const std::string& sysfsHex, const std::string& wanted) {
  char* end = nullptr;
  const unsigned long have = std::strtoul(sysfsHex.c_str(), &end, 16);
  return !sysfsHex.empty() && *end == '\0' && have == std::strtoul(wanted.c_str(), nullptr, 16);
}

// The device file whose USB device matches the resource, or empty.
std::string findDeviceFile(const ResourceName& resource) {
  for (int n = 0; n < kMaxUsbtmcDevices; ++n) {
    // The device entry is a symlink to the USB interface's directory. The kernel follows it before
    // it applies "..", so "../idVendor" is read from the USB device that owns the interface, while
    // bInterfaceNumber is read from the interface itself.
    const std::string node = "/sys/class/usbmisc/usbtmc" + std::to_string(n) + "/device/";
    // Numbers can have gaps after a device is unplugged, so a missing entry skips to the next
    // number and does not end the search.
    if (access(node.c_str(), F_OK) != 0) continue;
    if (!sameCode(firstLine(node + "../idVendor"), resource.usbManufacturer)) continue;
    if (!sameCode(firstLine(node + "../idProduct"), resource.usbModel)) continue;
    // Unlike the codes, the serial number is compared as exact text, so case and leading zeros
    // count.
    if (firstLine(node + "../serial") != resource.usbSerial) continue;
    // sysfs prints the interface number in hexadecimal, as it does the codes.
    char interfaceHex[8];
    std::snprintf(interfaceHex, sizeof interfaceHex, "%x", static_cast<unsigned>(resource.usbInterface));
    // A negative interface number means that the resource names none, and the first device with
    // matching codes and serial number wins. Otherwise interface 10 becomes "a", which sameCode
    // finds equal to the "0a" of sysfs.
    if (resource.usbInterface >= 0 && !sameCode(firstLine(node + "bInterfaceNumber"), interfaceHex)) {
      continue;
    }
    return "/dev/usbtmc" + std::to_string(n);
  }
  return {};
}

// Takes the error as an argument, so the caller must pass errno before another call can change it.
ViStatus fromErrno(int error) {
  switch (error) {
    case ETIMEDOUT: return VI_ERROR_TMO;
    case ENODEV:
    case ESHUTDOWN:
    case EPIPE: return VI_ERROR_CONN_LOST;
    default: return VI_ERROR_IO;
  }
}

// Remembers the timeout, END and termination character settings last given to the driver, and
// issues an ioctl only when one changes. These copies are plain members, so calls that use them
// must not overlap. waitForServiceRequest and abort use none of them, and aborted_ is atomic, so
// abort can come from another thread during a wait.
class UsbtmcConnection final : public Connection {
 public:
  explicit UsbtmcConnection(int fd) : fd_(fd) {}

  ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) override {
    written = 0;
    ViStatus status = setTimeout(timeoutMs);
    if (status < 0) return status;
    const __u8 eom = end ? 1 : 0;
    // The END setting stays in force in the driver between writes, so it is sent only when this
    // message needs the other value.
    if (eom != eom_) {
      if (ioctl(fd_.fd(), USBTMC_IOCTL_EOM_ENABLE, &eom) != 0) return VI_ERROR_IO;
      eom_ = eom;
    }
    // The driver may take fewer bytes than offered, so the loop goes on from the first byte not
    // yet taken. On an error, written still tells how many bytes went out before it.
    while (written < count) {
      const ssize_t n = ::write(fd_.fd(), data + written, count - written);
      if (n < 0 && errno == EINTR) continue;
      // A result of 0 counts as an error, because retrying without progress could loop forever.
      if (n <= 0) return n < 0 ? fromErrno(errno) : VI_ERROR_IO;
      written += static_cast<size_t>(n);
    }
    return VI_SUCCESS;
  }

  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override {
    received = 0;
    why = ReadEnd::MaxCount;
    // Returns before any driver call, so an empty read consumes nothing from the device.
    if (count == 0) return VI_SUCCESS;
    ViStatus status = setTimeout(settings.timeoutMs);
    if (status < 0) return status;
    const usbtmc_termchar wanted{.term_char = settings.termChar,
                                 .term_char_enabled = static_cast<__u8>(settings.termCharEnabled ? 1 : 0)};
    // The first read sends the setting whatever it is, because termChar_ does not yet reflect the
    // driver's state.
    if (!termCharSent_ || wanted.term_char != termChar_.term_char ||
        wanted.term_char_enabled != termChar_.term_char_enabled) {
      // Devices without the TermChar capability refuse it; their reads end on END only.
      ioctl(fd_.fd(), USBTMC_IOCTL_CONFIG_TERMCHAR, &wanted);
      // Recorded even if the ioctl was refused, so such a device is not asked again on each read
      // with the same settings.
      termCharSent_ = true;
      termChar_ = wanted;
    }
    ssize_t n = -1;
    do {
      n = ::read(fd_.fd(), buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return fromErrno(errno);
    received = static_cast<size_t>(n);
    __u8 attributes = 0;
    if (ioctl(fd_.fd(), USBTMC_IOCTL_MSG_IN_ATTR, &attributes) != 0) {
      // Older drivers do not say how the transfer ended: judge by the bytes.
      const bool term = settings.termCharEnabled && received > 0 && buffer[received - 1] == settings.termChar;
      // With 1024 bytes asked for and 10 received, a last byte equal to the enabled termination
      // character gives kAttrTermChar, and another last byte gives kAttrEom. A full 1024 bytes
      // without that character give 0, which leaves why at MaxCount.
      attributes = term ? kAttrTermChar : received < count ? kAttrEom : 0;
    }
    // The termination character is tested first, so it is the reported reason when the transfer
    // carries both bits.
    if (attributes & kAttrTermChar) {
      why = ReadEnd::TermChar;
    } else if ((attributes & kAttrEom) || received < count) {
      why = ReadEnd::End;
    }
    return VI_SUCCESS;
  }

  ViStatus readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) override {
    ViStatus status = setTimeout(timeoutMs);
    if (status < 0) return status;
    // The ioctl stores a single byte, so it needs a one-byte variable; stb is 16 bits wide and
    // gets the widened value.
    unsigned char value = 0;
    if (ioctl(fd_.fd(), USBTMC488_IOCTL_READ_STB, &value) != 0) return fromErrno(errno);
    stb = value;
    return VI_SUCCESS;
  }

  ViStatus clear(ViUInt32 timeoutMs) override {
    ViStatus status = setTimeout(timeoutMs);
    if (status < 0) return status;
    return ioctl(fd_.fd(), USBTMC_IOCTL_CLEAR) == 0 ? VI_SUCCESS : fromErrno(errno);
  }

  // The driver listens on the interrupt endpoint all the time.
  ViStatus enableServiceRequests(bool enable, ViUInt32 timeoutMs) override { return VI_SUCCESS; }

  ViStatus waitForServiceRequest(ViUInt32 timeoutMs) override {
    const Deadline deadline = Deadline::afterMs(timeoutMs);
    // The body runs before the deadline is tested, so a timeout of 0 still asks the driver once. A
    // wait of 1200 ms is split into slices of about 500, 500 and 200 ms, and aborted_ is checked
    // before each one.
    do {
      if (aborted_) return VI_ERROR_ABORT;
      __u32 slice = std::min(deadline.remainingMs(), kSrqSliceMs);
      if (ioctl(fd_.fd(), USBTMC488_IOCTL_WAIT_SRQ, &slice) == 0) return VI_SUCCESS;
      // A slice that times out or is interrupted by a signal only leads to the next one. ENOTTY
      // means that the driver does not know this ioctl, hence the "not supported" status.
      if (errno != ETIMEDOUT && errno != EINTR) return errno == ENOTTY ? VI_ERROR_NSUP_OPER : fromErrno(errno);
    } while (!deadline.expired());
    return VI_ERROR_TMO;
  }

  void abort() override { aborted_ = true; }

 private:
  ViStatus setTimeout(ViUInt32 timeoutMs) {
    __u32 ms = std::max(timeoutMs, kMinDriverTimeoutMs);
    // The infinite value becomes the largest signed 32-bit number of milliseconds, about 24.8
    // days.
    if (timeoutMs == VI_TMO_INFINITE) ms = 0x7FFFFFFF;
    if (ms == timeoutMs_) return VI_SUCCESS;
    if (ioctl(fd_.fd(), USBTMC_IOCTL_SET_TIMEOUT, &ms) != 0) return VI_ERROR_IO;
    // Stored only after the driver accepted the value, so a failed ioctl is tried again by the
    // next call.
    timeoutMs_ = ms;
    return VI_SUCCESS;
  }

  oncrpc::Socket fd_;  // owns the descriptor; nothing socket-specific is used
  // 0 is never a value that setTimeout sends, so the first call always reaches the driver.
  __u32 timeoutMs_ = 0;
  // Starts at 1 because the driver sets END by default on a newly opened file.
  __u8 eom_ = 1;
  bool termCharSent_ = false;
  usbtmc_termchar termChar_{};
  std::atomic<bool> aborted_{false};
};

ViStatus openUsbtmc(const ResourceName& resource, ViUInt32, std::unique_ptr<Connection>& out, std::string& reason) {
  const std::string path = findDeviceFile(resource);
  if (path.empty()) {
    reason = "no USBTMC device " + resource.usbManufacturer + ":" + resource.usbModel + " with serial number '" +
             resource.usbSerial + "' (looked for /dev/usbtmc*)";
    return VI_ERROR_RSRC_NFOUND;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    reason = path + ": " + std::strerror(errno);
    return errno == EBUSY ? VI_ERROR_RSRC_BUSY : VI_ERROR_RSRC_NFOUND;
  }
  out = std::make_unique<UsbtmcConnection>(fd);
  return VI_SUCCESS;
}

}  // namespace

// A const object at namespace scope is private to its file by default; extern gives it the
// external linkage that other files need.
extern const TransportEntry kUsbInstrTransport = {
    .name = "usbtmc",
    .interfaceType = VI_INTF_USB,
    .resourceClass = "INSTR",
    .open = openUsbtmc,
};

}  // namespace tvx::visa
