#include <windows.h>

#include <new>

#include "os_lock.h"

namespace tvx::os {
namespace {

HANDLE& native(unsigned char* storage) { return *std::launder(reinterpret_cast<HANDLE*>(storage)); }

}  // namespace

// A Win32 mutex is recursive, and WAIT_ABANDONED hands it to the next waiter
// when its owner ended holding it: the takeover the session needs.
RobustMutex::RobustMutex() {
  static_assert(sizeof(HANDLE) <= sizeof storage_, "room for the handle");
  new (storage_) HANDLE(CreateMutexW(nullptr, FALSE, nullptr));
}

RobustMutex::~RobustMutex() {
  if (HANDLE h = native(storage_)) CloseHandle(h);
}

RobustMutex::Taken RobustMutex::lock() {
  HANDLE h = native(storage_);
  if (!h) return Taken::Failed;
  switch (WaitForSingleObject(h, INFINITE)) {
    case WAIT_OBJECT_0: return Taken::Yes;
    case WAIT_ABANDONED: return Taken::TakenOver;
    default: return Taken::Failed;
  }
}

void RobustMutex::unlock() {
  if (HANDLE h = native(storage_)) ReleaseMutex(h);
}

uint64_t currentThreadId() { return GetCurrentThreadId(); }

}  // namespace tvx::os
