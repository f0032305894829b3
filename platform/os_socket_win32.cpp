#include <windows.h>

#include <vector>

#include "os_socket.h"
#include "os_text_win32.h"

namespace tvx::os {
namespace {

// Winsock needs starting once per process before the first socket call.
bool started() {
  static const bool ok = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
}

SOCKET native(int fd) { return static_cast<SOCKET>(static_cast<unsigned int>(fd)); }

// Handles are 32-bit significant on every Windows, so an int holds them.
int fromNative(SOCKET s) { return s == INVALID_SOCKET ? -1 : static_cast<int>(s); }

}  // namespace

int openSocket(int family, int type, int protocol) {
  if (!started()) return -1;
  const SOCKET s = WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  return fromNative(s);
}

int acceptSocket(int listener) { return fromNative(::accept(native(listener), nullptr, nullptr)); }

void closeSocket(int fd) {
  if (fd >= 0) ::closesocket(native(fd));
}

void shutdownSocket(int fd) {
  if (fd >= 0) ::shutdown(native(fd), SD_BOTH);
}

void finishSending(int fd) {
  if (fd >= 0) ::shutdown(native(fd), SD_SEND);
}

bool wakesBlockedReceive() { return false; }

bool setNonBlocking(int fd, bool on) {
  u_long mode = on ? 1 : 0;
  return ::ioctlsocket(native(fd), FIONBIO, &mode) == 0;
}

bool setOption(int fd, int level, int name, int value) {
  return setsockopt(native(fd), level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

// SO_REUSEADDR on Windows lets another socket take the port over; exclusive
// use is the safe form and a restart binds again anyway.
bool setReuseAddress(int fd) { return setOption(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1); }

bool setReceiveTimeout(int fd, int ms) {
  const DWORD value = static_cast<DWORD>(ms);
  return setsockopt(native(fd), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

int lastError() { return WSAGetLastError(); }

std::string errorText(int code) { return systemErrorText(static_cast<unsigned long>(code)); }

bool isInterrupted(int code) { return code == WSAEINTR; }
bool isWouldBlock(int code) { return code == WSAEWOULDBLOCK || code == WSAETIMEDOUT; }
// A non-blocking connect under way reports WSAEWOULDBLOCK, not EINPROGRESS.
bool isConnectInProgress(int code) { return code == WSAEWOULDBLOCK || code == WSAEINPROGRESS || code == WSAEINTR; }
bool isConnectionLost(int code) {
  return code == WSAECONNRESET || code == WSAECONNABORTED || code == WSAESHUTDOWN || code == WSAENETRESET;
}
bool isAccessDenied(int code) { return code == WSAEACCES; }
bool isAddressNotFound(int code) { return code == EAI_NONAME || code == WSAHOST_NOT_FOUND || code == WSANO_DATA; }

int poll(PollEntry* entries, size_t count, int timeoutMs) {
  // WSAPoll refuses a wait without sockets: a plain sleep stands in. A few
  // entries fit on the stack; an event loop over many connections gets a heap.
  WSAPOLLFD local[8];
  std::vector<WSAPOLLFD> heap;
  WSAPOLLFD* fds = local;
  if (count > sizeof local / sizeof local[0]) {
    heap.resize(count);
    fds = heap.data();
  }
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    entries[i].revents = 0;
    if (entries[i].fd < 0) continue;
    fds[used].fd = native(entries[i].fd);
    fds[used].events = static_cast<SHORT>((entries[i].events & kPollIn ? POLLRDNORM : 0) |
                                          (entries[i].events & kPollOut ? POLLWRNORM : 0));
    fds[used].revents = 0;
    ++used;
  }
  if (used == 0) {
    Sleep(timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    return 0;
  }
  const int n = ::WSAPoll(fds, static_cast<ULONG>(used), timeoutMs);
  if (n <= 0) return n;
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].fd < 0) continue;
    const SHORT r = fds[at++].revents;
    short mine = 0;
    if (r & (POLLRDNORM | POLLRDBAND)) mine |= kPollIn;
    if (r & POLLWRNORM) mine |= kPollOut;
    if (r & POLLERR) mine |= kPollErr;
    if (r & POLLHUP) mine |= kPollHup;
    if (r & POLLNVAL) mine |= kPollNval;
    entries[i].revents = mine;
  }
  return n;
}

long sendNow(int fd, const void* data, size_t size) {
  // Sockets here are non-blocking whenever sendNow is used on them; a blocking
  // one is first asked whether it can take bytes.
  PollEntry ready{fd, kPollOut, 0};
  if (poll(&ready, 1, 0) == 0) {
    WSASetLastError(WSAEWOULDBLOCK);
    return -1;
  }
  const int chunk = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
  const int n = ::send(native(fd), static_cast<const char*>(data), chunk, 0);
  return n == SOCKET_ERROR ? -1 : n;
}

long receiveNow(int fd, void* data, size_t size) {
  PollEntry ready{fd, kPollIn, 0};
  const int n = poll(&ready, 1, 0);
  if (n < 0) return -1;
  if (n == 0) {
    WSASetLastError(WSAEWOULDBLOCK);
    return -1;
  }
  const int chunk = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
  const int got = ::recv(native(fd), static_cast<char*>(data), chunk, 0);
  return got == SOCKET_ERROR ? -1 : got;
}

long receiveWaiting(int fd, void* data, size_t size, bool fill) {
  const int chunk = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
  const int got = ::recv(native(fd), static_cast<char*>(data), chunk, fill ? MSG_WAITALL : 0);
  return got == SOCKET_ERROR ? -1 : got;
}

bool peerClosed(int fd) {
  if (fd < 0) return false;
  PollEntry p{fd, kPollIn, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (kPollHup | kPollErr | kPollNval)) return true;
  // Readable: either data or an orderly close; a peek tells them apart.
  char byte;
  const int n = ::recv(native(fd), &byte, 1, MSG_PEEK);
  return n == 0 || (n == SOCKET_ERROR && isConnectionLost(WSAGetLastError()));
}

long processId() { return static_cast<long>(GetCurrentProcessId()); }

// A UDP socket on loopback connected to itself: a byte it sends itself stays
// unread until clear(), so the socket stays readable for every waiter.
Doorbell::Doorbell() {
  const int fd = openSocket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof sa;
  if (::bind(native(fd), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::getsockname(native(fd), reinterpret_cast<sockaddr*>(&sa), &length) != 0 ||
      ::connect(native(fd), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || !setNonBlocking(fd, true)) {
    closeSocket(fd);
    return;
  }
  readFd_ = fd;
  writeFd_ = fd;
}

Doorbell::~Doorbell() { closeSocket(readFd_); }

void Doorbell::ring() {
  if (writeFd_ < 0) return;
  const char byte = 1;
  ::send(native(writeFd_), &byte, 1, 0);
}

void Doorbell::clear() {
  if (readFd_ < 0) return;
  char bytes[64];
  while (::recv(native(readFd_), bytes, sizeof bytes, 0) > 0) {
  }
}

}  // namespace tvx::os
