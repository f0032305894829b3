/*
 * Collects whole answers from an in-process client and drives a loopback TCP connection, so tests
 * can compare complete messages. Both turn a wait into one fixed deadline and loop against it, so
 * an answer in many pieces does not stretch the wait. On the socket side bytes arrive through
 * fill, which appends to pending_; the read calls cut their result off its front and leave the
 * rest for the next call.
 */
#include "emulator_test_support.h"

#include "net.h"
#include "os_socket.h"

namespace tvx::emu::test {

std::string readResponse(Client& client, std::chrono::milliseconds wait) {
  std::string all;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamping to zero still makes one read when no time is left, so a wait of 0ms collects an
    // answer that is already queued.
    ReadChunk chunk = client.read(1 << 16, std::max(left, std::chrono::milliseconds(0)));
    all += chunk.data;
    if (chunk.end || chunk.timedOut || chunk.dropped) return all;
  }
}

std::string ask(Client& client, const std::string& message) {
  client.write(message + "\n", false);
  return readResponse(client);
}

std::string drainErrors(Client& client) {
  std::string all = ask(client, "SYST:ERR:ALL?");
  if (!all.empty() && all.back() == '\n') all.pop_back();
  return all;
}

SocketClient::~SocketClient() { close(); }

void SocketClient::close() {
  tvx::os::closeSocket(fd_);
  fd_ = -1;
}

bool SocketClient::connect(uint16_t port) {
  close();
  oncrpc::Socket socket;
  std::string error;
  if (oncrpc::connectTcp(0x7f000001, port, oncrpc::Deadline::after(kGenerous), socket, error) !=
      oncrpc::IoResult::Ok) {
    return false;
  }
  tvx::os::setOption(socket.fd(), IPPROTO_TCP, TCP_NODELAY, 1);
  // The descriptor leaves the local Socket here and belongs to this object, which closes it in
  // close().
  fd_ = socket.release();
  return true;
}

bool SocketClient::send(const std::string& bytes) {
  return oncrpc::sendAll(fd_, bytes.data(), bytes.size(), oncrpc::Deadline::after(kGenerous)) == oncrpc::IoResult::Ok;
}

bool SocketClient::fill(std::chrono::steady_clock::time_point deadline) {
  if (eof_ || fd_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  tvx::os::PollEntry p{.fd = fd_, .events = tvx::os::kPollIn, .revents = 0};
  if (tvx::os::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  char buffer[65536];
  const long n = tvx::os::receiveNow(fd_, buffer, sizeof buffer);
  // True here means "try again", not "bytes arrived": the callers loop and check pending_ and the
  // deadline themselves.
  if (n < 0 && tvx::os::isWouldBlock(tvx::os::lastError())) return true;
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  pending_.append(buffer, static_cast<size_t>(n));
  return true;
}

std::string SocketClient::readLine(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const size_t lf = pending_.find('\n');
    if (lf != std::string::npos) {
      std::string line = pending_.substr(0, lf + 1);
      pending_.erase(0, lf + 1);
      return line;
    }
    if (!fill(deadline)) return {};
  }
}

std::string SocketClient::readBytes(size_t n, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (pending_.size() < n && fill(deadline)) {
  }
  std::string out = pending_.substr(0, std::min(n, pending_.size()));
  pending_.erase(0, out.size());
  return out;
}

bool SocketClient::closedByPeer(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!eof_ && std::chrono::steady_clock::now() < deadline) {
    // Unread bytes are dropped, because the end of the stream shows only after the data ahead of
    // it has been received.
    pending_.clear();
    fill(deadline);
  }
  return eof_;
}

}  // namespace tvx::emu::test
