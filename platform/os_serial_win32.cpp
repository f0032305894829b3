#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "os_serial.h"
#include "os_text_win32.h"

namespace tvx::os {
namespace {

// How long taking bytes that are already queued may take at most.
constexpr DWORD kPendingReadMs = 1000;
constexpr size_t kMaxDeviceList = 1 << 20;

BYTE dcbParity(SerialParity parity) {
  switch (parity) {
    case SerialParity::None: return NOPARITY;
    case SerialParity::Odd: return ODDPARITY;
    case SerialParity::Even: return EVENPARITY;
    case SerialParity::Mark: return MARKPARITY;
    case SerialParity::Space: return SPACEPARITY;
  }
  return NOPARITY;
}

BYTE dcbStopBits(SerialStopBits stopBits) {
  switch (stopBits) {
    case SerialStopBits::One: return ONESTOPBIT;
    case SerialStopBits::OneAndHalf: return ONE5STOPBITS;
    case SerialStopBits::Two: return TWOSTOPBITS;
  }
  return ONESTOPBIT;
}

// A device name "COMn" with n from 1 up; 0 for any other name.
unsigned comNumber(const wchar_t* name) {
  if (std::towupper(name[0]) != L'C' || std::towupper(name[1]) != L'O' || std::towupper(name[2]) != L'M') return 0;
  unsigned number = 0;
  const wchar_t* digit = name + 3;
  for (; *digit >= L'0' && *digit <= L'9' && number < 100000; ++digit) number = number * 10 + (*digit - L'0');
  return *digit == L'\0' && digit != name + 3 ? number : 0;
}

// An event that the system resets for each overlapped operation.
struct Event {
  HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Event() {
    if (handle) CloseHandle(handle);
  }
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
};

}  // namespace

struct SerialPort::Native {
  HANDLE port = INVALID_HANDLE_VALUE;
  Event interrupt, reading, writing;

  ~Native() {
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
  }

  bool interrupted() const { return WaitForSingleObject(interrupt.handle, 0) == WAIT_OBJECT_0; }

  // One overlapped transfer, waited for up to timeoutMs (-1: no limit) or an
  // interrupt; one that is given up is cancelled, and what it moved until then
  // is still counted.
  SerialIo transfer(bool read, void* data, DWORD size, DWORD& done, int timeoutMs) {
    done = 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = read ? reading.handle : writing.handle;
    const BOOL started = read ? ReadFile(port, data, size, nullptr, &overlapped)
                              : WriteFile(port, data, size, nullptr, &overlapped);
    SerialIo outcome = SerialIo::Ok;
    if (!started) {
      if (GetLastError() != ERROR_IO_PENDING) return SerialIo::Error;
      HANDLE waits[2] = {overlapped.hEvent, interrupt.handle};
      const DWORD result =
          WaitForMultipleObjects(2, waits, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
      if (result != WAIT_OBJECT_0) {
        outcome = result == WAIT_TIMEOUT ? SerialIo::Timeout
                  : result == WAIT_OBJECT_0 + 1 ? SerialIo::Interrupted
                                                : SerialIo::Error;
        CancelIo(port);
      }
    }
    // The operation must be over before `overlapped` goes out of scope.
    if (!GetOverlappedResult(port, &overlapped, &done, TRUE) && GetLastError() != ERROR_OPERATION_ABORTED) {
      return SerialIo::Error;
    }
    return outcome;
  }

  DWORD queued() {
    DWORD errors = 0;
    COMSTAT state{};
    return ClearCommError(port, &errors, &state) ? state.cbInQue : 0;
  }
};

std::string serialPortName(unsigned number) { return "COM" + std::to_string(number > 0 ? number : 1); }

std::vector<unsigned> numberedSerialPorts() {
  std::vector<unsigned> numbers;
  std::wstring names(16 * 1024, L'\0');
  DWORD length = 0;
  while ((length = QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()))) == 0) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() >= kMaxDeviceList) return numbers;
    names.resize(names.size() * 4);
  }
  for (const wchar_t* name = names.c_str(); name < names.c_str() + length && *name; name += wcslen(name) + 1) {
    if (const unsigned number = comNumber(name)) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

SerialPort::SerialPort() : native_(std::make_unique<Native>()) {}
SerialPort::~SerialPort() = default;

bool SerialPort::isOpen() const { return native_->port != INVALID_HANDLE_VALUE; }

SerialOpen SerialPort::open(const std::string& name, std::string& error) {
  Native& n = *native_;
  if (!n.interrupt.handle || !n.reading.handle || !n.writing.handle) {
    error = name + ": " + systemErrorText(GetLastError());
    return SerialOpen::Failed;
  }
  // The device namespace reaches COM10 and above, which plain names do not.
  const HANDLE port = CreateFileW(widen("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = name + ": " + systemErrorText(code);
    // A port is open in one program at a time; others are refused access.
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? SerialOpen::Busy : SerialOpen::NotFound;
  }
  if (n.port != INVALID_HANDLE_VALUE) CloseHandle(n.port);
  n.port = port;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port, &dcb)) {
    error = name + " is not a serial line";
    return SerialOpen::NotSerial;
  }
  // No timeouts of the port's own: a read waits until its count is there, and
  // the waits here bound it.
  COMMTIMEOUTS timeouts{};
  dcb.fBinary = TRUE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  dcb.fDsrSensitivity = FALSE;
  if (!SetCommTimeouts(port, &timeouts) || !SetCommState(port, &dcb)) {
    error = name + ": cannot set raw mode: " + systemErrorText(GetLastError());
    return SerialOpen::Failed;
  }
  PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
  return SerialOpen::Ok;
}

