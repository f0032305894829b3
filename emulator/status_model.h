// IEEE 488.2 status reporting: event status register and its enable mask,
// service request enable, the SCPI error queue and the status byte summary.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace tvx::emu {

// Status byte bits (IEEE 488.2 section 11.2 and SCPI's error queue bit).
constexpr uint8_t kStbErrorQueue = 4;
constexpr uint8_t kStbMav = 16;
constexpr uint8_t kStbEsb = 32;
constexpr uint8_t kStbRqs = 64;

// Event status register bits (IEEE 488.2 section 11.5.1).
constexpr uint8_t kEsrOperationComplete = 1;
constexpr uint8_t kEsrQueryError = 4;
constexpr uint8_t kEsrDeviceError = 8;
constexpr uint8_t kEsrExecutionError = 16;
constexpr uint8_t kEsrCommandError = 32;

// The standard text of a SCPI error code; "Device-specific error" style
// class texts for codes not in the table.
const char* scpiErrorText(int code);

class StatusModel {
 public:
  explicit StatusModel(size_t queueCapacity = 100) : capacity_(queueCapacity < 2 ? 2 : queueCapacity) {}

  // Queues `code` (the standard text when `message` is empty) and sets the
  // event status bit of its class. A full queue keeps its oldest entries and
  // its last one becomes -350 "Queue overflow".
  void pushError(int code, const std::string& message = {});
  // `-113,"Undefined header"`, or `0,"No error"` when empty.
  std::string popError();
  std::string popAllErrors();
  size_t errorCount() const { return errors_.size(); }

  void setEventBits(uint8_t bits) { esr_ |= bits; }
  uint8_t takeEsr() {
    const uint8_t value = esr_;
    esr_ = 0;
    return value;
  }
  uint8_t esr() const { return esr_; }
  uint8_t ese() const { return ese_; }
  uint8_t sre() const { return sre_; }
  void setEse(uint8_t value) { ese_ = value; }
  void setSre(uint8_t value) { sre_ = static_cast<uint8_t>(value & ~kStbRqs); }

  // The status byte with the given message-available state; RQS (MSS) is
  // set when any enabled summary bit is.
  uint8_t statusByte(bool messageAvailable) const;

  // *CLS: event register and error queue.
  void clear() {
    esr_ = 0;
    errors_.clear();
  }

 private:
  struct Entry {
    int code;
    std::string message;
  };
  size_t capacity_;
  std::deque<Entry> errors_;
  uint8_t esr_ = 0;
  uint8_t ese_ = 0;
  uint8_t sre_ = 0;
};

}  // namespace tvx::emu
