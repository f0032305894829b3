/*
 * Runs a small line-based query server on loopback TCP, with the listener, a wake pipe and the
 * client sockets polled together by one background thread. Bytes gather in each connection's
 * buffer until a newline completes a message, and replies go out with blocking sends from that
 * same thread. Only the thread touches the connection table once it runs, so the table needs no
 * lock. Stopping writes a byte to the pipe, waits for the thread to drop its connections, then
 * closes the remaining descriptors.
 */
#include "minimal_scpi_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { kMaxConnections = 1024, kLine = 4096 };

typedef struct {
  int fd;
  size_t used;
  char line[kLine];
} connection;

struct minimal_scpi_server {
  int listen_fd;
  int wake[2];
  uint16_t port;
  pthread_t thread;
  connection* connections[kMaxConnections];
  int count;
};

static void drop(minimal_scpi_server* s, int i) {
  close(s->connections[i]->fd);
  free(s->connections[i]);
  s->connections[i] = s->connections[--s->count];
}

static int send_all(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    /* MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
       would end the process. */
    const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    bytes += n;
    size -= (size_t)n;
  }
  return 0;
}

/* Answers every complete line; -1 when the connection is to be closed. */
static int serve(connection* c) {
  const ssize_t n = recv(c->fd, c->line + c->used, sizeof c->line - c->used, 0);
  if (n <= 0) return n < 0 && errno == EINTR ? 0 : -1;
  c->used += (size_t)n;
  size_t start = 0;
  for (size_t i = 0; i < c->used; ++i) {
    if (c->line[i] != '\n') continue;
    const char* message = c->line + start;
    const size_t length = i - start;
    start = i + 1;
    if (length == 0 || message[length - 1] != '?') continue;
    static const char idn[] = "Bench,Minimal,0,1.0\n";
    const int is_idn = length == 5 && memcmp(message, "*IDN?", 5) == 0;
    if (send_all(c->fd, is_idn ? idn : "0\n", is_idn ? sizeof idn - 1 : 2) != 0) return -1;
  }
  /* Keeps the unfinished tail for the next recv: after "*IDN?\n*ST", start is 6 and the 3 bytes
     "*ST" move to the front. */
  memmove(c->line, c->line + start, c->used - start);
  c->used -= start;
  /* A full buffer without a newline closes the connection, so the next recv always has room for at
     least one byte. */
  return c->used == sizeof c->line ? -1 : 0;
}

static void* run(void* arg) {
  minimal_scpi_server* s = arg;
  struct pollfd fds[kMaxConnections + 2];
  for (;;) {
    fds[0].fd = s->listen_fd;
    fds[0].events = POLLIN;
    fds[1].fd = s->wake[0];
    fds[1].events = POLLIN;
    for (int i = 0; i < s->count; ++i) {
      fds[i + 2].fd = s->connections[i]->fd;
      fds[i + 2].events = POLLIN;
    }
    const int polled = s->count;
    if (poll(fds, (nfds_t)(polled + 2), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) break;
    /* Goes downwards because drop moves the last connection into the freed slot: with three
       connections, dropping 1 moves 2 there, which was already served, so fds and the table still
       match for index 0. */
    for (int i = polled - 1; i >= 0; --i) {
      if (fds[i + 2].revents && serve(s->connections[i]) != 0) drop(s, i);
    }
    if (fds[0].revents & POLLIN) {
      const int fd = accept(s->listen_fd, NULL, NULL);
      if (fd < 0) continue;
      /* Past the limit the client is still accepted and then closed, otherwise the waiting
         connection would make poll return at once forever. */
      connection* c = s->count < kMaxConnections ? calloc(1, sizeof *c) : NULL;
      if (!c) {
        close(fd);
        continue;
      }
      const int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      c->fd = fd;
      s->connections[s->count++] = c;
    }
  }
  while (s->count > 0) drop(s, s->count - 1);
  return NULL;
}

minimal_scpi_server* minimal_scpi_server_start(void) {
  minimal_scpi_server* s = calloc(1, sizeof *s);
  if (!s) return NULL;
  s->listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in sa;
  memset(&sa, 0, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof sa;
  if (s->listen_fd < 0 || bind(s->listen_fd, (struct sockaddr*)&sa, sizeof sa) != 0 ||
      listen(s->listen_fd, SOMAXCONN) != 0 || getsockname(s->listen_fd, (struct sockaddr*)&sa, &length) != 0 ||
      pipe(s->wake) != 0) {
    if (s->listen_fd >= 0) close(s->listen_fd);
    free(s);
    return NULL;
  }
  s->port = ntohs(sa.sin_port);
  if (pthread_create(&s->thread, NULL, run, s) != 0) {
    close(s->listen_fd);
    close(s->wake[0]);
    close(s->wake[1]);
    free(s);
    return NULL;
  }
  return s;
}

uint16_t minimal_scpi_server_port(const minimal_scpi_server* s) { return s->port; }

void minimal_scpi_server_stop(minimal_scpi_server* s) {
  if (!s) return;
  const char byte = 0;
  if (write(s->wake[1], &byte, 1) < 0) {
    /* The thread still ends when the process does. */
  }
  /* The join comes before the closes and the free, since the thread uses the descriptors and the
     table until it ends. */
  pthread_join(s->thread, NULL);
  close(s->listen_fd);
  close(s->wake[0]);
  close(s->wake[1]);
  free(s);
}
