// A wake primitive that poll can wait on beside sockets. Kept apart from the
// socket header so that users need no system headers.
#pragma once

namespace tvx::os {

// Becomes readable once, for good, when fired: lets every thread waiting in
// poll on it notice a shutdown.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;
  bool valid() const { return readFd_ >= 0; }
  int readFd() const { return readFd_; }
  void fire();

 private:
  int readFd_ = -1, writeFd_ = -1;
};

// True where a shutdown ends a recv that another thread is blocked in; where
// it does not, such waits also watch a WakeSignal.
bool wakesBlockedReceive();

}  // namespace tvx::os
