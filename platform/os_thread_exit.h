#pragma once

namespace tvx::os {

// Runs a cleanup when a thread ends, for per-thread state that must stay
// trivially destructible (mingw-w64 runs thread_local destructors unreliably).
// One hook per purpose, made once; each thread arms it with its own data.
class ThreadExitHook {
 public:
  using Cleanup = void (*)(void* data);
  explicit ThreadExitHook(Cleanup cleanup) noexcept;
  ThreadExitHook(const ThreadExitHook&) = delete;
  ThreadExitHook& operator=(const ThreadExitHook&) = delete;
  // The calling thread's cleanup runs at its end with `data` (null disarms).
  void arm(void* data) const noexcept;

 private:
  unsigned long key_ = 0;
  bool valid_ = false;
};

}  // namespace tvx::os
