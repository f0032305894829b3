#include "os_termination.h"

#include <pthread.h>

#include <csignal>

namespace tvx::os {
namespace {

sigset_t requestSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

TerminationRequest::TerminationRequest() {
  // Every thread started later inherits the blocked set; sigwait takes them.
  const sigset_t signals = requestSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A peer gone mid-send is an error of that send, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
}

const char* TerminationRequest::wait() {
  const sigset_t signals = requestSignals();
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
  return received == SIGINT ? "SIGINT" : "SIGTERM";
}

}  // namespace tvx::os
