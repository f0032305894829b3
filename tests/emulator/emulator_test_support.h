// Helpers for the emulator tests: whole responses from a Client, and a plain
// blocking socket client with generous timeouts.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "instrument.h"

namespace tvx::emu::test {

constexpr std::chrono::milliseconds kGenerous{10000};

// Reads one whole response message; "" when none arrives within `wait`.
std::string readResponse(Client& client, std::chrono::milliseconds wait = kGenerous);
// Writes `message` (a line feed is added) and reads its response.
std::string ask(Client& client, const std::string& message);
// The error queue, emptied: `-113,"Undefined header",...` or `0,"No error"`.
std::string drainErrors(Client& client);

class SocketClient {
 public:
  SocketClient() = default;
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  bool connect(uint16_t port);
  bool send(const std::string& bytes);
  // Bytes up to and including the next line feed; "" on timeout or close.
  std::string readLine(std::chrono::milliseconds wait = kGenerous);
  // Exactly `n` bytes, fewer on timeout or close.
  std::string readBytes(size_t n, std::chrono::milliseconds wait = kGenerous);
  // True when the peer closed the connection within `wait`.
  bool closedByPeer(std::chrono::milliseconds wait = kGenerous);
  void close();
  int fd() const { return fd_; }

 private:
  bool fill(std::chrono::steady_clock::time_point deadline);
  int fd_ = -1;
  std::string pending_;
  bool eof_ = false;
};

}  // namespace tvx::emu::test
