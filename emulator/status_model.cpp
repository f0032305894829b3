/*
 * Records errors and events and sums them up in a status byte that is computed afresh at each
 * call. pushError notes an error twice, as a class bit in the event register and as an entry in a
 * bounded queue. The two are emptied separately: popping an error leaves its event bit set.
 */
#include "status_model.h"

#include "scpi_parser.h"

namespace tvx::emu {

namespace {

struct ScpiError {
  int code;
  const char* text;
};

// SCPI-99 volume 2, chapter 21.
constexpr ScpiError kScpiErrors[] = {
    {.code = 0, .text = "No error"},
    {.code = -100, .text = "Command error"},
    {.code = -101, .text = "Invalid character"},
    {.code = -102, .text = "Syntax error"},
    {.code = -103, .text = "Invalid separator"},
    {.code = -104, .text = "Data type error"},
    {.code = -108, .text = "Parameter not allowed"},
    {.code = -109, .text = "Missing parameter"},
    {.code = -110, .text = "Command header error"},
    {.code = -113, .text = "Undefined header"},
    {.code = -120, .text = "Numeric data error"},
    {.code = -150, .text = "String data error"},
    {.code = -160, .text = "Block data error"},
    {.code = -200, .text = "Execution error"},
    {.code = -221, .text = "Settings conflict"},
    {.code = -222, .text = "Data out of range"},
    {.code = -223, .text = "Too much data"},
    {.code = -224, .text = "Illegal parameter value"},
    {.code = -256, .text = "File name not found"},
    {.code = -300, .text = "Device-specific error"},
    {.code = -350, .text = "Queue overflow"},
    {.code = -400, .text = "Query error"},
    {.code = -410, .text = "Query INTERRUPTED"},
    {.code = -420, .text = "Query UNTERMINATED"},
    {.code = -430, .text = "Query DEADLOCKED"},
    {.code = -440, .text = "Query UNTERMINATED after indefinite response"},
};

// A class starts at its round number: -199 is still a command error, -200 already an execution
// error. Positive codes and those from -500 down count as device errors.
uint8_t eventBitOf(int code) {
  if (code <= -100 && code > -200) return kEsrCommandError;
  if (code <= -200 && code > -300) return kEsrExecutionError;
  if (code <= -400 && code > -500) return kEsrQueryError;
  return kEsrDeviceError;  // -3xx and the instrument's own codes
}

std::string format(int code, const std::string& message) {
  return std::to_string(code) + "," + quote(message);
}

}  // namespace

// An exact match comes first, then the class text: -115 is not in the table and gives "Command
// error". The result is never null and points to a literal, so nobody frees it.
const char* scpiErrorText(int code) {
  for (const ScpiError& e : kScpiErrors) {
    if (e.code == code) return e.text;
  }
  if (code <= -100 && code > -200) return "Command error";
  if (code <= -200 && code > -300) return "Execution error";
  if (code <= -400 && code > -500) return "Query error";
  return "Device-specific error";
}

void StatusModel::pushError(int code, const std::string& message) {
  if (code == 0) return;
  // Set before the queue is checked, so an error that finds no room still shows in the event
  // register.
  setEventBits(eventBitOf(code));
  Entry entry{.code = code, .message = message.empty() ? scpiErrorText(code) : message};
  if (errors_.size() >= capacity_) {
    // The newest entry gives way and the new error is not stored. As the capacity is at least 2,
    // the oldest entry always survives; further errors just write -350 again.
    errors_.back() = Entry{.code = kErrQueueOverflow, .message = scpiErrorText(kErrQueueOverflow)};
    return;
  }
  errors_.push_back(std::move(entry));
}

std::string StatusModel::popError() {
  if (errors_.empty()) return format(0, scpiErrorText(0));
  Entry entry = std::move(errors_.front());
  errors_.pop_front();
  return format(entry.code, entry.message);
}

std::string StatusModel::popAllErrors() {
  if (errors_.empty()) return format(0, scpiErrorText(0));
  std::string all;
  while (!errors_.empty()) {
    if (!all.empty()) all += ",";
    // Each call removes the oldest entry, which ends the loop and keeps the order: -113,"Undefined
    // header",-222,"Data out of range".
    all += popError();
  }
  return all;
}

uint8_t StatusModel::statusByte(bool messageAvailable) const {
  uint8_t stb = 0;
  if (!errors_.empty()) stb |= kStbErrorQueue;
  if (messageAvailable) stb |= kStbMav;
  if ((esr_ & ese_) != 0) stb |= kStbEsb;
  // Has to come last, as it sums up the bits above. With sre_ at 4, a queued error gives 4 + 64 =
  // 68. setSre keeps bit 64 out of the mask, so RQS cannot enable itself.
  if ((stb & sre_) != 0) stb |= kStbRqs;
  return stb;
}

}  // namespace tvx::emu
