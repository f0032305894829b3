#include <windows.h>

#include <atomic>

#include "os_thread_exit.h"

namespace tvx::os {

namespace {
// A fiber-local slot's callback has the system's calling convention and gets
// only the data, so each hook has its own trampoline to its cleanup.
constexpr int kMaxHooks = 4;
ThreadExitHook::Cleanup gCleanups[kMaxHooks];
std::atomic<int> gHookCount{0};

template <int N>
void WINAPI RunCleanup(void* data) {
  if (data) gCleanups[N](data);
}
constexpr PFLS_CALLBACK_FUNCTION kTrampolines[kMaxHooks] = {RunCleanup<0>, RunCleanup<1>, RunCleanup<2>,
                                                            RunCleanup<3>};
}  // namespace

ThreadExitHook::ThreadExitHook(Cleanup cleanup) noexcept {
  const int slot = gHookCount.fetch_add(1);
  if (slot >= kMaxHooks) return;
  gCleanups[slot] = cleanup;
  const DWORD index = FlsAlloc(kTrampolines[slot]);
  if (index == FLS_OUT_OF_INDEXES) return;
  key_ = index;
  valid_ = true;
}

void ThreadExitHook::arm(void* data) const noexcept {
  if (valid_) FlsSetValue(static_cast<DWORD>(key_), data);
}

}  // namespace tvx::os
