/*
 * Carries out the socket calls with POSIX functions and builds the Doorbell on a pipe. A failed
 * call leaves its code in errno, so lastError must be read before another system call changes it;
 * the classifying functions then sort that code. The pipe is non-blocking at both ends: ring
 * writes a byte, pollers watch the read end, and clear empties it.
 */
#include "os_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tvx::os {

static_assert(sizeof(PollEntry) == sizeof(pollfd) && kPollIn == POLLIN && kPollOut == POLLOUT &&
                  kPollErr == POLLERR && kPollHup == POLLHUP && kPollNval == POLLNVAL,
              "PollEntry is handed to poll as it is");

int openSocket(int family, int type, int protocol) { return ::socket(family, type | SOCK_CLOEXEC, protocol); }

// The accepted socket does not take over the listener's non-blocking mode: it starts out blocking.
int acceptSocket(int listener) { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }

void closeSocket(int fd) {
  if (fd >= 0) ::close(fd);
}

void shutdownSocket(int fd) {
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void finishSending(int fd) {
  if (fd >= 0) ::shutdown(fd, SHUT_WR);
}

bool wakesBlockedReceive() { return true; }

bool setNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

bool setOption(int fd, int level, int name, int value) {
  return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

bool setReuseAddress(int fd) { return setOption(fd, SOL_SOCKET, SO_REUSEADDR, 1); }

// Splits the milliseconds: 1500 becomes 1 second and 500000 microseconds. Zero gives an empty
// timeval, which the system takes as no limit.
bool setReceiveTimeout(int fd, int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

int lastError() { return errno; }
std::string errorText(int code) { return std::strerror(code); }
bool isInterrupted(int code) { return code == EINTR; }
bool isWouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK; }
// A connect interrupted by a signal carries on in the background, so EINTR counts as under way.
bool isConnectInProgress(int code) { return code == EINPROGRESS || code == EINTR; }
bool isConnectionLost(int code) { return code == EPIPE || code == ECONNRESET; }
bool isAccessDenied(int code) { return code == EACCES || code == EPERM; }

int poll(PollEntry* entries, size_t count, int timeoutMs) {
  return ::poll(reinterpret_cast<pollfd*>(entries), count, timeoutMs);
}

long sendNow(int fd, const void* data, size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT); }

long receiveNow(int fd, void* data, size_t size) { return ::recv(fd, data, size, MSG_DONTWAIT); }

long receiveWaiting(int fd, void* data, size_t size, bool fill) {
  return ::recv(fd, data, size, fill ? MSG_WAITALL : 0);
}

bool peerClosed(int fd) {
  if (fd < 0) return false;
  // POLLRDHUP reports the peer's end of stream even while unread data is still queued. A peer that
  // has only finished sending therefore counts as closed too.
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool isAddressNotFound(int code) { return code == EAI_NONAME || code == EAI_ADDRFAMILY; }

long processId() { return static_cast<long>(::getpid()); }

Doorbell::Doorbell() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    readFd_ = fds[0];
    writeFd_ = fds[1];
  }
}

Doorbell::~Doorbell() {
  if (readFd_ >= 0) ::close(readFd_);
  if (writeFd_ >= 0) ::close(writeFd_);
}

void Doorbell::ring() {
  if (writeFd_ < 0) return;
  const char byte = 1;
  // A full pipe refuses the byte, but it is readable already, so the ring is not lost.
  [[maybe_unused]] const ssize_t n = ::write(writeFd_, &byte, 1);
}

void Doorbell::clear() {
  if (readFd_ < 0) return;
  char bytes[64];
  // Ends when the empty pipe fails the read with EAGAIN; a blocking read end would hang here.
  while (::read(readFd_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace tvx::os
