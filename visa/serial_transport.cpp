// ASRL INSTR resources: a serial line through the system's serial port.
#include <algorithm>

#include "os_serial.h"
#include "transports.h"

namespace tvx::visa {
namespace {

// VI_ATTR_ASRL_BREAK_LEN's default: how long END_OUT BREAK holds the line.
constexpr unsigned kBreakMs = 250;

// Outcomes other than Ok become negative statuses, which is how write sees that a transfer
// stopped. With no default label the compiler can warn when SerialIo gains a value.
ViStatus serialStatus(os::SerialIo result) {
  switch (result) {
    case os::SerialIo::Ok: return VI_SUCCESS;
    case os::SerialIo::Timeout: return VI_ERROR_TMO;
    case os::SerialIo::Closed: return VI_ERROR_CONN_LOST;
    case os::SerialIo::Interrupted: return VI_ERROR_ABORT;
    case os::SerialIo::Error: break;
  }
  return VI_ERROR_IO;
}

// The line with one VISA serial attribute changed; false for a value that is
// none of the attribute's.
bool withAttribute(os::SerialLine& line, ViAttr attribute, ViAttrState value) {
  switch (attribute) {
    case VI_ATTR_ASRL_BAUD:
      if (value == 0 || value > 0xFFFFFFFFu) return false;
      line.baud = static_cast<uint32_t>(value);
      return true;
    case VI_ATTR_ASRL_DATA_BITS:
      if (value < 5 || value > 8) return false;
      line.dataBits = static_cast<unsigned>(value);
      return true;
    case VI_ATTR_ASRL_PARITY: {
      static constexpr os::SerialParity kParities[] = {os::SerialParity::None, os::SerialParity::Odd,
                                                       os::SerialParity::Even, os::SerialParity::Mark,
                                                       os::SerialParity::Space};
      // The VISA parity codes run from 0 (none) to 4 (space) and index the array directly, so this
      // test must come first and the array must keep that order.
      if (value > VI_ASRL_PAR_SPACE) return false;
      line.parity = kParities[value];
      return true;
    }
    case VI_ATTR_ASRL_STOP_BITS:
      if (value == VI_ASRL_STOP_ONE) line.stopBits = os::SerialStopBits::One;
      else if (value == VI_ASRL_STOP_ONE5) line.stopBits = os::SerialStopBits::OneAndHalf;
      else if (value == VI_ASRL_STOP_TWO) line.stopBits = os::SerialStopBits::Two;
      else return false;
      return true;
    case VI_ATTR_ASRL_FLOW_CNTRL:
      if (value & ~ViAttrState{VI_ASRL_FLOW_XON_XOFF | VI_ASRL_FLOW_RTS_CTS | VI_ASRL_FLOW_DTR_DSR}) return false;
      line.xonXoff = (value & VI_ASRL_FLOW_XON_XOFF) != 0;
      line.rtsCts = (value & VI_ASRL_FLOW_RTS_CTS) != 0;
      line.dtrDsr = (value & VI_ASRL_FLOW_DTR_DSR) != 0;
      return true;
    default:
      return false;
  }
}

class SerialConnection final : public StreamConnection {
 public:
  ViStatus open(const ResourceName& resource, ViUInt32, std::string& reason) {
    switch (port_.open(resource.devicePath, reason)) {
      case os::SerialOpen::Ok: return VI_SUCCESS;
      case os::SerialOpen::Busy: return VI_ERROR_RSRC_BUSY;
      case os::SerialOpen::NotFound:
      case os::SerialOpen::NotSerial: return VI_ERROR_RSRC_NFOUND;
      case os::SerialOpen::Failed: break;
    }
    return VI_ERROR_IO;
  }