bool SerialPort::configure(const SerialLine& line) {
  const HANDLE port = native_->port;
  DCB old{};
  old.DCBlength = sizeof old;
  if (port == INVALID_HANDLE_VALUE || !GetCommState(port, &old)) return false;
  if (line.dataBits < 5 || line.dataBits > 8) return false;
  DCB dcb = old;
  dcb.BaudRate = line.baud;
  dcb.ByteSize = static_cast<BYTE>(line.dataBits);
  dcb.Parity = dcbParity(line.parity);
  dcb.fParity = line.parity != SerialParity::None;
  dcb.StopBits = dcbStopBits(line.stopBits);
  dcb.fOutxCtsFlow = line.rtsCts;
  dcb.fRtsControl = line.rtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  dcb.fOutxDsrFlow = line.dtrDsr;
  dcb.fDtrControl = line.dtrDsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
  dcb.fOutX = line.xonXoff;
  dcb.fInX = line.xonXoff;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  // A port may take a state and keep part of it: it is read back, and one
  // that kept a setting gets its old state again.
  DCB now{};
  now.DCBlength = sizeof now;
  if (SetCommState(port, &dcb) && GetCommState(port, &now) && now.BaudRate == dcb.BaudRate &&
      now.ByteSize == dcb.ByteSize && now.Parity == dcb.Parity && now.StopBits == dcb.StopBits &&
      now.fOutxCtsFlow == dcb.fOutxCtsFlow && now.fOutxDsrFlow == dcb.fOutxDsrFlow && now.fOutX == dcb.fOutX &&
      now.fInX == dcb.fInX) {
    return true;
  }
  SetCommState(port, &old);
  return false;
}

SerialIo SerialPort::read(void* data, size_t size, size_t& got, int timeoutMs) {
  got = 0;
  Native& n = *native_;
  if (size == 0) return SerialIo::Ok;
  if (n.interrupted()) return SerialIo::Interrupted;
  got = readPending(data, size);
  if (got > 0) return SerialIo::Ok;
  // One byte is waited for, so that the read ends as soon as the first one
  // arrives; what came with it is taken at once.
  DWORD first = 0;
  const SerialIo waited = n.transfer(true, data, 1, first, timeoutMs);
  if (first == 0) return waited == SerialIo::Ok ? SerialIo::Timeout : waited;
  got = 1 + readPending(static_cast<unsigned char*>(data) + 1, size - 1);
  return SerialIo::Ok;
}

size_t SerialPort::readPending(void* data, size_t size) {
  Native& n = *native_;
  const DWORD queued = n.queued();
  if (queued == 0 || size == 0) return 0;
  DWORD done = 0;
  n.transfer(true, data, static_cast<DWORD>(std::min<size_t>(queued, size)), done, kPendingReadMs);
  return done;
}

SerialIo SerialPort::write(const void* data, size_t size, size_t& sent, int timeoutMs) {
  sent = 0;
  Native& n = *native_;
  if (n.interrupted()) return SerialIo::Interrupted;
  const ULONGLONG start = GetTickCount64();
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (sent < size) {
    int left = -1;
    if (timeoutMs >= 0) {
      const ULONGLONG spent = GetTickCount64() - start;
      left = spent >= static_cast<ULONGLONG>(timeoutMs) ? 0 : static_cast<int>(timeoutMs - spent);
    }
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - sent, 1u << 30));
    DWORD done = 0;
    const SerialIo outcome = n.transfer(false, const_cast<unsigned char*>(bytes + sent), chunk, done, left);
    sent += done;
    if (outcome != SerialIo::Ok) return outcome;
    if (done == 0) return SerialIo::Error;
  }
  return SerialIo::Ok;
}

bool SerialPort::sendBreak(unsigned ms) {
  const HANDLE port = native_->port;
  if (!SetCommBreak(port)) return false;
  Sleep(ms);
  return ClearCommBreak(port) != FALSE;
}

void SerialPort::interrupt() { SetEvent(native_->interrupt.handle); }

}  // namespace tvx::os
