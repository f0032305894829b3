// The session lock: recursive, waited on without a time limit, and taken over
// when its owner ended without releasing it.
#pragma once

#include <cstdint>

namespace tvx::os {

class RobustMutex {
 public:
  enum class Taken { Yes, TakenOver, Failed };

  RobustMutex();
  ~RobustMutex();
  RobustMutex(const RobustMutex&) = delete;
  RobustMutex& operator=(const RobustMutex&) = delete;

  // TakenOver: the previous owner ended holding it; its levels are gone.
  Taken lock();
  void unlock();

 private:
  // Storage for the system object, kept opaque so users need no system headers.
  alignas(8) unsigned char storage_[48];
};

// A number that names the calling thread while it runs; never 0.
uint64_t currentThreadId();

}  // namespace tvx::os
