// Wake primitives that poll can wait on beside sockets. Kept apart from the
// socket header so that users need no system headers.
#pragma once

namespace tvx::os {

// Readable from ring() until clear(): lets one event loop be woken again and
// again by other threads.
class Doorbell {
 public:
  Doorbell();
  ~Doorbell();
  Doorbell(const Doorbell&) = delete;
  Doorbell& operator=(const Doorbell&) = delete;
  bool valid() const { return readFd_ >= 0; }
  int readFd() const { return readFd_; }
  void ring();
  // Takes every ring so far; the next poll waits again.
  void clear();

 private:
  int readFd_ = -1, writeFd_ = -1;
};

// Becomes readable once, for good, when fired: lets every thread waiting in
// poll on it notice a shutdown.
class WakeSignal {
 public:
  bool valid() const { return bell_.valid(); }
  int readFd() const { return bell_.readFd(); }
  void fire() { bell_.ring(); }

 private:
  Doorbell bell_;
};

// True where a shutdown ends a recv that another thread is blocked in; where
// it does not, such waits also watch a WakeSignal.
bool wakesBlockedReceive();

}  // namespace tvx::os
