// Sockets as the operating system offers them: the system headers, and the
// few calls whose names, flags or error reporting differ between systems.
// Descriptors are ints everywhere; a Windows SOCKET fits in 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "os_wake.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace tvx::os {

// A new socket, not inherited by child processes; -1 on failure.
int openSocket(int family, int type, int protocol = 0);
// Accepts one pending connection (the listener is non-blocking); -1 if none.
int acceptSocket(int listener);
void closeSocket(int fd);
// Wakes another thread's send or recv on a blocking socket where the system
// lets a shutdown do that (see wakesBlockedReceive).
void shutdownSocket(int fd);
// Ends the sending half only: the peer reads the end of the stream, and
// answers still come back.
void finishSending(int fd);
bool setNonBlocking(int fd, bool on);
bool setOption(int fd, int level, int name, int value);
// Lets a listener bind again at once after a restart, without letting another
// process bind the same port meanwhile.
bool setReuseAddress(int fd);
// The receive timeout of a blocking socket; 0 waits without limit.
bool setReceiveTimeout(int fd, int ms);

// The error code of the last failed socket call on this thread, and its text.
int lastError();
std::string errorText(int code);
// Classes of error codes the callers act on.
bool isInterrupted(int code);
bool isWouldBlock(int code);
bool isConnectInProgress(int code);
bool isConnectionLost(int code);
bool isAccessDenied(int code);

// One entry of a readiness wait; events and revents use the flags below.
struct PollEntry {
  int fd;
  short events;
  short revents;
};
enum : short { kPollIn = 0x1, kPollOut = 0x4, kPollErr = 0x8, kPollHup = 0x10, kPollNval = 0x20 };
// Waits for the entries; timeoutMs -1 waits without limit. Returns how many
// entries are ready, 0 on timeout, -1 on failure (interruptions are retried
// for the whole wait only if the caller loops).
int poll(PollEntry* entries, size_t count, int timeoutMs);

// Send and receive that never block and never raise a signal; they return the
// byte count, 0 for an orderly close (receive), or -1 with lastError() set.
long sendNow(int fd, const void* data, size_t size);
long receiveNow(int fd, void* data, size_t size);
// A receive on a blocking socket, bounded by setReceiveTimeout; with `fill` it
// waits until `size` bytes are there.
long receiveWaiting(int fd, void* data, size_t size, bool fill);
// True once the peer has closed or reset the connection (no waiting).
bool peerClosed(int fd);

// getaddrinfo's answer that the name has no address (of the family asked).
bool isAddressNotFound(int code);

// A process id for protocols that name the client.
long processId();

}  // namespace tvx::os