  ViStatus write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) override {
    written = 0;
    const Deadline deadline = Deadline::afterMs(timeoutMs);
    // With END_OUT LAST_BIT the final byte is held back from the first transfer, because it must
    // leave with its top data bit set. An empty write has no byte to mark, so count > 0 guards the
    // count - 1 below.
    const bool lastBit = end && endOut_ == VI_ASRL_END_LAST_BIT && count > 0;
    ViStatus status = sendBytes(data, lastBit ? count - 1 : count, deadline, written);
    if (status < 0) return status;
    if (lastBit) {
      // With 8 data bits the mask is 0x80, so a final 0x0A goes out as 0x8A. The byte still counts
      // as written, being the caller's own data.
      const ViByte marked = static_cast<ViByte>(data[count - 1] | lastBitMask());
      size_t one = 0;
      status = sendBytes(&marked, 1, deadline, one);
      written += one;
    } else if (end && endOut_ == VI_ASRL_END_TERMCHAR) {
      // The appended character is not the caller's data, so its count stays out of written: a
      // 5-byte write reports 5 although 6 bytes leave.
      size_t one = 0;
      status = sendBytes(&termChar_, 1, deadline, one);
    } else if (end && endOut_ == VI_ASRL_END_BREAK) {
      status = port_.sendBreak(kBreakMs) ? VI_SUCCESS : VI_ERROR_IO;
    }
    return status;
  }

  ViStatus read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received, ReadEnd& why) override {
    // The override is made in a copy, so the session's TERMCHAR_EN is untouched and counts again
    // once END_IN changes.
    ReadSettings effective = settings;
    // VISA: with END_IN TERMCHAR the character ends reads whatever TERMCHAR_EN says.
    if (endIn_ == VI_ASRL_END_TERMCHAR) effective.termCharEnabled = true;
    const ViByte endMask = endIn_ == VI_ASRL_END_LAST_BIT ? lastBitMask() : 0;
    return readUntil(buffer, count, effective, endMask, received, why);
  }

  ViStatus setAttribute(ViAttr attribute, ViAttrState value) override {
    switch (attribute) {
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
      case VI_ATTR_ASRL_BAUD:
      case VI_ATTR_ASRL_DATA_BITS:
      case VI_ATTR_ASRL_PARITY:
      case VI_ATTR_ASRL_STOP_BITS:
      case VI_ATTR_ASRL_FLOW_CNTRL: {
        // The change is tried on a copy and kept only when both the value check and the port
        // accept it. After a refusal line_ still holds the last accepted settings, which the next
        // change starts from and lastBitMask relies on.
        os::SerialLine line = line_;
        if (!withAttribute(line, attribute, value) || !port_.configure(line)) return VI_ERROR_NSUP_ATTR_STATE;
        line_ = line;
        return VI_SUCCESS;
      }
      default:
        return VI_ERROR_NSUP_ATTR;
    }
  }

  void abort() override {
    // viClose calls this without the session's lock, possibly while another thread is inside a
    // transfer. A port operation that ends as Interrupted reaches that thread as VI_ERROR_ABORT.
    StreamConnection::abort();
    port_.interrupt();
  }

 protected:
  ViStatus sendBytes(const ViByte* data, size_t count, Deadline deadline, size_t& sent) override {
    return serialStatus(port_.write(data, count, sent, deadline.pollTimeout()));
  }

  ViStatus receiveBytes(ViByte* data, size_t count, Deadline deadline, size_t& got) override {
    return serialStatus(port_.read(data, count, got, deadline.pollTimeout()));
  }

  size_t receivePending(ViByte* data, size_t count) override { return port_.readPending(data, count); }

 private:
  // The highest bit of a character: 0x80 for 8 data bits, 0x40 for 7, 0x10 for 5. Changing
  // DATA_BITS therefore moves the end marker for reads and writes alike.
  ViByte lastBitMask() const { return static_cast<ViByte>(1u << (line_.dataBits - 1)); }

  os::SerialPort port_;
  // What the port was last set to; the session pushes the attribute defaults
  // right after opening.
  os::SerialLine line_;
  // These three initial values match the defaults in the session's attribute table; keep the two
  // in step, so that the push after opening changes nothing here.
  ViUInt16 endIn_ = VI_ASRL_END_TERMCHAR;
  ViUInt16 endOut_ = VI_ASRL_END_NONE;
  ViByte termChar_ = '\n';
};

}  // namespace

extern const TransportEntry kSerialTransport = {
    .name = "serial",
    .interfaceType = VI_INTF_ASRL,
    .resourceClass = "INSTR",
    .open = openConnection<SerialConnection>,
};

}  // namespace tvx::visa
