#include "session.h"

#include <cerrno>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "status.h"

namespace {

// The registry's lock is recursive because error recording looks sessions up
// again while a registry operation is under way.
struct ZrRegistry {
  std::recursive_mutex mutex;
  std::shared_ptr<ZrSession> slots[kZrMaxSessions];
  ViInt32 count = -1;
};

ZrRegistry& Registry() {
  static ZrRegistry* registry = new ZrRegistry;  // lives as long as the library
  return *registry;
}

std::shared_ptr<ZrSession> FindShared(ViSession handle) {
  if (handle == 0) return nullptr;
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  if (registry.count < 0) return nullptr;
  for (const auto& slot : registry.slots)
    if (slot && slot->handle == handle) return slot;
  return nullptr;
}

ViBoolean SwitchValue(const ZrCoreAttribute* record) {
  if (!record) return VI_TRUE;
  if (record->dataType == ZR_VAL_INT32) return ZrCoreInt_ValueInt32(record) > 0 ? VI_TRUE : VI_FALSE;
  return ZrCoreInt_ValueBoolean(record);
}

}  // namespace


ZrSessionLock::ZrSessionLock() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&mutex_, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

ZrSessionLock::~ZrSessionLock() { pthread_mutex_destroy(&mutex_); }

bool ZrSessionLock::lock() {
  int rc = pthread_mutex_lock(&mutex_);
  if (rc == EOWNERDEAD) {
    // The previous owner ended without releasing it: the caller takes it over.
    pthread_mutex_consistent(&mutex_);
    depth_ = 0;
    rc = 0;
  }
  if (rc != 0) return false;
  owner_.store(pthread_self());
  ++depth_;
  return true;
}

bool ZrSessionLock::heldByThisThread() const { return depth_ > 0 && pthread_equal(owner_.load(), pthread_self()); }

void ZrSessionLock::unlock() {
  if (!pthread_equal(owner_.load(), pthread_self()) || depth_ <= 0) return;
  if (--depth_ == 0) owner_.store(pthread_t{});
  pthread_mutex_unlock(&mutex_);
}

void ZrSessionLock::releaseAllHeldByThisThread() {
  while (pthread_equal(owner_.load(), pthread_self()) && depth_ > 0) unlock();
}

// ---- The registry ----

ViStatus ZrCore_FindSession(ViSession handle, ZrSession** session) {
  std::shared_ptr<ZrSession> found = FindShared(handle);
  if (session) *session = found.get();
  return found ? 0 : ZR_ERROR_INVALID_SESSION;
}

ZrSession* ZrCoreInt_Session(ViSession handle) { return FindShared(handle).get(); }

ViInt32 ZrCoreInt_SessionCount() {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  return registry.count;
}

namespace {

// The sessions this thread is inside a call on, innermost last. Each call
// keeps its session's record alive until it has ended, so a close from another
// thread (with or without the session lock) cannot free what the call still
// uses; lookups after the close find no session and fail cleanly.
struct CallPin {
  ViSession handle;
  std::shared_ptr<ZrSession> session;
  bool locked;
};
thread_local std::vector<CallPin> tCallPins;

}  // namespace

ViStatus ZrCore_LockSession(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  // Every lock is paired with an unlock, failed or not, so a pin is always pushed.
  tCallPins.push_back(CallPin{.handle = handle, .session = session, .locked = false});
  if (!session) return ZR_ERROR_INVALID_SESSION;
  if (session->multiThreadLocking != VI_TRUE) return 0;
  if (!session->lock.lock()) return ZR_ERROR_UNRECOVERABLE;
  if (session->disposed.load()) {
    // Closed by another thread while this one waited.
    session->lock.unlock();
    return ZR_ERROR_INVALID_SESSION;
  }
  tCallPins.back().locked = true;
  return 0;
}

ViStatus ZrCore_UnlockSession(ViSession handle) {
  for (auto pin = tCallPins.rbegin(); pin != tCallPins.rend(); ++pin) {
    if (pin->handle != handle) continue;
    const CallPin released = std::move(*pin);
    tCallPins.erase(std::next(pin).base());
    // A close on this thread has already released the lock it held.
    if (released.locked && !released.session->disposed.load()) released.session->lock.unlock();
    return released.session ? 0 : ZR_ERROR_INVALID_SESSION;
  }
  return FindShared(handle) ? 0 : ZR_ERROR_INVALID_SESSION;
}

ViBoolean ZrCoreInt_IsSimulated(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  return session ? SwitchValue(session->simulateAttr) : VI_TRUE;
}

ViBoolean ZrCoreInt_RangeCheckOn(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  return session ? SwitchValue(session->rangeCheckAttr) : VI_TRUE;
}

ViBoolean ZrCoreInt_QueryStatusOn(ViSession handle) {
  std::shared_ptr<ZrSession> session = FindShared(handle);
  return session ? SwitchValue(session->queryStatusAttr) : VI_TRUE;
}

// ---- The option pre-scan ----
// ---- Entering and leaving the registry ----

std::shared_ptr<ZrSession> ZrCoreInt_FindReusable(const std::string& resourceName) {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  if (registry.count < 0) return nullptr;
  for (const auto& slot : registry.slots)
    if (slot && slot->resourceName == resourceName) return slot;
  return nullptr;
}

void ZrCoreInt_RehandleSession(ZrSession& session, ViSession handle, ViSession rmSession) {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  session.handle = handle;
  session.rmSession = rmSession;
}

ViStatus ZrCoreInt_RegisterSession(const std::shared_ptr<ZrSession>& session, bool madeUpHandle) {
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  if (registry.count == -1) {
    for (auto& slot : registry.slots) slot.reset();
    registry.count = 0;
  }
  ViInt32 occupied = 0;
  ViInt32 freeSlot = -1;
  ViSession largest = 0;
  for (ViInt32 i = 0; i < kZrMaxSessions; ++i) {
    if (registry.slots[i]) {
      ++occupied;
      if (registry.slots[i]->handle > largest) largest = registry.slots[i]->handle;
    } else if (freeSlot < 0) {
      freeSlot = i;
    }
  }
  if (occupied >= kZrMaxSessions || freeSlot < 0) return ZR_ERROR_MAX_SESSIONS;
  if (madeUpHandle) {
    session->handle = (largest + 1) | 0xF0000000u;
    session->rmSession = session->handle;
  }
  session->slotIndex = freeSlot;
  registry.slots[freeSlot] = session;
  ++registry.count;
  return 0;
}

std::shared_ptr<ZrSession> ZrCoreInt_UnregisterSession(ViSession handle) {
  std::shared_ptr<ZrSession> session;
  ZrRegistry& registry = Registry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  if (handle == 0 || registry.count < 0) return session;
  for (auto& slot : registry.slots) {
    if (slot && slot->handle == handle) {
      session.swap(slot);
      break;
    }
  }
  if (!session) return session;
  session->disposed.store(true);
  if (registry.count > 0) --registry.count;
  return session;
}
